// The shipped demo mission loaded and started as the game does, then run headless through the
// mission's turn loop on the game clock: the player's
// move records reach two of its tanks through the turns and they drive there, a record for the
// other side's tank is dropped, and the run is the same every time and in the playback of its
// recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "Network/NetReplayer.h"
#include "Network/Network.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using math::vec3;
using objects::Unit;

constexpr std::int32_t kFirstPlayer = 1;
constexpr std::int32_t kSecondPlayer = 2;

constexpr std::int32_t kEpochs = 300;
constexpr std::int32_t kRecording = 1;
constexpr std::int32_t kPlayback = 3;
// How far each of the player's tanks is sent from where it stands: toward the other side's tank.
const vec3 kJourney(50, 0, 0);

struct Order {
    objects::UnitPtr tank;
    vec3 goal;
};

// The mission's tanks of the player, in the map's order.
std::vector<objects::UnitPtr> TanksOf(std::int32_t player) {
    std::vector<objects::UnitPtr> tanks;
    for (map::MapObject* object : map::GameMap::Instance().ObjectIndex.ByKind) {
        auto* unit = dynamic_cast<Unit*>(object);
        if (unit != nullptr && unit->PlayerId == player &&
            unit->DescName.find(L"Units/Tanks/") == 0) {
            tanks.emplace_back(unit);
        }
    }
    return tanks;
}

network::NetCommand MoveRecord(const Unit& tank, const vec3& goal) {
    return network::NetCommand{12, tank.Id, 0, 0, goal.x, goal.y, goal.z};
}

void AppendFloat(std::string& line, float value) {
    char text[32];
    std::snprintf(text, sizeof text, " %a", static_cast<double>(value));
    line += text;
}

// Line by line, so that a difference shows where it begins.
void ExpectSameTrace(const std::vector<std::string>& trace, const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i < std::min(trace.size(), expected.size()); ++i) {
        ASSERT_EQ(trace[i], expected[i]) << "line " << i;
    }
    EXPECT_EQ(trace.size(), expected.size());
}

