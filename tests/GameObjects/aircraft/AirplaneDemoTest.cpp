// The shipped fighter on the demo map, stepped as the mission steps its objects: given a goal
// over the sea it flies there at its cruising height; shot down it falls, its splash rises from
// the water and the wreck sinks to the sea floor; two runs write the same trace.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "support/VisibleEpoch.h"

namespace {

namespace fs = std::filesystem;

using math::vec3;
using objects::Airplane;
using objects::GameObject;

const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo";
const std::wstring kFighter = L"Units/Air/fighter.dsc";
const vec3 kGoal(100.0f, 100.0f, -350.0f);

// Fly passes two of these to the map's Load: the demo mission's folder and a temporary folder that
// is its own for this fixture.
poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
}

// The map, the object manager, the epoch counter and the renderer pointer are process-wide, so the
// fixture sets them up here and its destructor puts them back for the tests that follow.
class AirplaneDemo : public testing::Test {
protected:
    AirplaneDemo() {
        poly::CreateVFS();
        // The folders are mounted before the desc registry is initialized and the object classes
        // are registered, so both find the media in place.
        testsupport::MountShippedFolders(
            {L"Descs/", L"Scripts", L"Effects/", L"MapTextures/", L"Decals/", L"Models/", L"ModelTextures/", L"Particles/"});
        // The global is a plain pointer to a member of this fixture; the destructor resets it
        // before that member is destroyed.
        render::g_renderer = &renderer;
        descs::DescRegistry::Instance().Initialize(true);
        managers::RegisterObjectClasses();
    }
    ~AirplaneDemo() override {
        // Map and objects are cleared while the renderer is still set, and the pointer goes last.
        managers::TimeManager::Instance().ProcessedEpoch = 0;
        map::GameMap::Instance().Clear();
        managers::ObjectManager::Instance().Clear();
        render::g_renderer = nullptr;
    }

    // The starting values make a missing result fail: the first epoch replaces the 1e9 bounds, a
    // splash height of 1 fails the check for 0, and a sea floor of 0 fails the check for below -1.
    struct Flight {
        std::vector<std::string> Trace;
        float CruiseLow = 1e9f;
        float CruiseHigh = -1e9f;
        float Closest = 1e9f;
        std::int32_t Splashes = 0;
        float SplashHeight = 1.0f;
        vec3 Wreck;
        float SeaFloor = 0.0f;
    };

    // A fresh map: the fighter flies to the goal, is shot down once it has passed it, and the
    // epochs run on until the wreck lies on the sea floor.
    Flight Fly() {
        map::GameMap& gameMap = map::GameMap::Instance();
        gameMap.Clear();
        gameMap.Load(Folder(kDemo), Folder(work.Path()));
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        manager.Clear();
        // The history is appended to the trace at the end, so lines left from an earlier flight
        // would make the second trace differ.
        math::RandomNG::ClearHistory();
        // Every run draws the same numbers from the start.
        math::RandomNG::Synchronous().SetSeed(1);
        managers::TimeManager::Instance().ProcessedEpoch = 0;

        const objects::GameObjectPtr made = manager.CreateObject(
            kFighter, managers::GetNullPlayer(), objects::Transformation(vec3(-100, 100, -150), math::AxisY, 0.0f));
        // The cast to a reference throws if the desc makes another class, so the test stops here.
        auto& plane = dynamic_cast<Airplane&>(*made);
        gameMap.AddObject(map::MapObjectPtr(made.get()));
        gameMap.FlushAddedObjects();
        plane.Activate();
        plane.SetMoveGoal(kGoal, 0.0f, nullptr);

        Flight flight;
        bool shot = false;
        // The limit of 1500 ends a flight that does not die; the wreck's height is then checked
        // wherever it got to.
        for (std::int32_t epoch = 1; epoch <= 1500 && (plane.Flags & GameObject::Dead) == 0; ++epoch) {
            // Objects added while the airplane lives its epoch are flushed onto the map at the end
            // of that same epoch, while removals wait for the start of the next.
            testsupport::RunVisibleEpoch(gameMap.Visibility, [&] {
                gameMap.FlushRemovedObjects();
                plane.ApplyChanges();
                plane.Live(epoch);
                gameMap.FlushAddedObjects();
            });
            managers::TimeManager::Instance().ProcessedEpoch = epoch;
            const objects::AirplaneState& s = plane.NextState();
            const vec3 p = s.Transformation.GetPosition();
            if (!shot) {
                flight.CruiseLow = std::min(flight.CruiseLow, p.y);
                flight.CruiseHigh = std::max(flight.CruiseHigh, p.y);
                flight.Closest = std::min(flight.Closest, math::Distance(p, kGoal));
                // A path that is gone counts as arrival; the first ten epochs are exempt, so an
                // airplane without a path yet is not shot down at the start.
                if (epoch > 10 && !plane.GetPath()) {
                    plane.Die(true);
                    shot = true;
                }
            }
            char line[160];
            // %a writes the floats in hexadecimal without rounding, so 0.1f gives 0x1.99999ap-4
            // and a difference in the last bit shows in the trace. The position was copied before
            // Die, but s refers to the state itself and shows what Die changed.
            std::snprintf(line, sizeof line, "%d %a %a %a %a %a %d", epoch, p.x, p.y, p.z, s.Transformation.Angle,
                          s.Speed, s.FlightState);
            flight.Trace.emplace_back(line);
        }
        // This counts the detonations on the map after the last epoch; with several, the height is
        // that of the last one visited.
        gameMap.ObjectIndex.ForKinds(1, 1, [&](const map::MapObjectPtr& object) {
            if (object->GetLeafId() == objects::TypeDetonation) {
                ++flight.Splashes;
                flight.SplashHeight = object->CurrentState().Transformation.GetPosition().y;
            }
        });
        flight.Wreck = plane.NextState().Transformation.GetPosition();
        gameMap.GetCellHeight(flight.Wreck, flight.SeaFloor);
        // With the random history included, two flights along the same path still differ if their
        // recorded lines do.
        for (const std::wstring& line : math::RandomNG::History()) {
            flight.Trace.emplace_back(line.begin(), line.end());
        }
        return flight;
    }

    render::ConsoleRenderer renderer;
    testsupport::TempDir work;
};

TEST_F(AirplaneDemo, TheFighterFliesToItsGoalFallsIntoTheSeaAndSinksTheSameWayTwice) {
    const Flight first = Fly();
    const float height = 100.0f;  // the shipped fighter's FlyingHeight
    // Lowest and highest both equal to 100 mean the airplane held its height in every epoch up to
    // the shot.
    EXPECT_FLOAT_EQ(first.CruiseLow, height);
    EXPECT_FLOAT_EQ(first.CruiseHigh, height);
    EXPECT_LE(first.Closest, 10.0f) << "within its DistanceToDestination of the goal";
    EXPECT_EQ(first.Splashes, 1);
    EXPECT_FLOAT_EQ(first.SplashHeight, 0.0f);
    EXPECT_LT(first.SeaFloor, -1.0f) << "it fell into the sea";
    EXPECT_FLOAT_EQ(first.Wreck.y, first.SeaFloor) << "the wreck lies on the sea floor";
    // The second flight reuses the fixture, so this also checks that Fly resets what the first one
    // left; the vectors must match in length too, so one extra epoch fails.
    EXPECT_EQ(Fly().Trace, first.Trace);
}

}  // namespace
