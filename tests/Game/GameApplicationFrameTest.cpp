/*
 * Runs the application's frame loop without real time passing: a fake clock stands in for the
 * timer and for sleeping, and a recording renderer counts the presented and captured frames. The
 * tests install the clock, write any replay input into the working folder, call Start with an ini
 * text, and then step single frames or let Run go until a quit arrives. Input reaches the recorder
 * through the input feed, a poll and the next frame, while playback reads its actions back from a
 * replay file. The mission start and end calls bracket a recording, and the end call is what
 * writes it out.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ApplicationTestSupport.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Game/Input/UserInput.h"
#include "GameCommon/Mission.h"
#include "Network/Network.h"
#include "Platform/dinput/InputFeed.h"
#include "GUI/WindowManager.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/WindowInput.h"

namespace {

namespace fs = std::filesystem;
using apptest::Application;

// The recording test compares these with the Key of the stored actions, so the feed's scan code
// has to come through unchanged.
constexpr std::uint8_t kScanA = 0x1E;
constexpr std::uint8_t kScanB = 0x30;

// Makes the folder before opening it, so callers may name one that does not exist yet. An existing
// folder is left as it is, which lets a test open the replay folder again to load what was saved
// there.
poly::PolyContext Folder(const fs::path& path) {
    fs::create_directories(path);
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

// Fields other than the id and the mouse position keep the defaults of GameAction.
input::GameAction Action(std::uint16_t id, int x = 0, int y = 0) {
    input::GameAction action;
    action.ID = id;
    action.MPosX = x;
    action.MPosY = y;
    return action;
}

// What the feed was given is queued once a poll has run; a poll runs under the input lock, so
// one of the test's own also waits for any the input thread has begun.
void PollInput() { GameApplication::Instance().GetInput()->Poll(0.01); }

// Both writers are called before Start, because the playback modes find the recording and the
// cursor descriptions in the working folder. The software cursors are already registered when
// Start returns.
class ApplicationFrame : public Application {
protected:
    // Each action carries its own time in seconds and the same elapsed step of 0.03 s. The file is
    // named actions.replay because the playback tests configure no ActionsName.
    void WriteRecording(const std::vector<std::pair<float, input::GameAction>>& actions) {
        GameReplayer recorder;
        recorder.StartRecording();
        for (const auto& [time, action] : actions) {
            recorder.RecordAction(time, action, 0.03f);
        }
        recorder.Save(Folder(dir / "Media/Replays"), L"actions.replay");
    }

    // The descriptions of every software cursor the playback modes register.
    void WriteCursorDescriptions() {
        // These 24 names are file names and must keep their spelling. The playback test expects
        // the same number of software cursors.
        for (const char* name :
             {"standart", "standart_red", "arrow_up", "arrow_down", "arrow_left", "arrow_right",
              "arrow_right_up", "arrow_right_down", "arrow_left_up", "arrow_left_down", "move",
              "aim_active3", "assault", "ranged_attak", "cam_rotate", "aim_lock", "hook",
              "load_soldiers", "unload_soldiers", "fuel", "bullets", "health", "repair",
              "field_glasses"}) {
            dir.Write(std::string("Media/Cursors/") + name + ".cdsc", apptest::CursorDescription(32));
        }
    }

    // Returns the milliseconds the clock moved during one frame. Under the plain fake clock that
    // is the time the frame slept, since nothing else advances it.
    std::int64_t TimeFrame(apptest::FakeClock& clock) {
        const std::int64_t before = clock.now;
        App().Frame();
        return clock.now - before;
    }
};

// 1000 / 30 is cut down to 33 ms. The first sleep takes 1 and the second the remaining 32; three
// frames in a row show that no remainder is carried over.
TEST_F(ApplicationFrame, MaxFpsCapsTheFrameUnlessItRanLonger) {
    apptest::FakeClock& clock = InstallClock();
    Start("[Video]\nMaxFPS=30\n");
    ASSERT_EQ(App().GetFrameTime(), 33);
    for (int i = 0; i < 3; ++i) {
        clock.sleeps.clear();
        EXPECT_EQ(TimeFrame(clock), 33);
        // The frame's own yield, then the rest of the frame time.
        EXPECT_EQ(clock.sleeps, (std::vector<win32::DWORD>{1, 32}));
    }
    // The callback's result is how far the clock moves for a sleep. The yield alone now takes 40
    // ms, more than the 33 allowed, so no second sleep may follow.
    clock.onSleep = [](win32::DWORD) { return 40; };
    clock.sleeps.clear();
    EXPECT_EQ(TimeFrame(clock), 40);
    EXPECT_EQ(clock.sleeps, std::vector<win32::DWORD>{1});
}

// With no MaxFPS there is no frame time to fill, so the single 1 ms yield is all the clock sees.
TEST_F(ApplicationFrame, WithoutCapAFrameOnlyYields) {
    apptest::FakeClock& clock = InstallClock();
    Start();
    EXPECT_EQ(TimeFrame(clock), 1);
    EXPECT_EQ(Renderer().presents, 1);
}

TEST_F(ApplicationFrame, ModalLoopsRunTheFrameAndLeaveTheQuitToTheMainLoop) {
    InstallClock();
    Start();
    gui::FrameUpdateFunctor* frame = gui::WindowManager::Instance().GetFrameCallback();
    ASSERT_NE(frame, nullptr);
    // Posted before the callback runs, so the frame meets a waiting quit. If it took the message
    // out of the queue, the main loop would never end.
    win32::PostQuitMessage(3);
    (*frame)();
    EXPECT_EQ(Renderer().presents, 1);
    win32::MSG message;
    // PM_NOREMOVE leaves the message in place for Run below, whose exit code must be the 3 posted
    // above.
    ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_NOREMOVE));
    EXPECT_EQ(message.message, win32::WM_QUIT);
    App().Run();
    EXPECT_EQ(Exit(), 3);
}

TEST_F(ApplicationFrame, AnInactiveWindowIdlesUnlessANetworkGameRuns) {
    apptest::FakeClock& clock = InstallClock();
    Start();
    win32::ShowWindow(App().GetWindow(), win32::SW_MINIMIZE);
    map::MapCamera& camera = Mission::Instance().MainCamera;

    // With a network game running, the minimised window still presents its frame and leaves the
    // camera moving.
    network::Network::Instance().IsNetworkGame = true;
    camera.Moving = true;
    App().Frame();
    EXPECT_TRUE(App().IsInactive());
    EXPECT_EQ(Renderer().presents, 1);  // the turn must go on
    EXPECT_TRUE(camera.Moving);

    // Without the network game the present count stays at 1, the camera is stopped and the frame
    // does nothing but yield.
    network::Network::Instance().IsNetworkGame = false;
    clock.sleeps.clear();
    App().Frame();
    EXPECT_EQ(Renderer().presents, 1);
    EXPECT_FALSE(camera.Moving);
    EXPECT_EQ(clock.sleeps, std::vector<win32::DWORD>{1});
}

TEST_F(ApplicationFrame, RecordingTakesActionsTogetherAtTheNextStepAndSavesThemAtMissionEnd) {
    apptest::FakeClock& clock = InstallClock();
    Start("[Replay]\nType=2\nActionsName=rec.replay\n");
    EXPECT_EQ(network::Network::Instance().ReplayMode, 1);
    App().OnMissionStarted();
    dinput::InputFeed& feed = dinput::InputFeed::Instance();
    feed.SetFocus(true);
    App().Frame();  // the step times start here

    feed.Key(kScanA, true);
    feed.Key(kScanA, false);
    PollInput();
    clock.now += 10;
    App().Frame();
    EXPECT_TRUE(App().GetReplayer().GetActions().empty()) << "not 25 ms since the last step";

    // The second key comes 10 ms into the step. Another 20 ms takes the step past 25 ms, so A,
    // held back until now, and B are stored together under one time.
    feed.Key(kScanB, true);
    feed.Key(kScanB, false);
    PollInput();
    clock.now += 20;
    App().Frame();
    // This refers to the replayer's own list, so the size comparison after the mission end relies
    // on that list being kept. The count is only a lower bound because other actions may be stored
    // beside the two key presses.
    const std::vector<GameReplayer::StoredAction>& recorded = App().GetReplayer().GetActions();
    ASSERT_GE(recorded.size(), 2u);
    std::vector<int> pressed;
    for (const GameReplayer::StoredAction& stored : recorded) {
        EXPECT_EQ(stored.Time, recorded.front().Time);
        EXPECT_NEAR(stored.Elapsed, 0.030f, 1e-4f);
        if (stored.Action.ID == input::GameAction::KeyPressed) {
            pressed.push_back(stored.Action.Key);
        }
    }
    EXPECT_EQ(pressed, (std::vector<int>{kScanA, kScanB}));

    App().OnMissionEnded();
    GameReplayer saved;
    saved.Load(Folder(dir / "Media/Replays"), L"rec.replay");
    EXPECT_EQ(saved.GetActions().size(), recorded.size());
    // A second end (the game window going) saves nothing more.
    fs::remove(dir / "Media/Replays/rec.replay");
    App().OnMissionEnded();
    EXPECT_FALSE(fs::exists(dir / "Media/Replays/rec.replay"));
}

TEST_F(ApplicationFrame, ASecondMissionRecordsFromItsOwnStart) {
    apptest::FakeClock& clock = InstallClock();
    Start("[Replay]\nType=2\n");
    dinput::InputFeed& feed = dinput::InputFeed::Instance();
    feed.SetFocus(true);
    App().OnMissionStarted();
    // 50 frames of 100 ms put the first mission's last step at about 5 s. No key is fed, so the
    // first action found later belongs to the second mission.
    for (int i = 0; i < 50; ++i) {
        clock.now += 100;
        App().Frame();
    }
    App().OnMissionEnded();

    // The clock starts again with the mission; the step time must not wait for the 5 s before.
    App().OnMissionStarted();
    App().Frame();
    feed.Key(kScanA, true);
    PollInput();
    clock.now += 30;
    App().Frame();
    ASSERT_FALSE(App().GetReplayer().GetActions().empty());
    // The key is recorded about 30 ms into the second mission. A time carried over from the first
    // would be near 5 s.
    EXPECT_LT(App().GetReplayer().GetActions().front().Time, 0.1f);
}

// Type=1 sets the same ReplayMode as recording actions does, but frames are presented as usual and
// the mission end writes no action file.
TEST_F(ApplicationFrame, RecordingTheNetworkReplayOnlyKeepsTheNormalFrames) {
    InstallClock();
    Start("[Replay]\nType=1\n");
    EXPECT_EQ(network::Network::Instance().ReplayMode, 1);
    App().OnMissionStarted();
    App().Frame();
    EXPECT_EQ(Renderer().presents, 1);
    App().OnMissionEnded();
    EXPECT_FALSE(fs::exists(dir / "Media/Replays/actions.replay"));
}

TEST_F(ApplicationFrame, PlaybackRunsTheRecordedActionsUntilTheyEndAndQuits) {
    InstallClock();
    WriteCursorDescriptions();
    // The last action quits at 1.0 s, which ends Run. MaxFPS=20 makes frames of 50 ms, so the
    // upper bound of 1.2 s leaves room for four frames after it.
    WriteRecording({{0.2f, Action(input::GameAction::MouseMoved, 10, 20)},
                    {0.5f, Action(GameApplication::ActionToggleFps)},
                    {1.0f, Action(GameApplication::ActionQuit)}});
    Start("[Video]\nMaxFPS=20\n[Replay]\nType=4\n");
    EXPECT_EQ(App().GetMode(), GameApplication::ModePlayActions);
    EXPECT_EQ(Renderer().softwareCursors.size(), 24u);
    App().OnMissionStarted();
    App().Run();

    EXPECT_TRUE(App().IsFpsShown());
    EXPECT_TRUE(App().GetReplayer().IsEnded());
    EXPECT_GE(App().GetCurrentTime(), 1.0f);
    EXPECT_LT(App().GetCurrentTime(), 1.2f);
    // The replayed mouse position became the cursor's.
    win32::POINT expected{10, 20};
    // The recording holds client coordinates while GetCursorPos gives screen ones, so the expected
    // point is converted first.
    win32::ClientToScreen(App().GetWindow(), &expected);
    win32::POINT cursor{};
    win32::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, expected.x);
    EXPECT_EQ(cursor.y, expected.y);
    EXPECT_EQ(Exit(), 0);
}

TEST_F(ApplicationFrame, CaptureSavesTheFramesOfItsTimeWindowNumberedFromAMillion) {
    // Every reading of the counter takes a millisecond, so real time passes wherever the
    // program looks at the clock; none of it may enter the captured game time.
    apptest::FakeClock& clock = InstallClock();
    // Set after InstallClock so that this source is the one in force. A frequency of 1000 makes
    // one count a millisecond.
    win32::SetPerformanceCounterSource([&clock] { return clock.now += 1; }, 1000);
    WriteCursorDescriptions();
    // The only action lies at 20 s, well past the capture window, so playback is still running
    // when the window closes at 10 s.
    WriteRecording({{20.0f, Action(input::GameAction::MouseMoved, 1, 1)}});
    Start("[Replay]\nType=4\nCapture=1\nFPS=1\nCaptureFrom=5\nCaptureTo=10\n");
    EXPECT_EQ(App().GetMode(), GameApplication::ModeCaptureReplay);
    EXPECT_TRUE(fs::is_directory(dir / "Capture"));
    App().OnMissionStarted();
    App().Run();

    // At one frame per second the window from 5 to 10 s includes both ends: six frames, numbered
    // 1000000 to 1000005. The counter then stands at the next free number.
    EXPECT_EQ(Renderer().captures,
              (std::vector<std::wstring>{L"1000000.bmp", L"1000001.bmp", L"1000002.bmp",
                                         L"1000003.bmp", L"1000004.bmp", L"1000005.bmp"}));
    EXPECT_EQ(App().GetCaptureCounter(), 1000006);
    // One fixed step per frame: the recording ran out with its last action, at 20 s.
    EXPECT_EQ(App().GetCurrentTime(), 20.0f);
}

}  // namespace
