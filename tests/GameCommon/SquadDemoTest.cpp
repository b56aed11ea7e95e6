// Riflemen on the demo map: a soldier stands upright on the sloping ground and on a ramp.

#include <gtest/gtest.h>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/Soldier.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using objects::Soldier;
const std::wstring kRifleman = L"Units/Infantry/rifleman.dsc";

// ---- Placement on the demo map --------------------------------------------------------------

class SoldierOnTheMap : public testing::Test {
protected:
    SoldierOnTheMap() : mission(L"") { managers::RegisterObjectClasses(); }

    // A point of the hill where the ground slopes.
    static math::vec3 SlopedPoint() {
        map::GameMap& gameMap = map::GameMap::Instance();
        for (float z = -400.0f; z <= 400.0f; z += 4.0f) {
            for (float x = -400.0f; x <= 400.0f; x += 4.0f) {
                const map::CellPtr cell = gameMap.Paths.GetCell(math::vec3(x, 0.0f, z));
                if (cell && cell->Normal.y < 0.97f && cell->Normal.y > 0.6f && cell->WaterDepth == 0) {
                    return math::vec3(x, 0.0f, z);
                }
            }
        }
        return math::vec3();
    }

    testsupport::DemoMission mission;
};

TEST_F(SoldierOnTheMap, ASoldierStandsUprightOnASlopeAndOnARampWithoutTolerance) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const math::vec3 at = SlopedPoint();
    ASSERT_NE(at, math::vec3());
    float h = 0.0f;
    float g = 0.0f;
    ASSERT_TRUE(gameMap.GetCellHeight(at, h));
    ASSERT_TRUE(gameMap.GetGroundHeight(at, g));
    const auto soldier = Soldier::Create(kRifleman, 1, mission.Players[0],
                                         objects::Transformation(math::vec3(at.x, h + 0.02f, at.z),
                                                                 math::vec3(0.0f, 1.0f, 0.0f), 0.3f));
    soldier->NextState() = soldier->CurrentState();
    soldier->FixPlacement();
    const objects::UnitState& next = soldier->NextUnitState();
    // Within the tolerance the soldier keeps its height; drawn on the ground, upright.
    EXPECT_EQ(next.Transformation.GetPosition().y, h + 0.02f);
    EXPECT_EQ(next.RenderTransform.Normal, math::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(next.RenderTransform.Matrix.m[3][1], g);
    EXPECT_NEAR(next.RenderTransform.Matrix.m[1][1], 1.0f, 1e-6f);
    soldier->NextState().Transformation.SetPosition(math::vec3(at.x, h + 1.0f, at.z));
    soldier->FixPlacement();
    EXPECT_EQ(soldier->NextState().Transformation.GetPosition().y, h);

    // A ramp 0.01 above the cell lifts the soldier onto it.
    const math::ray ramp(math::vec3(at.x, h + 0.01f, at.z), math::vec3(0.0f, 1.0f, 0.0f));
    soldier->PlaceRelative(ramp, math::mat4x4());
    EXPECT_FLOAT_EQ(soldier->NextState().Transformation.GetPosition().y, h + 0.01f);
    EXPECT_EQ(soldier->NextUnitState().RenderTransform.Normal, math::vec3(0.0f, 1.0f, 0.0f));
    // Below the ground the ramp counts for nothing.
    const math::ray low(math::vec3(at.x, h - 3.0f, at.z), math::vec3(0.0f, 1.0f, 0.0f));
    soldier->PlaceRelative(low, math::mat4x4());
    EXPECT_FLOAT_EQ(soldier->NextState().Transformation.GetPosition().y, h);
    EXPECT_NE(soldier->Flags & (objects::GameObject::PlacementChanged | objects::GameObject::NextStateChanged), 0u);
}

}  // namespace
