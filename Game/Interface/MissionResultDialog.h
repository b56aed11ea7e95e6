#pragma once
// The end of a mission (interface resource 17), run modally by the game window: "Victory!" or
// "Defeat!" over one row per player of the mission (PlayerResultDialog), and the next step. After
// a victory the player continues (the campaign's next mission, or the menu) or restarts; after a
// defeat he leaves to the menu or restarts. The game window reads the choice from the menu and
// restart flags. In a network game nobody restarts alone: Restart is not offered there.
//
// The dialog is centred in the main view, its client area exactly as high as its rows: the
// title stands in the top inset, the buttons in the bottom one, the headings over the rows.
// After a defeat, Enter and Escape count as Menu: there is no next mission to go on to.

#include <cstdint>
#include <memory>
#include <vector>

#include "GUI/Button.h"
#include "GUI/Label.h"
#include "GUI/Picture.h"
#include "Game/Interface/CentredDialog.h"
#include "GameComponents/GameObjects/core/Player.h"

class PlayerResultDialog;

class MissionResultDialog : public CentredDialog {
public:
    static constexpr int kResource = 17;
    enum Control : int {
        kContinueButton = 1151,
        kRestartButton = 1152,
        kHeadings = 1153,
        kHeadingPicture = 1154,
        kCaption = 1155,
        kTitle = 1156,
        kMenuButton = 1214,
    };
    enum Kind : int { KindVictory = 0, KindDefeat = 1 };
    static constexpr const wchar_t* kVictoryText = L"Victory!";
    static constexpr const wchar_t* kDefeatText = L"Defeat!";

    // `kind`: KindVictory, KindDefeat; any other leaves the title and buttons as the resource has
    // them.
    MissionResultDialog(int kind, gui::Window* owner);
    ~MissionResultDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // The title and buttons of the kind, the client area collapsed and centred, the controls
    // laid out, then a row for each player of the object manager, in its order.
    void InitDialog() override;
    void BindControls() override;
    void OnOK() override;
    void OnCancel() override;
    void OnContinue(const gui::Message& message);
    void OnMenu(const gui::Message& message);
    void OnRestart(const gui::Message& message);

    // The controls placed for the client area's height, in units of the interface scale: the
    // title at the top, the buttons under the rows, the decorations above the client area.
    void LayoutControls();
    // The player's row under the others; the dialog grows by it and is centred again. A row whose
    // resource is missing is left out.
    void AddPlayerRow(const objects::PlayerPtr& player);

    int GetKind() const { return m_kind; }
    bool GetMenuFlag() const { return m_menu != 0; }
    bool GetRestartFlag() const { return m_restart != 0; }
    const std::vector<std::unique_ptr<PlayerResultDialog>>& GetRows() const { return m_rows; }
    const gui::Label& GetTitle() const { return m_title; }

private:
    // Centred in the renderer's main view at its present size.
    void Centre();

    gui::Label m_title;
    gui::Button m_continue;
    gui::Button m_menuButton;
    gui::Button m_restartButton;
    gui::Picture m_headingPicture;
    gui::Label m_caption;
    int m_kind;
    std::vector<std::unique_ptr<PlayerResultDialog>> m_rows;
    std::uint8_t m_menu = 0;
    std::uint8_t m_restart = 0;
};
