#pragma once
// A textured check box that cycles through a list of looks: a left click moves to the next look,
// a right click to the previous one (notification 4 each); while no look is selected (index -1)
// the default look is shown. Each look has three frames: normal, hovered, disabled. A control
// without looks ignores clicks.

#include <vector>

#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class CheckControl : public Window {
public:
    struct Look {
        UVRect Frames[3] = {};  // normal, hovered, disabled
    };

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // From a CheckControl template the looks and the default look; the index stays.
    void Assign(Window* source) override;
    // The default handling (focus; the context menu for the right button), then the capture.
    void OnLButtonDown(const Message& message) override;
    void OnRButtonDown(const Message& message) override;
    void OnLButtonUp(const Message& message);
    void OnRButtonUp(const Message& message);

    // Negative: none; beyond the looks: ignored. Sends nothing.
    void SetCheck(int index);
    int GetCheck() const { return m_current; }
    // New looks are all zero.
    void SetLookCount(int count);
    int GetLookCount() const { return static_cast<int>(m_looks.size()); }
    // Three frames of a texel strip of the window's texture: index -1 sets the default look, an
    // index beyond the looks is ignored, and so is a texture without an image.
    void SetLookCoords(int index, const Rect& texels);
    const Look& GetLook(int index) const { return index < 0 ? m_default : m_looks[static_cast<std::size_t>(index)]; }

private:
    // The release: the capture goes back; a release on the control moves the index by `step`.
    void Release(int step);

    std::vector<Look> m_looks;
    Look m_default;
    int m_current = -1;
};

}  // namespace gui
