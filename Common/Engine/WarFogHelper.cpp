/*
 * Feeds effects the fog-of-war texture and map scale, asking the global renderer for its source
 * afresh on each use. BindParameters must run before the parameters are set or cleared, because
 * those calls use the indices it stores. With no renderer or source, the default map size and a
 * null texture stand in.
 */
#include "Engine/WarFogHelper.h"

#include "Engine/EffectException.h"
#include "Engine/PassKey.h"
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

bool WarFogHelper::AddToKey(PassKey& key) {
    const WarFogSource* source = g_renderer ? g_renderer->GetWarFogSource() : nullptr;
    // Without a source the values set are fixed defaults, so its absence alone describes them.
    key.Add(source != nullptr);
    if (source == nullptr) {
        return true;
    }
    return source->AddToKey(key);
}

bool WarFogHelper::IsInSight(float x0, float z0, float x1, float z1) {
    const WarFogSource* source = g_renderer ? g_renderer->GetWarFogSource() : nullptr;
    return !source || !source->GetWarFogTexture() || source->IsSeenThroughout(x0, z0, x1, z1);
}

int WarFogHelper::FindInSightTwin(const EffectImplPtr& effect, const std::wstring& technique) {
    // A lookup that throws EffectException just means there is no twin; other exception types pass
    // through to the caller.
    try {
        return effect->GetTechniqueIndex(technique + L"InSight");
    } catch (const EffectException&) {
        return -1;
    }
}

void WarFogHelper::ClearTexture(const EffectImplPtr& effect) const {
    effect->SetTexture(WarFogTexture, TexturePtr());
}

}  // namespace render
