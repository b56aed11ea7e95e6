/*
 * Keeps one process-wide record of focus, capture, cursor, client origins and key states, and
 * answers the input queries from it. The window layer writes through the Note and Set calls,
 * readers copy values out, and one mutex guards each access to the record. The mutex is not
 * recursive, so code holding it must not call another function here that locks. A cursor move
 * travels the other way: SetCursorPos leaves a request that TakeCursorWarp collects.
 */
#include "Platform/win32/WindowInput.h"

#include <array>
#include <map>
#include <mutex>

#include "Platform/win32/VirtualKeys.h"

namespace win32 {
namespace {

struct State {
    std::mutex mutex;
    HWND focus = nullptr;
    HWND capture = nullptr;
    POINT cursor{0, 0};
    bool warpPending = false;
    std::map<HWND, POINT> origins;
    std::array<BYTE, 256> keys{};
};

State& Shared() {
    // Built on the first call, and the language makes that safe when several threads arrive
    // together.
    static State state;
    return state;
}

// The caller must hold the mutex. A window with no recorded origin counts as (0, 0), so its
// coordinates pass unchanged, and find adds no entry for it.
POINT OriginOf(State& state, HWND window) {
    const auto found = state.origins.find(window);
    return found == state.origins.end() ? POINT{0, 0} : found->second;
}

HWND Read(HWND State::*field) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.*field;
}

// The old value is read and the new one stored under one lock, so two threads swapping at once
// cannot both get the same previous window.
HWND Exchange(HWND State::*field, HWND window) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    const HWND previous = s.*field;
    s.*field = window;
    return previous;
}

// Adds (sign 1) or subtracts (-1) the client origin of `window`.
BOOL MoveByOrigin(HWND window, POINT* point, LONG sign) {
    if (!point) {
        return FALSE;
    }
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    const POINT origin = OriginOf(s, window);
    // With an origin of (100, 50), the screen point (130, 70) and sign -1 give the client point
    // (30, 20); sign 1 leads back.
    point->x += sign * origin.x;
    point->y += sign * origin.y;
    return TRUE;
}

}  // namespace

HWND GetFocus() { return Read(&State::focus); }

HWND SetFocus(HWND window) { return Exchange(&State::focus, window); }

HWND GetCapture() { return Read(&State::capture); }

HWND SetCapture(HWND window) { return Exchange(&State::capture, window); }

BOOL ReleaseCapture() {
    Exchange(&State::capture, nullptr);
    return TRUE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) {
        return FALSE;
    }
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    *point = s.cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.cursor = POINT{x, y};
    // Tells a move the program asked for from one reported by NoteCursorPos, which leaves this
    // flag alone.
    s.warpPending = true;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) { return MoveByOrigin(window, point, -1); }

BOOL ClientToScreen(HWND window, POINT* point) { return MoveByOrigin(window, point, 1); }

BOOL GetKeyboardState(BYTE* state) {
    if (!state) {
        return FALSE;
    }
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    std::copy(s.keys.begin(), s.keys.end(), state);
    return TRUE;
}

SHORT GetAsyncKeyState(int virtualKey) {
    // Negative codes are ruled out before the cast to unsigned. No lock is taken here because
    // IsKeyNotedDown takes it.
    return virtualKey >= 0 && IsKeyNotedDown(static_cast<UINT>(virtualKey)) ? static_cast<SHORT>(0x8000) : SHORT{0};
}

UINT GetDoubleClickTime() { return 500; }

UINT MapVirtualKeyW(UINT code, UINT mapType) {
    if (mapType != MAPVK_VSC_TO_VK_EX) {
        return 0;
    }
    switch (code) {
        case 0x2A: return VK_LSHIFT;
        case 0x36: return VK_RSHIFT;
        case 0x1D: return VK_LCONTROL;
        case 0xE01D: return VK_RCONTROL;
        case 0x38: return VK_LMENU;
        case 0xE038: return VK_RMENU;
        default: return 0;
    }
}

void NoteCursorPos(LONG x, LONG y) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.cursor = POINT{x, y};
}

void SetClientOrigin(HWND window, LONG x, LONG y) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.origins[window] = POINT{x, y};
}

void ForgetClientOrigin(HWND window) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.origins.erase(window);
}

void NoteKeyState(UINT virtualKey, bool down) {
    if (virtualKey >= 256) {
        return;
    }
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    s.keys[virtualKey] = down ? 0x80 : 0;
}

bool IsKeyNotedDown(UINT virtualKey) {
    if (virtualKey >= 256) {
        return false;
    }
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    return s.keys[virtualKey] != 0;
}

bool TakeCursorWarp(POINT* point) {
    State& s = Shared();
    std::lock_guard lock(s.mutex);
    if (!s.warpPending) {
        return false;
    }
    // Each request is handed out once. Several SetCursorPos calls before this one collapse into a
    // single warp to the latest position, and a null point still uses up the request.
    s.warpPending = false;
    if (point) {
        *point = s.cursor;
    }
    return true;
}

}  // namespace win32
