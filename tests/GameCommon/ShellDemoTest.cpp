// The road from a shot to its damage on the demo mission, through the mission's epoch step: a
// shell fired across the demo map lands on the ground where its curve says, its detonation
// starts the particles of that ground, hands the blast to a unit standing beside the hit two
// epochs later and stamps a crater, and two runs write the same trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/map/TerrainType.h"
#include "GameObjects/BlastFixture.h"
#include "support/DemoMission.h"

namespace {

using math::vec3;

const std::wstring kShell = L"Mobile/Shells/shell_small.dsc";
const std::wstring kBlast = L"Detonations/shell_small.dsc";
// A desc of the unit family the target stands for.
const std::wstring kUnit = L"Units/Vehicles/truck.dsc";

// What one run saw.
struct Flight {
    std::vector<std::string> trace;
    vec3 start;     // the curve's start point
    vec3 velocity;  // and its launch velocity
    vec3 hit;       // where the detonation stood
    float ground = 0.0f;
    std::int32_t groundType = -1;
    std::int32_t terrain = -1;
    std::int32_t madeAt = 0;   // the epoch the shell hit in
    std::int32_t blastAt = 0;  // the epoch the unit was handed the blast in
    std::int32_t decals = 0;   // the craters counted at the hit
    std::vector<std::wstring> particles;  // the prototypes loaded
};

Flight Play() {
    testsupport::DemoMission mission(L"");
    managers::RegisterObjectClasses();
    managers::ObjectManager::Instance().OIDs = 100;
    map::GameMap& gameMap = map::GameMap::Instance();
    Flight run;
    const auto ground = [&](float x, float z) {
        float height = 0.0f;
        gameMap.GetGroundHeight(vec3(x, 0.0f, z), height);
        return vec3(x, height, z);
    };

    // The unit beside the aimed point, out of the shell's path, a 2 m box.
    const vec3 aim = ground(0.0f, 150.0f);
    const auto unit = blasttest::Target::Create(kUnit, 1, mission.Players[1],
                                                objects::Transformation(ground(2.0f, 152.5f), math::AxisY, 0.0f));
    const models::ModelPtr box(new models::Model(L"box"));
    box->Box = math::box(vec3(0.0f, 1.0f, 0.0f), vec3(1.0f, 1.0f, 1.0f));
    unit->Model.SetModel(box, 0);
    gameMap.AddObject(map::MapObjectPtr(unit.get()));
    gameMap.FlushAddedObjects();
    mission.Activate();

    // Fired as a gun fires it, with its barrel raised a little.
    const vec3 from = ground(-157.0f, 150.0f) + vec3(0.0f, 2.0f, 0.0f);
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
        kShell, managers::GetNullPlayer(), objects::Transformation(from, math::AxisY, 0.0f));
    auto& shell = dynamic_cast<objects::Shell&>(*made);
    const float elevation = 0.05f;
    shell.Launch(shell, 0.0f, 0, kBlast, math::Normalize(vec3(1.0f, std::sin(elevation), 0.0f)), aim);
    shell.Activate();
    gameMap.AddObject(map::MapObjectPtr(made.get()));
    run.start = shell.StartPoint;
    run.velocity = shell.CurrentState().Velocity;

    objects::Detonation* blast = nullptr;
    mission.Step(40, [&] {
        if (blast == nullptr) {
            gameMap.ObjectIndex.ForKinds(objects::GameObject::KindTransient, objects::GameObject::KindTransient,
                                         [&](map::MapObject* object) {
                                             if (auto* found = dynamic_cast<objects::Detonation*>(object)) {
                                                 blast = found;
                                             }
                                         });
            if (blast != nullptr) {
                run.madeAt = mission.GetEpoch();
                run.hit = blast->CurrentState().Transformation.GetPosition();
                run.ground = ground(run.hit.x, run.hit.z).y;
                run.groundType = gameMap.GetTerrainType(run.hit);
                run.terrain = blast->TerrainType;
                run.decals = gameMap.Paths.GetCell(run.hit)->GetDecalCount();
                for (const auto& [name, prototype] : partsys::PartSysManager::Instance().GetPrototypes()) {
                    run.particles.push_back(name);
                }
            }
        }
        if (!unit->Blasts.empty()) {
            run.blastAt = mission.GetEpoch();
            run.decals = gameMap.Paths.GetCell(run.hit)->GetDecalCount() - run.decals;
            return true;
        }
        return false;
    });
    EXPECT_EQ(unit->Blasts.size(), 1u);
    run.trace = mission.GetTrace();
    return run;
}

TEST(ShellDemo, AShellLandsWhereItsCurveSaysAndItsBlastReachesTheUnitBesideIt) {
    const Flight run = Play();
    ASSERT_NE(run.madeAt, 0) << "no detonation";
    // On the curve: the epochs its horizontal flight took, and the height of the curve then. A
    // step runs straight between two points of the curve, at most a sixteenth of a metre off it.
    const float t = (run.hit.x - run.start.x) / run.velocity.x;
    EXPECT_NEAR(run.hit.z, run.start.z, 1e-3f);
    EXPECT_NEAR(run.hit.y, run.start.y + (run.velocity.y - 0.25f * t) * t, 0.07f);
    EXPECT_NEAR(run.hit.y, run.ground, 0.5f);
    EXPECT_EQ(run.terrain, run.groundType);
    ASSERT_GE(run.terrain, 0);
    ASSERT_LE(run.terrain, map::TerrainWater);
    // The particles of that ground; the blast two epochs after the hit, with its crater.
    const descs::DescPtr desc = descs::GetDesc(kBlast);
    const auto& particles = dynamic_cast<const objects::DetonationDesc&>(*desc).Terrains[run.terrain].Particles;
    ASSERT_EQ(run.particles.size(), 1u);
    EXPECT_NE(std::find(particles.begin(), particles.end(), run.particles[0]), particles.end());
    EXPECT_EQ(run.blastAt, run.madeAt + 2);
    EXPECT_EQ(run.decals, 1);

    EXPECT_EQ(Play().trace, run.trace);
}

}  // namespace
