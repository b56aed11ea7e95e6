#pragma once
// The effect of ordinary model subsets ("Effects/mskin"): each frame's vertices follow the bone
// that carries it, hidden frames drop out and damaged ones show the damage texture. One per
// renderer, filed in its registry as "MSkin"; another, "MSkinOpaque", draws the subsets whose
// base texture the alpha test never cuts without the test: their shadow map without reading the
// texture, their pixels with the depth test and write before the shader. "MSkinWhiteDamage" and
// "MSkinOpaqueWhiteDamage" draw as those two the subsets whose damage texture is white
// everywhere, without reading it.

#include <cstdint>
#include <string>

#include "GameComponents/models/SkinEffect.h"

namespace models {

class SkinMeshEffect : public SkinEffect {
public:
    static constexpr const wchar_t* kName = L"MSkin";
    static constexpr const wchar_t* kFile = L"Effects/mskin";

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<SkinMeshEffect> GetEffect();

    explicit SkinMeshEffect(render::EffectImplPtr impl);

    std::int32_t GetOrderKey() const override { return 200; }
    std::int32_t GetInstancedSortKey() const override { return 205; }
    std::wstring GetName() const override { return kName; }

    std::int32_t GetDamageTextureParameter() const { return m_damageTexture; }

protected:
    SkinMeshEffect(render::EffectImplPtr impl, Techniques techniques);

    // Outside the shadow pass "vEyePos" = (eye, s).
    int GetViewParameters(const math::BaseCamera& view, bool shadowPass, float s, float t,
                          ViewParameter (&parameters)[kMaxViewParameters]) const override;
    void UnbindShadowMapForShadowPass() override;

private:
    std::int32_t m_eyePos;
    std::int32_t m_damageTexture;
};

// The same effect with the techniques that leave the alpha test out.
class SkinMeshOpaqueEffect : public SkinMeshEffect {
public:
    static constexpr const wchar_t* kName = L"MSkinOpaque";
    static constexpr const wchar_t* kFile = L"Effects/mskin";

    static common::counted_ptr<SkinMeshOpaqueEffect> GetEffect();

    explicit SkinMeshOpaqueEffect(render::EffectImplPtr impl);

    std::wstring GetName() const override { return kName; }
};

// The two effects above for subsets whose damage texture is white everywhere.
class SkinMeshWhiteDamageEffect : public SkinMeshEffect {
public:
    static constexpr const wchar_t* kName = L"MSkinWhiteDamage";
    static constexpr const wchar_t* kFile = L"Effects/mskin";

    static common::counted_ptr<SkinMeshWhiteDamageEffect> GetEffect();

    explicit SkinMeshWhiteDamageEffect(render::EffectImplPtr impl);

    std::wstring GetName() const override { return kName; }
};

class SkinMeshOpaqueWhiteDamageEffect : public SkinMeshEffect {
public:
    static constexpr const wchar_t* kName = L"MSkinOpaqueWhiteDamage";
    static constexpr const wchar_t* kFile = L"Effects/mskin";

    static common::counted_ptr<SkinMeshOpaqueWhiteDamageEffect> GetEffect();

    explicit SkinMeshOpaqueWhiteDamageEffect(render::EffectImplPtr impl);

    std::wstring GetName() const override { return kName; }
};

}  // namespace models
