#pragma once
// Message boxes. With a display they are SDL message boxes; headless, under test, or when the
// VHT_HEADLESS environment variable is set they never block: the text goes to the installed
// observer (or stderr) and the box answers IDOK at once.

#include <functional>
#include <string>

#include "Platform/win32/Types.h"

namespace win32 {

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_TASKMODAL = 0x00002000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

int MessageBoxW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

// A shown box lays its text out a line per line of text and grows to the longest: its lines
// are wrapped at spaces (a word longer than a line is cut) to `columns` characters, which
// MessageColumns gives for a screen `width` pixels wide, so that the box and its buttons stay
// on the screen.
std::wstring WrapMessageText(const std::wstring& text, std::size_t columns);
std::size_t MessageColumns(int width);

struct MessageBoxRecord {
    std::wstring text;
    std::wstring caption;
    UINT type = 0;
};

// Observes every message box (shown or answered headless). An empty function removes it.
void SetMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer);

// Forces the non-blocking behaviour even when a display exists.
void SetMessageBoxHeadless(bool headless);

}  // namespace win32
