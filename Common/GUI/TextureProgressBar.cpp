/*
 * Draws the background first, so that the filled part lies over it.
 */
#include "GUI/TextureProgressBar.h"

namespace gui {

void TextureProgressBar::Draw(float step) {
    DrawBackground(step);
    Rect filled;
    UVRect uv;
    GetFilledBar(filled, uv);
    DrawTexture(filled, GetDepth(step), uv);
}

}  // namespace gui
