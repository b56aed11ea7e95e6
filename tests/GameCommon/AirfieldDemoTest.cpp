// The shipped airfield on the demo map, the mission stepping the whole shipped object list: its
// bombers are launched in turn at points all round the map, on both sides of the hill and of the
// river, near the field and far from it. Every time the bomber taxis, takes off, makes both
// attack runs without touching the ground, its bombs and shells detonate on what they hit, it
// comes back over the approach, lands, parks and is taken in again; two runs write the same
// trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GameComponents/GameObjects/aircraft/Airfield.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/map/GameMap.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;
using objects::Airplane;
using objects::GameObject;

constexpr std::int32_t kField = 140;
constexpr std::int32_t kBombers[] = {141, 142};
// A sortie ends well within this many epochs.
constexpr std::int32_t kSortieEpochs = 6000;

// The targets, flown in this order; the bombers take turns, so that each spends its bombs on
// four sorties of two runs. The field lies on the hill's top at (200, 220) and lands towards +x.
struct Target {
    const char* where;
    float x, z;
};
const Target kTargets[] = {
    {"west of the river, on the plain", -300, 0},
    {"on the hill's north-east slope, by the field", 320, 330},
    {"in the river's valley", -160, 120},
    {"on the hill's south-west foot", 90, 110},
    {"far east, on the plain", 420, -120},
    {"far south-west, by the coast", -380, -330},
    {"far north-west", -420, 430},
    {"on the hill's north slope", 200, 380},
};

struct Sortie {
    std::vector<std::int32_t> States;
    std::int32_t Detonations = 0;
    // The farthest a detonation lay from what its shell met.
    float WorstDetonation = 0.0f;
    // The lowest height above the ground in free flight and on the attack runs.
    float LowestFlight = 1e9f;
    bool Crashed = false;
    bool Home = false;
};

struct Campaign {
    std::vector<Sortie> Sorties;
    std::vector<std::string> Trace;
};

// A detonation this close to the ground, the sea or an object's bounds lies on it.
constexpr float kOnWhatItMet = 0.5f;

// How far a detonation lies from what its shell met: the ground, the sea's surface (sea level 0)
// or a unit, house or stand whose bounds hold the point; 0 when it lies on one.
float OffWhatItMet(map::GameMap& gameMap, const vec3& at) {
    float ground = 0.0f;
    gameMap.GetGroundHeight(at, ground);
    float off = std::fabs(at.y - ground);
    const map::CellPtr cell = gameMap.Paths.GetCell(at);
    if (cell && cell->WaterDepth > 0 && std::fabs(at.y) <= kOnWhatItMet) {
        return 0.0f;
    }
    gameMap.ObjectIndex.ForKinds(GameObject::KindUnit, GameObject::KindStand, [&](const map::MapObjectPtr& object) {
        const auto* met = dynamic_cast<const GameObject*>(object.get());
        if (met == nullptr || !met->Desc) {
            return;
        }
        const vec3 p = met->CurrentState().Transformation.GetPosition();
        const float r = met->Desc->BoundingRadius;
        const float dx = at.x - p.x;
        const float dz = at.z - p.z;
        if (dx * dx + dz * dz <= r * r && at.y >= p.y - kOnWhatItMet && at.y <= p.y + 2.0f * r) {
            off = 0.0f;
        }
    });
    return off;
}

