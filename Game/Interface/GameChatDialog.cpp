/*
 * Runs a one-line input popup whose text goes to the game window's console. Activate shows it and
 * puts the focus in the edit box; PreTranslateMessage then sees key messages first, takes Enter
 * for itself and leaves the rest to the base dialog. The text is copied, the popup put away and
 * the game window activated before the console runs the line.
 */
#include "Game/Interface/GameChatDialog.h"

#include "BaseComponents/Trace.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"

GUI_BEGIN_MESSAGE_MAP(GameChatDialog, InGamePanel)
    GUI_ON_MESSAGE(GameChatDialog, gui::MsgNotify, 7, GameChatDialog::kInput, OnInputEnter),
GUI_END_MESSAGE_MAP()

GameChatDialog::GameChatDialog(gui::Window* owner) : InGamePanel(kResource, owner) {}

GameChatDialog::~GameChatDialog() = default;

bool GameChatDialog::PreCreate(gui::WindowCreateParams& params) {
    const bool created = gui::Dialog::PreCreate(params);
    // Changed after the base call, so the base cannot put the child flag back.
    params.Flags = (params.Flags & ~static_cast<std::uint32_t>(gui::WindowChild)) | gui::WindowPopup |
                   gui::WindowTopMost;
    return created;
}

void GameChatDialog::BindControls() { ReplaceControl(kInput, &m_input); }

void GameChatDialog::InitDialog() {
    gui::Dialog::InitDialog();
    m_input.SetMaxLength(kMaxLength);
}

void GameChatDialog::Activate() {
    debug::trace(L"Activate chat %d\n") % (IsVisible() ? 1 : 0);
    Show(true);
    m_input.SetFocus();
}

bool GameChatDialog::PreTranslateMessage(const gui::Message& message) {
    if (message.Type != gui::MsgKeyDown) {
        return gui::Dialog::PreTranslateMessage(message);
    }
    const auto* key = message.Get<gui::DefKeyData>();
    if (key == nullptr || key->Key != kEnterKey) {
        return gui::Dialog::PreTranslateMessage(message);
    }
    // Taken before the window of the line is gone: the console may end the mission.
    const std::wstring text = m_input.GetText();
    m_input.SetText(std::wstring());
    KillKeyboardFocus();
    Show(false);
    GameWindow* window = GetGameWindow();
    if (window != nullptr) {
        gui::WindowManager::Instance().Activate(window, false);
        if (!text.empty()) {
            window->ExecuteConsoleLine(text);
        }
    }
    // True even for an empty line or without a game window: Enter is used up here either way.
    return true;
}
