// A unit's death and the rest of its epoch: the fate of its crew and passengers, the explosion
// of its cargo, sinking to the bottom, the tractor living first, and the bookkeeping of links,
// viewers and owners.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/TerrainType.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameObjects/UnitFixture.h"
#include "support/LogCapture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectPtr;
using objects::Unit;
using objects::VehicleDesc;
using testunits::Cannon;
using testunits::Soldier;
using testunits::Vehicle;
using unittest::kGun;
using unittest::kRifleman;
using unittest::kTruck;

const std::wstring kBlast = L"blast.dsc";
const std::wstring kLoadedTruck = L"Units/Vehicles/loaded_truck.dsc";

// Map, clock, object manager and particle systems are singletons shared by the whole test program,
// so the constructor resets what a test depends on and the destructor empties what it left behind.
// The effects of a death are read from the map's queue of pending additions, which is why that
// queue is cleared at both ends.
class UnitDeath : public unittest::UnitWorld {
protected:
    UnitDeath() : gameMap(map::GameMap::Instance()) {
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        managers::ObjectManager::Instance().OIDs = 1000;
        gameMap.PendingAdds.clear();
        WriteDesc<objects::DetonationDesc>(kBlast, [](objects::DetonationDesc& desc) {
            desc.Name = L"blast";
            desc.ObjectParticles = {L"explosion.psy"};
        });
        // A truck whose load explodes and whose wreck is left as a ruin.
        WriteVariant<VehicleDesc>(kTruck, kLoadedTruck, [](VehicleDesc& desc) {
            desc.CargoExplosionDesc = kBlast;
            desc.RuinDescs = {objtest::kRuinDesc};
            desc.FloodTurnAngle = 0.3f;
            desc.FloodDepth = 0.1f;
        });
    }
    ~UnitDeath() override {
        gameMap.PendingAdds.clear();
        gameMap.Clear();
        partsys::PartSysManager::Instance().Clear();
        managers::ObjectManager::Instance().Clear();
    }

    common::counted_ptr<Vehicle> Truck(std::int32_t id, const vec3& at = vec3(10.0f, 1.0f, 10.0f),
                                       const std::wstring& desc = kLoadedTruck) {
        return Make<Vehicle>(desc, id, managers::GetNullPlayer(), objects::Transformation(at, math::AxisY, 0.4f));
    }

    template <class T>
    std::vector<T*> Added() const {
        return testsupport::QueuedAdditions<T>(gameMap);
    }

    static bool IsDead(const GameObject& object) { return (object.Flags & GameObject::Dead) != 0; }

    map::GameMap& gameMap;
};

TEST_F(UnitDeath, TheCargoExplodesOnAmmunitionOrMoreThanATenthOfTheFuel) {
    // A tenth of 200 is 20. The row with exactly 20 does not explode and the one with 22 does,
    // which pins the comparison as strictly greater; a single round of ammunition is enough with
    // an empty tank.
    const struct {
        float fuel;  // of the desc's 200
        std::int32_t ammo;
        bool explodes;
    } cases[] = {{10.0f, 0, false}, {20.0f, 0, false}, {22.0f, 0, true}, {0.0f, 1, true}, {200.0f, 5, true}};
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        // Emptied for each row, since a blast left from the row before would be counted as this
        // truck's.
        gameMap.PendingAdds.clear();
        const auto truck = Truck(id, vec3(10.0f * static_cast<float>(id), 1.0f, 10.0f));
        ++id;
        truck->Fuel = c.fuel;
        truck->Ammo = c.ammo;
        truck->Die(true);
        EXPECT_TRUE(IsDead(*truck));
        const std::vector<objects::Detonation*> blasts = Added<objects::Detonation>();
        ASSERT_EQ(blasts.size(), c.explodes ? 1u : 0u);
        if (c.explodes) {
            EXPECT_EQ(truck->Fuel, 0.0f);
            EXPECT_EQ(truck->Ammo, 0);
            EXPECT_TRUE(blasts[0]->CurrentState().Transformation.Matrix.Equals(truck->CurrentState().Transformation.Matrix));
            EXPECT_EQ(blasts[0]->TerrainType, map::TerrainDynamic);
        } else {
            EXPECT_EQ(truck->Fuel, c.fuel);
        }
    }
}

