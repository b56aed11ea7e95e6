#pragma once
// The effect that renders terrain depth into the sun's shadow map ("Effects/terrain", technique
// "TechShadowGen"). One per renderer, filed as "TerrainShadowGenEffect"; it draws last of the
// ground effects (rank 30).

#include <cstdint>
#include <string>

#include "Engine/RegistryEffect.h"

namespace map {

class TerrainShadowGenEffect : public render::RegistryEffect {
public:
    static constexpr const wchar_t* kName = L"TerrainShadowGenEffect";
    static constexpr const wchar_t* kFile = L"Effects/terrain";

    static common::counted_ptr<TerrainShadowGenEffect> GetShared();

    explicit TerrainShadowGenEffect(render::EffectImplPtr impl);

    // The light's view-projection; the shadow map is the target, so it is bound nowhere.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return 30; }
    std::wstring GetName() const override { return kName; }

private:
    std::int32_t m_technique;
    std::int32_t m_lightViewProj;
    std::int32_t m_shadowMap;
};

}  // namespace map
