#pragma once
// The drawing resources that mark selected objects. For now it holds none: the effect is made
// once a renderer exists and released before the renderer goes.

namespace managers {

class SelectionManager {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static SelectionManager& Instance();

    void CreateEffect();
    void Release();
};

}  // namespace managers
