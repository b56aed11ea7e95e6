// A unit's guns driven from the unit: attacks started with their checks and callback codes,
// targets lost, the shots of a burst with their timing, effects, draws and ammunition.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameObjects/UnitFixture.h"
#include "support/LogCapture.h"
#include "support/TestGameMap.h"

namespace {

using math::vec3;
using objects::Armament;
using objects::TankDesc;
using objects::Unit;
using testunits::Tank;
using unittest::kTank;

// Attacks go in through StartGunAttack, which checks ammunition and range, engages the gun and may
// report to the unit's callback. From there FireUpdate runs the whole epoch, FireStep a single
// gun's burst, and ExplosionOnRay or GroundShot the end of a shot. Tests call whichever level they
// need, so they set by hand the state that the level above would have left. Blasts are counted by
// the object ids handed out, and random draws by the length of the generator's history. The map,
// the object manager and the caches are shared singletons, so the fixture sets them up and clears
// what it filled.
constexpr std::int32_t kMainGun = 0;
constexpr std::int32_t kMachineGun = 1;

// Adds a map, the object factory and one real blast description to the world of units, so that
// shots can hit something and create explosions.
class Fire : public unittest::UnitWorld {
protected:
    Fire() : gameMap(map::GameMap::Instance()) {
        namespace fs = std::filesystem;
        const fs::path blast = fs::path("Detonations") / "shell_small.dsc";
        // copy_file does not create directories, so the target folder must be there first.
        fs::create_directories(dir.Path() / "Descs" / "Detonations");
        fs::copy_file(fs::path(VHT_SOURCE_DIR) / "Media" / "Descs" / blast, dir.Path() / "Descs" / blast);
        // The factory must know the classes before a shot can make its explosion.
        managers::RegisterObjectClasses();
        testsupport::BuildTestMap(gameMap);
        // Starts the ids of factory-made objects well above the 1 to 13 that the tests give to
        // their own units.
        managers::ObjectManager::Instance().OIDs = 1000;
    }
    ~Fire() override {
        // Map and particle manager outlive the fixture; what is left in them would be met by the
        // next test.
        gameMap.Clear();
        partsys::PartSysManager::Instance().Clear();
    }
    // The unit entered into the map at once.
    template <class T>
    void Enter(const common::counted_ptr<T>& object) {
        gameMap.AddObject(map::MapObjectPtr(object.get()));
        // AddObject only queues the object. Without the flush a shot fired right away would not
        // find it.
        gameMap.FlushAddedObjects();
    }
    // The objects the factory made since the last Mark (the units' crews are made too).
    void Mark() { m_mark = managers::ObjectManager::Instance().OIDs; }
    // Counts ids, whatever the object. Mark must therefore come after the test's own units are
    // made, or they would pass for explosions.
    std::int32_t Made() const { return managers::ObjectManager::Instance().OIDs - m_mark; }

    // Without a change the tank uses the stock description. With one, a changed copy is written as
    // variant.dsc and loaded from there.
    common::counted_ptr<Tank> MakeTank(const std::function<void(TankDesc&)>& change = nullptr) {
        if (!change) {
            return Make<Tank>(kTank, 1);
        }
        WriteVariant<TankDesc>(kTank, L"variant.dsc", change);
        // Every variant has the same file name, so a cached description from an earlier call would
        // hide the one just written.
        descs::DescRegistry::Instance().ClearCaches();
        return Make<Tank>(L"variant.dsc", 1);
    }
    // The attack order's callback: code 4 leaves OP_AttackDone.
    static void ListenForAim(Tank& tank) {
        // Cleared first, so that a set OP_AttackDone can come only from the attack that follows.
        tank.OrderProgress = 0;
        tank.AimCallback = &Unit::OnAttackAimResult;
    }
    static bool ToldFinished(const Tank& tank) { return (tank.OrderProgress & Unit::OP_AttackDone) != 0; }

    // Fires the gun's burst one epoch at a time; the epochs a shot went off in.
    static std::vector<std::int32_t> FireBurst(Tank& tank, Armament::Gun& gun, std::int32_t epochs) {
        std::vector<std::int32_t> shots;
        for (std::int32_t epoch = 0; epoch < epochs; ++epoch) {
            // A shot shows as a drop in ShotsLeft; epochs spent reloading leave it alone and are
            // not listed.
            const std::int32_t before = gun.ShotsLeft;
            tank.FireStep(gun);
            if (gun.ShotsLeft != before) {
                shots.push_back(epoch);
            }
        }
        return shots;
    }

