#pragma once
// One draw pass of a patch: up to three of its layers with their codes / 255, the patch's layer
// map (bound as the diffuse map) and its colour map, or the one colour all its texels hold.
// Passes are never merged into one draw.

#include <cstdint>
#include <memory>
#include <optional>

#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"
#include "GameComponents/map/LayerBlendEffect.h"
#include "GameComponents/map/TerrainMap.h"

namespace map {

class TerrainLayer;

class LayerBlendEffectInstance : public render::EffectInstance {
public:
    // Takes LayerBlendEffect::GetShared: no layers, every value 1.0.
    LayerBlendEffectInstance();

    // Slots below the count get their layer's matrix and detail texture, the others no texture;
    // then the two maps, "vLayers" and with a plain tint "vTint".
    void Apply() override;
    bool Equals(int /*level*/, const render::EffectInstance& /*other*/) const override { return false; }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    // Draws with the effect's technique for the layer count and the tint, then applies.
    int CommitPass(int level) override;
    // The technique's choice and what Apply sets.
    bool AddToKey(render::PassKey& key) const override { return AddPassToKey(key, false); }
    // The same pass drawn with its technique's "InSight" twin, which leaves the fog's read out:
    // queued instead of this one for a draw that WarFogHelper::IsInSight finds clear of fog.
    // Made on first use; it lives as long as this instance and reads its values when it draws.
    render::EffectInstance& InSightTwin();

    // The layer is not owned.
    void SetLayer(int slot, const TerrainLayer* layer, float value);
    // Slots from `count` on get the value 1.0.
    void SetLayerCount(int count);
    void SetDiffuseMap(render::TexturePtr texture) { m_diffuseMap = std::move(texture); }
    void SetColorMap(render::TexturePtr texture) { m_colorMap = std::move(texture); }
    // The colour (A8R8G8B8) that every texel of the colour map holds, if one does: the pass then
    // takes it as the map's value at every pixel instead of reading the map.
    void SetPlainTint(std::optional<std::uint32_t> color);
    bool HasPlainTint() const { return m_plainTint; }
    // A solid pass draws its slot 0's layer everywhere, without looking the layer map up.
    void SetSolid(bool solid) { m_solid = solid; }
    bool IsSolid() const { return m_solid; }
    // Cut: the layer map holds a code that no pass draws, so the pass's depth is laid only where
    // its colour is drawn (the "Cut" techniques).
    void SetCut(bool cut) { m_cut = cut; }
    bool IsCut() const { return m_cut; }
    float GetBlendScale() const { return Effect().GetBlendScale(); }
    void SetBlendParams(const TerrainMap::BlendParams& params);

    const TerrainLayer* GetLayer(int slot) const { return m_layers[slot]; }
    int GetLayerCount() const { return m_count; }
    float GetLayerValue(int slot) const { return m_values[slot]; }
    const render::TexturePtr& GetDiffuseMap() const { return m_diffuseMap; }
    const render::TexturePtr& GetColorMap() const { return m_colorMap; }

private:
    class InSight;

    LayerBlendEffect& Effect() const { return static_cast<LayerBlendEffect&>(*m_effect); }
    int Commit(bool inSight);
    bool AddPassToKey(render::PassKey& key, bool inSight) const;

    const TerrainLayer* m_layers[3] = {nullptr, nullptr, nullptr};
    std::int32_t m_count = 0;
    float m_values[3] = {1.0f, 1.0f, 1.0f};
    render::TexturePtr m_diffuseMap;
    render::TexturePtr m_colorMap;
    bool m_plainTint = false;
    bool m_solid = false;
    bool m_cut = false;
    math::vec4 m_tint;
    std::unique_ptr<render::EffectInstance> m_inSightTwin;
};

}  // namespace map