TEST_F(UnitDeath, ABadExplosionDescIsLoggedAndTheDeathGoesOn) {
    // none.dsc is not written anywhere in this test, so loading the explosion fails. Three rounds
    // of ammunition make the truck reach that point, and they are gone afterwards although the
    // desc could not be used.
    WriteVariant<VehicleDesc>(kTruck, L"bad_truck.dsc", [](VehicleDesc& desc) { desc.CargoExplosionDesc = L"none.dsc"; });
    const testsupport::LogCapture log(dir.Path() / "log.txt");
    const auto truck = Truck(1, vec3(10.0f, 1.0f, 10.0f), L"bad_truck.dsc");
    truck->Ammo = 3;
    truck->Die(false);
    EXPECT_TRUE(IsDead(*truck));
    EXPECT_EQ(truck->Ammo, 0);
    EXPECT_NE(log.Contents().find("Incorrect CargoExplosionDesc(none.dsc) in " + common::ToAnsi(truck->Name) + "!"),
              std::string::npos);
}

TEST_F(UnitDeath, AWaterUnitKillsItsPassengersAtTheirSeatsAnyOtherPutsThemOutAlive) {
    // The desc is the same in both rounds and only the Water flag differs. Ids start at 10 and 20,
    // so the riders, numbered one and two above their truck, do not collide.
    for (const bool water : {false, true}) {
        SCOPED_TRACE(water);
        const auto truck = Truck(water ? 20 : 10);
        if (water) {
            truck->Flags |= GameObject::Water;
        }
        std::vector<common::counted_ptr<Soldier>> riders;
        for (std::int32_t i = 0; i < 2; ++i) {
            riders.push_back(Make<Soldier>(kRifleman, truck->Id + 1 + i));
            truck->InsertPassenger(riders.back(), -1);
        }
        // Seated, as the epochs place the cargo.
        truck->FixPlacement();
        // FixPlacement writes the seats into the riders' next state; ApplyChanges makes that their
        // current one before the truck dies.
        for (const auto& rider : riders) {
            rider->ApplyChanges();
        }
        // Die empties both lists, so the crew is copied first to have something to ask afterwards.
        const std::vector<GameObjectPtr> crew = truck->Crew.Members;
        ASSERT_EQ(crew.size(), 2u);
        truck->Die(true);
        EXPECT_TRUE(truck->Passengers.IsEmpty());
        EXPECT_TRUE(truck->Crew.IsEmpty());
        for (const GameObjectPtr& member : crew) {
            EXPECT_TRUE(IsDead(*member));
        }
        for (std::size_t i = 0; i < riders.size(); ++i) {
            const Soldier& rider = *riders[i];
            // The crew dies either way; for the riders it depends on the Water flag. Alive or
            // dead, they end up without the Cargo flag and no longer point back to the truck.
            EXPECT_EQ(IsDead(rider), water);
            EXPECT_EQ(rider.Flags & GameObject::Cargo, 0u);
            EXPECT_EQ(rider.Carrier, nullptr);
            if (water) {
                // Put down at the seat's locator (passenger seats 2 and 3 of the truck).
                math::mat4x4 seat;
                truck->Model.GetLocatorTransform(truck->GetUnitDesc().PassengersDescriptors[i].Locator, seat);
                // The locator's transform is in the truck's own space, so the seat comes first in
                // the product and the truck's placement second.
                EXPECT_TRUE(rider.NextState().Transformation.Matrix.Equals(seat * truck->CurrentState().Transformation.Matrix));
            }
        }
    }
}

