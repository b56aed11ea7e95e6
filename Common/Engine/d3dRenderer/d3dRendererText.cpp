// Text drawing and the cursor set of the Direct3D renderer.

#include "Engine/RegisteredEffect.h"
#include "Engine/d3dRenderer/d3dCursorSet.h"
#include "Engine/d3dRenderer/d3dFontEffect.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dRenderer/d3dTextDrawImpl.h"

namespace render::d3dRender {

TextDrawImpl* d3dRenderer::GetTextDraw() { return m_textDraw.get(); }

common::counted_ptr<d3dFontEffect> d3dRenderer::GetFontEffect() { return GetRegisteredEffect<d3dFontEffect>(*this); }

// Can be called again: each part is made only if it is missing.
void d3dRenderer::CreateTextDraw() {
    if (!m_textDraw)
        m_textDraw = MakePart<d3dTextDrawImpl>(*this);
    if (!m_cursorSet)
        m_cursorSet = MakePart<d3dCursorSet>(*this);
}

// Gives up the device resources but keeps both objects, so RestoreTextAndCursors can refill the
// same ones after the reset. Either part may still be null if CreateTextDraw has not run.
void d3dRenderer::LoseTextAndCursors() {
    if (m_textDraw)
        m_textDraw->ReleaseBuffer();
    if (m_cursorSet)
        m_cursorSet->OnDeviceLost();
}

void d3dRenderer::RestoreTextAndCursors() {
    if (m_textDraw)
        m_textDraw->CreateBuffer();
    if (m_cursorSet)
        m_cursorSet->OnDeviceReset();
}

}  // namespace render::d3dRender
