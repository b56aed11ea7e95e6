// Missions started and ended from the root screen in the started application, drawn by the
// Direct3D renderer on Mesa at 1024 x 768 on a clock that moves only when the program sleeps:
// the campaign page starts the shipped demo behind the loading screen, the mission window's
// reports pause, restart and end it, leaving asks first, and what does not load leaves the menu
// as it was, and the camera scrolls by held arrow keys and by the pointer at the screen edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Progress.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Game/Input/UserInput.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "Game/Interface/StartDialog.h"
#include "Game/Interface/VisualConfirm.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameSelectorTestSupport.h"
#include "MissionStartSupport.h"
#include "LobbyTestSupport.h"
#include "Game/Interface/MultiplayerDialog.h"
#include "Game/Interface/NetPlayerInfo.h"
#include "Network/Network.h"
#include "support/NetSessions.h"
#include "Network/PacketLayout.h"
#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowInput.h"

namespace {

namespace fs = std::filesystem;
using namespace missiontest;

// The loading screen's share at every frame it presents, and whether the map was there by then.
struct LoadStep {
    float fraction;
    bool mapLoaded;
};

TEST_F(MissionStart, TheCampaignPageStartsTheDemoBehindTheLoadingScreen) {
    std::vector<LoadStep> steps;
    m_renderer->onPresent = [&] {
        if (auto* screen = dynamic_cast<ProgressBarMorph*>(common::CurrentProgress::Instance().Get())) {
            steps.push_back({screen->GetFraction(), Mission::Instance().MainView != nullptr});
            // Frames slower than the screen's interval: every report shows.
            clock->now += 2 * ProgressBarMorph::kPresentIntervalMs;
        }
    };
    StartDemo();
    m_renderer->onPresent = nullptr;
    ExpectRunning("started");
    EXPECT_EQ(Root().GetKind(), StartDialog::KindCampaign);
    EXPECT_EQ(Root().GetMissionFile(), L"Demo");
    EXPECT_EQ(Root().GetNextMission(), 1);
    EXPECT_EQ(reports, std::vector<std::wstring>{});

    // The loaders' share stays under 90 per cent until the map is there; the root screen's own
    // two steps follow.
    ASSERT_GE(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps.front().fraction, 0.0f);
    bool sawMapStep = false;
    for (const LoadStep& step : steps) {
        if (!step.mapLoaded) {
            EXPECT_LE(step.fraction, 0.9f);
        }
        if (step.fraction == 0.95f) {
            EXPECT_TRUE(step.mapLoaded);
            sawMapStep = true;
        }
    }
    EXPECT_TRUE(sawMapStep);
    EXPECT_FLOAT_EQ(steps.back().fraction, 1.0f);

    // A person plays exactly the current player.
    const auto& players = managers::ObjectManager::Instance().Players;
    ASSERT_FALSE(players.empty());
    int current = 0;
    for (const objects::PlayerPtr& player : players) {
        const bool isCurrent = (player->Flags & objects::Player::IsCurrent) != 0;
        EXPECT_EQ((player->Flags & objects::Player::HumanControlled) != 0, isCurrent) << "player " << player->Id;
        current += isCurrent ? 1 : 0;
    }
    EXPECT_EQ(current, 1);

    // The game runs on.
    const float before = managers::TimeManager::Instance().GetTimer().ScaledSeconds;
    Frames(5);
    EXPECT_GT(managers::TimeManager::Instance().GetTimer().ScaledSeconds, before);
    const std::string log = Log();
    EXPECT_LT(log.find("OnStartGame"), log.find("Mission Started")) << log;
}

// The names of what a registry of the renderer holds.
std::set<std::wstring> NamesIn(const render::ResourceRegistryPtr& registry) {
    std::set<std::wstring> names;
    registry->ForEach([&](render::BasicManagedResource* resource) { names.insert(resource->GetName()); });
    return names;
}

std::string Listed(const std::set<std::wstring>& names) {
    std::string text;
    for (const std::wstring& name : names) {
        text += " " + std::string(name.begin(), name.end());
    }
    return text;
}

// Each report of the loaders takes a millisecond of the counter (the screen reads it once per
// report): the screen presents its first report, its full bar and one frame in each 50 ms of the
// rest. The battle's first hundred frames after it make no effect, shader or texture (a frame
// that made one would wait for it). The hidden frame drawn into a corner at the load's end leaves
// the screen log's lines as they were.
TEST_F(MissionStart, TheLoadingScreenPresentsAFewFramesAndTheFirstFramesAfterItMakeNothing) {
    int presents = 0;
    int reports = 0;
    m_renderer->onPresent = [&] {
        if (auto* screen = dynamic_cast<ProgressBarMorph*>(common::CurrentProgress::Instance().Get())) {
            ++presents;
            reports = screen->GetReportCount();
        }
    };
    apptest::FakeClock* fake = clock;
    win32::SetPerformanceCounterSource([fake] { return fake->now += 1; }, 1000);
    const std::int64_t start = fake->now;
    m_renderer->AddScreenLogLine(L"before the load");
    StartDemo();
    const std::int64_t loading = fake->now - start;
    const auto& lines = m_renderer->GetScreenLog().GetLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const auto& line) { return line.Text == L"before the load"; }))
        << lines.size() << " lines";
    win32::SetPerformanceCounterSource([fake] { return fake->now.load(); }, 1000);
    m_renderer->onPresent = nullptr;
    ExpectRunning("started");
    EXPECT_GE(reports, 20);
    EXPECT_GE(presents, 2);
    EXPECT_LE(presents, 2 + loading / ProgressBarMorph::kPresentIntervalMs) << loading << " ms";
    EXPECT_LE(presents * 4, reports);

    const auto made = m_renderer->GetCreations();
    const std::set<std::wstring> effects = NamesIn(m_renderer->GetEffectRegistry());
    const std::set<std::wstring> textures = NamesIn(m_renderer->GetTextureRegistry());
    Frames(100);
    const auto after = m_renderer->GetCreations();
    std::set<std::wstring> newEffects = NamesIn(m_renderer->GetEffectRegistry());
    std::set<std::wstring> newTextures = NamesIn(m_renderer->GetTextureRegistry());
    for (const std::wstring& name : effects) {
        newEffects.erase(name);
    }
    for (const std::wstring& name : textures) {
        newTextures.erase(name);
    }
    EXPECT_EQ(after.effects, made.effects) << Listed(newEffects);
    EXPECT_EQ(after.shaders, made.shaders);
    EXPECT_EQ(after.textures, made.textures) << Listed(newTextures);
}

