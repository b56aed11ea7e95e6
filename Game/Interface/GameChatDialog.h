#pragma once
// The chat line of a running mission (interface resource 21): one edit box in a popup that floats
// above the game window. The game window opens it for typing; Enter hands the typed line to the
// window's console and hides the line again. Escape does not close it.

#include <string>

#include "GUI/EditBox.h"
#include "Game/Interface/InGamePanel.h"

class GameChatDialog : public InGamePanel {
public:
    static constexpr int kResource = 21;
    static constexpr int kInput = 1190;
    static constexpr int kMaxLength = 64;
    static constexpr int kEnterKey = 28;

    // `owner` is the game window whose console gets the lines.
    explicit GameChatDialog(gui::Window* owner);
    ~GameChatDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // A popup above the game window, not a child of it.
    bool PreCreate(gui::WindowCreateParams& params) override;
    void OnShow(bool /*show*/) override {}
    // Enter: the line to the console (when it holds text), emptied, hidden, the game window
    // active again.
    bool PreTranslateMessage(const gui::Message& message) override;
    // Neither Escape nor Enter ends the line as they would end a dialog.
    void OnKeyDown(const gui::Message& /*message*/) override {}
    void InitDialog() override;
    void BindControls() override;
    void OnInputEnter(const gui::Message& /*message*/) {}

    // Shown, with the keyboard focus in the edit box.
    void Activate();

    gui::EditBox& GetInput() { return m_input; }

private:
    gui::EditBox m_input;
};
