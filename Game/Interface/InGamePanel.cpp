/*
 * Gives the game window's panels their common creation flags, placement and button reactions; each
 * reaction asks Live() first and then hands the work to the owner window.
 */
#include "Game/Interface/InGamePanel.h"

#include "Engine/sound/SoundManager.h"
#include "Game/Interface/GameWindow.h"

InGamePanel::InGamePanel(int resourceNumber, gui::Window* owner)
    : gui::Dialog(resourceNumber, owner), m_gameWindow(dynamic_cast<GameWindow*>(owner)) {}

// The flags are settled before the dialog's own PreCreate sees them; a derived panel adds its
// flags and then calls this.
bool InGamePanel::PreCreate(gui::WindowCreateParams& params) {
    params.Flags = (params.Flags | gui::WindowChild) & ~static_cast<std::uint32_t>(gui::WindowTopMost);
    return gui::Dialog::PreCreate(params);
}

void InGamePanel::MoveTo(const gui::Point& point) { Move(0, point.X, point.Y, 0); }

// The null test comes first, so with an owner that is not a GameWindow the handlers do nothing
// instead of calling through null.
bool InGamePanel::Live() const { return m_gameWindow != nullptr && !m_gameWindow->IsInputLocked(); }

void InGamePanel::OpenGameMenu() {
    if (Live()) {
        sound::SoundManager::Instance().PlaySound(L"Button_Click3");
        m_gameWindow->Cancel();
    }
}

void InGamePanel::PauseGame() {
    if (Live()) {
        sound::SoundManager::Instance().PlaySound(L"Button_Click3");
        m_gameWindow->TogglePauseForAll();
    }
}

void InGamePanel::SwapOrdersPanels() {
    if (Live()) {
        m_gameWindow->ToggleOrdersPanel();
    }
}

void InGamePanel::SwapMinimaps() {
    if (Live()) {
        m_gameWindow->ToggleMinimap();
    }
}
