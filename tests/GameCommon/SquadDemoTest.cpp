// Soldiers on the demo map: the first player's riflemen and grenadier of the demo list walk
// north until they meet the second player's squad, both sides fire of their own accord, the
// grenadier throws, men fall, die and leave their bodies, and two runs write the same trace. And a soldier stands
// upright on the sloping ground and on a ramp.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameCommon/DemoSquads.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using objects::Soldier;
const std::wstring kRifleman = L"Units/Infantry/rifleman.dsc";

// ---- The squads meet ---------------------------------------------------------------------------

struct Skirmish {
    std::int32_t Shots[2] = {0, 0};  // rounds spent by each side
    std::int32_t Grenades = 0;
    std::int32_t Fell[2] = {0, 0};   // dying or dead at the end
    std::int32_t Dead[2] = {0, 0};
    std::int32_t DeathStates = 0;    // epochs some soldier showed its death animation
    std::int32_t Bodies = 0;         // ruins on the map at the end
    std::vector<std::string> Trace;
};

Skirmish Meet() {
    testunits::RegisterTestUnitArchives();
    testsupport::DemoMission mission;
    EXPECT_EQ(mission.Objects.ErrorCount, 0);
    mission.Activate();
    // The tanks stay out of it.
    for (const objects::GameObjectPtr& object : mission.Objects.Objects) {
        if (auto* unit = dynamic_cast<objects::Unit*>(object.get()); unit != nullptr && !dynamic_cast<Soldier*>(unit)) {
            unit->FiringBehaviour = objects::Unit::HoldFire;
        }
    }
    std::vector<Soldier*> men;
    std::int32_t ammo[2] = {0, 0};
    for (const demosquads::DemoSoldier& man : demosquads::kSquads) {
        auto* soldier = dynamic_cast<Soldier*>(mission.Find(man.id).get());
        EXPECT_NE(soldier, nullptr) << man.id;
        if (soldier == nullptr) {
            return {};
        }
        men.push_back(soldier);
        ammo[man.player - 1] += soldier->GetAmmo2();
        if (man.player == testsupport::DemoMission::FirstPlayer) {
            // The grenadier closes in further than the riflemen.
            const float north = man.id == demosquads::kGrenadierId ? 140.0f : 125.0f;
            soldier->SetMoveGoal(math::vec3(man.at.x, man.at.y, north), 0.0f, nullptr);
            if (man.id == demosquads::kGrenadierId) {
                // Its rifle would keep its target for good: it holds fire until it is near.
                soldier->FiringBehaviour = objects::Unit::HoldFire;
            }
        }
    }
    const std::int32_t grenades = men[3]->GetAmmo1();
    Skirmish outcome;
    mission.Step(600, [&] {
        Soldier& grenadier = *men[3];
        if (grenadier.CurrentState().Transformation.GetPosition().z > 135.0f) {
            grenadier.FiringBehaviour = objects::Unit::FiringFree;
        }
        for (const Soldier* man : men) {
            outcome.DeathStates += man->ActionState == Soldier::SA_Death ? 1 : 0;
        }
        return false;
    });
    for (std::size_t i = 0; i < men.size(); ++i) {
        const std::int32_t side = demosquads::kSquads[i].player - 1;
        outcome.Shots[side] += men[i]->GetAmmo2();
        outcome.Fell[side] += (men[i]->Flags & (objects::GameObject::Dying | objects::GameObject::Dead)) != 0 ? 1 : 0;
        outcome.Dead[side] += (men[i]->Flags & objects::GameObject::Dead) != 0 ? 1 : 0;
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    gameMap.FlushAddedObjects();
    gameMap.ObjectIndex.ForKinds(0, map::ObjectBuckets::KindCount - 1, [&](map::MapObject* object) {
        outcome.Bodies += dynamic_cast<objects::Ruin*>(object) != nullptr ? 1 : 0;
    });
    outcome.Shots[0] = ammo[0] - outcome.Shots[0];
    outcome.Shots[1] = ammo[1] - outcome.Shots[1];
    outcome.Grenades = grenades - men[3]->GetAmmo1();
    outcome.Trace = mission.GetTrace();
    return outcome;
}

TEST(SquadDemo, TheSquadsMeetFireThrowAndFallTheSameInEveryRun) {
    const Skirmish run = Meet();
    EXPECT_GT(run.Shots[0], 0);
    EXPECT_GT(run.Shots[1], 0);
    EXPECT_GE(run.Grenades, 1);
    EXPECT_GE(run.Fell[0] + run.Fell[1], 1);
    EXPECT_GE(run.Dead[0] + run.Dead[1], 1);
    EXPECT_GT(run.DeathStates, 0);
    // Every man dead lies where he fell.
    EXPECT_EQ(run.Bodies, run.Dead[0] + run.Dead[1]);
    const Skirmish again = Meet();
    EXPECT_EQ(again.Trace, run.Trace);
    EXPECT_EQ(again.Grenades, run.Grenades);
}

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
