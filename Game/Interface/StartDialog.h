#pragma once
// The root screen: the one top-level screen of the game, built from interface resource 1 and
// shown by the application for the whole run. Its menu pages and the mission's window come
// later; for now it shows the resource's controls, and its button 1002 leaves the program.

#include <string>

#include "GUI/Dialog.h"

class StartDialog : public gui::Dialog {
public:
    static constexpr int kResource = 1;
    static constexpr int kExitButton = 1002;

    // Without owner.
    StartDialog();

    GUI_DECLARE_MESSAGE_MAP();

    // Only when no profile was loaded at start-up: the profile choice.
    void ChooseProfile();
    // After the window size or the fullscreen mode changed: centred in the client area.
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

    // Logs "Mission terminated" and asks the application to quit.
    virtual void OnExit(const gui::Message& message);

    // Offered by the join screen; from the configuration.
    std::wstring HostAddress;

private:
    bool m_actionPlayback = false;
    bool m_edgeScrolling = false;
};
