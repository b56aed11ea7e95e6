#pragma once
// The game selection dialog run modally on the real window manager (see the profile dialogs'
// fixture), with the single and multiplayer missions of tests/data/missions copied to
// Missions/, the shipped campaign list under Media/Tools/ and the saves of a profile "Tester",
// all in the test's own folder.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/ServerListBox.h"
#include "ProfileDialogsTestSupport.h"

namespace selectortest {

class GameSelectorTest : public dialogtest::ProfileDialogTest {
protected:
    GameSelectorTest() {
        const std::filesystem::path source(VHT_SOURCE_DIR);
        std::filesystem::create_directories(missions);
        for (const char* kind : {"Single", "Multi"}) {
            std::filesystem::copy(source / "tests/data/missions" / kind, missions / kind,
                                  std::filesystem::copy_options::recursive);
        }
        std::filesystem::create_directories(media / "Tools");
        std::filesystem::copy_file(source / "Media/Tools/campaigns.xml", media / "Tools/campaigns.xml");
        poly::GetVFS().Mount(L"Missions/", Folder(missions));
        poly::GetVFS().Mount(L"./", Folder(dir.Path()));
        Profile().Name = L"Tester";
        std::filesystem::create_directories(saves);
    }

    static gui::Window& Control(GameSelectorDialog& dialog, int id) { return *dialog.FindChild(id); }
    static ServerListBox& List(GameSelectorDialog& dialog) {
        return dynamic_cast<ServerListBox&>(Control(dialog, GameSelectorDialog::kList));
    }
    static bool Disabled(GameSelectorDialog& dialog, int id) { return Control(dialog, id).IsDisabled(); }

    // The rows' texts, sorted: the folder enumeration gives no order.
    static std::vector<std::wstring> SortedRows(const gui::ListBox& list) {
        std::vector<std::wstring> rows;
        for (const auto& item : list.GetItems()) {
            rows.push_back(item.Text);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    static int RowOf(const gui::ListBox& list, const std::wstring& text) {
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetItemText(i) == text) {
                return i;
            }
        }
        ADD_FAILURE() << "no row of that text";
        return 0;
    }
    // A point of the row near the list's left edge.
    static gui::Point RowPoint(const gui::ListBox& list, int row) {
        const gui::Rect client = list.GetClientRect();
        float y = client.Top;
        for (int i = list.GetTopIndex(); i < row; ++i) {
            y += list.GetItems()[std::size_t(i)].Height;
        }
        return gui::Point(client.Left + 3, y + list.GetItems()[std::size_t(row)].Height / 2);
    }
    static void ClickRow(const gui::ListBox& list, int row) {
        const gui::Point p = RowPoint(list, row);
        Press(p.X, p.Y);
        Release(p.X, p.Y);
    }
    // As a player double-clicks: a click, then the double click of the second press.
    static void DoubleClickAt(const gui::Point& p) {
        Press(p.X, p.Y);
        Release(p.X, p.Y);
        Frame({Event(input::GameAction::KeyPressed, input::key::DBLCLICK0, int(p.X), int(p.Y))});
        Release(p.X, p.Y);
    }

    // An empty file in the saves folder.
    void Touch(const std::wstring& name) const { std::ofstream(saves / name).put('x'); }

    const std::filesystem::path missions = dir / "Missions";
    const std::filesystem::path media = dir / "Media";
    const std::filesystem::path saves = players / "Tester" / "Saves";
};

}  // namespace selectortest
