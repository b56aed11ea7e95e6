#pragma once
// The renderer's operating-system cursors by id: loaded from cursor files, selected by id and
// applied when the window asks for its cursor. The set owns its handles.

#include <map>
#include <string>

#include "Platform/win32/WindowSystem.h"

namespace render {

class SystemCursor {
public:
    SystemCursor() = default;
    ~SystemCursor();
    SystemCursor(const SystemCursor&) = delete;
    SystemCursor& operator=(const SystemCursor&) = delete;

    // Calls the system only when the state changes; returns the previous state.
    bool Show(bool show);
    // Sets the selected cursor as the system cursor (the window's set-cursor message).
    void Apply();
    void SetInstance(win32::HINSTANCE instance) { m_instance = instance; }
    // The same id: nothing. -1: no cursor selected (the shown one stays). A stored id: its
    // cursor is set and selected. An unknown id: nothing, and the current id is returned.
    // Otherwise returns the previous id.
    int Select(int id);
    // False for no handle; a cursor stored under the id is destroyed and replaced.
    bool Add(int id, win32::HCURSOR cursor);
    // False for an unknown id; clears the selection when it is the selected one.
    bool Remove(int id);
    // Loads the cursor file (animated ones too) and adds it; false when it cannot be loaded.
    bool Load(int id, const std::wstring& fileName);

    int GetCurrentId() const { return m_currentId; }
    bool IsShown() const { return m_shown; }
    win32::HCURSOR GetCurrent() const { return m_current; }
    const std::map<int, win32::HCURSOR>& GetCursors() const { return m_cursors; }

private:
    std::map<int, win32::HCURSOR> m_cursors;
    int m_currentId = -1;
    bool m_shown = true;
    win32::HCURSOR m_current = nullptr;
    win32::HINSTANCE m_instance = nullptr;
};

}  // namespace render
