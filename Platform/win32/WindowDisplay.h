#pragma once
// Whether the windows of this process can be seen: SDL falls back to a video driver that draws
// nowhere (offscreen, dummy) when the display it was given cannot be opened, and a program
// that goes on there runs unseen.

#include <string>

namespace win32 {

struct WindowDisplay {
    bool visible = false;
    std::wstring name;    // DISPLAY, else WAYLAND_DISPLAY; empty when neither is set
    std::wstring reason;  // when not visible: why, in SDL's words where it has any
};

// Starts the video subsystem when it has not started. Once only: finding the reason restarts
// SDL's video on each display driver the environment names.
WindowDisplay CheckWindowDisplay();

}  // namespace win32
