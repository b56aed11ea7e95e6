#pragma once
// The batcher that draws the interface's quads. For now it holds no device resources.

namespace gui {

class QuadBatcher {
public:
    // After the renderer exists: the effect instances and vertex buffers.
    void Init();
    // Before the renderer is deleted.
    void Release();
    bool IsInitialized() const { return m_initialized; }

private:
    bool m_initialized = false;
};

}  // namespace gui
