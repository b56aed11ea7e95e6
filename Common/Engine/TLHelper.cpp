/*
 * Passes the renderer's screen parameters to an effect through the index BindParameters stored, so
 * bind before setting, and turns texel rectangles into texture coordinates.
 */
#include "Engine/TLHelper.h"

#include "BaseComponents/math/Vector.h"
#include "Engine/Renderer.h"

namespace render {

void TLHelper::BindParameters(EffectImplPtr effect) {
    TLParameters = effect->GetParameterIndex(L"TLParameters");
}

void TLHelper::SetParameters(EffectImplPtr effect) {
    if (!g_renderer) {
        return;
    }
    const math::vec4 parameters = g_renderer->GetTLParams();
    effect->SetVector(TLParameters, parameters);
}

void TexelRectToUV(float uv[4], float left, float top, float right, float bottom, std::int32_t width,
                   std::int32_t height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Half a texel of the width: 256 texels give 1/512, so left 0 becomes about 0.00195 and right
    // 256 about 1.00195.
    const float halfU = 1.0f / static_cast<float>(2 * width);
    const float halfV = 1.0f / static_cast<float>(2 * height);
    uv[0] = left / w + halfU;
    uv[1] = top / h + halfV;
    uv[2] = right / w + halfU;
    uv[3] = bottom / h + halfV;
}

}  // namespace render
