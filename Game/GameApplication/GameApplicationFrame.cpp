// The message loop, the frame and the frames of the application modes.

#include "BaseComponents/Format.h"
#include "BaseComponents/IniFile.h"
#include "Engine/Camera.h"
#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameSettings.h"
#include "Game/Input/UserInput.h"
#include "Game/Interface/StartDialog.h"
#include "GameCommon/Mission.h"
#include "GameCommon/NetGameAdapter.h"
#include "GameComponents/managers/TimeManager.h"
#include "Network/Network.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Time.h"

namespace {

// Input is handled only when more than this many seconds have passed since the last step, so at
// most about 40 times a second however fast frames are drawn.
constexpr float kActionStep = 0.025f;
// While a turn waits for another player the picture stands still; it is drawn again at least
// this often (real time), for the screen's waiting text and whatever else moves on its own.
constexpr std::chrono::milliseconds kWaitingRedraw(250);

bool IsNetworkGame() { return network::Network::Instance().IsNetworkGame; }

}  // namespace

// Handles one message per pass and runs a frame only when the queue is empty, so waiting messages
// go ahead of drawing. The code carried by WM_QUIT becomes the exit code. ApplyGammaRamp uses the
// renderer, so LoadVideoSettings must have run before.
void GameApplication::Run() {
    ApplyGammaRamp(true);
    for (;;) {
        win32::MSG message;
        if (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
            if (message.message == win32::WM_QUIT) {
                m_exitCode = static_cast<int>(message.wParam);
                return;
            }
            win32::TranslateMessage(&message);
            win32::DispatchMessageW(&message);
        } else {
            Frame();
        }
    }
}

// The step a modal loop calls in place of Run: it empties the message queue and then runs one
// whole frame, so game, network and sound go on behind a dialog.
void GameApplication::FrameUpdate::operator()() {
    win32::MSG message;
    while (win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE)) {
        if (message.message == win32::WM_QUIT) {
            // Fetching it here would lose it and the main loop would never end: it is posted
            // again for the main loop, which the modal loop returns to.
            win32::PostQuitMessage(static_cast<int>(message.wParam));
            // Without leaving the loop here, the next PeekMessageW would fetch the quit message
            // just posted, and this loop would never end. One more frame still runs below.
            break;
        }
        // The window cannot be dragged while a modal loop runs.
        if (message.message == win32::WM_NCLBUTTONDOWN) {
            // The message is dropped before DefWindowProcW sees it. That call would start Windows'
            // own move loop and not return until the button is released.
            continue;
        }
        win32::TranslateMessage(&message);
        win32::DispatchMessageW(&message);
    }
    GameApplication::Instance().Frame();
}

// One pass of the game: network news, activity and sound first, then the frame of the current
// mode, then the wait that keeps the frame rate down.
void GameApplication::Frame() {
    const win32::DWORD start = win32::timeGetTime();
    network::Network& network = network::Network::Instance();
    // Read before the events are delivered and the game is stepped, so that anything arriving
    // during this frame still differs from the count that the wait below and the next
    // IsWaitingFrameUnchanged compare with.
    m_frameArrivals = network.Arrivals();
    // Modal loops run this frame too, so session news reaches the screens behind a dialog.
    network.DeliverEvents();
    CountHeadlessFrame();
    UpdateActivity();
    sound::SoundManager::Instance().SetActive(!m_inactive);
    // A single-player game stops entirely while the window is away: no clock is advanced and
    // nothing is drawn. Camera movement is cleared so that a scroll in progress does not carry on
    // afterwards, and the short sleep keeps Run from spinning. A network game goes on with its
    // frames.
    if (m_inactive && !IsNetworkGame()) {
        Mission::Instance().MainCamera.ClearMovementInput();
        win32::Sleep(1);
        return;
    }
    if (m_missionRunning) {
        RunFrameOfMode();
    } else {
        DefaultFrame();
    }
    // A frame time of 0 means no limit. The remainder is taken as a signed number, so a late frame
    // gives a negative value and no wait: with 16 ms from 1000, at 1010 there are 6 ms left, at
    // 1020 it is -4. The unsigned sum and difference also stay right when timeGetTime wraps round
    // to 0.
    if (m_frameTime != 0) {
        const auto rest = static_cast<std::int32_t>(start + static_cast<win32::DWORD>(m_frameTime) -
                                                    win32::timeGetTime());
        if (rest > 0 && m_waitDrawnArrivals) {
            // The turn waits for another player: the next frame follows as soon as the session
            // brings anything, not at the end of this one's time.
            network.WaitForArrival(m_frameArrivals, std::chrono::milliseconds(rest));
        } else if (rest > 0) {
            win32::Sleep(static_cast<win32::DWORD>(rest));
        }
    }
}

