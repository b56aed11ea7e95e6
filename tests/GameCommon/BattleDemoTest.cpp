// Two hostile pairs of light tanks on the demo map, out of sight of each other at the start and
// sent toward one another: they close in, their players detect the other side, each tank picks
// its target by itself, fires and hits, parts take damage and tanks die until one side is left
// or the epochs run out; two runs write the same trace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Unit;
using testsupport::DemoMission;

// The battle group of the demo list: the first player's tanks, then the second player's.
struct BattleTank {
    std::int32_t id;
    vec3 goal;
};
const BattleTank kFirst[] = {{10, vec3(-20, 6, 380)}, {13, vec3(20, 6, 380)}};
const BattleTank kSecond[] = {{16, vec3(-20, 6, 220)}, {19, vec3(20, 6, 220)}};
// The tanks of the first group stay parked, far from the battle.
const std::int32_t kParked[] = {1, 4, 7};

struct Outcome {
    std::int32_t Detected = 0;  // epochs in which some battle tank counted enemies
    std::int32_t Targeted = 0;  // epochs in which some battle tank had a target of its own
    float HealthLost = 0.0f;
    float PartDamage = 0.0f;
    std::int32_t Dead[2] = {0, 0};
    bool RemovedFromMap = true;
    std::int32_t Epochs = 0;
    std::vector<std::string> Trace;
};

bool IsGone(const GameObject& object) { return (object.GetFlags() & (GameObject::Dead | GameObject::Dying)) != 0; }

Outcome Fight() {
    testunits::RegisterTestUnitArchives();
    managers::RegisterObjectClasses();
    DemoMission mission;
    EXPECT_EQ(mission.Objects.ErrorCount, 0);
    mission.Activate();
    std::vector<Unit*> sides[2];
    for (const std::int32_t id : kParked) {
        static_cast<Unit&>(*mission.Find(id)).FiringBehaviour = Unit::HoldFire;
    }
    for (std::int32_t side = 0; side < 2; ++side) {
        for (const BattleTank& tank : side == 0 ? kFirst : kSecond) {
            const objects::GameObjectPtr object = mission.Find(tank.id);
            EXPECT_TRUE(object) << tank.id;
            auto& unit = static_cast<Unit&>(*object);
            EXPECT_EQ(unit.Player->Id, side + 1);
            unit.SetMoveGoal(tank.goal, 0.0f, nullptr);
            sides[side].push_back(&unit);
        }
    }
    Outcome outcome;
    float before = 0.0f;
    for (const auto& side : sides) {
        for (const Unit* unit : side) {
            before += unit->Health;
        }
    }
    const auto sideLeft = [&](std::int32_t side) {
        for (const Unit* unit : sides[side]) {
            if (!IsGone(*unit)) {
                return true;
            }
        }
        return false;
    };
    mission.Step(600, [&] {
        bool detected = false;
        bool targeted = false;
        for (const auto& side : sides) {
            for (const Unit* unit : side) {
                detected |= !IsGone(*unit) && unit->EnemyCount > 0;
                targeted |= !IsGone(*unit) && unit->AutoTarget;
            }
        }
        outcome.Detected += detected ? 1 : 0;
        outcome.Targeted += targeted ? 1 : 0;
        return !sideLeft(0) || !sideLeft(1);
    });
    // The dead leave the map at the next flush.
    map::GameMap::Instance().FlushAddedObjects();
    mission.Step(1);
    float after = 0.0f;
    for (std::int32_t side = 0; side < 2; ++side) {
        for (const Unit* unit : sides[side]) {
            after += unit->Health;
            for (const Unit::DamagePart& part : unit->DamageParts) {
                outcome.PartDamage += part.Damage;
            }
            if (IsGone(*unit)) {
                ++outcome.Dead[side];
                map::GameMap::Instance().ObjectIndex.ForKinds(
                    GameObject::KindUnit, GameObject::KindUnit, [&](map::MapObject* object) {
                        outcome.RemovedFromMap &= object != unit;
                    });
            }
        }
    }
    outcome.HealthLost = before - after;
    outcome.Epochs = mission.GetEpoch();
    outcome.Trace = mission.GetTrace();
    return outcome;
}

TEST(BattleDemo, TwoHostilePairsFindFightAndDestroyEachOtherTheSameEveryRun) {
    const Outcome first = Fight();
    EXPECT_GT(first.Detected, 0) << "no tank saw the other side";
    EXPECT_GT(first.Targeted, 0) << "no tank picked a target";
    EXPECT_GT(first.HealthLost, 0.0f) << "no shot hit";
    EXPECT_GT(first.PartDamage, 0.0f) << "no part took damage";
    EXPECT_GE(first.Dead[0] + first.Dead[1], 1) << "after " << first.Epochs << " epochs";
    EXPECT_TRUE(first.RemovedFromMap);
    const Outcome second = Fight();
    EXPECT_EQ(first.Trace, second.Trace);
    EXPECT_EQ(first.Epochs, second.Epochs);
}

}  // namespace
