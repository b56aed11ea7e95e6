#pragma once
// The effect that draws the terrain ("Effects/terrain", technique "TechLayerBlend"): each pass
// blends up to three layers of a patch, choosing them by the patch's layer map, tinting them
// with its colour map and roughening their borders with the map's noise texture. One per
// renderer, filed as "LayerBlendEffect"; it draws after the spline meshes (see GroundEffect).

#include <cstdint>
#include <string>

#include "GameComponents/map/GroundEffect.h"
#include "GameComponents/map/TerrainMap.h"

namespace map {

class LayerBlendEffect : public GroundEffect {
public:
    static constexpr const wchar_t* kName = L"LayerBlendEffect";
    static constexpr const wchar_t* kFile = L"Effects/terrain";

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<LayerBlendEffect> GetShared();

    explicit LayerBlendEffect(render::EffectImplPtr impl);

    // Begin draws with "TechLayerBlend", which reads all three layers' textures.
    int Begin() override;
    void BeginPass(int pass) override;
    std::int32_t GetOrderKey() const override { return kTerrainRank; }
    // What Begin sets; the technique of each draw is its instance's.
    bool AddToKey(render::PassKey& key) const override;
    std::wstring GetName() const override { return kName; }

    // The map's noise texture and blend scale, sent by every Begin.
    void SetBlendParams(const TerrainMap::BlendParams& params);

    // The parameter indices the passes set.
    struct PassParameters {
        std::int32_t LayerMatrices[3] = {-1, -1, -1};
        std::int32_t LayerTextures[3] = {-1, -1, -1};
        std::int32_t DiffuseMap = -1;
        std::int32_t ColorMap = -1;
        std::int32_t Layers = -1;
        std::int32_t Tint = -1;
    };
    const PassParameters& GetPassParameters() const { return m_pass; }

    // Within a pass: the next draws are of a pass of `count` layers, so that a count of one or
    // two draws with the technique that reads only those layers ("TechLayerBlend1",
    // "TechLayerBlend2"; the same picture), and with a plain tint (a colour map of one colour,
    // set as "vTint") with the technique's "PlainTint" twin, which does not read the map.
    // Changing the technique ends the effect's pass and begins the same pass (the depth or the
    // colour one) of the other, the values set so far kept. Outside a pass it does nothing.
    // `solid` draws slot 0's layer without the layer map ("TechLayerSolid",
    // "TechLayerSolidPlainTint"), whatever the count. `cut` takes the
    // blended techniques' "Cut" twins, whose depth pass discards what the colour pass does (for
    // a layer map holding a code that no pass draws); a solid pass has none. `inSight` takes the
    // chosen technique's "InSight" twin, which leaves the fog's read out (for draws that
    // WarFogHelper::IsInSight finds clear of fog).
    void UseTechnique(int count, bool plainTint, bool solid = false, bool cut = false, bool inSight = false);
    // The blend scale the passes move the layer-map lookup by (vParams.w).
    float GetBlendScale() const { return m_blendScale; }

private:
    std::int32_t m_technique;
    // The technique of each layer count (0 and 3: m_technique's), reading the colour map or with a
    // plain tint, laying the whole triangle's depth or cut, each with the fog read or without
    // (the first index). Every technique of the terrain has the depth pass 0 and the colour pass 1,
    // so a switch within a pass begins the same pass of the other.
    std::int32_t m_techniqueOf[2][2][2][4] = {};
    std::int32_t m_solidTechnique[2][2] = {{-1, -1}, {-1, -1}};
    std::int32_t m_params = -1;
    std::int32_t m_blendMap = -1;
    render::TexturePtr m_blendTexture;
    // vParams x and y: nothing sets them.
    float m_paramX = 0.0f;
    float m_paramY = 0.0f;
    float m_shadowBias = 0.0f;
    float m_blendScale = 0.0f;
    PassParameters m_pass;
};

}  // namespace map