// Tells DefaultFrame whether the picture on the screen will still do while a turn waits. If the
// last waiting picture was drawn at arrival count 7, a call 100 ms later with count 7 and no input
// returns true. Input, a count of 8 or the passing of 250 ms returns false, and the caller must
// then draw, because this call has already noted the picture as drawn.
bool GameApplication::IsWaitingFrameUnchanged(bool input) {
    Mission& mission = Mission::Instance();
    if (!IsNetworkGame() || !mission.IsLoaded() || mission.IsPaused() || !mission.WaitingForTurn) {
        // Forgetting the count makes the first frame of the next wait draw, since an empty
        // optional equals no count. It also sends Frame back to its plain sleep.
        m_waitDrawnArrivals.reset();
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!input && m_waitDrawnArrivals == m_frameArrivals && now - m_waitDrawnAt < kWaitingRedraw) {
        return true;
    }
    m_waitDrawnArrivals = m_frameArrivals;
    m_waitDrawnAt = now;
    return false;
}

// Reached only while a mission runs; before that, Frame uses DefaultFrame whatever the mode. A
// mode without a case here also gets the default frame.
void GameApplication::RunFrameOfMode() {
    switch (m_mode) {
    case ModeRecordActions:
        RecordActionsFrame();
        break;
    case ModeTimedPlay:
        PlaybackFrame(false);
        break;
    case ModePlayActions:
        PlaybackFrame(true);
        break;
    case ModeCaptureFrames:
        CaptureFramesFrame();
        break;
    case ModeCaptureReplay:
        CaptureReplayFrame();
        break;
    default:
        DefaultFrame();
        break;
    }
}

// Counts down to closing the window. A start value of 2 lets two frames pass, and the third posts
// WM_CLOSE. The count then drops to -1, which means no limit, so the message is posted only once.
void GameApplication::CountHeadlessFrame() {
    if (m_framesBeforeClose < 0) {
        return;
    }
    if (m_framesBeforeClose == 0 && m_window) {
        // Closed as a player closes it: through the window's own close handling.
        win32::PostMessageW(m_window, win32::WM_CLOSE, 0, 0);
    }
    --m_framesBeforeClose;
}

// The clock has to be updated before m_currentTime is read from it, and CountFps needs the new
// m_currentTime. Callers choose scaled game time or real time, and everything timed by
// m_currentTime in that frame follows the choice.
void GameApplication::AdvanceClocks(bool scaledTime) {
    gui::UpdateTimers();
    m_clock->Update();
    Mission::Instance().UpdateTime();
    m_currentTime = scaledTime ? m_clock->ScaledSeconds : m_clock->RealSeconds;
    CountFps();
}

// Returns true when an input step is due and puts the time since the last one in elapsed;
// otherwise elapsed is left alone. With the last step at 10.00, a call at 10.02 returns false and
// one at 10.03 returns true with 0.03. Nothing is carried over: the next step counts from 10.03.
bool GameApplication::TakeActionStep(std::optional<float>& lastStep, float& elapsed) const {
    // The clock is reset at every mission start: the step time follows it back, or input would
    // wait until the clock had caught up with the time spent before.
    if (!lastStep || *lastStep > m_currentTime) {
        lastStep = m_currentTime;
    }
    if (m_currentTime - *lastStep > kActionStep) {
        elapsed = m_currentTime - *lastStep;
        lastStep = m_currentTime;
        return true;
    }
    return false;
}

