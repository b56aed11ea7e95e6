#pragma once
// What the screen-log settings hand to the renderer: placement, the six channel colours and the
// on/off switch. The renderer implements it; tests record through it.

#include <cstdint>

class ScreenLogRenderer {
public:
    virtual ~ScreenLogRenderer() = default;

    // A negative y counts from the bottom of the screen.
    virtual void SetScreenLogPlacement(int x, int y, float timeToLive) = 0;
    // Channels 0 normal, 1-3 user, 4 warnings, 5 errors; colours are 0xAARRGGBB.
    virtual void SetScreenLogColor(int index, std::uint32_t argb) = 0;
    virtual void EnableScreenLog(bool enable) = 0;
};
