/*
 * Fills the rectangle that GetFilledBar works out with one flat colour; the texture coordinates
 * returned beside it play no part.
 */
#include "GUI/ColorProgressBar.h"

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

void ColorProgressBar::Draw(float step) {
    Rect filled;
    UVRect uv;
    GetFilledBar(filled, uv);
    WindowManager::Instance().GetQuadBatcher().AddRect(filled, GetDepth(step), ToColorWord(m_color));
}

}  // namespace gui
