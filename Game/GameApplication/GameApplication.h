#pragma once
// The program: one process, one window, one application object. It starts the subsystems in
// their order, pumps the window's messages, runs a frame whenever none is waiting (normal play,
// recording or playback of input actions, frame capture) and shuts everything down again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "BaseComponents/Timer.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/VideoMode.h"
#include "Engine/WindowModeSwitcher.h"
#include "GUI/FrameUpdateFunctor.h"
#include "GUI/Rect.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/GameApplication/GameReplayer.h"
#include "BaseComponents/input/GameAction.h"
#include "Platform/win32/InstanceLock.h"
#include "Platform/win32/Types.h"

namespace common {
class IniFile;
class exception;
}
namespace input {
class UserInput;
}
namespace render {
class Renderer;
struct GammaRamp;
}  // namespace render
class StartDialog;

class GameApplication {
public:
    // The application modes of the configuration's Replay section.
    enum Mode : std::int32_t {
        ModeNormal = 0,
        ModeRecordReplay = 1,   // the network replay only
        ModeRecordActions = 2,  // the network replay, the input actions and the camera
        ModeTimedPlay = 3,      // a network replay, with the time shown
        ModePlayActions = 4,    // recorded input actions and camera
        ModeCaptureFrames = 5,  // mode 3 saving every frame
        ModeCaptureReplay = 6,  // mode 4 saving every frame, on a fixed time step
    };

    // The application's own input actions.
    enum Action : std::uint16_t {
        ActionQuit = 100,
        ActionReloadEffects = 101,
        ActionToggleFullscreen = 102,
        ActionToggleFps = 103,
        ActionToggleScreenLog = 104,
        ActionF5 = 105,
        ActionToggleInterfaceDebug = 106,
        ActionToggleDebugDrawing = 126,
    };

    // Modal loops of the interface run the application's frame through this.
    class FrameUpdate : public gui::FrameUpdateFunctor {
    public:
        void operator()() override;
    };

    // Makes the renderer of the video set-up; it becomes render::g_renderer. The default asks
    // for the Direct3D renderer and takes the device-less one when the build has none.
    using RendererFactory = std::function<render::Renderer*()>;

    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static GameApplication& Instance();

    GameApplication();
    ~GameApplication();
    GameApplication(const GameApplication&) = delete;
    GameApplication& operator=(const GameApplication&) = delete;

    // Start-up; throws when a step fails.
    void Init(win32::HINSTANCE instance, int showCommand);
    // Pumps messages and runs frames until the quit message.
    void Run();
    // Shut-down; returns the exit code.
    int Exit();
    // A failure of the program's own family (common::exception) that left start-up or a frame:
    // its text goes to the log (or standard error) and to a message box, what started is shut
    // down, and the result is the exit code 1. Other exceptions go on to the crash dump.
    int Fail(const common::exception& failure);
    // Before an exception leaves the entry point: mouse tracking off, windowed mode back.
    void OnUnhandledException();

    // The working folder + "/VHT.ini".
    std::wstring GetIniPath() const;
    // The screens report the start and end of every mission: recordings start and finish.
    void OnMissionStarted();
    void OnMissionEnded();
    // Posts the quit message with 0.
    void Quit();
    void ToggleFullscreen();

    // Window side.
    static win32::LRESULT WndProc(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                  win32::LPARAM lParam);
    win32::LRESULT HandleMessage(win32::HWND window, win32::UINT message, win32::WPARAM wParam,
                                 win32::LPARAM lParam);
    // Once per frame: notices minimising and losing the foreground that no message reported.
    void UpdateActivity();
    // Nested pause of the game clock; nothing while a network game runs.
    void PauseGameTimer(bool pause);
    // x, y in client coordinates.
    void SetCursorPosition(float x, float y);

    // One frame of the main loop.
    void Frame();

    // The profile's ramp: i x (gamma + 0.5), held to 0..255, x 256, the same for each channel.
    static void MakeGammaRamp(float gamma, render::GammaRamp& ramp);
    static void MakeIdentityGammaRamp(render::GammaRamp& ramp);

    static void SetRendererFactory(RendererFactory factory);

    // Read by the screens.
    GameProfile& GetProfile() { return m_profile; }
    input::UserInput* GetInput() const { return m_input.get(); }
    const win32::RECT& GetClientRect() const { return m_clientRect; }
    // The same in the interface's coordinates.
    gui::Rect GetClientArea() const {
        return gui::Rect(static_cast<float>(m_clientRect.left), static_cast<float>(m_clientRect.top),
                         static_cast<float>(m_clientRect.right), static_cast<float>(m_clientRect.bottom));
    }
    std::int32_t GetMode() const { return m_mode; }
    StartDialog* GetStartDialog() const { return m_startDialog.get(); }
    win32::HWND GetWindow() const { return m_window; }
    // The debug-drawing switch of the game window (action 126).
    bool IsDebugDrawing() const { return m_debugDrawing; }
    void SetDebugDrawing(bool on) { m_debugDrawing = on; }
    bool IsFpsShown() const { return m_showFps; }
    bool IsInactive() const { return m_inactive; }
    bool IsWindowReady() const { return m_windowReady; }
    float GetFramesPerSecond() const { return m_fps; }
    float GetCurrentTime() const { return m_currentTime; }
    int GetFrameTime() const { return m_frameTime; }
    const common::Timer& GetClock() const { return *m_clock; }
    const std::wstring& GetRevision() const { return m_revision; }
    const std::wstring& GetWorkingDirectory() const { return m_workingDirectory; }
    const render::VideoMode& GetWindowedMode() const { return m_windowedMode; }
    const render::VideoMode& GetFullscreenMode() const { return m_fullscreenMode; }
    GameReplayer& GetReplayer() { return m_replayer; }
    std::int32_t GetCaptureCounter() const { return m_captureCounter; }

private:
    // Start-up.
    void Initialize(win32::HINSTANCE instance, int showCommand);
    void Setup();
    // The "./" context: the working folder.
    poly::PolyContext GetWorkingFolder() const;
    // One copy per working folder: a second one stops here, before it opens the log.
    void LockWorkingFolder();
    // Unless VHT_HEADLESS asks for no window, one that nobody would see stops the start-up.
    void RequireVisibleWindow();
    // After a failure: a Players/ folder this start-up made is removed when it is still empty.
    void RemoveMadePlayersFolder();
    void LoadSettings();
    void LoadVideoSettings(common::IniFile& ini);
    void LoadScreenLogSettings(common::IniFile& ini);
    void LoadReplaySettings(common::IniFile& ini);
    void InitInput(common::IniFile& ini);
    void InitSound(common::IniFile& ini);
    void LoadGuiResources();
    void Shutdown();