// The frame of normal play, in real time. Actions are fetched every frame but handled only when a
// step is due.
void GameApplication::DefaultFrame() {
    AdvanceClocks(false);
    m_input->TakeActions(m_actions);
    // Noted now because ProcessActions empties the queue, and IsWaitingFrameUnchanged still has to
    // know that there was input.
    const bool input = !m_actions.empty();
    float elapsed = 0.0f;
    if (TakeActionStep(m_lastActionStep, elapsed)) {
        ProcessActions(elapsed);
    }
    if (m_startDialog) {
        if (!managers::TimeManager::Instance().IsNextEpochPending()) {
            // An epoch is due: the game advances before the frame is drawn.
            m_startDialog->StepGame();
            // Asked after StepGame, so that it judges the waiting state as the step left it. When
            // the picture is unchanged, the rest of the frame is skipped and Frame does the
            // waiting.
            if (IsWaitingFrameUnchanged(input)) {
                return;
            }
            m_startDialog->UpdateGame();
            Render();
        } else {
            m_startDialog->UpdateGame();
            Render();
            m_startDialog->StepGame();
        }
    } else {
        Render();
    }
    win32::Sleep(1);
}

// Plays normally while writing down actions and camera. It runs on scaled time because
// PlaybackFrame reads the recorded actions back by the same clock.
void GameApplication::RecordActionsFrame() {
    AdvanceClocks(true);
    Mission& mission = Mission::Instance();
    m_input->TakeActions(m_actions);
    float elapsed = 0.0f;
    if (TakeActionStep(m_lastRecordStep, elapsed)) {
        // Recorded before ProcessActions, which takes the actions out of the queue. The step's
        // elapsed time is stored with each action, so playback can pass on the same value.
        for (const input::GameAction& action : m_actions) {
            m_replayer.RecordAction(m_currentTime, action, elapsed);
        }
        ProcessActions(elapsed);
    }
    m_startDialog->UpdateGame();
    if (const render::Camera* camera = m_renderer->GetCamera()) {
        m_replayer.RecordCamera(*camera, mission.GetCameraTargetPoint(), m_currentTime);
    }
    Render();
    m_renderer->Present();
    m_startDialog->StepGame();
}

// Feeds the recorded actions for the current time through ProcessActions one by one, each with its
// recorded elapsed time. The camera is set last, so the recorded view wins over whatever the
// actions did to it.
void GameApplication::PlayRecordedInput() {
    input::GameAction action;
    float elapsed = 0.0f;
    while (m_replayer.NextAction(m_currentTime, action, elapsed)) {
        if (action.ID == input::GameAction::MouseMoved) {
            m_replayedCursorX = action.MPosX;
            m_replayedCursorY = action.MPosY;
        }
        m_actions.push_back(action);
        ProcessActions(elapsed);
    }
    // A negative position means that no mouse move has been replayed yet, and the cursor is left
    // alone. After that it is set in every frame, even without a new move, so the real mouse
    // cannot pull it away.
    if (m_replayedCursorX >= 0) {
        SetCursorPosition(static_cast<float>(m_replayedCursorX),
                          static_cast<float>(m_replayedCursorY));
    }
    if (render::Camera* camera = m_renderer->GetCamera()) {
        math::vec3 lookAt;
        if (m_replayer.PlayCamera(*camera, lookAt, m_currentTime)) {
            Mission::Instance().SetCameraTargetPoint(lookAt);
        }
    }
}

void GameApplication::PlaybackFrame(bool recordedInput) {
    // Recorded input is timed by game time, a network replay by the real clock.
    AdvanceClocks(recordedInput);
    if (recordedInput) {
        PlayRecordedInput();
    }
    // The player's own input is cleared and never taken into m_actions, so only recorded actions
    // reach the game.
    m_input->Reset();
    m_startDialog->UpdateGame();
    m_renderer->DrawTextDefaultFont((common::format(L"Time = %0.2f") % m_currentTime).str(), 10,
                                    50, 0.0f, 0xFFFFFFFF);
    // Without rendering, the replay still updates and steps the game to its end.
    if (!m_noRender) {
        Render();
    }
    EndPlaybackFrame();
}

void GameApplication::EndPlaybackFrame() {
    m_renderer->Present();
    m_startDialog->StepGame();
    if (m_replayer.IsEnded()) {
        Quit();
    }
}

