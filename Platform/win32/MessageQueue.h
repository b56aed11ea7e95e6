#pragma once
// The message queue of the main thread and the pump that fills it from SDL.
//
// PeekMessageW and GetMessageW first run the console's stop handlers when a stop request has
// come (ConsoleControl.h), then pump SDL's events (on the main thread, where SDL wants
// them): every event goes to the DirectInput feed, and the window system's events become window
// messages with their usual values. Input messages (keys, characters, mouse) are queued; state
// changes are sent at once, as the original platform sends them: activation (WM_ACTIVATEAPP,
// WM_ACTIVATE, WM_SETFOCUS / WM_KILLFOCUS), WM_SIZE, WM_MOVE, WM_SETCURSOR before mouse moves and
// presses, WM_MOUSELEAVE. Closing the window queues WM_SYSCOMMAND with SC_CLOSE.
//
// Characters: SDL's text input is queued as WM_CHAR (WM_SYSCHAR while Alt is down) in UTF-16
// units right after the key that typed it, and Backspace, Tab, Enter and Escape queue their
// control characters the same way; TranslateMessage therefore adds nothing.
//
// Moving or resizing: SDL cannot tell a drag from its end, so a move or size change that the
// program did not make itself opens a size-move loop (WM_ENTERSIZEMOVE), and the first pump that
// finds the window still for 250 ms closes it (WM_EXITSIZEMOVE): every loop is balanced.
//
// Retrieval order: posted and input messages in the order they came, then WM_QUIT once
// PostQuitMessage was called, then WM_PAINT for a window that needs painting.

#include "Platform/win32/Types.h"
#include "Platform/win32/WindowInput.h"

namespace win32 {

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// `window` null takes the messages of every window and the thread's own; (HWND)-1 only the
// thread's own. `first` and `last` both 0 take every message. WM_QUIT and WM_PAINT stay in the
// queue with PM_REMOVE too until their conditions end (the quit flag is cleared by retrieval with
// PM_REMOVE; a window stops needing paint when validated).
BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Waits for a message; FALSE for WM_QUIT.
BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last);
// Returns TRUE for key messages; characters are queued by the pump already (see above).
BOOL TranslateMessage(const MSG* message);
// Calls the window's procedure; 0 for a message without a (live) window.
LRESULT DispatchMessageW(const MSG* message);

// May be called from any thread. FALSE (ERROR_INVALID_WINDOW_HANDLE) for a window that does not
// exist; a null window posts a message of the thread.
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window's procedure at once (main thread only).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The next retrieval after the queued messages is WM_QUIT with `exitCode` in wParam.
void PostQuitMessage(int exitCode);

DWORD GetMessageTime();

}  // namespace win32