    // Window side.
    void RegisterWindowClass(const std::wstring& className);
    // With the stop-request handler that came with the window.
    void UnregisterWindowClass();
    void CreateMainWindow(const std::wstring& className, int width, int height);
    void OnSize();
    void LoadCursors();
    void UnloadCursors();
    void RegisterSoftwareCursors();
    void ApplyGammaRamp(bool profile);

    // Frames.
    void RunFrameOfMode();
    void DefaultFrame();
    void RecordActionsFrame();
    // Mode 3 (a network replay, timed) and mode 4 (recorded input actions and camera).
    void PlaybackFrame(bool recordedInput);
    void CaptureFramesFrame();
    void CaptureReplayFrame();
    // The start of a frame of modes 0 to 4: the interface timers, the application clock and the
    // mission's clocks advance, the current time becomes the clock's scaled or real seconds, and
    // the frame is counted.
    void AdvanceClocks(bool scaledTime);
    // True when more than 0.025 s have passed since `lastStep`: `elapsed` is that time and
    // `lastStep` becomes the current time.
    bool TakeActionStep(std::optional<float>& lastStep, float& elapsed) const;
    void ProcessActions(float elapsed);
    void OnAction(const input::GameAction& action, float elapsed);
    void PlayRecordedInput();
    void CountFps();
    void Render();
    // Clear to RenderFrame: the revision text, the interface and, when asked, the software
    // cursor at the replayed position.
    void DrawFrame(std::uint32_t revisionColor, bool replayedCursor);
    // Present, advance the game, and quit when the recording has run out.
    void EndPlaybackFrame();
    void DrawFps();
    void CaptureStep();
    void CountHeadlessFrame();
    // After the game's step of a network game's frame: whether the turn still waits for another
    // player and nothing would change the picture drawn last (no input, no news from the
    // session, shown again within kWaitingRedrawMs), so that the frame need not draw it again.
    bool IsWaitingFrameUnchanged(bool input);

    // Capture.
    float m_captureStep = 0.04f;
    std::wstring m_captureExtension = L"bmp";
    std::int32_t m_captureCounter = 1000000;
    std::int32_t m_captureFormat = 0;
    poly::PolyContext m_captureFolder;
    bool m_noRender = false;
    // From mission start to mission end: the frames of the application mode run.
    bool m_missionRunning = false;
    poly::PolyContext m_replayFolder;
    std::wstring m_actionsName;
    std::wstring m_replayName;
    GameReplayer m_replayer;
    std::int32_t m_mode = -1;
    std::int32_t m_replayedCursorX = -1;
    std::int32_t m_replayedCursorY = 0;
    float m_captureFrom = -1.0f;
    float m_captureTo = -1.0f;
    int m_frameTime = 0;
    // The session's message count at the start of the frame, and at the last picture drawn
    // while a turn waited (none drawn since the wait began: no value).
    std::uint64_t m_frameArrivals = 0;
    std::optional<std::uint64_t> m_waitDrawnArrivals;
    std::chrono::steady_clock::time_point m_waitDrawnAt;
    FrameUpdate m_frameUpdate;
    float m_currentTime = 0.0f;
    float m_fps = 0.0f;
    std::unique_ptr<input::UserInput> m_input;
    std::list<input::GameAction> m_actions;
    // Made afresh at every start-up: the run's time starts at 0 from the counter as it is then.
    std::optional<common::Timer> m_clock;
    render::Renderer* m_renderer = nullptr;
    std::wstring m_workingDirectory;
    win32::RECT m_clientRect{0, 0, 0, 0};
    render::WindowModeSwitcher m_windowMode;
    render::VideoMode m_windowedMode;
    render::VideoMode m_fullscreenMode;
    std::unique_ptr<StartDialog> m_startDialog;
    std::wstring m_revision;
    bool m_fullscreenOnly = false;
    bool m_inactive = false;
    bool m_windowReady = false;
    bool m_showFps = false;
    bool m_debugDrawing = false;
    int m_exitCode = 0;
    win32::HINSTANCE m_instance = nullptr;
    std::uint16_t m_classAtom = 0;
    win32::HWND m_window = nullptr;
    std::wstring m_title;
    std::wstring m_profileName;
    GameProfile m_profile;
    win32::InstanceLock m_folderLock;
    bool m_madePlayersFolder = false;

    // Set from the current time on first use: the last action steps of the normal and the
    // recording frame, the start of the FPS count.
    std::optional<float> m_lastActionStep;
    std::optional<float> m_lastRecordStep;
    std::optional<float> m_fpsStart;
    int m_fpsFrames = 0;
    bool m_mouseTracking = false;
    // VHT_QUIT_AFTER_FRAMES: closes the window after that many frames (headless runs).
    long m_framesBeforeClose = -1;
};
