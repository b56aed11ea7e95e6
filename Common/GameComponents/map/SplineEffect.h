#pragma once
// The effect of the spline meshes that lie on the relief (roads, rails, riverbeds;
// "Effects/splines"): textured ground under the sun, its shadow and the war fog. One per
// renderer, filed as "SplineEffect"; spline meshes draw first of the ground (see GroundEffect).

#include <cstdint>
#include <string>

#include "Engine/Texture.h"
#include "GameComponents/map/GroundEffect.h"

namespace map {

class SplineEffect : public GroundEffect {
public:
    static constexpr const wchar_t* kName = L"SplineEffect";
    static constexpr const wchar_t* kFile = L"Effects/splines";

    static common::counted_ptr<SplineEffect> GetShared();

    explicit SplineEffect(render::EffectImplPtr impl);

    // The file's first technique.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return kSplineRank; }
    bool AddToKey(render::PassKey& key) const override { return AddViewAndSunToKey(key); }
    std::wstring GetName() const override { return kName; }

    // The war fog and the meshes' texture, for each draw.
    void SetDrawParameters(render::TexturePtr baseTexture);

private:
    std::int32_t m_baseTexture = -1;
};

}  // namespace map