Campaign FlyAll() {
    const std::unique_ptr<testsupport::DemoMission> mission = testsupport::DemoMission::Shipped();
    mission->Activate();
    auto& field = dynamic_cast<objects::Airfield&>(*mission->Find(kField));
    map::GameMap& gameMap = map::GameMap::Instance();
    std::set<std::int32_t> seen;
    Campaign campaign;
    // The field's airplanes, which the object list does not hold.
    std::vector<objects::GameObjectPtr> bombers;
    for (const std::int32_t id : kBombers) {
        for (const objects::GameObjectPtr& member : field.Passengers.Members) {
            if (member->Id == id) {
                bombers.push_back(member);
            }
        }
    }
    EXPECT_EQ(bombers.size(), std::size(kBombers));
    std::size_t turn = 0;
    for (const Target& target : kTargets) {
        if (bombers.size() != std::size(kBombers)) {
            break;
        }
        const objects::GameObjectPtr bomber = bombers[turn++ % bombers.size()];
        auto& plane = dynamic_cast<Airplane&>(*bomber);
        Sortie sortie;
        if (!field.Passengers.Contains(&plane)) {
            campaign.Sorties.push_back(sortie);
            continue;
        }
        float ground = 0.0f;
        gameMap.GetGroundHeight(vec3(target.x, 0.0f, target.z), ground);
        const vec3 point(target.x, ground, target.z);
        objects::GameObjectCommandPtr(new objects::StartPlane(bomber, point, objects::GameObjectCommand::OriginPlayer))
            ->Add(field, objects::GameObjectCommand::ModeAppend);
        sortie.States.push_back(plane.GetFlightState());
        bool left = false;
        mission->Step(kSortieEpochs, [&] {
            const std::int32_t flight = plane.GetFlightState();
            if (flight != sortie.States.back()) {
                sortie.States.push_back(flight);
            }
            if ((flight == Airplane::Free || flight == Airplane::AttackRun) && !plane.HasBase()) {
                const vec3 at = plane.CurrentState().Transformation.GetPosition();
                float under = 0.0f;
                gameMap.GetSurfaceHeight(at, under);
                sortie.LowestFlight = std::min(sortie.LowestFlight, at.y - under);
            }
            gameMap.ObjectIndex.ForKinds(1, 1, [&](const map::MapObjectPtr& object) {
                if (object->GetLeafId() == objects::TypeDetonation && seen.insert(object->GetId()).second) {
                    sortie.WorstDetonation = std::max(
                        sortie.WorstDetonation, OffWhatItMet(gameMap, object->CurrentState().Transformation.GetPosition()));
                    ++sortie.Detonations;
                }
            });
            const bool in = field.Passengers.Contains(&plane);
            left = left || !in;
            return plane.IsDeadOrDying() || (left && in);
        });
        sortie.Crashed = plane.IsDeadOrDying();
        sortie.Home = field.Passengers.Contains(&plane) && plane.GetFlightState() == Airplane::Parked;
        campaign.Sorties.push_back(sortie);
    }
    campaign.Trace = mission->GetTrace();
    return campaign;
}

TEST(AirfieldDemo, TheBombersBombTargetsAllRoundTheMapAndComeBackTheSameWayTwice) {
    const Campaign first = FlyAll();
    const std::vector<std::int32_t> expected{
        Airplane::Parked,    Airplane::TaxiToRunway, Airplane::TakeOffRun,    Airplane::ClimbOut,
        Airplane::Free,      Airplane::AttackRun,    Airplane::Free,          Airplane::AttackRun,
        Airplane::Free,      Airplane::Approach,     Airplane::FinalApproach, Airplane::LandingRun,
        Airplane::TaxiToParking, Airplane::Parked};
    ASSERT_EQ(first.Sorties.size(), std::size(kTargets));
    for (std::size_t i = 0; i < first.Sorties.size(); ++i) {
        const Sortie& sortie = first.Sorties[i];
        SCOPED_TRACE(kTargets[i].where);
        EXPECT_FALSE(sortie.Crashed);
        EXPECT_TRUE(sortie.Home);
        EXPECT_EQ(sortie.States, expected);
        EXPECT_GE(sortie.Detonations, 2) << "a bomb on each run";
        EXPECT_LT(sortie.WorstDetonation, kOnWhatItMet) << "on what they hit";
        EXPECT_GT(sortie.LowestFlight, 10.0f) << "clear of the ground on the runs";
    }
    const Campaign second = FlyAll();
    EXPECT_EQ(second.Trace, first.Trace);
}

}  // namespace
