#pragma once
// The root screen as far as the game window's notifications go: it keeps their codes in the
// order they came. And what the tests of a game window with its panels share: the shipped media
// and interface, and the interface and the clocks let go afterwards.

#include <filesystem>
#include <vector>

#include "GUI/Window.h"

namespace gamewindowtest {

class NotifiedRoot : public gui::Window {
public:
    GUI_DECLARE_MESSAGE_MAP();
    void OnGameWindow(const gui::Message& message) { Codes.push_back(message.Code); }
    std::vector<int> Codes;
};

// The shipped media of a mission with its panels, the missions and the interface folders, the
// game's working folder `work` and the string table.
void MountPanelMedia(const std::filesystem::path& work);
// Once the renderer runs: the batcher, the interface at scale 1 and the shipped resources of the
// 1024 x 768 set.
void LoadPanelInterface();
// After the window went: every window and the batcher let go, the game clock stopped and back at
// epoch 0 off the fixed step.
void ReleaseInterfaceAndClock();

}  // namespace gamewindowtest
