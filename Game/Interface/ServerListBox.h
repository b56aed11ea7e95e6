#pragma once
// The list of the game selection dialog: beside every row it keeps the server the row stands for
// (rows that are not servers, such as missions and saved games, have none), and it selects a
// server again by its identity after the list has been refilled.

#include <vector>

#include "GUI/ListBox.h"
#include "Game/Interface/ServerEntry.h"

class ServerListBox : public gui::ListBox {
public:
    // The entries go with the rows.
    void ResetContent() override;

    // A row of the server's name with the server beside it; the row's index.
    int AddServer(const ServerEntry& server);
    // Selects the first row of the same name and GUID without a notification and remembers the
    // server; -1, changing nothing, when no row has it.
    int SelectServer(const ServerEntry& server);

    const std::vector<ServerEntry>& GetEntries() const { return m_entries; }
    const ServerEntry& GetRememberedServer() const { return m_remembered; }

private:
    std::vector<ServerEntry> m_entries;
    ServerEntry m_remembered;
};
