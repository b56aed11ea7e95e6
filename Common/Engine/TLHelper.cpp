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

void TexelRectToUV(float uv[4], std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, std::int32_t width, std::int32_t height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float halfU = 1.0f / static_cast<float>(2 * width);
    const float halfV = 1.0f / static_cast<float>(2 * height);
    uv[0] = static_cast<float>(left) / w + halfU;
    uv[1] = static_cast<float>(top) / h + halfV;
    uv[2] = static_cast<float>(right) / w + halfU;
    uv[3] = static_cast<float>(bottom) / h + halfV;
}

}  // namespace render
