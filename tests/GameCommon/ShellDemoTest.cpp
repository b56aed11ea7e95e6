// The road from a shot to its damage on the shipped demo map, through the mission's epoch step:
// a shell fired across the map lands on the ground where its curve says, its detonation starts
// the particles of that ground, hands the blast to a unit standing beside the hit two epochs
// later and stamps a crater, and two runs write the same trace.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameComponents/descs/DetonationDesc.h"
#include "GameComponents/map/TerrainType.h"
#include "GameObjects/BlastFixture.h"
#include "support/ShippedMedia.h"
#include "support/VisibleEpoch.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;

const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media" / "Missions" / "Campaign" / "Demo";
const std::wstring kShell = L"Mobile/Shells/shell_small.dsc";
const std::wstring kBlast = L"Detonations/shell_small.dsc";

poly::PolyContext Folder(const fs::path& path) { return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring())); }

// What one run saw.
struct Flight {
    std::vector<std::wstring> trace;
    vec3 start;        // the curve's start point
    vec3 velocity;     // and its launch velocity
    vec3 hit;          // where the detonation stood
    std::int32_t terrain = -1;
    std::int32_t madeAt = 0;     // the epoch the shell hit in
    std::int32_t blastAt = 0;    // the epoch the unit was handed the blast in
    std::int32_t decals = 0;     // the craters counted at the hit
    std::vector<std::wstring> particles;  // the prototypes loaded
};

class ShellDemo : public objtest::ObjectWorld {
protected:
    ShellDemo() {
        // The shell's desc is among the object world's.
        for (const std::wstring& name : {kBlast}) {
            fs::create_directories((dir.Path() / "Descs" / name).parent_path());
            fs::copy_file(fs::path(VHT_SOURCE_DIR) / "Media" / "Descs" / name, dir.Path() / "Descs" / name);
        }
        WriteDesc<objects::VehicleDesc>(L"unit.dsc", [](objects::VehicleDesc& desc) { desc.Name = L"unit"; });
        testsupport::MountShippedFolders({L"Effects/", L"MapTextures/", L"Decals/", L"Particles/"});
        managers::RegisterObjectClasses();
        renderer = std::make_unique<render::ConsoleRenderer>();
        render::g_renderer = renderer.get();
    }
    ~ShellDemo() override {
        map::GameMap::Instance().Clear();
        partsys::PartSysManager::Instance().Clear();
        managers::ObjectManager::Instance().Clear();
        render::g_renderer = nullptr;
    }

