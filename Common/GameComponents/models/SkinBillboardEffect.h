#pragma once
// The effect of billboard subsets ("Effects/bbskin"): their vertices are turned to the camera
// (to the sun in the shadow pass) along the billboard axes. One per renderer, filed in its
// registry as "BBSkin".

#include <cstdint>
#include <string>

#include "GameComponents/models/SkinEffect.h"

namespace models {

class SkinBillboardEffect : public SkinEffect {
public:
    static constexpr const wchar_t* kName = L"BBSkin";
    static constexpr const wchar_t* kFile = L"Effects/bbskin";

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<SkinBillboardEffect> GetEffect();

    explicit SkinBillboardEffect(render::EffectImplPtr impl);

    std::int32_t GetOrderKey() const override { return 210; }
    std::int32_t GetInstancedSortKey() const override { return 215; }
    std::wstring GetName() const override { return kName; }

protected:
    // "vBillBrdUp" = (up, s), "vBillBrdRight" = (right, t).
    int GetViewParameters(const math::BaseCamera& view, bool shadowPass, float s, float t,
                          ViewParameter (&parameters)[kMaxViewParameters]) const override;
    void UnbindShadowMapForShadowPass() override;

private:
    std::int32_t m_up;
    std::int32_t m_right;
};

}  // namespace models