// Mission time moves by m_captureStep per frame, however long drawing and saving take. A step of
// 0.04 gives 25 pictures for each second of the game.
void GameApplication::CaptureFramesFrame() {
    gui::UpdateTimers();
    m_clock->Update();
    Mission& mission = Mission::Instance();
    mission.SetFixedStep(true);
    mission.StepTime(m_captureStep);
    m_currentTime = m_clock->RealSeconds;
    CountFps();
    m_input->Reset();
    m_startDialog->UpdateGame();
    Render();
    CaptureStep();
    m_renderer->Present();
}

// Interface timers, clock and mission all advance by the same fixed step instead of through
// AdvanceClocks, so they stay together and the recorded input falls on the same frames however
// slowly pictures are saved.
void GameApplication::CaptureReplayFrame() {
    gui::WindowManager& windows = gui::WindowManager::Instance();
    windows.GetTimer().SetFixedMode(true);
    windows.AdvanceTimers(m_captureStep);
    m_clock->SetFixedMode(true);
    m_clock->StepFixed(m_captureStep);
    Mission& mission = Mission::Instance();
    mission.SetFixedStep(true);
    mission.StepTime(m_captureStep);
    m_currentTime = m_clock->ScaledSeconds;
    CountFps();
    PlayRecordedInput();
    m_input->Reset();
    m_startDialog->UpdateGame();
    if (m_renderer->CheckDevice()) {
        // DrawFrame is used instead of Render because Render would present at once; here the
        // picture is saved first and EndPlaybackFrame presents it. The recorded cursor is drawn
        // in, since the system's cursor is not part of the rendered image.
        DrawFrame(0xFFFFFF00, true);
    }
    CaptureStep();
    EndPlaybackFrame();
}

// Saves the picture if the current time lies within the capture range, both ends included. A
// negative end is open: from 5 to -1 captures everything from second 5 on. The counter rises only
// with a saved picture, so the file numbers have no gaps.
void GameApplication::CaptureStep() {
    if ((m_captureFrom < 0.0f || m_currentTime >= m_captureFrom) &&
        (m_captureTo < 0.0f || m_currentTime <= m_captureTo)) {
        const std::wstring name =
            (common::format(L"%d.%s") % m_captureCounter % m_captureExtension).str();
        m_renderer->SaveCaptureTarget(false, name, m_captureFormat, m_captureFolder);
        ++m_captureCounter;
    }
}

// The interface gets the whole queue first; what is left in it afterwards goes to OnAction in
// order. The queue is empty on return.
void GameApplication::ProcessActions(float elapsed) {
    gui::WindowManager::Instance().ProcessInput(m_actions);
    while (!m_actions.empty()) {
        // Copied and removed before it is handled, so a handler that runs frames of its own does
        // not meet the same action again.
        const input::GameAction action = m_actions.front();
        m_actions.pop_front();
        OnAction(action, elapsed);
    }
}

void GameApplication::OnAction(const input::GameAction& action, float /*elapsed*/) {
    switch (action.ID) {
    case ActionQuit:
        Quit();
        break;
    case ActionReloadEffects:
        m_renderer->ReloadEffects();
        break;
    case ActionToggleFullscreen:
        if (!m_fullscreenOnly) {
            ToggleFullscreen();
        }
        break;
    case ActionToggleFps:
        m_showFps = !m_showFps;
        break;
    case ActionToggleScreenLog:
        m_renderer->ToggleScreenLog();
        break;
    case ActionToggleInterfaceDebug:
        // The interface's debug view can be switched only while debug drawing is on.
        if (m_debugDrawing) {
            gui::WindowManager& windows = gui::WindowManager::Instance();
            windows.Debug = !windows.Debug;
        }
        break;
    case ActionToggleDebugDrawing:
        m_debugDrawing = !m_debugDrawing;
        break;
    default:
        break;
    }
}

