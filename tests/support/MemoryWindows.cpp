/*
 * Answers window calls from a map of records keyed by handle, with no real window behind them. The
 * calls that change a window make its record on first use, while the reading calls add nothing and
 * return 0 or FALSE for a handle they do not find. Style, position and show calls meet in the
 * record's visible flag, which ShowWindow reports back as the earlier state.
 */
#include "MemoryWindows.h"

#include "Platform/win32/Error.h"
#include "Platform/win32/WindowStyle.h"

namespace testsupport {

using namespace win32;

// SetWindowSystem hands back the system it replaces and the destructor reinstates it, so nested
// instances must end in reverse order of their making.
MemoryWindows::MemoryWindows() : m_previous(SetWindowSystem(this)) {}

MemoryWindows::~MemoryWindows() { SetWindowSystem(m_previous); }

// The pointer leads into the record itself, so one lookup serves both reading and writing; null
// marks an index that has no field here.
LONG_PTR* MemoryWindows::Field(Record& record, int index) {
    switch (index) {
    case GWL_STYLE:
        return &record.style;
    case GWL_EXSTYLE:
        return &record.exStyle;
    case GWLP_WNDPROC:
        return &record.procedure;
    default:
        return nullptr;
    }
}

LONG_PTR MemoryWindows::GetWindowLongPtrW(HWND window, int index) {
    const auto found = m_windows.find(window);
    if (found == m_windows.end()) {
        return 0;
    }
    LONG_PTR* field = Field(found->second, index);
    return field ? *field : 0;
}

LONG_PTR MemoryWindows::SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    if (!window) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Record& record = m_windows[window];
    LONG_PTR* field = Field(record, index);
    if (!field) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const LONG_PTR previous = *field;
    *field = value;
    // A new style without WS_VISIBLE counts as hiding the window, so a ShowWindow right after it
    // returns FALSE.
    if (index == GWL_STYLE) {
        record.visible = (static_cast<DWORD>(value) & WS_VISIBLE) != 0;
    }
    return previous;
}

BOOL MemoryWindows::GetWindowRect(HWND window, RECT* rect) {
    const auto found = m_windows.find(window);
    if (!rect || found == m_windows.end()) {
        return FALSE;
    }
    *rect = found->second.rect;
    return TRUE;
}

BOOL MemoryWindows::SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) {
    if (!window) {
        return FALSE;
    }
    Record& record = m_windows[window];
    // The move keeps the size and comes first, because sizing measures from the new corner. A rect
    // of 10, 10, 110, 60 moved to 0, 0 becomes 0, 0, 100, 50; with cx 200 and cy 80 it ends as 0,
    // 0, 200, 80.
    if (!(flags & SWP_NOMOVE)) {
        const LONG width = record.rect.right - record.rect.left;
        const LONG height = record.rect.bottom - record.rect.top;
        record.rect = RECT{x, y, x + width, y + height};
    }
    if (!(flags & SWP_NOSIZE)) {
        record.rect.right = record.rect.left + cx;
        record.rect.bottom = record.rect.top + cy;
    }
    if (flags & SWP_SHOWWINDOW) {
        record.visible = true;
    }
    if (flags & SWP_HIDEWINDOW) {
        record.visible = false;
    }
    return TRUE;
}

BOOL MemoryWindows::ShowWindow(HWND window, int command) {
    if (!window) {
        return FALSE;
    }
    Record& record = m_windows[window];
    const bool was = record.visible;
    record.visible = command != SW_HIDE;
    return was ? TRUE : FALSE;
}

int MemoryWindows::GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXSCREEN:
        return 1024;
    case SM_CYSCREEN:
        return 768;
    default:
        return 0;
    }
}

HCURSOR MemoryWindows::LoadCursorFromFileW(const wchar_t* fileName) {
    return GetWindowLayer().LoadCursorFromFileW(fileName);
}

BOOL MemoryWindows::DestroyCursor(HCURSOR cursor) { return GetWindowLayer().DestroyCursor(cursor); }

HCURSOR MemoryWindows::SetCursor(HCURSOR cursor) { return GetWindowLayer().SetCursor(cursor); }

int MemoryWindows::ShowCursor(BOOL show) { return GetWindowLayer().ShowCursor(show); }

}  // namespace testsupport
