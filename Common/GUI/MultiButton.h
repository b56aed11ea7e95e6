#pragma once
// A button that cycles through a list of states, each with a value and an image of its own: a
// click moves to the next state, posts a broadcast whose code is the new state's value, and
// sends notification 0. Only the current state's image is drawn, at the top-left of the client
// area; a button without states draws nothing.

#include <utility>
#include <vector>

#include "Engine/Texture.h"
#include "GUI/ButtonBase.h"

namespace gui {

class MultiButton : public ButtonBase {
public:
    // A five-frame picture (normal, hover, pressed, pressed and hovered, disabled) cut from a
    // texel strip of its texture. Scroll lists and list boxes keep their images in it too.
    struct Image {
        float Width = 0.0f;  // of one frame
        float Height = 0.0f;
        render::TexturePtr Texture;
        UVRect Frames[5] = {};

        // The frame size from the strip; the frames are kept when the texture has no image.
        void SetImage(render::TexturePtr texture, const Rect& texels);
    };

    void Draw(float step) override;
    // From a MultiButton template the states and images; the current state stays (the first
    // when there is no such state).
    void Assign(Window* source) override;
    void OnClick() override;

    // Returns the new state's index.
    int AddState(int value, const Image& image);
    int GetStateCount() const { return static_cast<int>(m_states.size()); }
    int GetCurrentIndex() const { return m_current; }
    // An index outside the states is ignored.
    void SetCurrentIndex(int index);
    // The current state's value; 0 without states.
    int GetCurrentValue() const;
    const std::vector<Image>& GetImages() const { return m_images; }

private:
    struct StateEntry {
        int Value;
        int ImageIndex;
    };

    std::vector<Image> m_images;
    std::vector<StateEntry> m_states;
    int m_current = 0;
};

}  // namespace gui
