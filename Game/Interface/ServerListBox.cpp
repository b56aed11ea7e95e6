#include "Game/Interface/ServerListBox.h"

#include <algorithm>
#include <iterator>

void ServerListBox::ResetContent() {
    m_entries.clear();
    gui::ListBox::ResetContent();
}

int ServerListBox::AddServer(const ServerEntry& server) {
    const int row = AddString(server.Name);
    // A sorted list puts the row where its text belongs; the entry goes to the same place.
    m_entries.insert(m_entries.begin() + std::clamp(row, 0, static_cast<int>(m_entries.size())), server);
    return row;
}

int ServerListBox::SelectServer(const ServerEntry& server) {
    const auto found = std::find(m_entries.begin(), m_entries.end(), server);
    if (found == m_entries.end()) {
        return -1;
    }
    const int row = static_cast<int>(std::distance(m_entries.begin(), found));
    SetCurSel(row);
    m_remembered = server;
    return row;
}
