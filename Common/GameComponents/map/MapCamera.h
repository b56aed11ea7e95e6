#pragma once
// The player's camera over the battlefield. For now only its movement requests, which the
// application clears while its window is in the background.

namespace map {

class MapCamera {
public:
    // The camera coasts to a stop.
    void ClearMovementInput();

    bool Moving = false;
    bool Accelerating = false;
};

}  // namespace map
