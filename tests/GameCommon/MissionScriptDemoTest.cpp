// The shipped demo mission played to its end through the turn loop with its own script.lua: the
// player's orders are the records the interface posts. In one run the blue tanks destroy the
// red tanks and a squad takes the bridge: the objectives complete in order, each change is
// announced once, and the script sets "Win"; in the other the blue tanks drive into the red base
// holding their fire and are shot: "Defeat". Each run is the same every time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/MessageTable.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Transformation.h"
#include "GameComponents/GameObjects/units/UnitTypes.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/Event.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Network/Network.h"
#include "support/LogCapture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;
using objects::GameObject;

constexpr std::int32_t kBlueTanks[] = {1, 4};
constexpr std::int32_t kRedTanks[] = {7, 193};
constexpr std::int32_t kBlueSquad[] = {80, 81, 82, 83};
constexpr std::int32_t kBridge = 20;
constexpr std::int32_t kLimit = 6000;

constexpr std::int32_t kMove = 12;
constexpr std::int32_t kFiring = 9;
constexpr std::int32_t kAttack = 15;

// A destroyed tank stays as a wreck of nobody's.
bool IsDestroyed(const GameObject& object) {
    return object.Health <= 0.0f || (object.GetFlags() & (GameObject::Dead | GameObject::Dying)) != 0;
}

GameObject* Find(std::int32_t id) {
    const map::MapObjectPtr object = map::GameMap::Instance().ObjectIndex.Find(id);
    return object ? static_cast<GameObject*>(object.get()) : nullptr;
}

void AppendFloat(std::string& line, float value) {
    char text[32];
    std::snprintf(text, sizeof text, " %a", static_cast<double>(value));
    line += text;
}

class MissionScriptDemo : public ::testing::Test {
protected:
    MissionScriptDemo() : log(dir / "log.txt") {
        poly::CreateVFS();
        const std::wstring source = fs::path(VHT_SOURCE_DIR).wstring();
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                          L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        poly::MountFolderTable(source + L"/Media", {{L"Missions/", L"Missions/"}});
        poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/")));
        render::g_renderer = &renderer;
        Mission::Instance().ShowMessageBoxes = false;
        scripts::RegisterScriptInterface();
        MessageTable& messages = MessageTable::Instance();
        messages.Load(L"messages.xml", poly::PolyContext(new poly::PolyContext_Impl_CRT(source + L"/Media/Tools/")));
        messages.Language = common::LocaleId::English;
    }
    ~MissionScriptDemo() override {
        Mission::Instance().Clear();
        render::g_renderer = nullptr;
        common::Timer& timer = managers::TimeManager::Instance().GetTimer();
        timer.Stop();
        timer.SetFixedMode(false);
        managers::TimeManager::Instance().SetEpoch(0);
    }

    struct Result {
        std::vector<std::string> trace;   // per epoch: the draws, every unit's place
        std::vector<std::string> told;    // the announcements, in order
        std::vector<int> completedAt;     // the epochs objectives 1 and 2 were seen completed
        bool win = false;
        bool defeat = false;
        int blueTanksLeft = 0;            // at the end
    };

    // One run: `orders` posts the player's records before each epoch and answers whether the
    // run is over.
    template <class Orders>
    Result Play(const Orders& orders) {
        Result result;
        Mission& mission = Mission::Instance();
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        const std::size_t shownBefore = renderer.GetScreenLog().GetLines().size();
        mission.NewMission(MissionCampaign, L"Demo");
        if (!mission.IsLoaded()) {
            ADD_FAILURE() << "the demo mission did not load: " << log.Contents();
            return result;
        }
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        net.StartGame();
        managers::TimeManager& clock = managers::TimeManager::Instance();
        mission.SetFixedStep(true);
        clock.SetEpoch(0);
        mission.Start();
        clock.GetTimer().SetFixedMode(true);
        managers::EventManager& events = managers::EventManager::Instance();
        const objects::PlayerPtr blue = managers::ObjectManager::Instance().GetPlayer(1);
        result.completedAt = {-1, -1};
        for (std::int32_t epoch = 0; epoch < kLimit; ++epoch) {
            const bool over = orders(mission, epoch);
            if (epoch > 0) {
                mission.StepTime(0.1f);
            }
            mission.Advance();
            for (const std::wstring& line : math::RandomNG::History()) {
                result.trace.push_back(common::WideToNarrow(line, common::CodePageUtf8));
            }
            math::RandomNG::ClearHistory();
            map::GameMap::Instance().ObjectIndex.ForKinds(
                GameObject::KindUnit, GameObject::KindUnit, [&result](map::MapObject* object) {
                    const auto& placed = static_cast<const GameObject&>(*object);
                    std::string line = std::to_string(placed.Id);
                    const vec3 at = placed.CurrentState().Transformation.GetPosition();
                    AppendFloat(line, at.x);
                    AppendFloat(line, at.z);
                    result.trace.push_back(line);
                });
            for (std::size_t i = 0; i < 2; ++i) {
                if (result.completedAt[i] < 0 &&
                    blue->MissionObjectives[i]->State == scripts::MissionObjective::Completed) {
                    result.completedAt[i] = epoch;
                }
            }
            // The game window takes the end events; here they are only looked at.
            result.win |= events.IsEventPresent(L"Win");
            result.defeat |= events.IsEventPresent(L"Defeat");
            if (over || result.win || result.defeat) {
                break;
            }
        }
        for (const std::int32_t tank : kBlueTanks) {
            result.blueTanksLeft += IsDestroyed(*Find(tank)) ? 0 : 1;
        }
        std::size_t shown = 0;
        for (const render::ScreenLog::Line& line : renderer.GetScreenLog().GetLines()) {
            if (shown++ >= shownBefore) {
                result.told.push_back(common::WideToNarrow(line.Text, common::CodePageUtf8));
            }
        }
        mission.Clear();
        return result;
    }

