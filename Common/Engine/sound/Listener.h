#pragma once
// The ear: its position and orientation in world units.

namespace sound {

class Listener {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static Listener& Instance();

    float Position[3] = {0, 0, 0};
    float Forward[3] = {0, 0, 0};
    float Up[3] = {0, 0, 0};
};

}  // namespace sound
