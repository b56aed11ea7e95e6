#pragma once
// The effect of ground decals ("Effects/decals"): "TechDrawSimple" for decals with a plain
// texture, "TechDrawBump" for decals that also have a normal map, which only normal and high
// graphics detail draw. One per renderer, filed as "DecalEffect"; decals draw after the
// terrain, on the pixels it took from the models (see GroundEffect).

#include <cstdint>
#include <string>

#include "Engine/Texture.h"
#include "GameComponents/map/GroundEffect.h"

namespace map {

class DecalEffect : public GroundEffect {
public:
    static constexpr const wchar_t* kName = L"DecalEffect";
    static constexpr const wchar_t* kFile = L"Effects/decals";

    static common::counted_ptr<DecalEffect> GetShared();

    explicit DecalEffect(render::EffectImplPtr impl);

    // The class technique, or the simple one at low detail; "vEyePos" only for the bump one.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return kDecalRank; }
    // The technique Begin would take, with the eye for the bump one.
    bool AddToKey(render::PassKey& key) const override;
    std::wstring GetName() const override { return kName; }

    void SetBaseTexture(render::TexturePtr texture);
    // Only while the bump technique is the current one.
    void SetBumpTexture(render::TexturePtr texture);

protected:
    // Whether the class technique is the bump one (else the simple one).
    bool m_bumpClass = false;

private:
    // Whether Begin takes the bump technique: the class's, unless the detail is low.
    bool DrawsBump() const;

    std::int32_t m_simpleTechnique;
    std::int32_t m_bumpTechnique;
    bool m_bumpCurrent = false;
    std::int32_t m_baseTexture;
    std::int32_t m_bumpTexture;
    std::int32_t m_eyePos;
};

// The same effect drawing with its bump technique; filed as "BumpDecalEffect".
class BumpDecalEffect : public DecalEffect {
public:
    static constexpr const wchar_t* kName = L"BumpDecalEffect";
    static constexpr const wchar_t* kFile = L"Effects/decals";

    static common::counted_ptr<BumpDecalEffect> GetShared();

    explicit BumpDecalEffect(render::EffectImplPtr impl);

    std::wstring GetName() const override { return kName; }
};

}  // namespace map
