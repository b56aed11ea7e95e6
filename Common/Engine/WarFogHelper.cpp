#include "Engine/WarFogHelper.h"

#include "Engine/Renderer.h"

namespace render {

void WarFogHelper::BindParameters(const EffectImplPtr& effect) {
    InvMapSize = effect->GetParameterIndex(L"InvMapSize");
    WarFogTexture = effect->GetParameterIndex(L"WarFogTexture");
}

void WarFogHelper::SetParameters(const EffectImplPtr& effect) const {
    const WarFogSource* source = g_renderer ? g_renderer->GetWarFogSource() : nullptr;
    effect->SetFloat(InvMapSize, 1.0f / (source ? source->GetMapSize() : kDefaultMapSize));
    effect->SetTexture(WarFogTexture, source ? source->GetWarFogTexture() : TexturePtr());
}

void WarFogHelper::ClearTexture(const EffectImplPtr& effect) const {
    effect->SetTexture(WarFogTexture, TexturePtr());
}

}  // namespace render
