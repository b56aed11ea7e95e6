#pragma once
// A window system double for tests that drive window handles the window layer never made: it
// keeps each handle's styles, procedure, rectangle and visibility in memory, reports a 1024 x 768
// screen, and passes the cursor calls on to the window layer. Installed while it lives.

#include <map>

#include "Platform/win32/WindowSystem.h"

namespace testsupport {

class MemoryWindows : public win32::WindowSystem {
public:
    MemoryWindows();
    ~MemoryWindows() override;
    MemoryWindows(const MemoryWindows&) = delete;
    MemoryWindows& operator=(const MemoryWindows&) = delete;

    win32::LONG_PTR GetWindowLongPtrW(win32::HWND window, int index) override;
    win32::LONG_PTR SetWindowLongPtrW(win32::HWND window, int index, win32::LONG_PTR value) override;
    win32::HMENU GetMenu(win32::HWND) override { return nullptr; }
    win32::BOOL GetWindowRect(win32::HWND window, win32::RECT* rect) override;
    win32::BOOL SetWindowPos(win32::HWND window, win32::HWND insertAfter, int x, int y, int cx, int cy,
                             win32::UINT flags) override;
    win32::BOOL ShowWindow(win32::HWND window, int command) override;
    int GetSystemMetrics(int index) override;
    win32::HCURSOR LoadCursorFromFileW(const wchar_t* fileName) override;
    win32::BOOL DestroyCursor(win32::HCURSOR cursor) override;
    win32::HCURSOR SetCursor(win32::HCURSOR cursor) override;
    int ShowCursor(win32::BOOL show) override;

private:
    struct Record {
        win32::LONG_PTR style = 0;
        win32::LONG_PTR exStyle = 0;
        win32::LONG_PTR procedure = 0;
        win32::RECT rect{0, 0, 0, 0};
        bool visible = false;
    };
    static win32::LONG_PTR* Field(Record& record, int index);

    std::map<win32::HWND, Record> m_windows;
    win32::WindowSystem* m_previous = nullptr;
};

}  // namespace testsupport
