// The airplane's attack: the planned run's four points for dive and level runs, a target
// straight below, closer than the run-in or out of bombs; the gun cones and the one bomb release
// of a run; the automatic search among the enemy aircraft; the orders' statuses on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameObjects/aircraft/AirplaneWorld.h"

namespace {

using objects::Armament;
using Command = objects::GameObjectCommand;
using objects::GameObject;
using planetest::Airplane;
using planetest::kBomber;
using planetest::kFighter;
using planetest::vec3;

constexpr std::int32_t kGun = 0;
constexpr std::int32_t kBombs = 1;

class AirplaneAttack : public planetest::AirplaneWorld {
protected:
    std::vector<vec3> RunPoints(const Airplane& plane) {
        std::vector<vec3> points;
        for (std::size_t i = 0; plane.GetPath() && i < plane.GetPath()->GetPointCount(); ++i) {
            points.push_back(plane.GetPath()->GetPoint(i).Position);
        }
        return points;
    }
    static void ExpectNear(const vec3& got, const vec3& expected, const char* what) {
        EXPECT_NEAR(got.x, expected.x, 1e-2f) << what;
        EXPECT_NEAR(got.y, expected.y, 1e-2f) << what;
        EXPECT_NEAR(got.z, expected.z, 1e-2f) << what;
    }
    // The airplane as if its run had come to the leg with `left` points to fly.
    static void OnLeg(Airplane& plane, std::size_t left) {
        const map::PathPtr path(new map::Path);
        for (std::size_t i = 0; i < left; ++i) {
            path->PushBack(vec3(1000.0f * static_cast<float>(i), 100, 0), map::CellPtr());
        }
        plane.SetPath(path);
    }
};

TEST_F(AirplaneAttack, TheShippedBomberFindsItsBombGun) {
    const auto bomber = AddAirplane(1, vec3(0, 100, 0), 0.0f, kBomber);
    EXPECT_EQ(bomber->GetDesc().BombGunIndex, kBombs);
    const auto fighter = AddAirplane(2, vec3(0, 100, 50), 0.0f, kFighter);
    EXPECT_EQ(fighter->GetDesc().BombGunIndex, -1);
}

// Dive and level runs: start, run-in, pull-out and exit points; the start moves from 2 to 4
// run-ins out when the airplane is already near the nearer one.
TEST_F(AirplaneAttack, PlanAttackRunPlacesTheFourPointsOfDiveAndLevelRuns) {
    const auto plane = AddAirplane(1, vec3(-400, 100, 0), 0.0f, kBomber);
    objects::AirplaneDesc& desc = const_cast<objects::AirplaneDesc&>(plane->GetDesc());
    const float height = desc.FlyingHeight;
    const float angle = desc.AssaultAngle;
    const float low = desc.AssaultMinHeight;
    const float ground = 1.0f;  // the test map's dry ground
    const vec3 target(300, 50, 0);
    const objects::ArmamentDesc::GunDescriptor& bombs = plane->Armament.GunDesc(kBombs);
    const float n = static_cast<float>(std::min(bombs.BurstShots, plane->Armament.Ammunition1));
    const float air = plane->GetTerrainSpeed(1);

    // A dive: run-in R = H cot A, exit 3R beyond.
    plane->AttackPoint = target;
    ASSERT_TRUE(plane->PlanAttackRun());
    EXPECT_EQ(plane->GetFlightState(), Airplane::AttackRun);
    const float r = height * std::cos(angle) / std::sin(angle);
    EXPECT_NEAR(plane->BombRunLength, static_cast<float>(bombs.ReloadTime) * n * 0.5f * air, 1e-3f);
    std::vector<vec3> points = RunPoints(*plane);
    ASSERT_EQ(points.size(), 4u);
    ExpectNear(points[0], vec3(300 - 2 * r, height, 0), "start");
    ExpectNear(points[1], vec3(300 - r, height, 0), "run-in");
    const vec3 w = math::Normalize(vec3(r, ground - height, 0));
    ExpectNear(points[2], vec3(300, ground, 0) - w * (low / std::sin(angle)), "pull-out on the dive line");
    ExpectNear(points[3], vec3(300 + 3 * r, height, 0), "exit");
    ExpectNear(plane->NextState().Goal, points[1], "goal");

    // Near the 2R start: 4R out.
    plane->NextState().Transformation.SetPosition(vec3(300 - 2 * r + 50, 100, 0));
    plane->SetCurrentPosition(vec3(300 - 2 * r + 50, 100, 0));
    ASSERT_TRUE(plane->PlanAttackRun());
    ExpectNear(RunPoints(*plane)[0], vec3(300 - 4 * r, height, 0), "start 4R out");

    // A level run (no room to dive) with bombs: max(BombRunLength, 250) before, 1 x R beyond.
    plane->SetCurrentPosition(vec3(-400, 100, 0));
    desc.AssaultMinHeight = height;
    ASSERT_TRUE(plane->PlanAttackRun());
    const float level = std::max(static_cast<float>(bombs.ReloadTime) * n * 0.25f * air, 250.0f);
    points = RunPoints(*plane);
    ExpectNear(points[1], vec3(300 - level, height, 0), "level run-in");
    ExpectNear(points[2], vec3(300, height, 0), "level pull-out over the target");
    ExpectNear(points[3], vec3(300 + level, height, 0), "level exit");

    // No bombs and no dive: nothing planned.
    plane->Armament.Ammunition1 = 0;
    plane->SetPath(map::PathPtr());
    plane->SetFlightState(plane->NextState(), Airplane::Free);
    EXPECT_FALSE(plane->PlanAttackRun());
    EXPECT_EQ(plane->GetFlightState(), Airplane::Free);
    EXPECT_FALSE(plane->GetPath());

    // An angle of 0 allows no dive (and divides nothing by zero): a level run with bombs only.
    desc.AssaultMinHeight = low;
    desc.AssaultAngle = 0.0f;
    EXPECT_FALSE(plane->PlanAttackRun());
    plane->Armament.Ammunition1 = 8;
    ASSERT_TRUE(plane->PlanAttackRun());
    for (const vec3& p : RunPoints(*plane)) {
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    ExpectNear(RunPoints(*plane)[2], vec3(300, height, 0), "level pull-out");
    desc.AssaultAngle = angle;
}

// Closer than R the airplane first flies beyond the target; right above it the direction comes
// from two synchronised draws, the same on every peer.
TEST_F(AirplaneAttack, ATargetCloseByOrStraightBelow) {
    const auto plane = AddAirplane(1, vec3(0, 100, 0), 0.0f, kFighter);
    plane->AttackPoint = vec3(60, 0, 0);
    ASSERT_TRUE(plane->PlanAttackRun());
    const std::vector<vec3> away = RunPoints(*plane);
    EXPECT_GT(away[0].x, 60.0f) << "the start lies beyond the target";
    EXPECT_GT(away[1].x, 60.0f);

    const auto planFromAbove = [&] {
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(7);
        plane->AttackPoint = vec3(0, 0, 0);
        EXPECT_TRUE(plane->PlanAttackRun());
        EXPECT_EQ(math::RandomNG::History().size(), 2u);
        return RunPoints(*plane);
    };
    const std::vector<vec3> first = planFromAbove();
    const std::vector<vec3> second = planFromAbove();
    for (std::size_t i = 0; i < first.size(); ++i) {
        ExpectNear(first[i], second[i], "same draws, same run");
    }
    EXPECT_GT(objects::HorizontalDistance(first[0], vec3()), 1.0f);
}

// On the run-in leg a gun starts within the 0.98 cosine of the target and stops beyond 0.9;
// the bombs go once in range, once a run.
TEST_F(AirplaneAttack, GunConesAndOneBombReleaseARun) {
    const auto plane = AddAirplane(1, vec3(0, 100, 0), 0.0f, kBomber);
    plane->Armament.Changes = 0;
    Armament::Gun& gun = plane->Armament.Guns[kGun];
    Armament::Gun& bombs = plane->Armament.Guns[kBombs];
    objects::AttackPlaceCommand order(vec3(), Command::OriginMicroAI);
    order.Status = Command::StatusStarted;
    plane->BombRunLength = 0.0f;
    struct Case {
        float degrees;
        bool firing;
    };
    // Off the nose by the angle, starting from the state before.
    for (const Case& c : {Case{20.0f, false}, Case{5.0f, true}, Case{20.0f, true}, Case{30.0f, false}}) {
        const float a = c.degrees * math::DegToRad;
        plane->AttackPoint = vec3(500.0f * std::cos(a), 100, 500.0f * std::sin(a));
        OnLeg(*plane, 2);
        plane->AttackObject(order, objects::GameObjectPtr(), vec3());
        EXPECT_EQ(gun.Has(Armament::GF_Engaged), c.firing) << c.degrees;
        if (c.firing) {
            ExpectNear(gun.TargetPoint, plane->AttackPoint, "aimed at the attack point");
        }
    }
    EXPECT_FALSE(bombs.Has(Armament::GF_Engaged)) << "out of bomb range";

    plane->AttackPoint = vec3(10, 0, 0);
    plane->BombRunLength = 50.0f;
    plane->AttackObject(order, objects::GameObjectPtr(), vec3());
    ASSERT_TRUE(bombs.Has(Armament::GF_Engaged));
    EXPECT_EQ(bombs.ShotsLeft, plane->Armament.GunDesc(kBombs).BurstShots);
    EXPECT_NE(plane->MovingFlags & Airplane::BombRunFlag, 0u);
    EXPECT_LT(bombs.TargetPoint.y, -800.0f) << "straight below the bomb bay";
    // The burst over, no second release on the same run.
    bombs.Flags &= ~Armament::GF_Engaged;
    plane->AttackObject(order, objects::GameObjectPtr(), vec3());
    EXPECT_FALSE(bombs.Has(Armament::GF_Engaged));
    // On the exit leg the run is done once the bombs have fallen.
    OnLeg(*plane, 1);
    plane->AttackObject(order, objects::GameObjectPtr(), vec3());
    EXPECT_EQ(order.Status, Command::StatusDone);
    EXPECT_EQ(plane->MovingFlags & Airplane::BombRunFlag, 0u);
    EXPECT_FALSE(gun.Has(Armament::GF_Engaged));
}

// A dive flown through: the bomber stays AssaultMinHeight-ish clear of the ground under the dive,
// over a slope rising beyond the target and over one rising towards it, and flies on past the
// pull-out and exit points without turning back to them (which would take it round into a second
// dive); the run ends Free.
TEST_F(AirplaneAttack, ADiveClearsTheGroundAndFliesOnPastItsPullOut) {
    const struct {
        const char* what;
        float slope;  // of the ground beyond the target (negative: rising towards the airplane)
    } rows[] = {
        {"flat ground", 0.0f},
        {"a slope rising beyond the target", 0.35f},
        {"a slope rising towards the airplane", -0.15f},
    };
    std::int32_t id = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The ground 1 up at the target, rising along +x (or -x) up to 60 up.
        for (float x = -500.0f; x <= 500.0f; x += 4.0f) {
            const float rise = row.slope >= 0.0f ? std::max(x, 0.0f) * row.slope : std::max(-x, 0.0f) * -row.slope;
            const float h = 1.0f + std::min(rise, 60.0f);
            for (float z = -160.0f; z <= 160.0f; z += 4.0f) {
                map::Cell& cell = CellAt(vec3(x, 0, z));
                cell.MinHeight = cell.MaxHeight = static_cast<decltype(cell.MinHeight)>(h * 100.0f);
            }
        }
        const auto plane = AddAirplane(id++, vec3(-700, 100, 0), 0.0f, kBomber);
        plane->NextState().Speed = plane->GetTerrainSpeed(1);
        plane->AttackPoint = vec3(0, 1, 0);
        ASSERT_TRUE(plane->PlanAttackRun());
        const float low = plane->GetDesc().AssaultMinHeight;
        float lowest = 1e9f;
        float pullOutHeading = 0.0f;
        bool pulledOut = false;
        float turned = 0.0f;
        const std::int32_t epochs = RunUntil(1500, [&] {
            const objects::AirplaneState& s = plane->NextState();
            const vec3 at = s.Transformation.GetPosition();
            float ground = 0.0f;
            gameMap.GetCellHeight(at, ground);
            lowest = std::min(lowest, at.y - ground);
            const std::size_t left = plane->GetPath() ? plane->GetPath()->GetPointCount() : 0;
            if (left != 0 && left <= 2) {
                if (!pulledOut) {
                    pulledOut = true;
                    pullOutHeading = s.Transformation.Angle;
                }
                turned = std::max(turned, std::fabs(std::remainder(s.Transformation.Angle - pullOutHeading, math::TwoPi)));
            }
            return plane->IsDeadOrDying() || plane->GetFlightState() == Airplane::Free;
        });
        EXPECT_FALSE(plane->IsDeadOrDying());
        EXPECT_NE(epochs, -1) << "the run ends";
        EXPECT_EQ(plane->GetFlightState(), Airplane::Free);
        EXPECT_TRUE(pulledOut);
        EXPECT_GT(lowest, 0.5f * low) << "clear of the ground";
        EXPECT_LT(turned, math::Pi / 2.0f) << "no turn back to a run point flown past";
        plane->SetPath(map::PathPtr());
        stepped.clear();
    }
}

// Orders wait on the ground, climbing out or in a run, fail while landing; a run that cannot be
// planned fails at once; a cancelled one stops its guns.
TEST_F(AirplaneAttack, OrderStatusesByTheFlightState) {
    const auto plane = AddAirplane(1, vec3(0, 100, 0), 0.0f, kFighter);
    struct Case {
        std::int32_t flight;
        std::int32_t status;
    };
    for (const Case& c : {Case{Airplane::TaxiToRunway, Command::StatusNew},
                          Case{Airplane::ClimbOut, Command::StatusNew}, Case{Airplane::AttackRun, Command::StatusNew},
                          Case{Airplane::Approach, Command::StatusFailed},
                          Case{Airplane::Free, Command::StatusStarted}}) {
        plane->SetPath(map::PathPtr());
        plane->SetFlightState(plane->NextState(), c.flight);
        objects::AttackPlaceCommand attack(vec3(600, 0, 0), Command::OriginMicroAI);
        plane->AttackPlace(attack, vec3(600, 0, 0));
        EXPECT_EQ(attack.Status, c.status) << "attack, flight state " << c.flight;
        plane->SetPath(map::PathPtr());
        plane->SetFlightState(plane->NextState(), c.flight);
        objects::ChangeDislocationCommand move(vec3(600, 0, 0), 0.0f, Command::OriginMicroAI);
        plane->ChangeDislocation(move, vec3(600, 0, 0), 0.0f);
        EXPECT_EQ(move.Status, c.status) << "move, flight state " << c.flight;
    }
    EXPECT_FLOAT_EQ(plane->NextState().Goal.y, plane->GetDesc().FlyingHeight) << "the move flies at its height";

    // A fighter has no bombs: with no room to dive it cannot attack.
    const_cast<objects::AirplaneDesc&>(plane->GetDesc()).AssaultMinHeight = plane->GetDesc().FlyingHeight;
    plane->SetPath(map::PathPtr());
    plane->SetFlightState(plane->NextState(), Airplane::Free);
    objects::AttackPlaceCommand impossible(vec3(600, 0, 0), Command::OriginMicroAI);
    plane->AttackPlace(impossible, vec3(600, 0, 0));
    EXPECT_EQ(impossible.Status, Command::StatusFailed);

    Armament::Gun& gun = plane->Armament.Guns[kGun];
    gun.Flags |= Armament::GF_Engaged;
    OnLeg(*plane, 3);
    objects::AttackPlaceCommand cancelled(vec3(600, 0, 0), Command::OriginMicroAI);
    cancelled.Status = Command::StatusCancelRequested;
    plane->AttackPlace(cancelled, vec3(600, 0, 0));
    EXPECT_EQ(cancelled.Status, Command::StatusDone);
    EXPECT_FALSE(gun.Has(Armament::GF_Engaged));
    EXPECT_EQ(gun.ShotsLeft, 1);
}

// The search takes only hostile enemy aircraft that a gun faces within the 0.8 cosine, and
// keeps the previous target by a factor 1.5; flying free along a longer path it does not look.
TEST_F(AirplaneAttack, TheSearchPicksFacedHostileAircraftAndKeepsThePreviousOne) {
    const objects::PlayerPtr red = AddPlayer(1, 1);
    const objects::PlayerPtr blue = AddPlayer(2, 2);
    const objects::PlayerPtr ally = AddPlayer(3, 1);
    const auto hunter = Make<Airplane>(kFighter, 1, red, objects::Transformation(vec3(0, 100, 0), math::AxisY, 0.0f));
    hunter->MicroAITimer = 0;
    const auto at = [&](std::int32_t id, const objects::PlayerPtr& owner, const vec3& p) {
        return Make<Airplane>(kFighter, id, owner, objects::Transformation(p, math::AxisY, 0.0f));
    };
    const auto behind = at(2, blue, vec3(-100, 100, 0));
    const auto friendOnTheNose = at(3, ally, vec3(100, 100, 0));
    const auto far = at(4, blue, vec3(300, 100, 0));
    const auto near = at(5, blue, vec3(200, 100, 20));
    red->VisibleAircraft = {behind, friendOnTheNose, far};
    hunter->SelectAutoTarget();
    EXPECT_EQ(hunter->AutoTarget.get(), far.get()) << "the only hostile one ahead";
    EXPECT_TRUE(hunter->Armament.Guns[kGun].Has(Armament::GF_Engaged | Armament::GF_ObjectTarget));
    EXPECT_EQ(hunter->Armament.Guns[kGun].GetTarget().get(), far.get());

    // Nearer wins: (300/200)^2 = 2.25 > 1.5; at 250 against 300 the previous one is kept.
    red->VisibleAircraft = {far, near};
    hunter->SelectAutoTarget();
    EXPECT_EQ(hunter->AutoTarget.get(), near.get());
    near->SetCurrentPosition(vec3(250, 100, 0));
    hunter->AutoTarget = far;
    hunter->SelectAutoTarget();
    EXPECT_EQ(hunter->AutoTarget.get(), far.get()) << "kept by the factor 1.5";

    // None left: the target is cleared; in a run's last legs there is no search.
    red->VisibleAircraft = {behind};
    hunter->SelectAutoTarget();
    EXPECT_FALSE(hunter->AutoTarget);
    red->VisibleAircraft = {far};
    OnLeg(*hunter, 3);
    hunter->AutoTarget = near;
    hunter->SelectAutoTarget();
    EXPECT_EQ(hunter->AutoTarget.get(), near.get()) << "no search along a path of three points";
    hunter->AutoTarget.reset();
    red->VisibleAircraft.clear();
}

}  // namespace
