#pragma once
// The root screen as far as the game window's notifications go: it keeps their codes in the
// order they came.

#include <vector>

#include "GUI/Window.h"

namespace gamewindowtest {

class NotifiedRoot : public gui::Window {
public:
    GUI_DECLARE_MESSAGE_MAP();
    void OnGameWindow(const gui::Message& message) { Codes.push_back(message.Code); }
    std::vector<int> Codes;
};

}  // namespace gamewindowtest
