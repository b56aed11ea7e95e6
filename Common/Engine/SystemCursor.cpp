/*
 * Owns cursor handles by id: one stored by Add or Load is destroyed when it is replaced or
 * removed, or with this object. Select picks the current one, Apply sets it again, and id -1 means
 * no selection, for which Apply does nothing.
 */
#include "Engine/SystemCursor.h"

#include "Platform/win32/Cursor.h"

namespace render {

SystemCursor::~SystemCursor() {
    for (const auto& [id, cursor] : m_cursors) {
        win32::DestroyCursor(cursor);
    }
}

bool SystemCursor::Show(bool show) {
    const bool previous = m_shown;
    // The system counts show and hide calls, so repeating one would leave the count off balance.
    if (show != m_shown) {
        m_shown = show;
        win32::ShowCursor(show ? win32::TRUE : win32::FALSE);
    }
    return previous;
}

void SystemCursor::Apply() {
    if (m_currentId != -1) {
        win32::SetCursor(m_current);
    }
}

int SystemCursor::Select(int id) {
    if (id == m_currentId) {
        return id;
    }
    const int previous = m_currentId;
    if (id == -1) {
        m_currentId = -1;
        m_current = nullptr;
        return previous;
    }
    const auto found = m_cursors.find(id);
    if (found == m_cursors.end()) {
        // An unknown id changes nothing and returns the current id, not an error value.
        return m_currentId;
    }
    win32::SetCursor(found->second);
    m_current = found->second;
    m_currentId = id;
    return previous;
}

bool SystemCursor::Add(int id, win32::HCURSOR cursor) {
    if (!cursor) {
        return false;
    }
    const auto found = m_cursors.find(id);
    if (found != m_cursors.end()) {
        // Adding the same handle again must stop here, or the code below would destroy the handle
        // it keeps.
        if (found->second == cursor) {
            return true;
        }
        if (m_current == found->second) {
            // The selected cursor is replaced: keep the selection on the new handle.
            m_current = cursor;
        }
        win32::DestroyCursor(found->second);
        found->second = cursor;
    } else {
        m_cursors.emplace(id, cursor);
    }
    return true;
}

bool SystemCursor::Remove(int id) {
    const auto found = m_cursors.find(id);
    if (found == m_cursors.end()) {
        return false;
    }
    // Clears the selection so that Apply can't use the destroyed handle.
    if (id == m_currentId) {
        m_currentId = -1;
        m_current = nullptr;
    }
    win32::DestroyCursor(found->second);
    m_cursors.erase(found);
    return true;
}

bool SystemCursor::Load(int id, const std::wstring& fileName) {
    // A failed load gives null, which Add refuses.
    return Add(id, win32::LoadCursorFromFileW(fileName.c_str()));
}

}  // namespace render