    map::GameMap& gameMap;
    std::int32_t m_mark = 0;
};

TEST_F(Fire, AnAttackIsRefusedForAmmunitionOrRangeAndAcceptedWithinIt) {
    const struct {
        const char* what;
        vec3 point;
        std::int32_t ammo;
        bool started;
        bool told;
    } cases[] = {
        {"in range", vec3(60.0f, 0.0f, 0.0f), 40, true, false},
        {"no ammunition", vec3(60.0f, 0.0f, 0.0f), 0, false, false},
        {"inside the dead zone", vec3(5.0f, 1.0f, 0.0f), 40, false, true},
        {"beyond the ballistic range", vec3(450.0f, 0.0f, 0.0f), 40, false, true},
    };
    // Both range cases are refused with the callback told, but missing ammunition is refused
    // silently. The point at 5 is too near for the gun and the one at 450 too far.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted attack leaves its gun engaged, so each case gets a new tank.
        const auto tank = MakeTank();
        tank->Armament.Ammunition1 = c.ammo;
        ListenForAim(*tank);
        // The target object is empty, so this is an attack on a point on the ground.
        EXPECT_EQ(tank->StartGunAttack(kMainGun, objects::GameObjectPtr(), vec3(), c.point), c.started);
        EXPECT_EQ(ToldFinished(*tank), c.told);
        const Armament::Gun& gun = tank->Armament.Guns[kMainGun];
        EXPECT_EQ(gun.Has(Armament::GF_Engaged), c.started);
        EXPECT_EQ((tank->Armament.Changes & Armament::AttackRunning) != 0, c.started);
        if (c.started) {
            EXPECT_EQ(gun.BurstSize, 1);
            EXPECT_EQ(gun.AimingMode, Armament::AimTurret);
            // The distance is taken from the gun's muzzle, not from the position of the tank.
            EXPECT_NEAR(tank->AttackDistance, (c.point - tank->GetGunMuzzle(kMainGun)).Length(), 1e-4f);
        }
    }
}

