// Text drawing and the cursor set of the Direct3D renderer.

#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

TextDrawImpl* d3dRenderer::GetTextDraw() { return nullptr; }

void d3dRenderer::CreateTextDraw() {}

void d3dRenderer::LoseTextAndCursors() {}

void d3dRenderer::RestoreTextAndCursors() {}

}  // namespace render::d3dRender
