#pragma once
// A hook that the window manager calls with the mouse position after every mouse-move or wheel
// message has been routed. The in-game window installs itself for its edge scrolling.

namespace gui {

class SpecialMouseMoveHandler {
public:
    virtual void OnSpecialMouseMove(float x, float y) = 0;

protected:
    ~SpecialMouseMoveHandler() = default;
};

}  // namespace gui
