// The shipped destroyer and submarine in the open sea along the demo map's south edge, stepped as
// the mission steps its objects: the destroyer sails along the coast to a point and arrives, its
// turrets riding at their places, then shells the shore with both; both hulls keep to sea level,
// and two runs write the same trace.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/GameObjects/ships/Submarine.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;

const std::wstring kDestroyer = L"Units/Ships/destroyer.dsc";
const std::wstring kSubmarine = L"Units/Ships/submarine.dsc";
// Both points have y 0, and ships are placed at that height as it stands, with no ground lookup.
// The trip is 350 along x and 40 along z, about 352 in a straight line.
const vec3 kDestroyerStart(-200.0f, 0.0f, -420.0f);
const vec3 kGoal(150.0f, 0.0f, -380.0f);

// The constructor registers the object classes and test archives once per test, so both voyages
// share them, while each voyage builds its own mission. A voyage places the ships, sails, shells
// the shore, unlinks the turrets and returns the trace, checking expectations along the way.
class ShipDemo : public testing::Test {
protected:
    ShipDemo() {
        managers::RegisterObjectClasses();
        testunits::RegisterTestUnitArchives();
    }

    // One voyage on a freshly loaded map: the trace of every epoch.
    std::vector<std::string> Voyage() {
        testsupport::DemoMission mission(L"");
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        const auto place = [&](const std::wstring& desc, const vec3& at, float angle) {
            const objects::GameObjectPtr made =
                manager.CreateObject(desc, mission.Players[0], objects::Transformation(at, math::AxisY, angle));
            // The mission's list gets the object as well as the map, because the cleanup at the
            // end of the voyage finds the ships by walking that list.
            mission.Objects.Objects.push_back(made);
            map::GameMap::Instance().AddObject(map::MapObjectPtr(made.get()));
            return made;
        };
        const auto destroyer = common::counted_ptr<objects::Ship>(
            dynamic_cast<objects::Ship*>(place(kDestroyer, kDestroyerStart, 0.0f).get()));
        const auto submarine = place(kSubmarine, vec3(-100.0f, 0.0f, -470.0f), 0.5f);
        map::GameMap::Instance().FlushAddedObjects();
        mission.Activate();
        EXPECT_TRUE(destroyer);
        // ASSERT macros can't be used in a function that returns a value, so the null case leaves
        // by hand. The empty trace then fails the test's first assertion.
        if (!destroyer) {
            return {};
        }
        EXPECT_EQ(destroyer->Turrets.GetCount(), 2);
        destroyer->SendToDislocation(kGoal, 0.0f);

        const float sea = map::MapInfo::Instance().SeaLevel;
        // Sea level is checked throughout the trip, also for the submarine, which gets no order.
        // The step ends once the destroyer's under-way flag clears, with 3000 epochs as the limit;
        // the distance check below catches a ship that stopped short.
        mission.Step(3000, [&] {
            EXPECT_NEAR(destroyer->CurrentState().Transformation.GetPosition().y, sea, 0.03f) << mission.GetEpoch();
            EXPECT_NEAR(submarine->CurrentState().Transformation.GetPosition().y, sea, 0.03f) << mission.GetEpoch();
            return (destroyer->MovingFlags & objects::Unit::MoveUnderWay) == 0;
        });
        const vec3 at = destroyer->CurrentState().Transformation.GetPosition();
        EXPECT_LT(objects::HorizontalDistance(at, kGoal), 3.0f * destroyer->GetUnitDesc().DistanceToDestination)
            << at.x << " " << at.z << " after " << mission.GetEpoch();
        const math::mat4x4& hull = destroyer->CurrentState().Transformation.Matrix;
        const vec3 turret = destroyer->Turrets.GetAt(0)->CurrentState().Transformation.GetPosition();
        // The turret's place is (7, 3, 0) in the hull's own space, so it must follow the hull's
        // position and heading. An unturned hull at x 150, z -380 would have it at x 157, z -380.
        // Height is not compared.
        EXPECT_NEAR(turret.x, math::TransformCoord(vec3(7, 3, 0), hull).x, 1e-3f);
        EXPECT_NEAR(turret.z, math::TransformCoord(vec3(7, 3, 0), hull).z, 1e-3f);
        // Then its turrets shell a point on the shore.
        vec3 shore(150.0f, 0.0f, -200.0f);
        EXPECT_TRUE(map::GameMap::Instance().GetGroundHeight(shore, shore.y));
        const objects::Unit& turret0 = static_cast<const objects::Unit&>(*destroyer->Turrets.GetAt(0));
        const std::int32_t ammo = destroyer->GetAmmo1();
        // The destroyer's count covers both turrets, hence twice one turret's maximum.
        EXPECT_EQ(ammo, 2 * turret0.GetMaxAmmo1());
        const objects::GameObjectCommandPtr attack(
            new objects::AttackPlaceCommand(shore, objects::GameObjectCommand::OriginPlayer));
        attack->Add(*destroyer, objects::GameObjectCommand::ModeReplace);
        // Two rounds spent end the wait: from 40, it would stop at 38.
        mission.Step(600, [&] { return destroyer->GetAmmo1() <= ammo - 2; });
        EXPECT_LE(destroyer->GetAmmo1(), ammo - 2) << "after " << mission.GetEpoch();
        for (const auto& object : mission.Objects.Objects) {
            if (auto* ship = dynamic_cast<objects::Ship*>(object.get())) {
                // Ship and turrets refer to each other, so both directions are undone. The
                // carriers are reset first, while the member list still reaches the turrets.
                for (const auto& member : ship->Turrets.Members) {
                    member->ResetCarrier();
                }
                ship->Turrets.Members.clear();
            }
        }
        return mission.GetTrace();
    }
};

TEST_F(ShipDemo, TheDestroyerSailsToItsPointAndShellsTheShoreAtSeaLevelTheSameWayTwice) {
    const std::vector<std::string> first = Voyage();
    // Two empty traces would compare equal, so the first must hold something before the second
    // voyage is compared with it.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(Voyage(), first);
}

}  // namespace
