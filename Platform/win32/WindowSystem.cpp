#include "Platform/win32/WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Platform/win32/Cursor.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"
#include "Platform/win32/WindowStyle.h"

namespace win32 {
namespace {

// What the memory implementation knows of one window.
struct WindowRecord {
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    LONG_PTR procedure = 0;
    RECT rect{0, 0, 0, 0};
    bool visible = false;
};

// A cursor of the memory implementation: the file's bytes, kept so that the window layer can
// turn them into a real cursor later.
struct CursorRecord {
    std::vector<unsigned char> bytes;
};

// Cursor files are icon resources (.cur: reserved 0, type 2) or RIFF "ACON" chunks (.ani).
bool IsCursorFile(const std::vector<unsigned char>& b) {
    if (b.size() >= 6 && b[0] == 0 && b[1] == 0 && b[2] == 2 && b[3] == 0) {
        return true;
    }
    return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
           std::memcmp(b.data() + 8, "ACON", 4) == 0;
}

class MemoryWindowSystem : public WindowSystem {
public:
    LONG_PTR GetWindowLongPtrW(HWND window, int index) override {
        std::lock_guard lock(m_mutex);
        const auto found = m_windows.find(window);
        if (found == m_windows.end()) {
            return 0;
        }
        LONG_PTR* field = Field(found->second, index);
        return field ? *field : 0;
    }

    LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) override {
        if (!window) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::lock_guard lock(m_mutex);
        WindowRecord& record = m_windows[window];
        LONG_PTR* field = Field(record, index);
        if (!field) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        const LONG_PTR previous = *field;
        *field = value;
        if (index == GWL_STYLE) {
            record.visible = (static_cast<DWORD>(value) & WS_VISIBLE) != 0;
        }
        return previous;
    }

    HMENU GetMenu(HWND) override { return nullptr; }

    BOOL GetWindowRect(HWND window, RECT* rect) override {
        std::lock_guard lock(m_mutex);
        const auto found = m_windows.find(window);
        if (!rect || found == m_windows.end()) {
            return FALSE;
        }
        *rect = found->second.rect;
        return TRUE;
    }

    BOOL SetWindowPos(HWND window, HWND, int x, int y, int cx, int cy, UINT flags) override {
        if (!window) {
            return FALSE;
        }
        std::lock_guard lock(m_mutex);
        WindowRecord& record = m_windows[window];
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

    BOOL ShowWindow(HWND window, int command) override {
        if (!window) {
            return FALSE;
        }
        std::lock_guard lock(m_mutex);
        WindowRecord& record = m_windows[window];
        const bool was = record.visible;
        record.visible = command != SW_HIDE;
        return was ? TRUE : FALSE;
    }

    // Without a window layer there is no display to measure; a common desktop size stands in.
    int GetSystemMetrics(int index) override {
        switch (index) {
        case SM_CXSCREEN:
            return 1024;
        case SM_CYSCREEN:
            return 768;
        default:
            return 0;
        }
    }

    HCURSOR LoadCursorFromFileW(const wchar_t* fileName) override {
        if (!fileName) {
            return nullptr;
        }
        std::FILE* file = _wfsopen(fileName, L"rb", SH_DENYWR);
        if (!file) {
            return nullptr;
        }
        auto record = std::make_unique<CursorRecord>();
        unsigned char chunk[4096];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
            record->bytes.insert(record->bytes.end(), chunk, chunk + n);
        }
        std::fclose(file);
        if (!IsCursorFile(record->bytes)) {
            return nullptr;
        }
        HCURSOR handle = reinterpret_cast<HCURSOR>(record.get());
        std::lock_guard lock(m_mutex);
        m_cursors.emplace(handle, std::move(record));
        return handle;
    }

    BOOL DestroyCursor(HCURSOR cursor) override {
        std::lock_guard lock(m_mutex);
        if (m_current == cursor) {
            m_current = nullptr;
        }
        return m_cursors.erase(cursor) ? TRUE : FALSE;
    }

    HCURSOR SetCursor(HCURSOR cursor) override {
        std::lock_guard lock(m_mutex);
        HCURSOR previous = m_current;
        m_current = cursor;
        return previous;
    }

    int ShowCursor(BOOL show) override {
        std::lock_guard lock(m_mutex);
        m_displayCount += show ? 1 : -1;
        return m_displayCount;
    }

private:
    static LONG_PTR* Field(WindowRecord& record, int index) {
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

    std::mutex m_mutex;
    std::map<HWND, WindowRecord> m_windows;
    std::map<HCURSOR, std::unique_ptr<CursorRecord>> m_cursors;
    HCURSOR m_current = nullptr;
    int m_displayCount = 0;
};

MemoryWindowSystem& MemorySystem() {
    static MemoryWindowSystem system;
    return system;
}

WindowSystem* g_installed = nullptr;

}  // namespace

WindowSystem* SetWindowSystem(WindowSystem* system) {
    WindowSystem* previous = g_installed;
    g_installed = system;
    return previous;
}

WindowSystem& GetWindowSystem() {
    return g_installed ? *g_installed : MemorySystem();
}

LONG GetWindowLongW(HWND window, int index) {
    return static_cast<LONG>(GetWindowSystem().GetWindowLongPtrW(window, index));
}

LONG SetWindowLongW(HWND window, int index, LONG value) {
    return static_cast<LONG>(GetWindowSystem().SetWindowLongPtrW(
        window, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
    return GetWindowSystem().GetWindowLongPtrW(window, index);
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
    return GetWindowSystem().SetWindowLongPtrW(window, index, value);
}

HMENU GetMenu(HWND window) {
    return GetWindowSystem().GetMenu(window);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    return GetWindowSystem().GetWindowRect(window, rect);
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return GetWindowSystem().SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

BOOL ShowWindow(HWND window, int command) {
    return GetWindowSystem().ShowWindow(window, command);
}

int GetSystemMetrics(int index) {
    return GetWindowSystem().GetSystemMetrics(index);
}

HCURSOR LoadCursorFromFileW(const wchar_t* fileName) {
    return GetWindowSystem().LoadCursorFromFileW(fileName);
}

BOOL DestroyCursor(HCURSOR cursor) {
    return GetWindowSystem().DestroyCursor(cursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
    return GetWindowSystem().SetCursor(cursor);
}

int ShowCursor(BOOL show) {
    return GetWindowSystem().ShowCursor(show);
}

}  // namespace win32
