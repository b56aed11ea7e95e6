// The main window: its class, its messages, the video set-up with the windowed and fullscreen
// modes, activation with the gamma ramps, and the cursors.

#include <algorithm>

#include "BaseComponents/IniFile.h"
#include "BaseComponents/Log.h"
#include "Engine/CursorDesc.h"
#include "Engine/Renderer.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameSettings.h"
#include "Game/GameApplication/ScreenLogRenderer.h"
#include "Game/Input/UserInput.h"
#include "Game/Interface/StartDialog.h"
#include "GameComponents/managers/SelectionManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/DebugLog.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Network/Network.h"
#include "Platform/win32/Cursor.h"
#include "Platform/win32/DisplaySettings.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/Resources.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowInput.h"

namespace {

// The id ties the two forms together: LoadCursors loads the file and RegisterSoftwareCursors the
// description under the same number.
struct CursorRow {
    int id;
    const wchar_t* file;         // animated system cursor in Media/Cursors/
    const wchar_t* description;  // the renderer's own cursor, in the file system
};

// Ids must be unique, but the order of rows does not matter. Id 0 is the cursor selected at the
// start, and -1 is kept for no cursor. A new row needs both files, because both sets are loaded
// from this table.
const CursorRow kCursors[] = {
    {0, L"standart.ani", L"Cursors/standart.cdsc"},
    {1, L"standart_red.ani", L"Cursors/standart_red.cdsc"},
    {6, L"arrow_up.ani", L"Cursors/arrow_up.cdsc"},
    {7, L"arrow_down.ani", L"Cursors/arrow_down.cdsc"},
    {8, L"arrow_left.ani", L"Cursors/arrow_left.cdsc"},
    {9, L"arrow_right.ani", L"Cursors/arrow_right.cdsc"},
    {10, L"arrow_right_up.ani", L"Cursors/arrow_right_up.cdsc"},
    {11, L"arrow_right_down.ani", L"Cursors/arrow_right_down.cdsc"},
    {12, L"arrow_left_up.ani", L"Cursors/arrow_left_up.cdsc"},
    {13, L"arrow_left_down.ani", L"Cursors/arrow_left_down.cdsc"},
    {2, L"move.ani", L"Cursors/move.cdsc"},
    {3, L"aim_active.ani", L"Cursors/aim_active3.cdsc"},
    {4, L"assault.ani", L"Cursors/assault.cdsc"},
    {5, L"ranged_attak.ani", L"Cursors/ranged_attak.cdsc"},
    {14, L"cam_rotate.ani", L"Cursors/cam_rotate.cdsc"},
    {15, L"aim_lock.ani", L"Cursors/aim_lock.cdsc"},
    {16, L"hook.ani", L"Cursors/hook.cdsc"},
    {17, L"load_soldiers.ani", L"Cursors/load_soldiers.cdsc"},
    {18, L"unload_soldiers.ani", L"Cursors/unload_soldiers.cdsc"},
    {19, L"fuel.ani", L"Cursors/fuel.cdsc"},
    {20, L"bullets.ani", L"Cursors/bullets.cdsc"},
    {21, L"health.ani", L"Cursors/health.cdsc"},
    {22, L"repair.ani", L"Cursors/repair.cdsc"},
    {23, L"field_glasses.ani", L"Cursors/field_glasses.cdsc"},
};

// Has no sizing border and no minimise or maximise button. AdjustWindowRect and CreateWindowExW
// must be given the same style, or the client area comes out at the wrong size.
constexpr win32::DWORD kWindowStyle = win32::WS_CAPTION | win32::WS_SYSMENU;


// The screen-log settings go straight to the renderer.
class RendererScreenLog : public ScreenLogRenderer {
public:
    // Keeps only a reference, so the renderer must outlive this object. LoadScreenLogSettings
    // makes one just for the length of its call.
    explicit RendererScreenLog(render::Renderer& renderer) : m_renderer(renderer) {}

