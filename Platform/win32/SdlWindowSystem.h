#pragma once
// Inside the window layer: the one registry of classes and windows, the SDL video subsystem, and
// the state changes that several entry points share (showing, placing, activating). It is the
// window system (WindowSystem.h) unless a test installs a double. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "Platform/win32/Window.h"
#include "Platform/win32/WindowSystem.h"

struct SDL_Window;

namespace win32 {

struct WindowClass {
    ATOM atom = 0;
    std::wstring name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    int windows = 0;
};

struct WindowObject {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::wstring title;
    RECT rect{};    // the whole window, screen coordinates
    RECT client{};  // the client area, screen coordinates
    HMENU menu = nullptr;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HWND parent = nullptr;

    SDL_Window* sdl = nullptr;
    std::uint32_t sdlId = 0;

    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool sizeAndMoveSent = false;  // the first showing sends WM_SIZE and WM_MOVE
    bool needsPaint = false;
    bool destroying = false;

    bool trackLeave = false;
    bool mouseInside = false;

    bool inSizeMove = false;
    DWORD lastSizeMove = 0;

    bool menuKeyPending = false;  // a lone Alt or F10 went down

    // The last button press, for double clicks.
    int clickButton = -1;
    DWORD clickTime = 0;
    int clickX = 0;
    int clickY = 0;
};

class SdlWindowSystem : public WindowSystem {
public:
    // Made on first use and never destroyed, so that cursors and windows released while the
    // program's static objects are destroyed still find it.
    static SdlWindowSystem& Instance();

    LONG_PTR GetWindowLongPtrW(HWND window, int index) override;
    LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) override;
    HMENU GetMenu(HWND window) override;
    BOOL GetWindowRect(HWND window, RECT* rect) override;
    BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) override;
    BOOL ShowWindow(HWND window, int command) override;
    int GetSystemMetrics(int index) override;
    HCURSOR LoadCursorFromFileW(const wchar_t* fileName) override;
    BOOL DestroyCursor(HCURSOR cursor) override;
    HCURSOR SetCursor(HCURSOR cursor) override;
    int ShowCursor(BOOL show) override;

    // Starts SDL's video (choosing the offscreen driver without a display), events, joystick and
    // game-controller subsystems once. False when video cannot start.
    bool EnsureVideo();
    // Whether the SDL driver shows real windows (not offscreen or dummy).
    bool HasDisplay() const { return m_display; }

    std::shared_ptr<WindowClass> FindClass(const wchar_t* nameOrAtom) const;
    ATOM AddClass(const WNDCLASSEXW& description);
    // 0 when removed; else the error code.
    DWORD RemoveClass(const wchar_t* nameOrAtom);

    WindowObject* Find(HWND window) const;
    WindowObject* FindSdl(std::uint32_t sdlId) const;
    WindowObject& Add(std::unique_ptr<WindowObject> window);
    void Remove(HWND window);
    // Every window, in creation order, for loops that may destroy windows meanwhile.
    std::map<std::uintptr_t, std::unique_ptr<WindowObject>>& Windows() { return m_windows; }

    // This window system's frame sizes.
    static constexpr int kBorder = 1;
    static constexpr int kFixedFrame = 3;
    static constexpr int kSizeFrame = 4;
    static constexpr int kEdge = 2;
    static constexpr int kCaption = 19;
    static constexpr int kMenu = 19;

    // Geometry: the frame that the styles put around the client area.
    static RECT FrameOf(DWORD style, DWORD exStyle, bool menu);
    // Recomputes the client area from the window rectangle and pushes both to SDL and to the
    // client-origin table of the input state.
    void Place(WindowObject& window, const RECT& rect, bool sendMessages);
    // The SDL window follows the styles: border, sizing, topmost, visibility.
    void ApplyStyles(WindowObject& window);

    void Show(WindowObject& window, int command);
    // Without a window manager nothing draws the frame and SDL puts the client area exactly
    // where asked: a client area that would reach past the right or bottom edge of the screen is
    // moved back onto it, as far as the left and top edges, its unseen frame going off-screen
    // instead (a screen-sized window at 0, 0 ends with its client area at 0, 0). Done when a
    // window is first shown.
    void KeepClientOnScreen(WindowObject& window);
    // `applyToSdl` false when SDL reported the change itself.
    void SetMinimized(WindowObject& window, bool minimized, bool applyToSdl = true);
    void SetMaximized(WindowObject& window, bool maximized, bool applyToSdl = true);

    // Makes `window` (or nothing) the active window: WM_ACTIVATE, WM_ACTIVATEAPP and the focus
    // messages, as the original platform orders them; `raise` brings the SDL window to the front.
    void Activate(HWND window, WORD how, bool raise);
    HWND Active() const { return m_active; }
    // Moves the keyboard focus with WM_KILLFOCUS and WM_SETFOCUS.
    void Focus(HWND window);

    void NotePaint(WindowObject& window) { window.needsPaint = window.visible; }

    // The client size of the window in a WM_SIZE lParam.
    static LPARAM ClientSize(const WindowObject& window);

    // Creates the hidden SDL window of a new window; without video the window has none.
    void CreateSdlWindow(WindowObject& window);
    void DestroySdlWindow(WindowObject& window);

private:
    SdlWindowSystem() = default;

    bool m_videoTried = false;
    bool m_video = false;
    bool m_display = false;
    std::map<ATOM, std::shared_ptr<WindowClass>> m_classes;
    ATOM m_nextAtom = 0xC000;
    std::map<std::uintptr_t, std::unique_ptr<WindowObject>> m_windows;
    std::uintptr_t m_nextHandle = 0x10000;
    HWND m_active = nullptr;
};

// The message queue's side (MessageQueue.cpp).
// Which windows PostMessageW accepts; kept apart because other threads post.
void NoteLiveWindow(HWND window, bool live);
void DropPostedMessages(HWND window);
// Queues an input message; a mouse move replaces a mouse move of the same window still at the
// end of the queue, as the original platform coalesces them.
void QueueInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Turns the SDL events waiting now into messages (SdlMessages.cpp).
void PumpSdlEvents();

}  // namespace win32