// The menu draws no shadow: the 2048 x 2048 shadow map is made under the mission's loading
// screen, not at start-up.
TEST_F(MissionStart, TheShadowMapIsMadeByTheMissionsLoadingScreenNotByTheStartUp) {
    EXPECT_FALSE(m_renderer->GetShadowState().ShadowMap);
    bool madeWhileLoading = false;
    m_renderer->onPresent = [&] {
        if (common::CurrentProgress::Instance().Get() != nullptr && m_renderer->GetShadowState().ShadowMap) {
            madeWhileLoading = true;
        }
    };
    StartDemo();
    m_renderer->onPresent = nullptr;
    ExpectRunning("started");
    EXPECT_TRUE(madeWhileLoading);
    const render::TexturePtr& map = m_renderer->GetShadowState().ShadowMap;
    ASSERT_TRUE(map);
    ASSERT_TRUE(map->GetImpl());
    EXPECT_EQ(map->GetImpl()->GetDescription().Width, 2048);
}

TEST_F(MissionStart, TheMissionWindowsReportsPauseRestartAndEndIt) {
    StartDemo();
    ExpectRunning("started");

    // Cancel: the menu over a held game; Continue lets it run again.
    Window()->Cancel();
    EXPECT_TRUE(Mission::Instance().IsPaused());
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(Root().IsVisible());
    EXPECT_EQ(Root().GetPage(), StartDialog::PageGame);
    EXPECT_TRUE(Control(StartDialog::kContinueButton).IsVisible());
    const float held = managers::TimeManager::Instance().GetTimer().ScaledSeconds;
    Frames(3);
    EXPECT_FLOAT_EQ(managers::TimeManager::Instance().GetTimer().ScaledSeconds, held);
    ClickControl(StartDialog::kContinueButton);
    ExpectRunning("continued");

    // A larger window: the mission window covers the new client area.
    win32::SetWindowPos(App().GetWindow(), nullptr, 0, 0, 900, 700, win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    const win32::RECT& client = App().GetClientRect();
    ASSERT_LT(client.right - client.left, 1000);
    EXPECT_EQ(Window()->GetScreenRect().Width(), float(client.right - client.left));
    EXPECT_EQ(Window()->GetScreenRect().Height(), float(client.bottom - client.top));

    // Restart: acted on once the window's own call is over, loaded afresh.
    Window()->NotifyTopLevel(GameWindow::NotifyRestart);
    ASSERT_NE(Window(), nullptr);
    EXPECT_EQ(Count(Log(), " Mission Started\n"), 1u);
    Frames(1);
    ExpectRunning("restarted");
    EXPECT_EQ(Count(Log(), " Mission terminated\n"), 1u);
    EXPECT_EQ(Count(Log(), " Mission Started\n"), 2u);
    EXPECT_EQ(Root().GetNextMission(), 1);

    // Mission over, and the demo campaign has no second mission: the menu.
    Window()->NotifyTopLevel(GameWindow::NotifyMissionOver);
    Frames(1);
    ExpectMenuWithoutMission("mission over");
    EXPECT_FALSE(Control(StartDialog::kContinueButton).IsVisible());
    EXPECT_EQ(Root().GetNextMission(), 0);

    // The game ended: the menu as well.
    StartFromMenu(StartDialog::kCampaignButton, Choose(L"Demo"));
    ExpectRunning("started again");
    Window()->NotifyTopLevel(GameWindow::NotifyGameEnded);
    Frames(1);
    ExpectMenuWithoutMission("game ended");
}

TEST_F(MissionStart, LeavingARunningMissionAsksThenEndsItAndItsRecording) {
    StartDemo();
    Frames(2);
    Window()->Cancel();
    std::wstring asked;
    for (const int answer : {gui::ResourceManager::IdMsgBoxNo, gui::ResourceManager::IdMsgBoxYes}) {
        script.steps = {AnswerMessage(asked, answer)};
        script.next = 0;
        ClickControl(StartDialog::kGameBackButton);
        EXPECT_EQ(asked, L"Leave the game?");
        if (answer == gui::ResourceManager::IdMsgBoxNo) {
            ASSERT_NE(Window(), nullptr);
            EXPECT_EQ(Root().GetPage(), StartDialog::PageGame);
            EXPECT_EQ(Root().GetNextMission(), 1);
            EXPECT_FALSE(fs::exists(dir / "Media/Replays/actions.replay"));
        }
    }
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Root().GetPage(), StartDialog::PageMain);
    EXPECT_EQ(Root().GetNextMission(), 0);
    EXPECT_FALSE(Mission::Instance().IsLoaded());
    // The recorded actions are saved as the mission ends.
    EXPECT_TRUE(fs::exists(dir / "Media/Replays/actions.replay"));
    // The campaign starts at its first mission again.
    StartDemo();
    ExpectRunning("started again");
    EXPECT_EQ(Root().GetNextMission(), 1);
}

TEST_F(MissionStart, WhatDoesNotLoadLeavesTheMenuWithoutAWindow) {
    // A campaign mission whose files are damaged: the mission's report, then page 1.
    StartFromMenu(StartDialog::kCampaignButton, Choose(L"Broken"));
    ExpectMenuWithoutMission("damaged campaign mission");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(L"game.dat"), std::wstring::npos) << reports[0];
    EXPECT_TRUE(Root().IsCampaign());
    // Tried again next time.
    EXPECT_EQ(Root().GetNextMission(), 0);
    EXPECT_EQ(Count(Log(), "Mission Started"), 0u);

    // A single mission does not end as a campaign's, whatever ran before.
    StartFromMenu(StartDialog::kSingleMissionButton, Choose(L"Bridge"));
    ExpectMenuWithoutMission("single mission without files");
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_FALSE(Root().IsCampaign());
    EXPECT_EQ(Root().GetKind(), StartDialog::KindSingle);

    // A campaign gone from the list between the choice and the start: said so, nothing started.
    std::wstring told;
    auto steps = Choose(L"Broken", [this] { WriteCampaigns({{"Demo", {"Demo"}}}); });
    steps.push_back(AnswerMessage(told));
    StartFromMenu(StartDialog::kCampaignButton, steps);
    EXPECT_EQ(told, L"There is no campaign named Broken.");
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Root().GetPage(), StartDialog::PageNewGame);
    EXPECT_EQ(reports.size(), 2u);

    // A campaign whose missions have all been played: page 1.
    WriteCampaigns({{"Demo", {"Demo"}}, {"Empty", {}}});
    StartFromMenu(StartDialog::kCampaignButton, Choose(L"Empty"));
    ExpectMenuWithoutMission("campaign without missions");
}