class MissionTurnDemo : public ::testing::Test {
protected:
    MissionTurnDemo() {
        poly::CreateVFS();
        const std::wstring source = std::filesystem::path(VHT_SOURCE_DIR).wstring();
        for (const poly::FolderMount& row : poly::StandardFolderTable()) {
            for (const wchar_t* name : {L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                        L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"}) {
                if (row.name == name) {
                    poly::MountFolderTable(source, {row});
                }
            }
        }
        poly::MountFolderTable(source + L"/Media", {{L"Missions/", L"Missions/"}});
        // The map's work folder, the game's working folder.
        poly::GetVFS().Mount(L"./", Folder());
        render::g_renderer = &renderer;
        Mission::Instance().ShowMessageBoxes = false;
    }
    ~MissionTurnDemo() override {
        Mission::Instance().Clear();
        render::g_renderer = nullptr;
        network::Network& net = network::Network::Instance();
        net.ReplayMode = 0;
        net.ReplayEnded = false;
        common::Timer& timer = managers::TimeManager::Instance().GetTimer();
        timer.Stop();
        timer.SetFixedMode(false);
        managers::TimeManager::Instance().SetEpoch(0);
        Mission::Instance().ClearTurnState();
        Mission::Instance().Epochs.LastEpoch = 0;
    }

    // The demo run for `kEpochs` epochs, recorded into the replay file or played back from it;
    // returns its trace: per epoch the history lines of the step and every object's position.
    std::vector<std::string> Run(std::int32_t replayMode, bool check) {
        Mission& mission = Mission::Instance();
        // Every run draws the same numbers from the start, as a game's start screens seed the
        // generator before the mission loads: its objects draw as they are made.
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        mission.NewMission(MissionCampaign, L"Demo");
        if (!mission.IsLoaded()) {
            ADD_FAILURE() << "the demo mission did not load";
            return {};
        }
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        net.ReplayMode = replayMode;
        net.ReplayEnded = false;
        if (replayMode == kPlayback) {
            network::LoadReplayFile(Folder(), L"demo.rpl", net.Replayer);
            // From the start of the file: loading keeps the read position of the recorder.
            net.Replayer.Data.SetPosition(0);
        }
        net.StartGame();
        managers::TimeManager& clock = managers::TimeManager::Instance();
        common::Timer& timer = clock.GetTimer();
        mission.SetFixedStep(true);
        clock.SetEpoch(0);
        mission.Start();
        timer.SetFixedMode(true);

        std::vector<Order> orders;
        for (const objects::UnitPtr& tank : TanksOf(kFirstPlayer)) {
            if (orders.size() < 2) {
                orders.push_back({tank, tank->CurrentUnitState().Transformation.GetPosition() + kJourney});
            }
        }
        const std::vector<objects::UnitPtr> theirs = TanksOf(kSecondPlayer);
        if (orders.size() < 2 || theirs.empty()) {
            ADD_FAILURE() << "the demo list has two tanks of the player and one of the other side";
            return {};
        }

        std::vector<std::string> trace;
        for (std::int32_t epoch = 0; epoch < kEpochs; ++epoch) {
            // The player's orders of the second frame; playback brings them from the file.
            if (epoch == 1 && replayMode != kPlayback) {
                for (const Order& order : orders) {
                    mission.PostCommand(MoveRecord(*order.tank, order.goal));
                }
                mission.PostCommand(MoveRecord(*theirs.front(), orders.front().goal));
            }
            if (epoch > 0) {
                mission.StepTime(0.1f);
            }
            EXPECT_TRUE(mission.Advance());
            for (const std::wstring& line : math::RandomNG::History()) {
                trace.push_back(common::WideToNarrow(line, common::CodePageUtf8));
            }
            map::GameMap::Instance().ObjectIndex.ForKinds(
                objects::GameObject::KindUnit, objects::GameObject::KindStand, [&trace](map::MapObject* object) {
                    const auto& placed = static_cast<const objects::GameObject&>(*object);
                    std::string line = "Object " + std::to_string(placed.Id);
                    const vec3 at = placed.CurrentState().Transformation.GetPosition();
                    for (const float value : {at.x, at.y, at.z, placed.CurrentState().Transformation.Angle}) {
                        AppendFloat(line, value);
                    }
                    trace.push_back(line);
                });
        }
        EXPECT_EQ(clock.ProcessedEpoch, kEpochs - 1);
        if (check) {
            for (const Order& order : orders) {
                EXPECT_LT(objects::HorizontalDistance(order.tank->CurrentUnitState().Transformation.GetPosition(),
                                                      order.goal),
                          order.tank->GetUnitDesc().DistanceToDestination)
                    << order.tank->Id;
            }
            EXPECT_TRUE(theirs.front()->OrderQueue.empty());
        }
        if (replayMode == kRecording) {
            network::SaveReplayFile(Folder(), L"demo.rpl", net.Replayer);
        }
        net.ReplayMode = 0;
        return trace;
    }

    poly::PolyContext Folder() const {
        return poly::PolyContext(new poly::PolyContext_Impl_CRT(work.Path().wstring() + L"/"));
    }

    testsupport::TempDir work;
    render::ConsoleRenderer renderer;
};

TEST_F(MissionTurnDemo, OrdersThroughTheTurnsBringTheTanksThereAndTheRunIsTheSameInItsPlayback) {
    std::vector<std::string> first;
    {
        testsupport::LogCapture log(work.Path() / "log.txt");
        first = Run(kRecording, true);
        EXPECT_NE(log.Contents().find("NetCmd 12 for object"), std::string::npos);
        EXPECT_NE(log.Contents().find("dropped: object not the sender's"), std::string::npos);
    }
    ASSERT_FALSE(first.empty());
    ExpectSameTrace(Run(kRecording, false), first);
    ExpectSameTrace(Run(kPlayback, true), first);
}

}  // namespace
