#pragma once
// One frame of the application, run by the interface's modal loops so that the game goes on
// behind a modal dialog.

namespace gui {

class FrameUpdateFunctor {
public:
    virtual ~FrameUpdateFunctor() = default;
    virtual void operator()() = 0;
};

}  // namespace gui
