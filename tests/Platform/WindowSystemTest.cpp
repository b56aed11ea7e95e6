/*
 * Exercises the Win32 window and cursor calls and checks that what is set through them can be read
 * back. The first test takes one window from PlainWindow through style, procedure, rectangle and
 * visibility in turn, so the later expectations rest on the state left by the earlier calls. The
 * second pairs each cursor change with the call that undoes it, which leaves the counter at 0 and
 * the earlier cursor selected.
 */
#include <gtest/gtest.h>

#include "Platform/win32/Cursor.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowStyle.h"

namespace {

using namespace win32;

LRESULT DefaultProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window, message, wParam, lParam);
}

// A plain window of the window layer, the one implementation behind the style calls.
HWND PlainWindow() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefaultProc;
    windowClass.lpszClassName = L"PLAIN";
    EXPECT_NE(RegisterClassExW(&windowClass), 0);
    const HWND window = CreateWindowExW(0, L"PLAIN", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                        nullptr, nullptr, nullptr);
    EXPECT_NE(window, nullptr);
    return window;
}

// What the game sets on its windows through the style calls, the window layer keeps.
TEST(WindowSystem, KeepsStylesProcedureRectangleAndVisibility) {
    HWND window = PlainWindow();
    const WNDPROC procedure = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 7; };
    // WS_OVERLAPPED has the value 0, so a fresh window reads as style 0. SetWindowLongW returns
    // the value it replaces, which is why the next call expects 0 too.
    EXPECT_EQ(GetWindowLongW(window, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE)), 0);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), WS_POPUP | WS_VISIBLE);
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
    EXPECT_EQ(SetWindowLongW(window, 12345, 1), 0);  // not a field of ours

    SetWindowPos(window, HWND_TOP, 10, 20, 300, 200, SWP_SHOWWINDOW);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(window, &rect));
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, 220);
    // SWP_NOSIZE ignores the 0 by 0 size and keeps the width of 300, so the right edge becomes 5 +
    // 300 = 305.
    SetWindowPos(window, HWND_TOP, 5, 5, 0, 0, SWP_NOSIZE);
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right, 305);
    // ShowWindow returns whether the window was visible before the call: true here after
    // SWP_SHOWWINDOW, then false after the hide.
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));
    EXPECT_FALSE(GetWindowRect(reinterpret_cast<HWND>(0x43), &rect));

    RECT popup{0, 0, 800, 600};
    AdjustWindowRect(&popup, WS_POPUP, FALSE);
    EXPECT_EQ(popup.right, 800);
    EXPECT_EQ(popup.top, 0);
    RECT framed{0, 0, 800, 600};
    AdjustWindowRect(&framed, WS_OVERLAPPEDWINDOW, FALSE);
    EXPECT_LT(framed.top, 0);
    EXPECT_GT(framed.right, 800);
}

TEST(WindowSystem, CursorDisplayCounterAndSelection) {
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(LoadCursorFromFileW(L"/nonexistent/arrow.cur"), nullptr);
    HCURSOR previous = SetCursor(nullptr);
    EXPECT_EQ(SetCursor(previous), nullptr);
}

}  // namespace
