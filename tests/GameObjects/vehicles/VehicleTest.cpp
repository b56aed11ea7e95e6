// The vehicle: its cargo explosion and the four epochs of hop and shake before it dies, its
// ruin whatever is asked, and the jitter of its drawn hull on the local generator.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/vehicles/Vehicle.h"
#include "GameObjects/vehicles/TankFixture.h"
#include "support/LogCapture.h"

namespace {

using groundtest::kFlat;
using groundtest::kSea;
using math::vec3;
using objects::GameObject;
using objects::UnitDesc;
using objects::Vehicle;

// The path is relative to the Descs folder, so the same string locates the file to copy and names
// the explosion in a vehicle's desc.
const std::wstring kDetonation = L"Detonations/shell_small.dsc";

class Vehicles : public groundtest::GroundWorld {
protected:
    Vehicles() {
        namespace fs = std::filesystem;
        // copy_file does not create missing parent folders, so the target folder has to exist
        // first.
        fs::create_directories(dir.Path() / "Descs/Detonations");
        fs::copy_file(fs::path(VHT_SOURCE_DIR) / "Media/Descs" / kDetonation, dir.Path() / "Descs" / kDetonation);
        managers::RegisterObjectClasses();
    }
    // Stands a truck on the flat ground and settles it. After FixPlacement() the next state is
    // copied into the current one, so the values the tests read from CurrentUnitState() are those
    // of the placed vehicle.
    common::counted_ptr<Vehicle> Truck(std::int32_t id = 20) {
        const auto truck = StandAt<Vehicle>(unittest::kTruck, id, kFlat);
        truck->FixPlacement();
        truck->SetCurrentState(truck->NextState());
        return truck;
    }
    // Gives write access to the desc object the vehicle points to, so a change reaches any other
    // holder of that object as well. The cast is unchecked and relies on the vehicle's desc being
    // a UnitDesc.
    static UnitDesc& DescOf(Vehicle& vehicle) { return static_cast<UnitDesc&>(*vehicle.Desc); }
    // Counts the objects of type T, or derived from it, that wait in PendingAdds. A flush of the
    // map empties that list, so call this before flushing.
    template <class T>
    std::int32_t CountAdded() const {
        std::int32_t count = 0;
        for (const map::MapObjectPtr& object : gameMap.PendingAdds) {
            count += dynamic_cast<T*>(object.get()) != nullptr ? 1 : 0;
        }
        return count;
    }
    static bool IsDead(const GameObject& object) { return (object.GetFlags() & GameObject::Dead) != 0; }
};

TEST_F(Vehicles, CargoExplodesOnlyWithAmmunitionOrFuelAboardAndADescToExplode) {
    struct Case {
        std::int32_t ammo;
        float fuel;  // of the desc's
        bool named;
        bool explodes;
    };
    // Without shells a tenth of the fuel is too little to explode and half is enough; a single
    // shell does it with an empty tank. The last row has plenty of both but no desc, and so just
    // dies.
    const Case cases[] = {{0, 0.1f, true, false}, {1, 0.0f, true, true}, {0, 0.5f, true, true}, {5, 1.0f, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ammo << " shells, fuel " << c.fuel << (c.named ? "" : ", none named"));
        // Clears the pending list, or the detonation of an earlier case would be counted in this
        // one.
        gameMap.FlushAddedObjects();
        const auto truck = Truck();
        DescOf(*truck).CargoExplosionDesc = c.named ? kDetonation : L"";
        truck->Ammo = c.ammo;
        truck->Fuel = c.fuel * static_cast<float>(truck->GetUnitDesc().Fuel);
        truck->Die(false);
        // A truck that does not explode is dead at once; one that does is merely Dying and starts
        // a countdown of 4.
        EXPECT_EQ(IsDead(*truck), !c.explodes);
        EXPECT_EQ(truck->GetExplosionCountdown(), c.explodes ? 4 : 0);
        EXPECT_EQ(CountAdded<objects::Detonation>(), c.explodes ? 1 : 0);
        if (!c.explodes) {
            continue;
        }
        EXPECT_NE(truck->GetFlags() & GameObject::Dying, 0u);
        EXPECT_EQ(truck->Ammo, 0);
        EXPECT_EQ(truck->Fuel, 0.0f);
        // A second hit changes nothing; the fourth epoch ends it.
        truck->Die(true);
        EXPECT_EQ(truck->GetExplosionCountdown(), 4);
        // The check stands before Live(), so the truck must still be alive after three epochs and
        // dead after the fourth.
        for (std::int32_t epoch = 1; epoch <= 4; ++epoch) {
            EXPECT_FALSE(IsDead(*truck)) << epoch;
            truck->Live(epoch);
        }
        EXPECT_TRUE(IsDead(*truck));
        EXPECT_EQ(truck->GetExplosionCountdown(), 0);
    }
}

TEST_F(Vehicles, AnUnknownCargoExplosionIsLoggedAndTheVehicleDiesAllTheSame) {
    const testsupport::LogCapture log(dir / "log.txt");
    const auto truck = Truck();
    DescOf(*truck).CargoExplosionDesc = L"Detonations/none.dsc";
    truck->Ammo = 3;
    truck->Die(true);
    // The message has to name both the missing explosion and the unit desc that asks for it.
    EXPECT_NE(log.Contents().find("Incorrect CargoExplosionDesc(Detonations/none.dsc) in Units/Vehicles/truck.dsc!"),
              std::string::npos)
        << log.Contents();
    // The end state alone is checked here: after the four epochs of a normal explosion the truck
    // is dead, though there was nothing to detonate.
    for (std::int32_t epoch = 1; epoch <= 4; ++epoch) {
        truck->Live(epoch);
    }
    EXPECT_TRUE(IsDead(*truck));
}

TEST_F(Vehicles, TheExplodingHullHopsOnceAndShakesItsOwnWay) {
    struct Case {
        std::int32_t lives;  // epochs since the explosion
        float t;
        float hop;
    };
    // The hop is the sine of a quarter of pi times the epochs left. At once and t 0.5, 4 - 0.5 =
    // 3.5 are left; after two epochs 2 are left, which is the peak of 1; after three epochs and t
    // 1 none are left and the hull is down again.
    const Case cases[] = {{0, 0.0f, 0.0f}, {0, 0.5f, std::sin(3.5f * math::Pi * 0.25f)}, {2, 0.0f, 1.0f},
                          {3, 1.0f, 0.0f}};
    for (const std::int32_t detail : {0, 1}) {
        renderer.SetGraphDetail(detail);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "detail " << detail << ", " << c.lives << " epochs, t " << c.t);
            const auto truck = Truck(21);
            DescOf(*truck).CargoExplosionDesc = kDetonation;
            truck->Ammo = 1;
            truck->Die(false);
            for (std::int32_t epoch = 1; epoch <= c.lives; ++epoch) {
                truck->Live(epoch);
            }
            // The fourth row of the matrix holds the translation, so m[3][1] is the height. It is
            // read after the Live() calls, so the difference below is the hop alone.
            const float base = truck->CurrentUnitState().RenderTransform.Matrix.m[3][1];
            truck->InterpolateRenderTransformation(c.t);
            EXPECT_NEAR(DrawnAt(*truck).y - base, c.hop, 1e-4f);
            // Id 21: 21 mod 5 - 2 = -1 along x, 21 mod 6 - 3 = 0 along z.
            const vec3 up = math::Normalize(DrawnUp(*truck));
            const vec3 rest = truck->CurrentUnitState().RenderTransform.Normal;
            // The hop is the same at both details, but the hull tilts only above detail 0 and only
            // while it is off the ground.
            if (detail == 0 || c.hop == 0.0f) {
                EXPECT_GT(math::Dot(up, rest), 0.99999f);
            } else {
                EXPECT_LT(up.x, rest.x - 0.01f);
                EXPECT_NEAR(up.z, rest.z, 0.01f);
            }
            EXPECT_NE(truck->GetFlags() & GameObject::RenderPlacementStale, 0u);
        }
    }
}

