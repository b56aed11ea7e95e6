#pragma once
// The window's textured background and nothing else; presses are consumed without effect.

#include "GUI/Window.h"

namespace gui {

class Picture : public Window {
public:
    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // The texture coordinates from a texel rectangle; the client insets stay.
    void SetCoords(const Rect& texels) { SetTexCoords(texels); }
};

}  // namespace gui
