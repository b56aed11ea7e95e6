// Text drawing and the cursor set of the Direct3D renderer.

#include "Engine/d3dRenderer/d3dCursorSet.h"
#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

TextDrawImpl* d3dRenderer::GetTextDraw() { return nullptr; }

void d3dRenderer::CreateTextDraw() {
    if (!m_cursorSet)
        m_cursorSet = MakePart<d3dCursorSet>(*this);
}

void d3dRenderer::LoseTextAndCursors() {
    if (m_cursorSet)
        m_cursorSet->OnDeviceLost();
}

void d3dRenderer::RestoreTextAndCursors() {
    if (m_cursorSet)
        m_cursorSet->OnDeviceReset();
}

}  // namespace render::d3dRender
