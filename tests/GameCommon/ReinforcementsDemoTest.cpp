// The red side's reinforcements of the shipped demo mission (red.lua): the first "RedAlarmed"
// brings a truck with four riflemen of the guard to the way point "Reinforcements", numbered
// right after the mission's own objects; it drives by "RedPatrolB" to the bank at the bridge's
// foot and puts them down there. Two runs leave the same trace.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Group.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "support/LogCapture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Unit;

// red.lua's bank at the bridge's foot, and how near to it the riflemen are put down.
const vec3 kBank(-184.0f, 1.0f, 152.0f);
constexpr float kNear = 25.0f;
// Upper bound on the wait in Play: if the riflemen never get down, the loop ends here and leaves
// "unloaded" false instead of running on.
constexpr std::int32_t kMaxEpochs = 2400;
constexpr int kRiflemen = 4;

// Height is left out, so kBank's y plays no part. A man 15 off in x and 20 off in z is at exactly
// 25, which the strict comparison with kNear still counts as too far.
float Horizontal(const vec3& a, const vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

vec3 PositionOf(const GameObject& object) { return object.CurrentState().Transformation.GetPosition(); }

// What one Play saw, held as plain values so that it can be compared after the mission is cleared.
// A run that breaks off early leaves truckId at 0.
struct Reinforcement {
    std::int32_t firstId = 0;  // the mission's "OIDs" + 1
    std::int32_t truckId = 0;
    std::int32_t truckPlayer = 0;
    std::vector<std::int32_t> passengerIds;
    // One entry per passenger in their order, then the truck's own; empty for a unit without a
    // group.
    std::vector<std::string> groups;
    std::vector<float> health;  // of the passengers, in percent of their maxima
    bool drove = false;
    bool unloaded = false;
    std::vector<std::string> trace;
};

class ReinforcementsDemo : public ::testing::Test {
protected:
    ReinforcementsDemo() : m_log(m_dir / "log.txt") {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                          L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring() + L"/Media",
                               {{L"Missions/", L"Missions/"}});
        std::filesystem::create_directories(m_dir / "work");
        poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT((m_dir / "work").wstring() + L"/")));
        render::g_renderer = &m_renderer;
        Mission::Instance().ShowMessageBoxes = false;
        scripts::RegisterScriptInterface();
    }
    // The mission is cleared while the renderer is still set; the global points at a member of
    // this fixture, so it must be reset before the members go.
    ~ReinforcementsDemo() override {
        Mission::Instance().Clear();
        render::g_renderer = nullptr;
    }

    std::string Log() const { return m_log.Contents(); }

    Reinforcement Play() {
        Reinforcement run;
        math::RandomNG::ClearHistory();
        // Seeded before the mission loads, so that draws made while loading repeat in the second
        // run as well.
        math::RandomNG::Synchronous().SetSeed(1);
        Mission& mission = Mission::Instance();
        mission.NewMission(MissionCampaign, L"Demo");
        if (mission.Name != L"Demo") {
            ADD_FAILURE() << Log();
            return run;
        }
        // Read before the mission starts, while the counter still stands at the loaded mission's
        // last object.
        run.firstId = managers::ObjectManager::Instance().OIDs + 1;
        // The blue side keeps out of the way: its units would fire on the truck on its road.
        map::GameMap& gameMap = map::GameMap::Instance();
        // Gathered first and removed afterwards, because removing an object changes the index this
        // loop walks.
        std::vector<objects::GameObjectPtr> blue;
        for (map::MapObject* object : gameMap.ObjectIndex.ByKind) {
            auto* unit = dynamic_cast<GameObject*>(object);
            if (unit != nullptr && unit->Kind == GameObject::KindUnit && unit->PlayerId == 1) {
                blue.emplace_back(unit);
            }
        }
        for (const objects::GameObjectPtr& unit : blue) {
            unit->Detach();
            unit->Flags |= GameObject::Dead;
            gameMap.RemoveObject(map::MapObjectPtr(unit.get()));
        }
        mission.Start();
        managers::EventManager& events = managers::EventManager::Instance();
        // Goes on from the last epoch run: with LastEpoch at 3, a count of 1 runs epoch 4. The
        // start is fixed before the loop, so a LastEpoch that moves meanwhile does not shift the
        // end.
        const auto epochs = [&mission](std::int32_t count) {
            const std::int32_t first = mission.Epochs.LastEpoch + 1;
            for (std::int32_t epoch = first; epoch < first + count; ++epoch) {
                mission.Epochs.RunEpoch(epoch);
            }
        };
        // Without the alarm nothing may come, which the check after these epochs holds.
        epochs(3);
        EXPECT_FALSE(events.IsEventPresent(L"RedReinforcements"));
        events.SetEvent(L"RedAlarmed", managers::EventManager::EventPtr());
        epochs(1);
        const managers::EventManager::EventPtr sent = events.GetEvent(L"RedReinforcements");
        // The script hands over the truck's id as a number. A missing event and one with other
        // data both end as null here.
        const double* truckId = sent ? sent->Data.GetIf<double>() : nullptr;
        if (truckId == nullptr) {
            ADD_FAILURE() << "no reinforcements: " << Log();
            return run;
        }
        run.truckId = static_cast<std::int32_t>(*truckId);
        auto* truck = dynamic_cast<Unit*>(managers::ObjectManager::FindIndexedObject(run.truckId));
        if (truck == nullptr) {
            ADD_FAILURE() << "the reinforcements' truck is no unit";
            return run;
        }
        // Keeps the truck alive through the loop below, which goes on using the raw pointer.
        const objects::UnitPtr held(truck);
        run.truckPlayer = truck->PlayerId;
        // A copy, since the riflemen must still be followed once they have left the truck's own
        // list.
        std::vector<objects::GameObjectPtr> riflemen = truck->Passengers.Members;
        for (const objects::GameObjectPtr& man : riflemen) {
            run.passengerIds.push_back(man->Id);
            const auto& unit = static_cast<const Unit&>(*man);
            run.groups.push_back(unit.GetGroup() ? common::WideToNarrow(unit.GetGroup()->Name, common::CodePageUtf8) : "");
            // Rounded to whole percent, so that the test can compare for equality.
            run.health.push_back(std::round(man->Health / man->GetMaxHealth() * 100.0f));
        }
        run.groups.push_back(truck->GetGroup() ? common::WideToNarrow(truck->GetGroup()->Name, common::CodePageUtf8) : "");
        const vec3 start = PositionOf(*truck);
        for (std::int32_t epoch = 0; epoch < kMaxEpochs && !run.unloaded; ++epoch) {
            epochs(1);
            run.drove = run.drove || Horizontal(PositionOf(*truck), start) > 50.0f;
            // An empty list must not pass for "all down".
            bool down = !riflemen.empty();
            for (const objects::GameObjectPtr& man : riflemen) {
                // All of them must be out of the truck and near the bank in the same epoch.
                down = down && (man->Flags & GameObject::Cargo) == 0 && Horizontal(PositionOf(*man), kBank) < kNear;
            }
            run.unloaded = down;
            if (epoch % 10 == 0) {
                const vec3 at = PositionOf(*truck);
                char line[96];
                // %a writes the floats exactly, so even a difference in the last bit shows; the
                // seed gives away a draw too many or too few.
                std::snprintf(line, sizeof line, "%d %a %a %d", epoch, static_cast<double>(at.x), static_cast<double>(at.z),
                              math::RandomNG::Synchronous().GetSeed());
                run.trace.emplace_back(line);
            }
        }
        mission.Clear();
        return run;
    }

    testsupport::TempDir m_dir;
    testsupport::LogCapture m_log;
    render::ConsoleRenderer m_renderer;
};