TEST_F(Vehicles, TheJitterDrawsFromTheLocalGeneratorOnlyAboveTheLowestDetail) {
    math::RandomNG& local = math::RandomNG::Local();
    math::RandomNG& synchronous = math::RandomNG::Synchronous();
    struct Case {
        std::int32_t detail;
        vec3 at;
        bool draws;
        bool moves;  // the drawn height off the unjittered one
    };
    // The truck's own rock power stands for the jitter's; on water the terrain shakes nothing.
    const Case cases[] = {{1, kFlat, true, true}, {0, kFlat, false, false}, {1, kSea, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "detail " << c.detail << " at " << c.at.z);
        float still = 0.0f;
        // Filled by runs 1 and 2; run 0 gives the unjittered height and leaves the loop body
        // early.
        float heights[2];
        for (std::int32_t run = 0; run < 3; ++run) {
            renderer.SetGraphDetail(run == 0 ? 0 : c.detail);
            const auto truck = StandAt<Vehicle>(unittest::kTruck, 20, c.at);
            DescOf(*truck).RockPower = 0.2f;
            // Reseeding before each placement makes the runs comparable, and a seed other than 77
            // afterwards proves that something was drawn.
            local.SetSeed(77);
            const std::int32_t sync = synchronous.GetSeed();
            truck->FixPlacement();
            // The synchronous generator must stay untouched at any detail, as the jitter is for
            // drawing alone.
            EXPECT_EQ(synchronous.GetSeed(), sync);
            const float y = RenderAt(*truck).y;
            if (run == 0) {
                EXPECT_EQ(local.GetSeed(), 77);
                still = y;
                continue;
            }
            // On water a number is still drawn although the height stays the same, so draws and
            // moves are separate columns.
            EXPECT_EQ(local.GetSeed() != 77, c.draws);
            heights[run - 1] = y;
        }
        // The same seed jitters alike.
        EXPECT_EQ(heights[0], heights[1]);
        EXPECT_EQ(std::fabs(heights[0] - still) > 1e-5f, c.moves);
        // The jitter is at most 0.8 of the rock power: 0.2 * 0.8 = 0.16 either way.
        EXPECT_LE(std::fabs(heights[0] - still), 0.2f * 0.8f + 1e-5f);
    }
}

}  // namespace
