#pragma once
// The root screen: the menus outside a mission and the owner of the mission's window. For now
// it shows no menu and never starts a mission; the application's calls reach it in their order.

#include <string>

#include "GUI/Dialog.h"

class StartDialog : public gui::Dialog {
public:
    // Built from interface resource 1, without owner.
    StartDialog();

    // Only when no profile was loaded at start-up: the profile choice.
    void ChooseProfile();
    // After the window size or the fullscreen mode changed.
    void OnResize();
    // Every frame: the mission window updates the mission's presentation.
    void UpdateGame();
    // Every frame: advances a loaded mission unless the game clock is paused.
    void StepGame();
    // Before a frame is drawn: the mission window prepares the map's draw lists.
    void RenderShadows();
    // At mission start in the action-playback modes: the mission window is driven by recorded
    // input.
    void SetActionPlayback();
    // The mouse entered (true) or left (false) the main window.
    void SetEdgeScrolling(bool enabled);

    // Offered by the join screen; from the configuration.
    std::wstring HostAddress;

private:
    bool m_actionPlayback = false;
    bool m_edgeScrolling = false;
};