// The game window's ids among the input object's bindings, in registration order, one per row.
std::vector<std::int32_t> WindowBindingIds() {
    std::vector<std::int32_t> ids;
    for (const input::UserInput::Binding& binding : GameApplication::Instance().GetInput()->GetBindings()) {
        // The application's own debug-drawing switch (126) lies in the same range.
        if (binding.ActionId >= 107 && binding.ActionId <= 220 && binding.ActionId != 126 && (ids.empty() || ids.back() != binding.ActionId)) {
            ids.push_back(binding.ActionId);
        }
    }
    return ids;
}

std::vector<std::int32_t> PlayerActionIds() {
    std::vector<std::int32_t> ids;
    for (const ::PlayerInput::PlayerAction& action : GameApplication::Instance().GetProfile().PlayerDefinedKeys.Actions) {
        ids.push_back(action.ActionId);
    }
    return ids;
}

std::vector<std::int32_t> Ids(std::initializer_list<std::pair<std::int32_t, std::int32_t>> runs) {
    std::vector<std::int32_t> ids;
    for (const auto& [first, last] : runs) {
        for (std::int32_t id = first; id <= last; ++id) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<std::int32_t> Joined(std::vector<std::int32_t> a, const std::vector<std::int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(MissionStart, TheWindowRegistersItsSchemeAndThePlayersKeysWhileActiveAndTheMouseWhileHovered) {
    StartDemo();
    const std::vector<std::int32_t> groups =
        Ids({{137, 137}, {128, 136}, {147, 147}, {138, 146}, {157, 157}, {148, 156}, {167, 167}, {158, 166}});
    const std::vector<std::int32_t> camera = Ids({{180, 182}, {179, 179}, {171, 178}, {199, 199}, {204, 205},
                                                  {210, 211}, {213, 213}, {212, 212}});
    const std::vector<std::int32_t> end = {215, 216, 218, 219};
    const std::vector<std::int32_t> scheme0 =
        Joined(Joined(Joined(Joined({120}, groups), camera), {124, 123, 214}), end);
    const std::vector<std::int32_t> scheme1 = Joined(Joined(Joined(groups, {124, 123}), camera), end);
    ASSERT_EQ(scheme0.size(), 67u);
    ASSERT_EQ(scheme1.size(), 65u);
    ASSERT_EQ(PlayerActionIds().size(), 18u);

    // Every text of the tables is one the input layer takes.
    struct Case {
        std::int32_t scheme;
        std::vector<std::int32_t> ids;
    };
    for (const Case& c : {Case{0, scheme0}, Case{1, scheme1}, Case{2, {}}}) {
        SCOPED_TRACE(c.scheme);
        App().GetProfile().KeyboardSheme = c.scheme;
        Window()->OnActivate();
        EXPECT_EQ(WindowBindingIds(), Joined(c.ids, PlayerActionIds()));
    }
    const std::vector<std::int32_t> keys = WindowBindingIds();
    const std::vector<std::int32_t> mouse = {111, 113, 107, 108, 109, 110, 112, 114, 116, 115, 117, 118, 119, 168, 169, 170, 206, 207};
    Window()->SetHover(true);
    std::vector<std::int32_t> hovered = WindowBindingIds();
    ASSERT_EQ(hovered.size(), keys.size() + 18);
    // 111 and 113 share their text; the rows follow the table.
    EXPECT_EQ(std::vector<std::int32_t>(hovered.begin() + keys.size(), hovered.begin() + keys.size() + 1),
              (std::vector<std::int32_t>{111}));
    std::vector<std::int32_t> added(hovered.begin() + keys.size(), hovered.end());
    std::sort(added.begin(), added.end());
    std::vector<std::int32_t> expected = mouse;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(added, expected);
    Window()->SetHover(false);
    EXPECT_EQ(WindowBindingIds(), keys);
    Window()->SetHover(true);
    Window()->OnDeactivated();
    Window()->SetHover(false);
    EXPECT_TRUE(WindowBindingIds().empty());
    App().GetProfile().KeyboardSheme = 0;
}

TEST_F(MissionStart, TheScreenEdgesScrollWithOneStartAndOneStopRecordAndANewWindowScrollsAgain) {
    network::Network& net = network::Network::Instance();
    const std::int32_t mode = net.ReplayMode;
    net.ReplayMode = 1;  // the camera records wait in the turn's list as well
    StartDemo();
    std::vector<network::NetCommand>& sent = Mission::Instance().PendingCommands;
    const win32::RECT& client = App().GetClientRect();
    const float topRightX = float(client.right) - 2;
    const float topRightY = float(client.top) + 2;
    const auto scroll = [](std::int32_t bits, std::int32_t start) {
        network::NetCommand record;
        record.Type = 1;
        record.ObjectId = bits;
        record.Argument = start;
        return record;
    };
    struct Step {
        float x, y;
        std::vector<network::NetCommand> records;
        std::int32_t cursor;
    };
    const float midX = float(client.right) / 2;
    const float midY = float(client.bottom) / 2;
    const Step steps[] = {
        {topRightX, topRightY, {scroll(24, 1)}, 10},
        {topRightX, topRightY + 1, {}, 10},  // along the same band: nothing new
        {topRightX, midY, {scroll(8, 1), scroll(16, 0)}, 9},
        {midX, midY, {scroll(8, 0)}, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.y);
        sent.clear();
        Window()->OnEdgeMouseMove(step.x, step.y);
        EXPECT_EQ(sent, step.records);
        EXPECT_EQ(Window()->GetCursorId(), step.cursor);
    }
    // Switched off (the pointer left the application's window): no record at the edge.
    Root().SetEdgeScrolling(false);
    sent.clear();
    Window()->OnEdgeMouseMove(topRightX, topRightY);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(Window()->IsEdgeScrolling());
    Root().SetEdgeScrolling(true);
    Window()->OnEdgeMouseMove(topRightX - 1, topRightY);
    EXPECT_EQ(sent, (std::vector<network::NetCommand>{scroll(24, 1)}));

    // A mission left while scrolling: the next window's first scroll starts the camera again.
    Window()->NotifyTopLevel(GameWindow::NotifyRestart);
    Frames(1);
    ASSERT_NE(Window(), nullptr);
    sent.clear();
    Window()->OnEdgeMouseMove(topRightX, topRightY);
    EXPECT_EQ(sent, (std::vector<network::NetCommand>{scroll(24, 1)}));
    net.ReplayMode = mode;
}

// The demo played with the mouse as the input devices report it: a click selects a tank, a box
// selects three riflemen, a right click on the ground sends them there keeping their shape, a
// right click on an enemy attacks it.
TEST_F(MissionStart, ThePlayerSelectsSendsAndAttacksWithTheMouse) {
    StartDemo();
    ExpectRunning("started");
    Mission& mission = Mission::Instance();
    map::GameMap& gameMap = map::GameMap::Instance();
    const map::MapCamera& camera = mission.MainCamera;
    const win32::RECT& client = App().GetClientRect();
    const float width = float(client.right - client.left);
    const float height = float(client.bottom - client.top);
    // The camera high above the ground point, looking down on it.
    const auto lookAt = [&](const math::vec3& point) {
        mission.SetCameraView(point + math::vec3(0.0f, 200.0f, -30.0f), math::Normalize(math::vec3(0.0f, -1.0f, 0.15f)),
                              math::Normalize(math::vec3(0.0f, 0.15f, 1.0f)));
        Frames(2);
    };
    // The screen point a world point shows at (the pick ray's inverse), on the ground.
    const auto screenOf = [&](math::vec3 world, float above = 0.0f) {
        gameMap.GetSurfaceHeight(world, world.y);
        world.y += above;
        const math::vec3 v = math::TransformCoord(world, camera.View);
        const float x = (v.x * camera.Projection.m[0][0] / v.z + 1.0f) * 0.5f * width;
        const float y = (1.0f - v.y * camera.Projection.m[1][1] / v.z) * 0.5f * height;
        EXPECT_TRUE(x > 0 && x < width && y > 0 && y < height) << x << ", " << y;
        win32::POINT p{win32::LONG(x), win32::LONG(y)};
        win32::ClientToScreen(App().GetWindow(), &p);
        return p;
    };
    // Each input event is read by the input object before the frame that takes it.
    dinput::InputFeed& feed = dinput::InputFeed::Instance();
    const auto read = [&] {
        App().GetInput()->Poll(0.04);
        Frames(1);
    };
    const auto moveTo = [&](const win32::POINT& p) {
        win32::SetCursorPos(p.x, p.y);
        feed.MouseMove(1, 0);
        read();
    };
    const auto button = [&](int which, bool down) {
        feed.MouseButton(which, down);
        read();
    };
    const auto click = [&](int which, const win32::POINT& p) {
        moveTo(p);
        button(which, true);
        button(which, false);
        // Past the double click's time.
        Frames(15);
        read();
    };
    const auto selected = [&] {
        std::vector<std::int32_t> ids;
        for (const map::MapObjectPtr& object : gameMap.GetSelection()) {
            ids.push_back(object->GetId());
        }
        return ids;
    };
    const auto positionOf = [&](std::int32_t id) {
        return gameMap.GetObject(id)->CurrentState().Transformation.GetPosition();
    };

    // A click on the first tank.
    lookAt(math::vec3(-100.0f, 0.0f, 30.0f));
    click(0, screenOf(positionOf(1), 1.5f));
    EXPECT_EQ(selected(), (std::vector<std::int32_t>{1}));

    // A box from the north-west of the squad's first three riflemen to the south-east of the
    // third, short of the grenadier beside it.
    lookAt(math::vec3(290.0f, 0.0f, 40.0f));
    moveTo(screenOf(math::vec3(276.0f, 0.0f, 46.0f)));
    button(0, true);
    moveTo(screenOf(math::vec3(295.0f, 0.0f, 34.0f)));
    button(0, false);
    Frames(15);
    ASSERT_EQ(selected(), (std::vector<std::int32_t>{80, 81, 82}));

    // Paused, the records wait in the turn's list, where the test reads them.
    const std::int32_t ids[] = {80, 81, 82};
    std::vector<math::vec3> before;
    for (const std::int32_t id : ids) {
        before.push_back(positionOf(id));
    }
    Window()->TogglePause();
    click(1, screenOf(math::vec3(286.0f, 0.0f, 52.0f)));
    const std::vector<network::NetCommand> moves = mission.PendingCommands;
    ASSERT_EQ(moves.size(), 3u);
    const math::vec3 centre = (before[0] + before[1] + before[2]) * (1.0f / 3.0f);
    const math::vec3 point = Window()->GetPickedPoint();
    for (std::size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(moves[i].Type, 12);
        EXPECT_EQ(moves[i].ObjectId, ids[i]);
        EXPECT_EQ(moves[i].Queue, 0);
        EXPECT_NEAR(moves[i].X, before[i].x + point.x - centre.x, 0.05f);
        EXPECT_NEAR(moves[i].Z, before[i].z + point.z - centre.z, 0.05f);
    }
    ASSERT_NE(Window()->GetOrderMarks(), nullptr);
    EXPECT_EQ(Window()->GetOrderMarks()->GetList(VisualConfirmContainer::MoveMarks).Marks.size(), 3u);
    Window()->TogglePause();
    // Each walks to its own point.
    const auto distanceToGoal = [&](std::size_t n) {
        const math::vec3 at = positionOf(ids[n]);
        return math::Distance(math::vec3(at.x, 0, at.z), math::vec3(moves[n].X, 0, moves[n].Z));
    };
    for (int i = 0; i < 40 && (distanceToGoal(0) > 4.0f || distanceToGoal(1) > 4.0f || distanceToGoal(2) > 4.0f); ++i) {
        Frames(25);
    }
    for (std::size_t n = 0; n < 3; ++n) {
        EXPECT_LE(distanceToGoal(n), 4.0f) << ids[n];
    }

    // An enemy rifleman, in sight: the squad attacks it.
    const objects::GameObjectPtr enemy(dynamic_cast<objects::GameObject*>(gameMap.GetObject(84).get()));
    ASSERT_TRUE(enemy);
    Window()->TogglePause();
    enemy->Flags |= objects::GameObject::Visible;
    lookAt(positionOf(84));
    click(1, screenOf(positionOf(84), 1.0f));
    const std::vector<network::NetCommand> attacks = mission.PendingCommands;
    ASSERT_EQ(attacks.size(), 3u);
    EXPECT_EQ(attacks[0].Type, 15);
    EXPECT_EQ(attacks[0].Argument, 84);
    Window()->TogglePause();
}

TEST_F(MissionStart, EscapeInARunningMissionOpensTheGameMenu) {
    constexpr unsigned char kEscapeScanCode = 0x01;
    StartDemo();
    ExpectRunning("started");
    // Escape pressed and released on the keyboard, as the input devices report it, each read by
    // the input object before the frames that take it (its own thread reads on its own time).
    dinput::InputFeed::Instance().Key(kEscapeScanCode, true);
    App().GetInput()->Poll(0.04);
    Frames(2);
    dinput::InputFeed::Instance().Key(kEscapeScanCode, false);
    App().GetInput()->Poll(0.04);
    Frames(2);
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(WindowShown());
    EXPECT_TRUE(Root().IsVisible());
    EXPECT_EQ(Root().GetPage(), StartDialog::PageGame);
    EXPECT_TRUE(Mission::Instance().IsPaused());
}

TEST_F(MissionStart, AHeldArrowKeyAndThePointerAtAScreenEdgeScrollTheCameraUntilLetGo) {
    StartDemo();
    ExpectRunning("started");
    // The camera's pace follows the frame times of the last four seconds.
    Frames(40);
    const map::MapCamera& camera = Mission::Instance().MainCamera;
    dinput::InputFeed& feed = dinput::InputFeed::Instance();
    const auto read = [&] {
        App().GetInput()->Poll(0.04);
        Frames(1);
    };
    // The camera's way over the ground while the input is held, until it has come to rest.
    const auto travel = [&](const std::function<void()>& press, const std::function<void()>& release) {
        const math::vec3 start = camera.Eye;
        press();
        Frames(10);
        release();
        Frames(20);
        const math::vec3 rest = camera.Eye;
        Frames(2);
        EXPECT_EQ(camera.Eye, rest) << "the camera still moves once let go";
        return math::vec3(rest.x - start.x, 0.0f, rest.z - start.z);
    };
    const auto key = [&](unsigned char scanCode) {
        return travel(
            [&] {
                feed.Key(scanCode, true);
                read();
            },
            [&] {
                feed.Key(scanCode, false);
                read();
            });
    };
    const win32::RECT& client = App().GetClientRect();
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    const auto moveTo = [&](int x, int y) {
        win32::POINT p{x, y};
        win32::ClientToScreen(App().GetWindow(), &p);
        win32::SetCursorPos(p.x, p.y);
        feed.MouseMove(1, 0);
        read();
    };
    const auto edge = [&](int x, int y) { return travel([&] { moveTo(x, y); }, [&] { moveTo(w / 2, h / 2); }); };

    // The left and up arrows held as the keyboard reports them; the pointer resting on the
    // right and the bottom edge.
    const math::vec3 left = key(203);
    const math::vec3 forward = key(200);
    moveTo(w / 2, h / 2);
    const math::vec3 right = edge(w - 2, h / 2);
    const math::vec3 back = edge(w / 2, h - 2);
    for (const math::vec3* moved : {&left, &forward, &right, &back}) {
        EXPECT_GT(moved->Length(), 0.2f);
    }
    const auto cosine = [](const math::vec3& a, const math::vec3& b) {
        return math::Dot(math::Normalize(a), math::Normalize(b));
    };
    EXPECT_LT(std::fabs(cosine(left, forward)), 0.2f);
    EXPECT_LT(cosine(left, right), -0.9f);
    EXPECT_LT(cosine(forward, back), -0.9f);
}

}  // namespace

namespace {

// A player of the test in the session: a network of its own for the lobby, whose turn packets the
// test writes itself: each turn once the game has sent its own and it has reached this player's
// network, with the game's draw for it (the test's player simulates nothing) and the commands of
// the test's choosing.
struct TestClient {
    explicit TestClient(const wchar_t* name) : net(testsupport::JoinSession(network::Network::Instance(), name)) {}
    explicit TestClient(std::unique_ptr<network::Network> session) : net(std::move(session)) {}
    void Step() {
        net->DeliverEvents();
        const network::Network& game = network::Network::Instance();
        // This player answers a turn of the game's only once the game's packet for it has come
        // in here, as a player of the lockstep would: the game then stays within one turn of what
        // this network has read, however late this process's network thread takes packets in (a
        // host drops a player whose turns pile up unread). No other packet of the game's can come
        // meanwhile, since the game waits for this player's turn before it sends another.
        if (!started || !net->IsNetworkGame || !game.IsGameRunning() || game.LastSentTurn != turn ||
            net->WaitingTurnsOf(game.LocalId) == 0) {
            return;
        }
        // The others' turn packets, the game's among them, are read and let go: this player runs
        // no turns of its own.
        net->ReceiveTurns();
        network::NetPacket packet;
        packet.AppendValue(network::kTurnPacket);
        packet.AppendValue(net->LocalId.load());
        packet.AppendValue(turn);
        packet.AppendValue(game.LastSyncRand);
        packet.AppendValue(static_cast<std::int32_t>(pending.size()));
        for (const network::NetCommand& command : pending) {
            packet.AppendValue(command);
        }
        pending.clear();
        net->Interface().SendToAll(packet.GetData(), static_cast<std::size_t>(packet.GetSize()));
        ++turn;
    }
    void Start() { started = true; }

    std::unique_ptr<network::Network> net;
    std::vector<network::NetCommand> pending;
    std::int32_t turn = -1;
    bool started = false;
};

class NetworkGameStart : public MissionStart {
protected:
    void SetUp() override {
        // No replay is recorded.
        ini = "[Game]\nLogFile=game.log\nNoSound=1\n";
        MissionStart::SetUp();
        testsupport::UseLoopbackSessions();
        network::Network::Instance().Interface().SetPort(0);
        gui::WindowManager::Instance().SetFrameCallback(&wait);
        // The players' turn -1 while the host waits for them behind the loading screen.
        m_renderer->onPresent = [this] {
            if (Root().GetLoadingScreen() != nullptr && Window() != nullptr) {
                for (TestClient* client : clients) {
                    client->Start();
                    client->Step();
                }
            }
            // The screen log's lines age in real time: the most of each seen while loading.
            for (const auto& line : render::g_renderer->GetScreenLog().GetLines()) {
                const std::size_t n = ScreenLogged(line.Text);
                loadedSeen[line.Text] = std::max(loadedSeen[line.Text], n);
            }
        };
    }
    void TearDown() override {
        m_renderer->onPresent = nullptr;
        clients.clear();
        owned.clear();
        MissionStart::TearDown();
    }
    TestClient& Join(const wchar_t* name) {
        owned.push_back(std::make_unique<TestClient>(name));
        clients.push_back(owned.back().get());
        return *owned.back();
    }
    // Application frames with the clients stepping their turns, until `done` or the limit.
    // Frames until `done`, for as long as a loaded machine may need: the game's turns keep the
    // clock's pace, not the frames'.
    bool PlayUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int i = 0; !done() && std::chrono::steady_clock::now() < deadline; ++i) {
            Frames(1);
            for (TestClient* client : clients) {
                client->Step();
            }
            if (i % 50 == 49) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return done();
    }
    // The screen log's lines, one a line, for a failure's message.
    static std::string ScreenLines() {
        std::string lines;
        for (const auto& line : render::g_renderer->GetScreenLog().GetLines()) {
            lines += common::WideToNarrow(line.Text, common::CodePageUtf8) + "\n";
        }
        return lines;
    }
    static MultiplayerDialog& Lobby() { return dynamic_cast<MultiplayerDialog&>(Active()); }
    static NetPlayerInfo* RowOfPeer(std::int32_t id) {
        for (const auto& row : MultiplayerDialog::Current()->GetRows()) {
            if (row->GetSlot().Kind == 0 && row->GetSlot().PeerId == id) {
                return row.get();
            }
        }
        return nullptr;
    }
    static std::size_t ScreenLogged(const std::wstring& text) {
        std::size_t n = 0;
        for (const auto& line : render::g_renderer->GetScreenLog().GetLines()) {
            n += line.Text == text ? 1 : 0;
        }
        return n;
    }
    static math::vec3 PositionOf(std::int32_t id) {
        const map::MapObjectPtr object = map::GameMap::Instance().GetObject(id);
        return object ? object->GetCachedPosition() : math::vec3();
    }

    void HostDemo(const std::vector<std::pair<const wchar_t*, std::int32_t>>& players);
    // The test's host's table: its own position Blue, this game's player at `colour`, the last
    // position the computer's; all ready.
    static void SendTable(network::Network& host, std::int32_t colour) {
        const std::int32_t computer = colour == objects::PlayerTypes::ColorRed ? objects::PlayerTypes::ColorGreen
                                                                                 : objects::PlayerTypes::ColorRed;
        host.SendSlotTable({{objects::PlayerTypes::ColorBlue, host.LocalId, 3, 1, 1, 0},
                            {colour, network::Network::Instance().LocalId, 4, colour == objects::PlayerTypes::ColorRed ? 2 : 1, 1, 0},
                            {computer, 0, 5, computer == objects::PlayerTypes::ColorRed ? 2 : 1, 1, 1}});
    }

    lobbytest::WaitScript wait;
    std::map<std::wstring, std::size_t> loadedSeen;
    std::vector<std::unique_ptr<TestClient>> owned;
    std::vector<TestClient*> clients;
};

// The shipped multiplayer demo's players and their first tanks.
constexpr std::int32_t kBlue = 1;
constexpr std::int32_t kGreen = 2;
constexpr std::int32_t kRed = 3;
std::int32_t FirstTankOf(std::int32_t player) { return 1 + 6 * (player - 1); }

// From page 0: Network, Host, the demo hosted as "LAN"; the players join the lobby and take
// their colours, ready; the positions left open are closed; the host ready and Start.
void NetworkGameStart::HostDemo(const std::vector<std::pair<const wchar_t*, std::int32_t>>& players) {
    ClickControl(StartDialog::kNetworkButton);
    EXPECT_FALSE(Control(StartDialog::kHostButton).IsDisabled());
    EXPECT_FALSE(Control(StartDialog::kJoinButton).IsDisabled());
    const auto listed = [this] {
        return std::all_of(clients.begin(), clients.end(), [](TestClient* c) { return RowOfPeer(c->net->LocalId); });
    };
    const auto ready = [this] {
        return std::all_of(clients.begin(), clients.end(),
                           [](TestClient* c) { return RowOfPeer(c->net->LocalId)->GetSlot().Ready == 1; });
    };
    wait.steps = {
        {nullptr,
         [] {
             auto& list = Rows::List(dynamic_cast<GameSelectorDialog&>(Active()));
             Rows::ClickRow(list, Rows::RowOf(list, L"Demo"));
             dynamic_cast<gui::EditBox&>(*Active().FindChild(GameSelectorDialog::kNameBox)).SetText(L"LAN");
             Click(*Active().FindChild(GameSelectorDialog::kHostButton));
         }},
        {[] { return MultiplayerDialog::Current() != nullptr && RowOfPeer(network::Network::Instance().LocalId); },
         [this, players] {
             for (const auto& player : players) {
                 Join(player.first);
             }
         }},
        {listed,
         [this, players] {
             for (std::size_t i = 0; i < players.size(); ++i) {
                 clients[i]->net->SendLobbyCode(0, players[i].second);
                 clients[i]->net->SendLobbyCode(3, 1);
             }
         }},
        {ready,
         [] {
             for (const auto& row : Lobby().GetRows()) {
                 if (row->GetSlot().Kind == 1) {
                     Click(*row->FindChild(NetPlayerInfo::kSlotButton));
                 }
             }
             Click(*RowOfPeer(network::Network::Instance().LocalId)->FindChild(NetPlayerInfo::kReady));
         }},
        {[] { return !Lobby().FindChild(MultiplayerDialog::kStartButton)->IsDisabled(); },
         [] { Click(*Lobby().FindChild(MultiplayerDialog::kStartButton)); }},
    };
    wait.next = 0;
    ClickControl(StartDialog::kHostButton);
    EXPECT_EQ(wait.next, wait.steps.size());
    gui::WindowManager::Instance().SetFrameCallback(&script);
}

TEST_F(NetworkGameStart, AClosedPositionsPlayerIsGoneEachOtherTakesHisPositionAndOneWhoLeavesIsToldOfOnce) {
    const std::wstring host = App().GetProfile().Name;
    HostDemo({{L"Anna", objects::PlayerTypes::ColorRed}});
    ExpectRunning("hosted");
    // A network game starts without a briefing.
    EXPECT_EQ(script.briefings, 0);
    EXPECT_EQ(Count(Log(), " PreResume\n"), 0u);
    EXPECT_EQ(Root().GetKind(), StartDialog::KindHost);
    EXPECT_FALSE(network::Network::Instance().AcceptConnections);
    TestClient& anna = *clients[0];
    managers::ObjectManager& objects = managers::ObjectManager::Instance();
    const objects::PlayerPtr red = objects.GetPlayer(kRed);
    EXPECT_EQ(red->Name, L"Anna");
    EXPECT_NE(red->Flags & objects::Player::HumanControlled, 0u);
    // The host's colour was drawn at the start: Blue or Green; the other one was closed.
    const objects::PlayerPtr own = objects.GetCurrentPlayer();
    ASSERT_TRUE(own->Id == kBlue || own->Id == kGreen) << own->Id;
    EXPECT_EQ(own->Name, host);
    EXPECT_NE(own->Flags & objects::Player::HumanControlled, 0u);
    EXPECT_EQ(objects.GetPlayer(own->Id == kBlue ? kGreen : kBlue)->Id, 0) << "the closed position's player";
    EXPECT_EQ(objects.Players.size(), 2u);
    EXPECT_EQ(Mission::Instance().PeerPlayers, (std::map<std::int32_t, std::int32_t>{
                                                   {network::Network::Instance().LocalId, own->Id},
                                                   {anna.net->LocalId, kRed}}));
    EXPECT_EQ(std::max(loadedSeen[L"Anna loading finished"], ScreenLogged(L"Anna loading finished")), 1u);

    // Anna goes: told once, no person plays Red any more, and the game goes on.
    ASSERT_TRUE(PlayUntil([&] { return anna.turn > 5; }));
    clients.clear();
    anna.net->Close();
    const std::wstring left = L"Player Anna left the game!";
    ASSERT_TRUE(PlayUntil([&] { return ScreenLogged(left) == 1; })) << ScreenLines();
    EXPECT_EQ(managers::ObjectManager::Instance().GetPlayer(kRed)->Flags & objects::Player::HumanControlled, 0u);
    const std::int32_t epoch = managers::TimeManager::Instance().ProcessedEpoch;
    ASSERT_TRUE(PlayUntil([&] { return managers::TimeManager::Instance().ProcessedEpoch > epoch + 20; }));
    EXPECT_EQ(ScreenLogged(left), 1u);

}

TEST_F(NetworkGameStart, EachPlayersOrdersRunForHisOwnUnitsOnlyAndTheHostLeavingEndsTheSession) {
    HostDemo({{L"Anna", objects::PlayerTypes::ColorRed}, {L"Bert", objects::PlayerTypes::ColorGreen}});
    ExpectRunning("hosted");
    TestClient* anna = clients[0];
    TestClient* bert = clients[1];
    const objects::PlayerPtr own = managers::ObjectManager::Instance().GetCurrentPlayer();
    EXPECT_EQ(own->Id, kBlue);
    EXPECT_EQ(Window()->GetStartPlayers().size(), 3u);

    // Anna orders her own tank and the host's: only hers goes.
    ASSERT_TRUE(PlayUntil([&] { return anna->turn > 5 && bert->turn > 5; }));
    const math::vec3 hostTank = PositionOf(FirstTankOf(kBlue));
    const math::vec3 annaTank = PositionOf(FirstTankOf(kRed));
    network::NetCommand order;
    order.Type = 12;
    order.ObjectId = FirstTankOf(kRed);
    order.X = annaTank.x + 40.0f;
    order.Y = annaTank.y;
    order.Z = annaTank.z;
    const math::vec3 annaGoal(order.X, order.Y, order.Z);
    anna->pending.push_back(order);
    order.ObjectId = FirstTankOf(kBlue);
    order.X = hostTank.x - 40.0f;
    order.Z = hostTank.z;
    const math::vec3 hostGoal(order.X, hostTank.y, order.Z);
    anna->pending.push_back(order);
    const auto flat = [](const math::vec3& a, const math::vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); };
    ASSERT_TRUE(PlayUntil([&] { return flat(PositionOf(FirstTankOf(kRed)), annaGoal) < 10.0f; }))
        << flat(PositionOf(FirstTankOf(kRed)), annaGoal);
    EXPECT_GT(flat(PositionOf(FirstTankOf(kBlue)), hostGoal), 30.0f);
    EXPECT_EQ(Count(Log(), "NetCmd 12 for object " + std::to_string(FirstTankOf(kBlue)) +
                               " dropped: object not the sender's\n"),
              1u);

    // Chat from a player, under his connection's name.
    anna->net->SendText(L"hello", 0);
    ASSERT_TRUE(PlayUntil([] { return ScreenLogged(L"Anna: hello") == 1; })) << ScreenLines();

    // The host leaves: the session ends for Bert too.
    Window()->Cancel();
    std::wstring asked;
    script.steps = {AnswerMessage(asked, gui::ResourceManager::IdMsgBoxYes)};
    script.next = 0;
    ClickControl(StartDialog::kGameBackButton);
    EXPECT_EQ(asked, L"Leave the game?");
    EXPECT_EQ(Window(), nullptr);
    EXPECT_FALSE(network::Network::Instance().IsNetworkGame);
    EXPECT_TRUE(WaitFor(
        [&] {
            bert->net->DeliverEvents();
            std::vector<network::NetPeer> peers;
            bert->net->GetPeers(peers);
            return peers.empty();
        },
        std::chrono::seconds(30)));
}

TEST_F(NetworkGameStart, AClientJoinsByTheConfiguredAddressChatsPausesAndIsToldWhenTheServerGoes) {
    // The test's host offers the demo; this game joins it by address.
    owned.push_back(std::make_unique<TestClient>(testsupport::HostSession(L"Demo", 3)));
    TestClient& host = *owned.back();
    clients.push_back(&host);
    lobbytest::Listen<0>(*host.net);
    int pauses = 0;
    static int* s_pauses = nullptr;
    s_pauses = &pauses;
    host.net->OnPause = [] { ++*s_pauses; };
    Root().HostAddress = L"127.0.0.1";
    network::Network& own = network::Network::Instance();
    own.Interface().SetPort(host.net->Interface().GetLocalPort());
    const std::wstring name = App().GetProfile().Name;
    wait.steps = {
        // Joined at once, without the selector: the host gives this player Red, and starts.
        {[&] {
             std::vector<network::NetPeer> peers;
             host.net->GetPeers(peers);
             return MultiplayerDialog::Current() != nullptr && peers.size() == 2 && own.LocalId != -1;
         },
         [&] { SendTable(*host.net, objects::PlayerTypes::ColorRed); }},
        {[&] {
             const NetPlayerInfo* row = RowOfPeer(own.LocalId);
             return row != nullptr && row->GetSlot().Color == objects::PlayerTypes::ColorRed;
         },
         [&] { host.net->SendStart(); }},
        // The lobby ends as the start packet comes.
        {[] { return false; }, [] {}},
    };
    wait.next = 0;
    ClickControl(StartDialog::kNetworkButton);
    ClickControl(StartDialog::kJoinButton);
    EXPECT_EQ(wait.next, wait.steps.size() - 1);
    gui::WindowManager::Instance().SetFrameCallback(&script);
    ExpectRunning("joined");
    EXPECT_EQ(Root().GetKind(), StartDialog::KindJoin);
    EXPECT_EQ(Root().GetMissionFile(), L"Demo");
    managers::ObjectManager& objects = managers::ObjectManager::Instance();
    EXPECT_EQ(objects.GetCurrentPlayer()->Id, kRed);
    EXPECT_EQ(objects.GetCurrentPlayer()->Name, name);
    EXPECT_EQ(objects.GetPlayer(kBlue)->Name, L"Host");
    EXPECT_EQ(objects.GetPlayer(kGreen)->Flags & objects::Player::HumanControlled, 0u);
    EXPECT_EQ(Mission::Instance().PeerPlayers.at(host.net->LocalId), kBlue);
    EXPECT_EQ(std::max(loadedSeen[L"Host loading finished"], ScreenLogged(L"Host loading finished")), 1u);

    // Enter, a line, Enter: the text alone reaches the host.
    ASSERT_TRUE(PlayUntil([&] { return host.turn > 3; }));
    Key(28);
    Type(L"hi there");
    Key(28);
    EXPECT_EQ(ScreenLogged(name + L": hi there"), 1u);
    ASSERT_TRUE(PlayUntil([] { return lobbytest::g_texts[0] == std::vector<std::wstring>{L"hi there"}; }));

    // The host's pause pauses this game; this player's resumes it and reaches the host.
    host.net->SendPause();
    ASSERT_TRUE(PlayUntil([] { return Window() == nullptr || Window()->IsPaused(); }));
    // The log holds the network's word on why the session ended (a refused packet, a player removed).
    ASSERT_NE(Window(), nullptr) << "the game ended before the pause came; the game's log:\n" << Log();
    EXPECT_TRUE(Mission::Instance().IsPaused());
    Window()->TogglePauseForAll();
    EXPECT_FALSE(Mission::Instance().IsPaused());
    ASSERT_TRUE(PlayUntil([&] { return pauses == 1; }));

    // The host ends the session: "Server disconnected!" at the next end check, then page 1.
    clients.clear();
    host.net->Interface().Leave();
    std::wstring told;
    script.steps = {AnswerMessage(told)};
    script.next = 0;
    ASSERT_TRUE(PlayUntil([] { return Window() == nullptr; }));
    EXPECT_EQ(told, L"Server disconnected!");
    EXPECT_TRUE(Root().IsVisible());
    EXPECT_EQ(Root().GetPage(), StartDialog::PageGame);
    EXPECT_FALSE(own.IsNetworkGame);
    s_pauses = nullptr;
}

TEST_F(NetworkGameStart, ACancelledHostLobbyGoesBackToTheSelector) {
    // Hosting: the lobby cancelled, the selector again, cancelled too: nothing starts and no
    // session is left open.
    const auto chooseDemo = [] {
        auto& list = Rows::List(dynamic_cast<GameSelectorDialog&>(Active()));
        Rows::ClickRow(list, Rows::RowOf(list, L"Demo"));
        Click(*Active().FindChild(GameSelectorDialog::kHostButton));
    };
    const auto inLobby = [] { return dynamic_cast<MultiplayerDialog*>(&Active()) != nullptr; };
    const auto inSelector = [] { return dynamic_cast<GameSelectorDialog*>(&Active()) != nullptr; };
    wait.steps = {
        {nullptr, chooseDemo},
        {inLobby, [] { Click(*Lobby().FindChild(MultiplayerDialog::kCancelButton)); }},
        {inSelector, [] { Click(*Active().FindChild(GameSelectorDialog::kCancelButton)); }},
    };
    wait.next = 0;
    ClickControl(StartDialog::kNetworkButton);
    ClickControl(StartDialog::kHostButton);
    EXPECT_EQ(wait.next, wait.steps.size());
    EXPECT_EQ(Window(), nullptr);
    EXPECT_EQ(Root().GetPage(), StartDialog::PageNetwork);
    EXPECT_FALSE(network::Network::Instance().IsNetworkGame);
}

}  // namespace
