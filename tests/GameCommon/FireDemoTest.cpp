// A tank fighting on the demo mission: its main gun (shells) and machine gun (rays) started on a
// parked enemy tank turn the turret, fire their bursts, and the shells and rays end in
// detonations; every shot and blast falls on the same epoch and point in two runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"
#include "support/TestUnitArchive.h"

namespace {

using math::vec3;
using objects::Armament;

// The first player's tank 4 at (-100, 6, 90) and the second player's tank 7 parked at
// (-30, 6, 30), some 92 m apart; the light tank's guns: the main gun, then the machine gun.
enum Ids : std::int32_t { kShooter = 4, kTarget = 7 };
enum Guns : std::int32_t { kMainGun, kMachineGun };

struct Battle {
    std::vector<std::string> events;  // one line per shot and per detonation
    std::vector<std::string> trace;
    float largestTurn = 0.0f;
    std::int32_t shells = 0;
    std::int32_t rounds = 0;
    std::int32_t blasts = 0;
};

std::string Line(const char* what, std::int32_t epoch, const vec3& at) {
    char text[160];
    std::snprintf(text, sizeof text, "%d %s %a %a %a", epoch, what, at.x, at.y, at.z);
    return text;
}

Battle Fight() {
    testsupport::DemoMission mission;
    managers::RegisterObjectClasses();
    mission.Activate();
    Battle run;
    objects::Unit& tank = static_cast<objects::Unit&>(*mission.Find(kShooter));
    const objects::GameObjectPtr enemy = mission.Find(kTarget);
    // Both hold fire: the test starts the guns' attacks itself.
    tank.FiringBehaviour = objects::Unit::HoldFire;
    static_cast<objects::Unit&>(*enemy).FiringBehaviour = objects::Unit::HoldFire;
    const vec3 aim = enemy->CurrentState().Transformation.GetPosition() + vec3(0.0f, 1.0f, 0.0f);

    // The main gun at the point, firing shells, as the attack-place order sets it.
    Armament::Gun& cannon = tank.Armament.Guns[kMainGun];
    EXPECT_TRUE(tank.StartGunAttack(kMainGun, objects::GameObjectPtr(), vec3(), aim));
    cannon.TargetPoint = aim;
    cannon.Flags |= Armament::GF_ShellMode;
    tank.Armament.NextMotion(cannon).State = Armament::GS_MoveToDirect;
    // The machine gun at the tank, firing rays, as the attack-object order sets it.
    Armament::Gun& gun = tank.Armament.Guns[kMachineGun];
    gun.SetTargetObject(enemy, vec3(0.0f, 1.0f, 0.0f));
    gun.Flags |= Armament::GF_ObjectTarget;
    // Its first round's trace is the object's; the later ones go to the point it stood at.
    gun.TargetPoint = aim;
    EXPECT_TRUE(tank.StartGunAttack(kMachineGun, enemy, vec3(0.0f, 1.0f, 0.0f), vec3()));

    const std::int32_t ammo1 = tank.GetAmmo1();
    const std::int32_t ammo2 = tank.GetAmmo2();
    std::int32_t left[2] = {cannon.ShotsLeft, gun.ShotsLeft};
    std::int32_t made = managers::ObjectManager::Instance().OIDs;
    std::set<std::int32_t> seen;
    mission.Step(150, [&] {
        const std::int32_t epoch = mission.GetEpoch();
        run.largestTurn = std::max(run.largestTurn, std::fabs(tank.Armament.Turrets[0].CurrentAngle));
        for (const std::int32_t i : {kMainGun, kMachineGun}) {
            const Armament::Gun& g = tank.Armament.Guns[i];
            if (g.ShotsLeft != left[i]) {
                run.events.push_back(Line(i == kMainGun ? "shell" : "round", epoch, g.ShotPoint));
                left[i] = g.ShotsLeft;
            }
        }
        const std::int32_t now = managers::ObjectManager::Instance().OIDs;
        for (std::int32_t id = made; id < now; ++id) {
            run.events.push_back(Line("made", epoch, vec3()));
        }
        made = now;
        map::GameMap::Instance().ObjectIndex.ForKinds(
            objects::GameObject::KindTransient, objects::GameObject::KindTransient, [&](map::MapObject* object) {
                if (auto* blast = dynamic_cast<objects::Detonation*>(object)) {
                    if (seen.insert(blast->GetId()).second) {
                        ++run.blasts;
                        run.events.push_back(Line("blast", epoch, blast->CurrentState().Transformation.GetPosition()));
                    }
                }
            });
        return false;
    });
    run.shells = ammo1 - tank.GetAmmo1();
    run.rounds = ammo2 - tank.GetAmmo2();
    run.trace = mission.GetTrace();
    return run;
}

class FireDemo : public ::testing::Test {
protected:
    FireDemo() { testunits::RegisterTestUnitArchives(); }
};

TEST_F(FireDemo, ATanksGunsFireOnAParkedEnemyAndTheirShotsDetonateTheSameInEveryRun) {
    const Battle run = Fight();
    EXPECT_GT(run.largestTurn, 0.1f) << "the turret never turned";
    EXPECT_EQ(run.shells, 1);
    EXPECT_GE(run.rounds, 5);
    // The shell's blast and a strike for every round of the machine gun.
    EXPECT_GE(run.blasts, run.rounds + 1);
    const Battle again = Fight();
    EXPECT_EQ(again.events, run.events);
    EXPECT_EQ(again.trace, run.trace);
}

}  // namespace
