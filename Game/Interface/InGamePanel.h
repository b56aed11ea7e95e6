#pragma once
// A panel of the game window: a child of it without a frame of its own, built from its dialog
// resource when the window makes its panels, placed by the window's layout and shown or hidden
// by it. The shown flag is the panel's own memory of which of a panel's two forms (open or
// closed) the player left showing, so that a movie can hide both and restore the right one.

#include "GUI/Dialog.h"

class GameWindow;

class InGamePanel : public gui::Dialog {
public:
    // `owner` is the game window when it is one; the panels' handlers that need it do nothing
    // otherwise.
    InGamePanel(int resourceNumber, gui::Window* owner);

    // Always a child, never topmost.
    bool PreCreate(gui::WindowCreateParams& params) override;
    // The top-left corner to the point, the size kept.
    virtual void MoveTo(const gui::Point& point);

    GameWindow* GetGameWindow() const { return m_gameWindow; }

    bool Shown = false;

protected:
    // A game window whose input is not locked: the panels' buttons do nothing otherwise.
    bool Live() const;
    // The reactions of the menu, pause and hide or show buttons of the orders panel's forms, with
    // their click: the game menu (the window's Cancel), the pause as the Pause key toggles it,
    // and the swap of the two forms; the minimap's hide and show buttons swap its forms.
    void OpenGameMenu();
    void PauseGame();
    void SwapOrdersPanels();
    void SwapMinimaps();

private:
    GameWindow* m_gameWindow;
};