TEST_F(ReinforcementsDemo, TheAlarmBringsATruckWhoseRiflemenGetOutAtTheBridge) {
    const Reinforcement first = Play();
    // Stops here if Play broke off, before the lists are indexed.
    ASSERT_NE(first.truckId, 0);
    EXPECT_EQ(first.truckId, first.firstId);
    // The truck's own crew come next, then its passengers.
    ASSERT_EQ(first.passengerIds.size(), static_cast<std::size_t>(kRiflemen));
    for (int i = 0; i < kRiflemen; ++i) {
        // With the truck at 100, its crew take 101 and 102 and the riflemen 103 to 106.
        EXPECT_EQ(first.passengerIds[static_cast<std::size_t>(i)], first.truckId + 3 + i);
        EXPECT_EQ(first.health[static_cast<std::size_t>(i)], 80.0f);
    }
    // The riflemen join the guard; the truck, of the red side, is left to its own orders.
    std::vector<std::string> groups(kRiflemen, "RedGuard");
    groups.push_back("");
    EXPECT_EQ(first.groups, groups);
    EXPECT_EQ(first.truckPlayer, 2);
    EXPECT_TRUE(first.drove);
    EXPECT_TRUE(first.unloaded) << Log().substr(0, 4000);

    // Played in the same process, so state left over from the first run would show as a differing
    // trace, in its lines or in their number.
    const Reinforcement second = Play();
    EXPECT_EQ(first.trace, second.trace);
}

}  // namespace