TEST_F(UnitDeath, ASinkingUnitRollsUntilNearlyUpsideDownAndKeepsDropping) {
    const auto truck = Truck(1, vec3(10.0f, 10.0f, 10.0f));
    truck->BeginDeath();
    ASSERT_NE(truck->Flags & GameObject::Dying, 0u);
    ASSERT_NE(truck->UnitFlags & Unit::Sinking, 0u);
    EXPECT_EQ(truck->Flags2 & GameObject::Alive, 0u);
    // Set after BeginDeath, so that whatever it chose is replaced by known values. 0.125 is exact
    // in binary: after ten steps the height is 8.75 without rounding. The heading given by Truck
    // is also 0.4, so the cosine of 0.4 checked in the matrix below is the heading, not this roll.
    truck->SinkingRoll = 0.4f;
    truck->SinkingDrop = 0.125f;
    // 0.4 a step: cos(2.4) = -0.74 is taken, cos(2.8) = -0.94 is not.
    const float lastDot = std::cos(2.4f);
    for (std::int32_t step = 1; step <= 10; ++step) {
        SCOPED_TRACE(step);
        truck->UpdateSinking();
        const objects::Transformation& next = truck->NextState().Transformation;
        EXPECT_FLOAT_EQ(next.GetPosition().y, 10.0f - 0.125f * static_cast<float>(step));
        const float dot = math::Dot(next.Normal, math::AxisY);
        // Steps 1 to 5 follow the growing angle; from step 6 on the tilt stays at 2.4 radians.
        // Running to step 10 covers four refused rolls while the height keeps falling.
        EXPECT_NEAR(dot, step < 6 ? std::cos(0.4f * static_cast<float>(step)) : lastDot, 1e-4f);
        // The unit rolls about its own length: its forward axis keeps its heading.
        EXPECT_NEAR(next.Matrix.m[0][0], std::cos(0.4f), 1e-4f);
        EXPECT_TRUE((next.Matrix * next.Inverse).Equals(math::mat4x4()));
    }
    EXPECT_NE(truck->Flags & GameObject::PlacementChanged, 0u);
}

TEST_F(UnitDeath, TheBottomIsTheWaterDepthUnderTheUnitOrHeightZeroWithoutAGrid) {
    // From height 1, 300 centimetres of water put the bottom at -3, four down and so 8 steps;
    // depth 0 puts it at 0, 2 steps. In the last row the depth is written too but goes with the
    // grid, so height 0 counts again.
    const struct {
        bool grid;
        std::int16_t depth;  // centimetres
        std::int32_t steps;  // of 0.5 from height 1
    } cases[] = {{true, 300, 8}, {true, 0, 2}, {false, 300, 2}};
    std::int32_t id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        testsupport::BuildTestMap(gameMap);
        for (std::vector<map::Cell>& patch : gameMap.Paths.Grid.Cells) {
            patch.front().WaterDepth = c.depth;
        }
        if (!c.grid) {
            gameMap.Clear();
        }
        const auto truck = Truck(id++, vec3(10.0f, 1.0f, 10.0f));
        truck->BeginDeath();
        truck->SinkingRoll = 0.0f;
        truck->SinkingDrop = 0.5f;
        std::int32_t steps = 0;
        // UpdateSinking returns true on the step that reaches the bottom, and the loop does not
        // count that step, hence the one added below. The limit of 20 ends the loop with a count
        // that matches no row if the bottom is not reached.
        while (steps < 20 && !truck->UpdateSinking()) {
            ++steps;
        }
        EXPECT_EQ(steps + 1, c.steps);
    }
}

TEST_F(UnitDeath, AtTheBottomTheUnitDiesLeavesItsRuinAndStopsSinking) {
    const auto truck = Truck(1, vec3(10.0f, 0.2f, 10.0f));
    truck->Activate();
    // A reference to the live log, so its size grows with each draw. The count is taken after the
    // first BeginDeath, so a second start that drew anything would show.
    const std::vector<std::wstring>& history = math::RandomNG::History();
    truck->BeginDeath();
    const std::size_t started = history.size();
    truck->BeginDeath();  // a second start draws nothing
    EXPECT_EQ(history.size(), started);
    // ApplyChanges comes first, so that each Live works on from the placement the epoch before
    // produced.
    for (std::int32_t epoch = 1; epoch <= 10 && !IsDead(*truck); ++epoch) {
        truck->ApplyChanges();
        truck->Live(epoch);
    }
    ASSERT_TRUE(IsDead(*truck));
    EXPECT_EQ(truck->UnitFlags & Unit::Sinking, 0u);
    EXPECT_EQ(truck->Flags & GameObject::Dying, 0u);
    EXPECT_EQ(Added<objects::Ruin>().size(), 1u);
    std::size_t deaths = 0;
    for (std::size_t i = started; i < history.size(); ++i) {
        // rfind from position 0 succeeds only when the entry begins with the text, so entries of
        // other ids are not counted. One match means the truck died a single time.
        deaths += history[i].rfind(L"Die 1 (", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(deaths, 1u);
}

TEST_F(UnitDeath, ATractorLivesOnceAndBeforeTheUnitItTows) {
    const auto truck = Truck(1);
    const auto gun = Make<Cannon>(kGun, 2, managers::GetNullPlayer(),
                                  objects::Transformation(vec3(14.0f, 1.0f, 10.0f), math::AxisY, 0.0f));
    truck->SetChild(gun);
    gun->SetParent(truck);
    std::vector<std::int32_t> order;
    truck->OnLive = [&order](Vehicle& self) { order.push_back(self.Id); };
    gun->OnLive = [&order](Cannon& self) { order.push_back(self.Id); };
    // The epoch step's rule: an object that lived the epoch is not lived again.
    const auto step = [](std::int32_t epoch, std::initializer_list<GameObject*> objects) {
        for (GameObject* object : objects) {
            if (!object->HasLived(epoch)) {
                object->Live(epoch);
            }
        }
    };
    // The gun is offered first, yet the truck leads the order: the gun's Live has the truck live
    // before it, and when the truck's own turn comes HasLived(1) is true and it is skipped. In
    // epoch 2 the truck has already lived at the gun's turn and must not live again.
    step(1, {gun.get(), truck.get()});
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2}));
    step(2, {truck.get(), gun.get()});
    EXPECT_EQ(order, (std::vector<std::int32_t>{1, 2, 1, 2}));
    EXPECT_EQ(truck->Lives, 2);
    EXPECT_EQ(gun->Lives, 2);
}