    render::ConsoleRenderer renderer;
    testsupport::TempDir dir;
    testsupport::LogCapture log;
};

// The squad is set on the bridge (no path leads onto its deck), then the blue tanks attack the
// red tanks, the guard's first.
TEST_F(MissionScriptDemo, TakingTheBridgeAndDestroyingTheRedTanksWinsAlikeInTwoRuns) {
    const auto play = [this] {
        std::size_t target = 0;
        return Play([&](Mission& mission, std::int32_t epoch) {
            if (epoch == 1) {
                const vec3 deck = Find(kBridge)->CurrentState().Transformation.GetPosition() + vec3(0.0f, 0.4f, 0.0f);
                float along = -6.0f;
                for (const std::int32_t id : kBlueSquad) {
                    Find(id)->SetTransformation(
                        objects::Transformation(deck + vec3(along, 0.0f, 0.0f), math::AxisY, 0.0f).Matrix);
                    along += 3.0f;
                }
            }
            // The red side's reinforcements come, as its script tells it with the truck's id.
            if (epoch == 5) {
                managers::EventManager::Instance().SetEvent(L"RedReinforcements", managers::EventManager::EventPtr(new scripts::Event(scripts::LuaValue(300.0))));
            }
            while (target < 2 && IsDestroyed(*Find(kRedTanks[target]))) {
                ++target;
            }
            // Every 5 seconds, as a player would click again.
            if (target < 2 && epoch % 50 == 1) {
                for (const std::int32_t tank : kBlueTanks) {
                    mission.PostCommand(network::NetCommand{kAttack, tank, kRedTanks[target], 0, 0, 0, 0});
                }
            }
            return false;
        });
    };
    const Result first = play();
    ASSERT_TRUE(first.win) << log.Contents();
    EXPECT_FALSE(first.defeat);
    EXPECT_GT(first.blueTanksLeft, 0);
    EXPECT_GT(first.completedAt[0], 0);
    EXPECT_GT(first.completedAt[1], first.completedAt[0]) << "the bridge first";
    // Each change once, the objectives in their order, the end last.
    const auto at = [&first](const char* line) {
        std::ptrdiff_t found = -1;
        for (std::size_t i = 0; i < first.told.size(); ++i) {
            if (first.told[i] == line) {
                EXPECT_EQ(found, -1) << "told twice: " << line;
                found = static_cast<std::ptrdiff_t>(i);
            }
        }
        EXPECT_GE(found, 0) << "not told: " << line;
        return found;
    };
    EXPECT_EQ(at("Objective: Take the bridge."), 0);
    EXPECT_EQ(at("Objective: Destroy the red tanks."), 1);
    EXPECT_EQ(at("Secondary objective: Keep your trucks."), 2);
    EXPECT_GT(at("Red reinforcements sighted."), 2);
    EXPECT_LT(at("The bridge is taken."), at("Objective completed: Take the bridge."));
    EXPECT_LT(at("Objective completed: Take the bridge."), at("Objective completed: Destroy the red tanks."));
    EXPECT_EQ(at("Mission accomplished."), static_cast<std::ptrdiff_t>(first.told.size()) - 1);
    EXPECT_EQ(std::count(first.told.begin(), first.told.end(), "All our tanks are lost."), 0);
    const Result second = play();
    EXPECT_EQ(second.told, first.told);
    EXPECT_EQ(second.trace, first.trace);
}

// The blue tanks hold their fire and drive into the red base.
TEST_F(MissionScriptDemo, LosingBothBlueTanksIsDefeatAlikeInTwoRuns) {
    const auto play = [this] {
        return Play([&](Mission& mission, std::int32_t epoch) {
            if (epoch == 1) {
                for (const std::int32_t tank : kBlueTanks) {
                    mission.PostCommand(network::NetCommand{kFiring, tank, objects::UnitTypes::HoldFire, 0, 0, 0, 0});
                    mission.PostCommand(network::NetCommand{kMove, tank, 0, 1, 0.0f, 6.0f, 32.0f});
                }
            }
            return false;
        });
    };
    const Result first = play();
    ASSERT_TRUE(first.defeat) << log.Contents();
    EXPECT_FALSE(first.win);
    EXPECT_EQ(first.blueTanksLeft, 0);
    EXPECT_EQ(first.told, (std::vector<std::string>{"Objective: Take the bridge.", "Objective: Destroy the red tanks.",
                                                    "Secondary objective: Keep your trucks.",
                                                    "The red side has seen us in its base.",
                                                    "Red reinforcements sighted.", "All our tanks are lost."}));
    const Result second = play();
    EXPECT_EQ(second.told, first.told);
    EXPECT_EQ(second.trace, first.trace);
}

}  // namespace
