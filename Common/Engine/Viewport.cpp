/*
 * Fills a viewport's derived fields from its size, which must be nonzero because it is a divisor;
 * width 4 gives InvWidth 0.25 and EdgeU 0.75.
 */
#include "Engine/Viewport.h"

namespace render {

Viewport Viewport::Full(std::uint32_t width, std::uint32_t height) {
    Viewport v;
    v.Width = width;
    v.Height = height;
    v.UpdateParameters();
    return v;
}

void Viewport::UpdateParameters() {
    const float w = static_cast<float>(Width);
    const float h = static_cast<float>(Height);
    InvWidth = 1.0f / w;
    InvHeight = 1.0f / h;
    EdgeU = (w - 1.0f) / w;
    EdgeV = (h - 1.0f) / h;
}

}  // namespace render
