#pragma once
// An interface window. For now only its life: a window is destroyed once, before it is deleted.

namespace gui {

class Window {
public:
    Window() = default;
    virtual ~Window() = default;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the window off the screen for good.
    virtual void Destroy();
    bool IsDestroyed() const { return m_destroyed; }

private:
    bool m_destroyed = false;
};

}  // namespace gui