    Flight Play() {
        map::GameMap& gameMap = map::GameMap::Instance();
        gameMap.Load(Folder(kDemo), Folder(work.Path()));
        math::RandomNG::Synchronous().SetSeed(1234);
        math::RandomNG::ClearHistory();
        managers::ObjectManager::Instance().OIDs = 100;
        managers::TimeManager& clock = managers::TimeManager::Instance();
        clock.ProcessedEpoch = 0;
        Flight run;

        const auto ground = [&](float x, float z) {
            float height = 0.0f;
            gameMap.GetGroundHeight(vec3(x, 0.0f, z), height);
            return vec3(x, height, z);
        };
        const vec3 aim = ground(0.0f, 150.0f);
        const vec3 from = ground(-157.0f, 150.0f) + vec3(0.0f, 2.0f, 0.0f);
        // The unit beside the aimed point, out of the shell's path.
        const auto unit = Make<blasttest::Target>(L"unit.dsc", 1, managers::GetNullPlayer(),
                                                  objects::Transformation(ground(2.0f, 152.5f), math::AxisY, 0.0f));
        const models::ModelPtr box(new models::Model(L"box"));
        box->Box = math::box(vec3(0.0f, 1.0f, 0.0f), vec3(1.0f, 1.0f, 1.0f));
        unit->Model.SetModel(box, 0);
        gameMap.AddObject(map::MapObjectPtr(unit.get()));

        const objects::GameObjectPtr made =
            managers::ObjectManager::Instance().CreateObject(kShell, managers::GetNullPlayer(),
                                                             objects::Transformation(from, math::AxisY, 0.0f));
        auto& shell = dynamic_cast<objects::Shell&>(*made);
        // Raised a little, as a gun lifts its barrel.
        const float elevation = 0.05f;
        shell.Launch(shell, 0.0f, 0, kBlast, math::Normalize(vec3(1.0f, std::sin(elevation), 0.0f)), aim);
        shell.Activate();
        gameMap.AddObject(map::MapObjectPtr(made.get()));
        run.start = shell.StartPoint;
        run.velocity = shell.CurrentState().Velocity;
        gameMap.FlushAddedObjects();

        Mission::EpochQueue queue;
        objects::Detonation* blast = nullptr;
        for (std::int32_t epoch = 1; epoch <= 40 && run.blastAt == 0; ++epoch) {
            // The epoch being processed stamps what it makes.
            clock.ProcessedEpoch = epoch;
            testsupport::RunVisibleEpoch(gameMap.Visibility, [&] { queue.RunEpoch(epoch); });
            if (blast == nullptr) {
                gameMap.ObjectIndex.ForKinds(objects::GameObject::KindTransient, objects::GameObject::KindTransient,
                                             [&](map::MapObject* object) {
                                                 if (auto* found = dynamic_cast<objects::Detonation*>(object)) {
                                                     blast = found;
                                                 }
                                             });
                if (blast != nullptr) {
                    run.madeAt = epoch;
                    run.hit = blast->CurrentState().Transformation.GetPosition();
                    run.terrain = blast->TerrainType;
                    for (const auto& [name, prototype] : partsys::PartSysManager::Instance().GetPrototypes()) {
                        run.particles.push_back(name);
                    }
                }
            }
            if (!unit->Blasts.empty()) {
                run.blastAt = epoch;
                run.decals = gameMap.Paths.GetCell(run.hit)->GetDecalCount();
            }
            for (const std::wstring& line : math::RandomNG::History()) {
                run.trace.push_back(line);
            }
            math::RandomNG::ClearHistory();
            const vec3 at = shell.NextState().Transformation.GetPosition();
            run.trace.push_back((common::format(L"shell %a %a %a") % at.x % at.y % at.z).str());
        }
        EXPECT_EQ(unit->Blasts.size(), 1u);
        gameMap.Clear();
        partsys::PartSysManager::Instance().Clear();
        managers::ObjectManager::Instance().Clear();
        return run;
    }

    std::unique_ptr<render::ConsoleRenderer> renderer;
    testsupport::TempDir work;
};

TEST_F(ShellDemo, AShellLandsWhereItsCurveSaysAndItsBlastReachesTheUnitBesideIt) {
    const Flight run = Play();
    ASSERT_NE(run.madeAt, 0) << "no detonation";
    // On the curve: the epochs its horizontal flight took, and the height of the curve then.
    const float t = (run.hit.x - run.start.x) / run.velocity.x;
    const float curve = run.start.y + (run.velocity.y - 0.25f * t) * t;
    EXPECT_NEAR(run.hit.z, run.start.z, 1e-3f);
    // A step runs straight between two points of the curve, at most a sixteenth of a metre off it.
    EXPECT_NEAR(run.hit.y, curve, 0.07f);
    float ground = 0.0f;
    map::GameMap::Instance().Load(Folder(kDemo), Folder(work.Path()));
    map::GameMap::Instance().GetGroundHeight(run.hit, ground);
    EXPECT_NEAR(run.hit.y, ground, 0.5f);
    EXPECT_EQ(run.terrain, map::GameMap::Instance().GetTerrainType(run.hit));
    ASSERT_GE(run.terrain, 0);
    ASSERT_LE(run.terrain, map::TerrainWater);
    // The particles of that ground, and the blast two epochs after the hit, with its crater.
    const auto desc = descs::GetDesc(kBlast);
    const auto& terrains = dynamic_cast<const objects::DetonationDesc&>(*desc).Terrains[run.terrain].Particles;
    ASSERT_EQ(run.particles.size(), 1u);
    EXPECT_NE(std::find(terrains.begin(), terrains.end(), run.particles[0]), terrains.end());
    EXPECT_EQ(run.blastAt, run.madeAt + 2);
    EXPECT_EQ(run.decals, 1);
    map::GameMap::Instance().Clear();

    EXPECT_EQ(Play().trace, run.trace);
}

}  // namespace
