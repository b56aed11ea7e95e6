/*
 * Answers a message box either through SDL or at once without showing it. Each call first hands
 * its text to the observer, then decides whether a display may be used, and only then wraps the
 * text, converts it to UTF-8 and maps the type bits to SDL flags and buttons. The observer and the
 * headless switch live in one shared state that is read anew on each call.
 */
#include "Platform/win32/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "Platform/win32/CodePage.h"

namespace win32 {
namespace {

struct MessageBoxState {
    std::function<void(const MessageBoxRecord&)> observer;
    bool forcedHeadless = false;
};

MessageBoxState& State() {
    static MessageBoxState state;
    return state;
}

std::string Utf8(const wchar_t* text) {
    if (text == nullptr) {
        return {};
    }
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // The count includes the terminating zero, so 1 is an empty text and 0 a failed conversion;
    // both give an empty string.
    if (n <= 1) {
        return {};
    }
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.resize(static_cast<size_t>(n - 1));
    return out;
}

// VHT_HEADLESS counts by its presence, even when empty, whereas an empty DISPLAY or
// WAYLAND_DISPLAY counts as no display.
bool Headless() {
    if (State().forcedHeadless || std::getenv("VHT_HEADLESS") != nullptr) {
        return true;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
}

// The message boxes' font is about 8 pixels a character; a box takes at most three quarters of
// the screen's width.
constexpr int kCharacterWidth = 8;
constexpr std::size_t kLeastColumns = 30;

}  // namespace

std::size_t MessageColumns(int width) {
    // A width of 1024 gives 1024 * 3 / 4 / 8 = 96 columns; a negative or tiny width falls back to
    // the least.
    return std::max(kLeastColumns, static_cast<std::size_t>(std::max(width, 0) * 3 / 4 / kCharacterWidth));
}

std::wstring WrapMessageText(const std::wstring& text, std::size_t columns) {
    // At least one column, or the loop below would cut off nothing and never end.
    columns = std::max<std::size_t>(columns, 1);
    std::wstring out;
    std::size_t lineStart = 0;
    while (lineStart <= text.size()) {
        const std::size_t lineEnd = std::min(text.find(L'\n', lineStart), text.size());
        std::wstring_view line(text.data() + lineStart, lineEnd - lineStart);
        while (line.size() > columns) {
            // The search starts at index `columns`, so a space just past a full line still serves:
            // "hello world" at 5 columns is cut at index 5 into "hello" and "world". A space at
            // index 0 is not used, since it would only yield an empty line.
            std::size_t cut = line.rfind(L' ', columns);
            const bool atSpace = cut != std::wstring_view::npos && cut > 0;
            if (!atSpace) {
                cut = columns;
            }
            out.append(line.substr(0, cut));
            out.push_back(L'\n');
            // The space at a break is dropped, as the newline takes its place; a cut word loses
            // nothing.
            line.remove_prefix(atSpace ? cut + 1 : cut);
        }
        out.append(line);
        if (lineEnd == text.size()) {
            break;
        }
        out.push_back(L'\n');
        lineStart = lineEnd + 1;
    }
    return out;
}

int MessageBoxW(HWND /*owner*/, const wchar_t* text, const wchar_t* caption, UINT type) {
    MessageBoxRecord record{text ? text : L"", caption ? caption : L"", type};
    // Called before the headless test, so it sees shown boxes too; headless, its presence also
    // keeps the text off stderr.
    if (State().observer) {
        State().observer(record);
    }
    if (Headless()) {
        if (!State().observer) {
            std::fprintf(stderr, "[message] %s: %s\n", Utf8(caption).c_str(), Utf8(text).c_str());
        }
        return IDOK;
    }

    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    // The icon is a value of the whole nibble, not separate bits: MB_ICONWARNING (0x30) contains
    // the bit of MB_ICONERROR (0x10), so it is compared whole.
    const UINT icon = type & 0xF0;
    if (icon == MB_ICONERROR) {
        flags = SDL_MESSAGEBOX_ERROR;
    } else if (icon == MB_ICONWARNING) {
        flags = SDL_MESSAGEBOX_WARNING;
    }
    SDL_DisplayMode display{};
    const int width = SDL_GetDesktopDisplayMode(0, &display) == 0 ? display.w : 1024;
    // Wrapped while still wide, so that a cut cannot fall inside a UTF-8 sequence. Both strings
    // must outlive the SDL call, which gets only their pointers.
    const std::string message = Utf8(WrapMessageText(record.text, MessageColumns(width)).c_str());
    const std::string title = Utf8(caption);

    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
        break;
    case MB_YESNO:
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
        break;
    default:
        // The single button answers both Return and Escape.
        buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                            IDOK, "OK"};
        break;
    }
    const SDL_MessageBoxData data{flags, nullptr, title.c_str(), message.c_str(), count, buttons,
                                  nullptr};
    int pressed = IDOK;
    // When SDL cannot show the box, the text still reaches stderr and the caller gets the same
    // answer as headless.
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        std::fprintf(stderr, "[message] %s: %s\n", title.c_str(), message.c_str());
        return IDOK;
    }
    return pressed;
}

void SetMessageBoxObserver(std::function<void(const MessageBoxRecord&)> observer) {
    State().observer = std::move(observer);
}

void SetMessageBoxHeadless(bool headless) { State().forcedHeadless = headless; }

}  // namespace win32