TEST_F(UnitDeath, DetachingDropsEveryLinkAndTheMembersGoWithTheCarrier) {
    const objects::PlayerPtr blue = AddPlayer(1, 1, L"Blue");
    const auto truck = Truck(1);
    const auto gun = Make<Cannon>(kGun, 2);
    truck->SetChild(gun);
    gun->SetParent(truck);
    truck->Path = map::PathPtr(new map::Path);
    truck->AutoTarget = gun;
    const std::vector<GameObjectPtr> crew = truck->Crew.Members;
    truck->AddViewer();
    for (const GameObjectPtr& member : crew) {
        EXPECT_NE(member->Flags & GameObject::Seen, 0u);
    }
    truck->RemoveViewer();
    for (const GameObjectPtr& member : crew) {
        EXPECT_EQ(member->Flags & GameObject::Seen, 0u);
    }
    // Given a real owner first, since a truck without one would report id 0 below even if Detach
    // did nothing about it.
    truck->SetPlayer(blue);
    truck->Detach();
    EXPECT_FALSE(truck->GetChild());
    EXPECT_FALSE(gun->GetParent());
    EXPECT_FALSE(truck->Path);
    EXPECT_FALSE(truck->AutoTarget);
    EXPECT_EQ(truck->GetPlayerId(), 0);
    for (const GameObjectPtr& member : crew) {
        EXPECT_EQ(member->Carrier, nullptr);
        EXPECT_EQ(member->GetPlayerId(), 0);
    }
}

TEST_F(UnitDeath, AnOwnerOfTheSameIdChangesNothingAnotherTakesTheCrewAlong) {
    const objects::PlayerPtr blue = AddPlayer(1, 1, L"Blue");
    const objects::PlayerPtr red = AddPlayer(2, 2, L"Red");
    gameMap.Visibility.InitPlayers({1, 2}, 1);
    const auto truck = Truck(1);
    truck->SetPlayer(blue);
    truck->Activate();
    gameMap.Visibility.ApplyAllChanges();
    const GameObjectPtr driver = truck->Crew.GetFirst();
    // The driver is set apart from his truck as a marker: if the second record of Blue were passed
    // on to the crew, he would turn Blue again.
    driver->SetPlayer(red);
    // Another record of Blue: same id, so neither the truck nor its crew is touched.
    const objects::PlayerPtr blueAgain(new objects::Player(L"Blue"));
    blueAgain->Id = 1;
    truck->SetPlayer(blueAgain);
    EXPECT_EQ(truck->GetPlayer(), blue);
    EXPECT_EQ(driver->GetPlayer(), red);

    truck->SetPlayer(red);
    gameMap.Visibility.ApplyAllChanges();
    for (const GameObjectPtr& member : truck->Crew.Members) {
        EXPECT_EQ(member->GetPlayer(), red);
    }
    // The change of owner has to reach the visibility tracker as well: the viewer kept under the
    // truck's id now belongs to player 2.
    const map::VisibilityTracker::Viewer* viewer = gameMap.Visibility.FindViewer(truck->Id);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->PlayerId, 2);
}

}  // namespace
