#pragma once
// The owner of the interface's global state. For now the parts the application drives: the
// interface clock and its timers, the frame callback of modal loops, the quit and debug flags,
// the quad batcher, and the frame's input (left to the game: no window consumes any yet).

#include <list>

#include "BaseComponents/Timer.h"
#include "GUI/FrameUpdateFunctor.h"
#include "GUI/QuadBatcher.h"
#include "BaseComponents/input/GameAction.h"

namespace gui {

class WindowManager {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static WindowManager& Instance();

    WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Offers the frame's input to the windows; removes what they consume.
    void ProcessInput(std::list<input::GameAction>& actions);
    // Queues the visible windows for drawing.
    void Render();
    // Shut-down: destroys every top-level window.
    void DestroyAll();
    // Frame capture: the interface clock advances by exactly `seconds` (once it is in fixed-step
    // mode), then the timers fire.
    void AdvanceTimers(float seconds);

    common::Timer& GetTimer() { return m_timer; }
    QuadBatcher& GetQuadBatcher() { return m_quadBatcher; }

    // Set by the application once its first screen exists; modal loops run it.
    void SetFrameCallback(FrameUpdateFunctor* callback) { m_frameCallback = callback; }
    FrameUpdateFunctor* GetFrameCallback() const { return m_frameCallback; }

    // Set when the main window is destroyed: running modal loops end.
    bool Quit = false;
    // Interface debugging aids on.
    bool Debug = false;

private:
    FrameUpdateFunctor* m_frameCallback = nullptr;
    QuadBatcher m_quadBatcher;
    common::Timer m_timer;
};

// Fires the interface timers that are due (first step of every frame).
void UpdateTimers();

}  // namespace gui
