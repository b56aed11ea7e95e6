/*
 * Checks how the application's window answers system messages, and what gamma ramps it makes. The
 * fixture starts the application and its game clock, then each window test sends messages or runs
 * frames and reads the result from the clock's pause count, the inactive state and the ramps and
 * toggles the test renderer recorded. The pause count is the common thread: whatever holds the
 * clock must release it exactly once, so the tests look for a return to 0. The ramp test needs no
 * window and calls the ramp makers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ApplicationTestSupport.h"
#include "GUI/WindowManager.h"
#include "Game/Input/UserInput.h"
#include "GameComponents/managers/TimeManager.h"
#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"

namespace {

using apptest::Application;

class ApplicationWindow : public Application {
protected:
    void SetUp() override {
        Application::SetUp();
        Start("[PlayerProfile]\nName=\n");
        // As a running mission has it: the game clock runs.
        GameClock().Start();
        window = App().GetWindow();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test sends messages
        // to a null window.
        ASSERT_NE(window, nullptr);
    }

    static common::Timer& GameClock() { return managers::TimeManager::Instance().GetTimer(); }

    // SendMessageW returns only after the window procedure has handled the message, so callers can
    // check its effects on the next line.
    win32::LRESULT Send(win32::UINT message, win32::WPARAM wParam = 0, win32::LPARAM lParam = 0) {
        return win32::SendMessageW(window, message, wParam, lParam);
    }

    // Kept after the window closes, since the tests then ask IsWindow whether this handle still
    // names a window.
    win32::HWND window = nullptr;
};

// Checks that the three channels agree, so that comparing red alone covers the whole ramp.
std::vector<std::uint16_t> Ramp(float gamma) {
    render::GammaRamp ramp;
    GameApplication::MakeGammaRamp(gamma, ramp);
    EXPECT_TRUE(std::equal(std::begin(ramp.Red), std::end(ramp.Red), std::begin(ramp.Green)));
    EXPECT_TRUE(std::equal(std::begin(ramp.Red), std::end(ramp.Red), std::begin(ramp.Blue)));
    return {std::begin(ramp.Red), std::end(ramp.Red)};
}

TEST(GammaRamp, ProfileGammaScalesTheIdentityAndIsHeldAtTheTop) {
    struct Case {
        float gamma;
        int (*entry)(int i);
    };
    // The cases fit a factor of gamma + 0.5 on the entry number. At 1.5 entry 100 becomes 200 *
    // 256 = 51200, while entry 128 would reach 256 and is held at 255 * 256 = 65280.
    const Case cases[] = {
        {0.5f, [](int i) { return i * 256; }},
        {1.5f, [](int i) { return std::min(2 * i, 255) * 256; }},
        {-0.5f, [](int) { return 0; }},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint16_t> ramp = Ramp(c.gamma);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(ramp[static_cast<std::size_t>(i)], c.entry(i)) << c.gamma << " at " << i;
        }
    }
    render::GammaRamp identity;
    GameApplication::MakeIdentityGammaRamp(identity);
    EXPECT_EQ(std::vector<std::uint16_t>(std::begin(identity.Red), std::end(identity.Red)),
              Ramp(0.5f));
}

TEST_F(ApplicationWindow, ClosingTheWindowPostsQuitWithZeroAndEndsTheLoop) {
    // Posted rather than sent, so the close waits in the queue until Run takes it out.
    win32::PostMessageW(window, win32::WM_CLOSE, 0, 0);
    App().Run();
    EXPECT_FALSE(win32::IsWindow(window));
    EXPECT_TRUE(gui::WindowManager::Instance().Quit);
    EXPECT_EQ(Exit(), 0);
}

TEST_F(ApplicationWindow, MenuAndScreenSaverCommandsAreSwallowed) {
    for (const win32::WPARAM command : {win32::SC_KEYMENU, win32::SC_MOUSEMENU, win32::SC_SCREENSAVE}) {
        EXPECT_EQ(Send(win32::WM_SYSCOMMAND, command), 0);
        EXPECT_TRUE(win32::IsWindow(window)) << command;
    }
    EXPECT_EQ(GameClock().PauseCount(), 0);
    // Other commands keep their default handling: closing still closes.
    Send(win32::WM_SYSCOMMAND, win32::SC_CLOSE);
    EXPECT_FALSE(win32::IsWindow(window));
}

TEST_F(ApplicationWindow, MoveAndMenuLoopsHoldTheGameClockOnce) {
    for (const auto& [enter, exit] : {std::pair{win32::WM_ENTERSIZEMOVE, win32::WM_EXITSIZEMOVE},
                                      std::pair{win32::WM_ENTERMENULOOP, win32::WM_EXITMENULOOP}}) {
        EXPECT_EQ(Send(enter), 0);
        EXPECT_EQ(GameClock().PauseCount(), 1);
        EXPECT_EQ(GameClock().GetState(), common::Timer::Paused);
        EXPECT_EQ(Send(exit), 0);
        EXPECT_EQ(GameClock().PauseCount(), 0);
        EXPECT_EQ(GameClock().GetState(), common::Timer::Running);
    }
}

TEST_F(ApplicationWindow, DeactivationPausesOnceAndShowsTheIdentityRamp) {
    App().GetProfile().Gamma = 1.5f;
    // Drops ramps set before this point, so the indices below count from the first deactivation.
    Renderer().ramps.clear();
    Send(win32::WM_ACTIVATEAPP, 0);
    // The repeat must add neither a pause nor a ramp: a second pause would leave the count at 1
    // after the single activation below.
    Send(win32::WM_ACTIVATEAPP, 0);
    EXPECT_TRUE(App().IsInactive());
    EXPECT_EQ(GameClock().PauseCount(), 1);
    ASSERT_EQ(Renderer().ramps.size(), 1u);
    EXPECT_EQ(Renderer().ramps[0].Red[255], 255 * 256);
    // Entry 100 tells the ramps apart: 100 * 256 for the identity, 200 * 256 for gamma 1.5. Entry
    // 255 is the same in both.
    EXPECT_EQ(Renderer().ramps[0].Red[100], 100 * 256);

    Send(win32::WM_ACTIVATEAPP, 1);
    EXPECT_FALSE(App().IsInactive());
    EXPECT_EQ(GameClock().PauseCount(), 0);
    ASSERT_EQ(Renderer().ramps.size(), 2u);
    EXPECT_EQ(Renderer().ramps[1].Red[100], 200 * 256);
}

TEST_F(ApplicationWindow, ComingBackUnnoticedResumesAndForgetsTheKeysHeldAway) {
    // A deactivation whose activation never came: the frame notices the window in front again.
    Send(win32::WM_ACTIVATEAPP, 0);
    ASSERT_TRUE(App().IsInactive());
    dinput::InputFeed::Instance().SetFocus(true);
    dinput::InputFeed::Instance().Key(0x1E, true);  // A, held while away
    // Polled before UpdateActivity, so the key press has reached the input when the return is
    // noticed and has to be discarded.
    App().GetInput()->Poll(0.01);
    App().UpdateActivity();
    EXPECT_FALSE(App().IsInactive());
    EXPECT_EQ(GameClock().PauseCount(), 0);
    std::list<input::GameAction> left;
    EXPECT_FALSE(App().GetInput()->TakeActions(left));
}

TEST_F(ApplicationWindow, MinimisingMakesTheFramesIdle) {
    win32::ShowWindow(window, win32::SW_MINIMIZE);
    App().Frame();
    EXPECT_TRUE(App().IsInactive());
    EXPECT_EQ(GameClock().PauseCount(), 1);
    win32::ShowWindow(window, win32::SW_RESTORE);
    win32::SetForegroundWindow(window);
    App().Frame();
    EXPECT_FALSE(App().IsInactive());
    EXPECT_EQ(GameClock().PauseCount(), 0);
}

TEST_F(ApplicationWindow, TheFullscreenToggleBalancesItsPause) {
    App().ToggleFullscreen();
    EXPECT_EQ(GameClock().PauseCount(), 0);
    EXPECT_EQ(Renderer().toggles, 1);
    App().ToggleFullscreen();
    EXPECT_TRUE(Renderer().windowed);
    EXPECT_TRUE(App().IsWindowReady());
}

}  // namespace