// Averages over a little more than a second: 61 frames in 1.02 s give 59.8. The current frame is
// counted after the check, so it belongs to the new period.
void GameApplication::CountFps() {
    if (!m_fpsStart) {
        m_fpsStart = m_currentTime;
    }
    if (m_currentTime - *m_fpsStart > 1.0f) {
        m_fps = static_cast<float>(m_fpsFrames) / (m_currentTime - *m_fpsStart);
        m_fpsFrames = 0;
        m_fpsStart = m_currentTime;
    } else if (*m_fpsStart > m_currentTime) {
        // The clock went back, as at a mission start. Without this the difference would stay
        // negative and the figure would stand still until the clock caught up.
        m_fpsStart = m_currentTime;
    }
    ++m_fpsFrames;
}

// Draws and presents a normal frame, or does nothing while the device cannot be used. Shadows come
// before DrawFrame, which clears the view and begins the frame.
void GameApplication::Render() {
    if (!m_renderer->CheckDevice()) {
        return;
    }
    if (m_startDialog) {
        m_startDialog->RenderShadows();
    }
    DrawFrame(0xFF808080, false);
    m_renderer->Present();
}

// Builds the picture but does not present it; that is left to the caller, so a capture can come in
// between. The replayed cursor comes after the windows.
void GameApplication::DrawFrame(std::uint32_t revisionColor, bool replayedCursor) {
    m_renderer->ClearView(render::Renderer::ClearColor | render::Renderer::ClearDepth |
                              render::Renderer::ClearStencil,
                          render::ColorValue{}, 1.0f, 0);
    m_renderer->BeginFrame();
    if (m_showFps) {
        DrawFps();
    }
    m_renderer->DrawTextDefaultFontAt(m_revision, 5, 3, revisionColor);
    gui::WindowManager::Instance().Render();
    if (replayedCursor && m_replayedCursorX >= 0) {
        m_renderer->DrawCurrentSoftwareCursor(static_cast<float>(m_replayedCursorX),
                                              static_cast<float>(m_replayedCursorY), m_currentTime);
    }
    m_renderer->RenderFrame();
}

void GameApplication::DrawFps() {
    const int s = static_cast<int>(managers::TimeManager::Instance().GetTimer().ScaledSeconds);
    // Hours, minutes and seconds of scaled game time: 3725 seconds are shown as 1:02:05.
    const std::wstring text = (common::format(L"FPS:%0.01f Time=%i:%02i:%02i") % m_fps %
                               (s / 3600) % ((s % 3600) / 60) % (s % 60))
                                  .str();
    m_renderer->DrawTextDefaultFontAt(text, 5, 18, 0xFFFFFF00);
    if (Mission::Instance().WaitingForTurn) {
        m_renderer->DrawTextDefaultFont(L"Waiting...", 5, 30, 0.0f, 0xFFFF3333);
    }
}

// Sets up the mode that RunFrameOfMode later follows. In the modes that replay recorded actions it
// registers cursors with the renderer, so LoadVideoSettings must have run first.
void GameApplication::LoadReplaySettings(common::IniFile& ini) {
    network::Network& network = network::Network::Instance();
    network.InitSession();
    const ReplaySettings replay = ReadReplaySettings(ini);
    m_mode = replay.mode;
    m_replayFolder = poly::GetVFS().GetContext(poly::PolyPath(L"Replays/"), true);
    m_replayName = replay.name;
    m_actionsName = replay.actionsName;
    if (m_mode == ModeCaptureFrames || m_mode == ModeCaptureReplay) {
        m_captureFrom = replay.captureFrom;
        m_captureTo = replay.captureTo;
        m_captureStep = replay.captureStep;
        // Below the working folder: a name that is not mounted would be a folder of the virtual
        // file system only, and the frames would be lost.
        m_captureFolder = poly::GetVFS()
                              .GetContext(poly::PolyPath(L"./"), false)
                              .GetContext(poly::PolyPath(replay.captureFolder), true);
    }
    m_noRender = replay.noRender;
    if (m_mode == ModePlayActions || m_mode == ModeCaptureReplay) {
        RegisterSoftwareCursors();
    }
    // The replay mode is set before the network is asked whether it is playing back, and
    // m_replayName must be filled by then too.
    network.ReplayMode = replay.networkMode;
    NetGameAdapter::Instance().Mouse = replay.mouse;
    if (network.IsPlayingBack()) {
        network.LoadReplay(m_replayName);
    }
}