    void SetScreenLogPlacement(int x, int y, float timeToLive) override {
        m_renderer.SetScreenLogPlacement(x, y, timeToLive);
    }
    void SetScreenLogColor(int index, std::uint32_t argb) override {
        m_renderer.SetScreenLogColor(index, argb);
    }
    void EnableScreenLog(bool enable) override { m_renderer.EnableScreenLog(enable); }

private:
    render::Renderer& m_renderer;
};

// Held inside a function so that it exists at the first use, even if a factory is set while other
// static objects are still being built. It stays empty until SetRendererFactory is called.
GameApplication::RendererFactory& Factory() {
    static GameApplication::RendererFactory factory;
    return factory;
}

// The Direct3D renderer; the device-less one when this build has none.
render::Renderer* CreateDefaultRenderer() {
    if (render::Renderer* renderer = render::CreateRenderer(1)) {
        return renderer;
    }
    debug::WriteLogLine(L"No Direct3D renderer in this build: drawing nothing");
    return render::CreateRenderer(0);
}

// The profile's resolution must be one of the display's modes.
bool IsDisplayMode(int width, int height) {
    // Goes through the display's modes by index until Windows reports no more. Only width and
    // height are compared, so any colour depth or refresh rate will do. dmSize has to be filled in
    // before the first call.
    win32::DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (win32::DWORD i = 0; win32::EnumDisplaySettingsW(nullptr, i, &mode); ++i) {
        if (static_cast<int>(mode.dmPelsWidth) == width &&
            static_cast<int>(mode.dmPelsHeight) == height) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Takes effect only if called before LoadVideoSettings, which asks for the factory when it creates
// the renderer. An empty factory selects the default renderer.
void GameApplication::SetRendererFactory(RendererFactory factory) { Factory() = std::move(factory); }

void GameApplication::RegisterWindowClass(const std::wstring& className) {
    win32::WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // Without CS_DBLCLKS Windows would send no double-click messages to this window.
    windowClass.style = win32::CS_DBLCLKS | win32::CS_HREDRAW | win32::CS_VREDRAW;
    windowClass.lpfnWndProc = &GameApplication::WndProc;
    windowClass.hInstance = m_instance;
    windowClass.hIcon = win32::LoadIconW(m_instance, win32::MAKEINTRESOURCEW(129));
    windowClass.hCursor = win32::LoadCursorW(nullptr, win32::MAKEINTRESOURCEW(win32::IDC_ARROW));
    windowClass.hbrBackground = win32::SystemColorBrush(5);  // the window colour
    windowClass.lpszClassName = className.c_str();
    m_classAtom = win32::RegisterClassExW(&windowClass);
}

// The given size is that of the client area. AdjustWindowRect grows the rectangle outwards, so
// left and top become negative and the window size is the difference. With a 3-pixel border and a
// 26-pixel top, 1024x768 becomes (-3, -26, 1027, 771), a window of 1030x797. The style does not
// include WS_VISIBLE, so the window stays hidden until it is shown.
void GameApplication::CreateMainWindow(const std::wstring& className, int width, int height) {
    win32::RECT rect{0, 0, width, height};
    win32::AdjustWindowRect(&rect, kWindowStyle, win32::FALSE);
    // Windows already sends messages to WndProc during this call, before m_window is set.
    // HandleMessage therefore works with the handle it is given, and m_windowReady holds back what
    // needs the finished set-up.
    m_window = win32::CreateWindowExW(0, className.c_str(), m_title.c_str(), kWindowStyle, 0, 0,
                                      rect.right - rect.left, rect.bottom - rect.top, nullptr,
                                      nullptr, m_instance, nullptr);
}

win32::LRESULT GameApplication::WndProc(win32::HWND window, win32::UINT message,
                                        win32::WPARAM wParam, win32::LPARAM lParam) {
    return Instance().HandleMessage(window, message, wParam, lParam);
}

// Mouse tracking comes first, then the game's input, then the window's own cases. A message that
// the input takes goes no further; one that no case finishes goes to DefWindowProcW.
win32::LRESULT GameApplication::HandleMessage(win32::HWND window, win32::UINT message,
                                              win32::WPARAM wParam, win32::LPARAM lParam) {
    // The first move after the mouse enters the window. Windows reports leaving only once per
    // request, so WM_MOUSELEAVE clears the flag and the next move asks again. This stands before
    // the input handler, which may keep the move for itself.
    if (message == win32::WM_MOUSEMOVE && !m_mouseTracking) {
        m_mouseTracking = true;
        if (m_startDialog) {
            m_startDialog->SetEdgeScrolling(true);
        }
        win32::TRACKMOUSEEVENT track{sizeof(win32::TRACKMOUSEEVENT), win32::TME_LEAVE, window, 0};
        win32::TrackMouseEvent(&track);
    }
    if (m_input && m_input->HandleMessage(message, wParam, lParam)) {
        return 0;
    }
    switch (message) {
    case win32::WM_CREATE:
        m_mouseTracking = false;
        return 0;
    case win32::WM_DESTROY:
        // A WM_CLOSE, such as the one CountHeadlessFrame posts, leads here when DefWindowProcW
        // destroys the window. The quit message then ends Run with exit code 0.
        gui::WindowManager::Instance().Quit = true;
        win32::PostQuitMessage(0);
        return 0;
    case win32::WM_SIZE:
        OnSize();
        return 0;
    case win32::WM_PAINT: {
        // Nothing is drawn here, as Frame does the drawing, but the pair marks the window as
        // painted. Otherwise Windows would keep sending WM_PAINT, and Run would never find the
        // queue empty and never reach a frame.
        win32::PAINTSTRUCT paint;
        win32::BeginPaint(window, &paint);
        win32::EndPaint(window, &paint);
        return 0;
    }
    case win32::WM_SETCURSOR:
        // Returning 1 stops DefWindowProcW from putting the class's arrow back. With no cursor
        // selected (-1) that arrow is what should appear, so the message is passed on.
        if (m_renderer && m_renderer->GetSystemCursor().GetCurrentId() != -1) {
            m_renderer->GetSystemCursor().Apply();
            return 1;
        }
        break;
    case win32::WM_ACTIVATEAPP: {
        // Before the set-up is finished, and during a switch of modes, activation is ignored,
        // since the ramp needs a working renderer.
        if (m_windowReady) {
            // Done whatever m_inactive says: UpdateActivity may have cleared the flag already, and
            // it does not touch the gamma ramp.
            if (wParam == 1) {
                m_inactive = false;
                PauseGameTimer(false);
                ApplyGammaRamp(true);
            } else if (!m_inactive) {
                m_inactive = true;
                PauseGameTimer(true);
                // The ramp applies to the whole display, so the other programs get the plain one
                // back.
                ApplyGammaRamp(false);
            }
        }
        win32::PAINTSTRUCT paint;
        win32::BeginPaint(window, &paint);
        win32::EndPaint(window, &paint);
        return 0;
    }
    case win32::WM_SYSCOMMAND:
        // The keyboard and mouse menus would hold the game; the screen saver must not start.
        if (wParam == win32::SC_KEYMENU || wParam == win32::SC_MOUSEMENU ||
            wParam == win32::SC_SCREENSAVE) {
            return 0;
        }
        break;
    case win32::WM_ENTERMENULOOP:
    case win32::WM_ENTERSIZEMOVE:
        // Windows runs its own loop while a menu is open or the window is moved, and Run gets no
        // turn. With the timer stopped, game time does not run on without frames.
        PauseGameTimer(true);
        return 0;
    case win32::WM_EXITMENULOOP:
    case win32::WM_EXITSIZEMOVE:
        PauseGameTimer(false);
        return 0;
    case win32::WM_MOUSELEAVE:
        m_mouseTracking = false;
        if (m_startDialog) {
            m_startDialog->SetEdgeScrolling(false);
        }
        return 0;
    default:
        break;
    }
    return win32::DefWindowProcW(window, message, wParam, lParam);
}

// A network game is never paused from here, because the other players' games go on. Each caller
// may therefore ask for a pause without checking.
void GameApplication::PauseGameTimer(bool pause) {
    if (!network::Network::Instance().IsNetworkGame) {
        managers::TimeManager::Instance().GetTimer().Pause(pause);
    }
}

// Asked in every frame in addition to WM_ACTIVATEAPP, so a minimised window counts as away too. It
// acts only on a change, so the timer is paused or resumed once per change.
void GameApplication::UpdateActivity() {
    const bool away = win32::IsIconic(m_window) || win32::GetForegroundWindow() != m_window;
    if (!m_inactive && away) {
        m_inactive = true;
        PauseGameTimer(true);
    } else if (m_inactive && !away) {
        m_inactive = false;
        PauseGameTimer(false);
        // Keys held while the window was away are forgotten.
        if (m_input) {
            m_input->Reset();
        }
    }
}

// Ignored until the renderer is set up, during ToggleFullscreen, which fetches the new size
// itself, and while the window is away, when a minimised window would have no area to draw in.
void GameApplication::OnSize() {
    if (!m_windowReady || m_inactive) {
        return;
    }
    win32::GetClientRect(m_window, &m_clientRect);
    const int view = m_renderer->GetMainView();
    m_renderer->ResizeView(view, m_clientRect.right - m_clientRect.left,
                           m_clientRect.bottom - m_clientRect.top);
    m_renderer->SetActiveView(view, true);
    if (m_startDialog) {
        m_startDialog->OnResize();
    }
}

// The brightness factor is gamma + 0.5, so a gamma of 0.5 gives the plain ramp. With 1.0, entry
// 100 becomes 150 * 256 = 38400, while entry 200 would be 300 and is held at 255, giving 65280.
// Without the limit, 300 * 256 would not fit in 16 bits and bright colours would turn dark.
void GameApplication::MakeGammaRamp(float gamma, render::GammaRamp& ramp) {
    for (int i = 0; i < 256; ++i) {
        const float v = std::clamp(static_cast<float>(i) * (gamma + 0.5f), 0.0f, 255.0f);
        const auto entry = static_cast<std::uint16_t>(static_cast<int>(v) * 256);
        ramp.Red[i] = ramp.Green[i] = ramp.Blue[i] = entry;
    }
}

void GameApplication::MakeIdentityGammaRamp(render::GammaRamp& ramp) {
    for (int i = 0; i < 256; ++i) {
        ramp.Red[i] = ramp.Green[i] = ramp.Blue[i] = static_cast<std::uint16_t>(i * 256);
    }
}

// Switches between the player's gamma and the plain ramp. It uses m_renderer unchecked, so the
// renderer must exist.
void GameApplication::ApplyGammaRamp(bool profile) {
    render::GammaRamp ramp;
    if (profile) {
        MakeGammaRamp(m_profile.Gamma, ramp);
    } else {
        MakeIdentityGammaRamp(ramp);
    }
    m_renderer->SetGammaRamp(ramp, true);
}

// Creates the renderer and brings up video. The main window must exist, since its client area
// gives the size of the windowed mode. The renderer always starts windowed; fullscreen follows at
// the end through ToggleFullscreen.
void GameApplication::LoadVideoSettings(common::IniFile& ini) {
    win32::GetClientRect(m_window, &m_clientRect);
    m_windowMode = render::WindowModeSwitcher(m_window, true);
    m_renderer = Factory() ? Factory()() : CreateDefaultRenderer();
    // The global pointer is set as soon as the renderer exists, ahead of the registration and
    // set-up calls below.
    render::g_renderer = m_renderer;
    map::RegisterWarFogSource();

    const VideoSettings video = ReadVideoSettings(ini);
    m_windowedMode = render::VideoMode(m_clientRect.right - m_clientRect.left,
                                       m_clientRect.bottom - m_clientRect.top, 2,
                                       render::FormatA8R8G8B8, render::VideoMode::SwapFlip, true,
                                       render::FormatD24S8, 0);
    m_windowedMode.VSync = video.vsync;
    // The profile is a file of the player's: a detail level outside 0-2 is taken as the nearest.
    m_renderer->SetGraphDetail(std::clamp(m_profile.GraphDetail, 0, 2));
    m_renderer->Init(m_windowMode, m_windowedMode);
    // Milliseconds per frame as Frame uses them; 0 leaves the rate unlimited.
    m_frameTime = video.frameTime;

    if (!IsDisplayMode(static_cast<int>(m_profile.Resolution.X),
                       static_cast<int>(m_profile.Resolution.Y))) {
        // The profile itself is changed, so later readers of it get 1024x768 too. The message box
        // handles messages until it is answered, and m_windowReady is still false then, so
        // resizing and activation do nothing yet.
        m_profile.Resolution = gui::Point(1024.0f, 768.0f);
        win32::MessageBoxW(nullptr,
                           L"The current video mode is not supported. Switched to default mode.",
                           L"Error!", win32::MB_OK);
    }
    m_fullscreenMode = render::VideoMode(static_cast<int>(m_profile.Resolution.X),
                                         static_cast<int>(m_profile.Resolution.Y), 2,
                                         render::FormatX8R8G8B8, render::VideoMode::SwapFlip,
                                         false, render::FormatD24S8, 0);
    m_fullscreenMode.VSync = video.vsync;
    m_renderer->SetDisplayMode(m_fullscreenMode);
    m_renderer->StoreValuePair(10, 50);
    m_renderer->SetStoredValue(2);
    m_renderer->GetSystemCursor().SetInstance(m_instance);
    // Has to come after SetDisplayMode, which gives the renderer the mode to switch to. A
    // fullscreen-only game overrides the setting.
    if (m_fullscreenOnly || video.fullscreen) {
        ToggleFullscreen();
    }
    // From here on WM_SIZE and WM_ACTIVATEAPP take effect. ToggleFullscreen sets the flag as well,
    // but a windowed start does not pass through it.
    m_windowReady = true;
    managers::SelectionManager::Instance().CreateEffect();
}

void GameApplication::LoadScreenLogSettings(common::IniFile& ini) {
    // The adapter lets the free function of the same name fill in the renderer's settings. The
    // leading :: below is needed, because the member's name would otherwise hide that function.
    RendererScreenLog screenLog(*m_renderer);
    bool debugLog = false;
    ::LoadScreenLogSettings(ini, screenLog, debugLog);
    scripts::SetDebugLogEnabled(debugLog);
    // Objects and players reach the scripting library through its hooks.
    scripts::RegisterScriptInterface();
}

// Switches between window and fullscreen. m_windowReady is off meanwhile, so the size and
// activation messages that the switch causes are ignored; the client area and the dialog's layout
// are therefore brought up to date here by hand.
void GameApplication::ToggleFullscreen() {
    m_windowReady = false;
    PauseGameTimer(true);
    m_renderer->ToggleWindowed();
    if (m_renderer->IsWindowed()) {
        win32::GetClientRect(m_window, &m_clientRect);
        win32::ShowCursor(win32::TRUE);
    } else {
        // In fullscreen the area comes from the renderer's viewport and starts at 0, 0.
        const render::Viewport& viewport = m_renderer->GetViewport();
        m_clientRect = win32::RECT{0, 0, static_cast<win32::LONG>(viewport.Width),
                                   static_cast<win32::LONG>(viewport.Height)};
    }
    m_windowReady = true;
    if (m_startDialog) {
        m_startDialog->OnResize();
    }
    PauseGameTimer(false);
}

// Loads the animated cursors from the working directory and then selects the standard one, which
// must be loaded by that time.
void GameApplication::LoadCursors() {
    render::SystemCursor& cursors = m_renderer->GetSystemCursor();
    for (const CursorRow& row : kCursors) {
        cursors.Load(row.id, m_workingDirectory + L"/Media/Cursors/" + row.file);
    }
    cursors.Select(0);
}

void GameApplication::UnloadCursors() {
    render::SystemCursor& cursors = m_renderer->GetSystemCursor();
    // Deselected first, so that no cursor is removed while it is in use. WM_SETCURSOR then falls
    // back to the class's arrow.
    cursors.Select(-1);
    for (const CursorRow& row : kCursors) {
        cursors.Remove(row.id);
    }
}

// Gives the renderer its own cursors under the same ids as the system ones. Only the modes that
// replay recorded actions call this, from LoadReplaySettings.
void GameApplication::RegisterSoftwareCursors() {
    for (const CursorRow& row : kCursors) {
        render::CursorDesc description;
        render::LoadCursorDesc(description, row.description);
        m_renderer->RegisterCursor(row.id, description);
    }
}

// Takes client coordinates and cuts off fractions. In a window they are turned into screen
// coordinates: with the client area at (3, 26), the point (100, 50) becomes (103, 76). In
// fullscreen the two are the same. Without a renderer nothing happens.
void GameApplication::SetCursorPosition(float x, float y) {
    if (!m_renderer) {
        return;
    }
    win32::POINT point{static_cast<win32::LONG>(x), static_cast<win32::LONG>(y)};
    if (m_renderer->IsWindowed()) {
        win32::ClientToScreen(m_window, &point);
    }
    win32::SetCursorPos(point.x, point.y);
}