TEST_F(Fire, ATurretlessSecondGunStartsOnlyForAnAnsweringUnitAndAnAircraftAimsNoTurret) {
    // Without a turret the machine gun can be aimed only by turning the whole tank.
    const auto tank = MakeTank([](TankDesc& d) { d.ArmamentDesc.GunDescs[kMachineGun].TurretNumber = -1; });
    ListenForAim(*tank);
    EXPECT_FALSE(tank->StartGunAttack(kMachineGun, objects::GameObjectPtr(), vec3(), vec3(50.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(ToldFinished(*tank));  // silent: a script's order
    // The same order is now accepted: the bit was all that stood in its way, and the unit's turn
    // becomes the means of aiming.
    tank->SetUnitFlags(Unit::AcknowledgeBit, true);
    EXPECT_TRUE(tank->StartGunAttack(kMachineGun, objects::GameObjectPtr(), vec3(), vec3(50.0f, 0.0f, 0.0f)));
    EXPECT_EQ(tank->Armament.Guns[kMachineGun].AimingMode, Armament::AimWholeUnit);

    // As an aerial unit the tank cannot aim the turret of its main gun. This refusal is told to
    // the callback, unlike the silent one above.
    tank->Flags |= objects::GameObject::Aerial;
    EXPECT_FALSE(tank->AimGun(tank->Armament.Guns[kMainGun], vec3(50.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(tank->StartGunAttack(kMainGun, objects::GameObjectPtr(), vec3(), vec3(50.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(ToldFinished(*tank));
}

TEST_F(Fire, ALostTargetEndsTheAttackExceptDuringABurst) {
    for (const std::int32_t state : {Armament::GS_Aiming, Armament::GS_BurstFire}) {
        SCOPED_TRACE(state);
        const auto tank = MakeTank();
        const auto enemy = Make<Tank>(kTank, 2);
        Armament::Gun& gun = tank->Armament.Guns[kMachineGun];
        tank->ResetGunTimer(gun);
        gun.SetTargetObject(enemy, vec3());
        gun.Flags |= Armament::GF_ObjectTarget;
        gun.Next.State = state;
        // The first pass has a living enemy and must keep it, so the loss after the second pass
        // can be due only to the Dead flag.
        tank->TrackGunTargets();
        EXPECT_EQ(gun.GetTarget(), enemy);
        enemy->Flags |= objects::GameObject::Dead;
        tank->TrackGunTargets();
        // A burst under way keeps its dead target and runs to its end. In the aiming state the
        // target is let go and the gun goes to Reverse.
        if (state == Armament::GS_BurstFire) {
            EXPECT_EQ(gun.GetTarget(), enemy);
            EXPECT_EQ(gun.State(), Armament::GS_BurstFire);
        } else {
            EXPECT_FALSE(gun.GetTarget());
            EXPECT_EQ(gun.State(), Armament::GS_Reverse);  // the turret returns
            EXPECT_TRUE(gun.Has(Armament::GF_NeedsReturn));
        }
    }
}

TEST_F(Fire, ABurstFiresEveryReloadPlusOneEpochAndTheLastRoundLeavesNone) {
    const auto tank = MakeTank([](TankDesc& d) {
        d.ArmamentDesc.GunDescs[kMachineGun].ReloadTime = 3;
        // No dispersion means no drawn change to the burst size, so it is exactly the 5 rounds
        // asserted below.
        d.ArmamentDesc.GunDescs[kMachineGun].BurstDispersion = 0;
    });
    Armament::Gun& gun = tank->Armament.Guns[kMachineGun];
    tank->ResetGunTimer(gun);
    ASSERT_EQ(gun.ShotsLeft, 5);
    tank->Armament.Ammunition2 = 3;
    // A reload of 3 puts 4 epochs between shots, so the fifth goes off in epoch 16, inside the 20
    // allowed.
    EXPECT_EQ(FireBurst(*tank, gun, 20), (std::vector<std::int32_t>{0, 4, 8, 12, 16}));
    EXPECT_TRUE(gun.Has(Armament::GF_BurstDone));
    EXPECT_FALSE(gun.Next.Firing);
    // Five shots were fired with three rounds in store: the burst is not cut short, and the count
    // stops at 0 instead of going to -2.
    EXPECT_EQ(tank->Armament.Ammunition2, 0);
    EXPECT_TRUE(gun.Has(Armament::GF_ExplosionPending));  // ray shots wait for their trace
}

TEST_F(Fire, DirectOrderParticlesCycleAndBadNamesAreLoggedWithoutStoppingTheBurst) {
    const auto tank = MakeTank([](TankDesc& d) {
        auto& gun = d.ArmamentDesc.GunDescs[kMachineGun];
        // With no reload every epoch has a shot, so five steps use up the five rounds.
        gun.ReloadTime = 0;
        gun.BurstDispersion = 0;
        gun.DirectOrder = true;
        gun.Particles = {L"first.psy", L"second.psy"};
    });
    const testsupport::LogCapture log(dir / "log.txt");
    Armament::Gun& gun = tank->Armament.Guns[kMachineGun];
    tank->ResetGunTimer(gun);
    std::vector<std::int32_t> indices;
    for (std::int32_t epoch = 0; epoch < 10 && gun.ShotsLeft > 0; ++epoch) {
        tank->FireStep(gun);
        indices.push_back(gun.ShotIndex);
    }
    // The index stands at 1 after the first name and at 2 after the second, then starts over. The
    // five shots thus use first, second, first, second, first.
    EXPECT_EQ(indices, (std::vector<std::int32_t>{1, 2, 1, 2, 1}));
    const std::string text = log.Contents();
    // The message carries the description's name as well as the particle's, and the burst went on
    // after it.
    EXPECT_NE(text.find("Incorrect partsysname(variant.dsc): first.psy"), std::string::npos) << text;
    EXPECT_NE(text.find("Incorrect partsysname(variant.dsc): second.psy"), std::string::npos) << text;
}

TEST_F(Fire, OnlyARandomParticleChoiceDraws) {
    const struct {
        std::vector<std::wstring> particles;
        std::size_t draws;
    } cases[] = {{{}, 0u}, {{L"first.psy", L"second.psy"}, 1u}};
    for (const auto& c : cases) {
        const auto tank = MakeTank([&c](TankDesc& d) {
            d.ArmamentDesc.GunDescs[kMainGun].Particles = c.particles;
            d.ArmamentDesc.GunDescs[kMainGun].RockPower = 0.0f;
        });
        Armament::Gun& gun = tank->Armament.Guns[kMainGun];
        tank->ResetGunTimer(gun);
        // The history grows with each draw, so the difference in size is the number of draws the
        // shot made. An empty list needs none and a choice between two names takes one.
        const std::size_t before = math::RandomNG::History().size();
        tank->FireStep(gun);
        EXPECT_EQ(gun.ShotsLeft, 0);
        EXPECT_EQ(math::RandomNG::History().size() - before, c.draws);
    }
}

TEST_F(Fire, AReadySingleShotHoldsWhileTheUnitMovesAndARunningBurstGoesOn) {
    for (const bool burst : {false, true}) {
        SCOPED_TRACE(burst);
        const auto tank = MakeTank([](TankDesc& d) {
            for (auto& gun : d.ArmamentDesc.GunDescs) {
                gun.DelayTime = -10;  // past any drawn delay
                gun.BurstDispersion = 0;
                gun.ReloadTime = 0;
            }
        });
        // HoldFire keeps the infantry scan from engaging a gun of its own accord during the test.
        tank->FiringBehaviour = Unit::HoldFire;
        Armament::Gun& gun = tank->Armament.Guns[burst ? kMachineGun : kMainGun];
        tank->ResetGunTimer(gun);
        gun.Next.State = Armament::GS_Aimed;
        // Any speed counts as moving here: the main gun's single shot must wait for the tank to
        // stop, while the machine gun's burst starts regardless.
        tank->CurrentUnitState().Speed = 2.0f;
        const std::int32_t before = gun.ShotsLeft;
        // Four epochs would be enough to fire, as delay and reload are out of the way; only the
        // movement holds the single shot back.
        for (int epoch = 0; epoch < 4; ++epoch) {
            tank->FireUpdate();
            tank->Armament.CommitMotion();
        }
        EXPECT_EQ(gun.ShotsLeft < before, burst);
        tank->CurrentUnitState().Speed = 0.0f;
        // The stop releases the single shot and lets the burst finish. The bound covers the rounds
        // left and keeps a stuck gun from looping for ever.
        for (int epoch = 0; epoch < 8 && !gun.Has(Armament::GF_BurstDone); ++epoch) {
            tank->FireUpdate();
            tank->Armament.CommitMotion();
        }
        EXPECT_EQ(gun.ShotsLeft, 0);
        EXPECT_TRUE(gun.Has(Armament::GF_Recoiling));
    }
}

TEST_F(Fire, ARayShotAtAnObjectBeyondOneEpochsFlightExplodesOnALaterAttempt) {
    // Zero Accuracy takes the scatter out of the shot, so the ray goes exactly where it is
    // pointed.
    const auto tank = MakeTank([](TankDesc& d) { d.ArmamentDesc.GunDescs[kMainGun].Accuracy = 0.0f; });
    const auto enemy = Make<Tank>(kTank, 2, managers::GetNullPlayer(),
                                  objects::Transformation(vec3(250.0f, 1.0f, 0.0f), math::AxisY, 0.0f));
    // The ray is traced against the objects in the map, so both tanks have to be entered.
    Enter(tank);
    Enter(enemy);
    Armament::Gun& gun = tank->Armament.Guns[kMainGun];
    const vec3 muzzle = tank->GetGunMuzzle(kMainGun);
    // At the height of the muzzle and 400 out, the ray runs level through the enemy at 250 and on
    // past it.
    const vec3 beyond(400.0f, muzzle.y, 0.0f);
    const testsupport::LogCapture log(dir / "log.txt");
    Mark();

    EXPECT_TRUE(tank->ExplosionOnRay(gun, muzzle, beyond, false));
    // The hit is too far for one epoch's flight, so the first attempt only starts the timer and
    // makes no explosion.
    EXPECT_EQ(gun.FlightTimer, 2);
    EXPECT_TRUE(gun.Has(Armament::GF_FlightStarted | Armament::GF_ExplosionPending));
    EXPECT_EQ(Made(), 0);
    // The fire loop counts the flight down; the timer is not started again.
    --gun.FlightTimer;
    // The timer is at 1, so the shell is still on its way and the call again makes nothing.
    EXPECT_TRUE(tank->ExplosionOnRay(gun, muzzle, beyond, false));
    EXPECT_EQ(Made(), 0);
    --gun.FlightTimer;
    // With the timer at 0 the explosion is made, and both flags are dropped so that the next shot
    // can start a flight of its own.
    EXPECT_TRUE(tank->ExplosionOnRay(gun, muzzle, beyond, false));
    EXPECT_EQ(Made(), 1);
    EXPECT_FALSE(gun.Has(Armament::GF_FlightStarted | Armament::GF_ExplosionPending));
    EXPECT_EQ(log.Contents().find("Incorrect ExplosionDesc"), std::string::npos) << log.Contents();

    // Closer than one epoch's flight: at once.
    enemy->SetCurrentPosition(vec3(60.0f, 1.0f, 0.0f));
    // Moving the object does not tell the map; without this the ray would be traced against its
    // old place.
    gameMap.UpdateObject(map::MapObjectPtr(enemy.get()));
    EXPECT_TRUE(tank->ExplosionOnRay(gun, muzzle, beyond, false));
    EXPECT_EQ(Made(), 2);
}

TEST_F(Fire, AGroundShotOnTheMuzzleRaisesNoArcAndABadBlastNameIsLogged) {
    const auto tank = MakeTank([](TankDesc& d) {
        d.ArmamentDesc.GunDescs[kMainGun].Accuracy = 0.0f;
        d.ArmamentDesc.GunDescs[kMainGun].DetonationDesc = L"missing.dsc";
    });
    Enter(tank);
    Armament::Gun& gun = tank->Armament.Guns[kMainGun];
    const testsupport::LogCapture log(dir / "log.txt");
    Mark();
    // Aiming at the muzzle itself gives a path of no length, so nothing is made.
    tank->GroundShot(gun, tank->GetGunMuzzle(kMainGun));
    EXPECT_EQ(Made(), 0);
    // A shot into the ground in front of the tank hits it and asks for the missing blast.
    gun.Set(Armament::GF_FlightStarted, false);
    // The target lies under the ground, so the path has to cross the surface on the way.
    tank->GroundShot(gun, vec3(30.0f, -5.0f, 0.0f));
    const std::string line = "Incorrect ExplosionDesc(missing.dsc)";
    const std::size_t first = log.Contents().find(line);
    EXPECT_NE(first, std::string::npos) << log.Contents();
    EXPECT_FALSE(gun.Has(Armament::GF_FlightStarted));
    // Every later shot of the gun meets the same fault: the log has said it.
    for (int i = 0; i < 3; ++i) {
        tank->GroundShot(gun, vec3(30.0f, -5.0f, 0.0f));
    }
    // The search starts just past the first find, so any hit would be a second message. Four shots
    // into the ground must leave only one.
    EXPECT_EQ(log.Contents().find(line, first + 1), std::string::npos) << log.Contents();
}

TEST_F(Fire, TheInfantryScanOfAFreelyFiringUnitTakesOnlyHostileSoldiersInItsSector) {
    const auto mine = AddPlayer(1, 1);
    const auto friends = AddPlayer(2, 1);
    // The second number is the side: the first two players are on the same one, the third is
    // against them.
    const auto enemies = AddPlayer(3, 2);
    const auto tank = Make<Tank>(kTank, 1, mine);
    const auto soldierAt = [&](std::int32_t id, const objects::PlayerPtr& player, float x) {
        return Make<testunits::Soldier>(unittest::kRifleman, id, player,
                                        objects::Transformation(vec3(x, 1.0f, 0.0f), math::AxisY, 0.0f));
    };
    const auto own = soldierAt(10, mine, 30.0f);
    const auto ally = soldierAt(11, friends, 35.0f);
    const auto behind = soldierAt(12, enemies, -40.0f);
    const auto enemy = soldierAt(13, enemies, 50.0f);
    // Own, allied and rear soldiers are all put on the list, so the scan itself has to turn them
    // down. All three stand nearer than the right one at 50, so picking the nearest would fail.
    mine->VisibleEnemies = {own, ally, behind, enemy};
    // The sector: the half plane ahead of the muzzle.
    auto& desc = const_cast<objects::ArmamentDesc::GunDescriptor&>(tank->Armament.GunDesc(kMachineGun));
    // A quarter turn to each side leaves out the soldier at x = -40.
    desc.LeftFiringSector = desc.RightFiringSector = math::HalfPi;
    Armament::Gun& gun = tank->Armament.Guns[kMachineGun];

    tank->FiringBehaviour = Unit::HoldFire;
    // A unit that holds its fire does not scan, and its timer is not even started.
    tank->FireUpdate();
    EXPECT_EQ(gun.State(), Armament::GS_Idle);
    EXPECT_EQ(tank->InfantryScanTimer, 0);

    tank->FiringBehaviour = Unit::FiringFree;
    tank->MainGun = kMachineGun;
    // The free unit now starts the timer, at a drawn value from 50 to 59, but the gun is left
    // alone as the main one.
    tank->FireUpdate();
    EXPECT_EQ(gun.State(), Armament::GS_Idle);  // never the main gun
    const std::int32_t wait = tank->InfantryScanTimer;
    EXPECT_GE(wait, 50);
    EXPECT_LE(wait, 59);

    tank->MainGun = kMainGun;
    std::int32_t epochs = 0;
    while (gun.State() == Armament::GS_Idle && epochs < 100) {
        tank->FireUpdate();
        ++epochs;
    }
    // The scan comes exactly when the drawn wait has been counted down, one per FireUpdate.
    EXPECT_EQ(epochs, wait);
    EXPECT_TRUE(gun.Has(Armament::GF_Engaged | Armament::GF_AutoTarget));
    // The gun is given the soldier's position as its target point.
    EXPECT_EQ(gun.TargetPoint, enemy->CurrentState().Transformation.GetPosition());
    EXPECT_GE(gun.BurstSize, 5);
    EXPECT_EQ(tank->AttackTimer, 99);  // set by the scan, counted down by the loop
    // The main gun fires single shots: never scanned.
    EXPECT_EQ(tank->Armament.Guns[kMainGun].State(), Armament::GS_Idle);
}

TEST_F(Fire, NeitherSoldiersNorCannonsScanForInfantry) {
    const auto player = AddPlayer(1, 1);
    const auto soldier = Make<testunits::Soldier>(unittest::kRifleman, 1, player);
    const auto cannon = Make<testunits::Cannon>(unittest::kGun, 2, player);
    // Both kinds fire freely with the timer at zero, which makes a tank draw a new wait; for these
    // it stays at zero.
    for (Unit* unit : {static_cast<Unit*>(soldier.get()), static_cast<Unit*>(cannon.get())}) {
        unit->FiringBehaviour = Unit::FiringFree;
        unit->InfantryScanTimer = 0;
        unit->FireUpdate();
        EXPECT_EQ(unit->InfantryScanTimer, 0);
    }
}

TEST_F(Fire, MineCommandsFailWhenNewAndAStateSwitchStartsThenEndsWithItsAnimation) {
    const auto tank = MakeTank();
    // A tank turns a new mine command down at once, but leaves the status of one already started
    // as it is.
    for (std::int32_t status : {objects::GameObjectCommand::StatusNew, objects::GameObjectCommand::StatusStarted}) {
        objects::MineSearchCommand search(4);
        objects::DemineCommand demine(4);
        search.Status = demine.Status = status;
        tank->MineSearch(search);
        tank->Demine(demine);
        const std::int32_t expected = status == objects::GameObjectCommand::StatusNew ? objects::GameObjectCommand::StatusFailed : status;
        EXPECT_EQ(search.Status, expected);
        EXPECT_EQ(demine.Status, expected);
    }

    objects::MineSearchCommand command(4);
    // The first call takes the new command to Started and puts the unit into the switching state.
    tank->ExecuteStateSwitch(command, false);
    EXPECT_EQ(command.Status, objects::GameObjectCommand::StatusStarted);
    EXPECT_EQ(tank->BattleState, Unit::SwitchingToMarch);
    command.Status = objects::GameObjectCommand::StatusCancelRequested;
    // A requested cancel is not overwritten by the running switch.
    tank->ExecuteStateSwitch(command, false);
    EXPECT_EQ(command.Status, objects::GameObjectCommand::StatusCancelRequested);
    command.Status = objects::GameObjectCommand::StatusStarted;
    tank->ExecuteStateSwitch(command, false);
    // The command ends with the animation, not after a fixed time, so the expected status follows
    // what the tank itself reports.
    EXPECT_EQ(command.Status, tank->IsAnimationFinished() ? objects::GameObjectCommand::StatusDone
                                                          : objects::GameObjectCommand::StatusStarted);
}

}  // namespace
