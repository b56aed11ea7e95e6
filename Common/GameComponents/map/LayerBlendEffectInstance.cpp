/*
 * Sends one terrain pass to the blend effect: Commit picks the technique, then Apply uploads the
 * pass's matrices, textures and values. The fog-free twin takes the same path with inSight set and
 * keeps no values of its own. AddPassToKey mirrors what Commit chooses and Apply sets, so a new
 * value that affects the draw belongs in both.
 */
#include "GameComponents/map/LayerBlendEffectInstance.h"

#include "BaseComponents/math/Vector.h"
#include "Engine/PassKey.h"
#include "GameComponents/map/TerrainLayer.h"

namespace map {

// The twin of a pass that draws without the fog read: the pass's values, its own technique.
class LayerBlendEffectInstance::InSight final : public render::EffectInstance {
public:
    explicit InSight(LayerBlendEffectInstance& pass) : EffectInstance(pass.m_effect), m_pass(pass) {}

    void Apply() override { m_pass.Apply(); }
    bool Equals(int /*level*/, const render::EffectInstance& /*other*/) const override { return false; }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int /*level*/) override { return m_pass.Commit(true); }
    bool AddToKey(render::PassKey& key) const override { return m_pass.AddPassToKey(key, true); }

private:
    LayerBlendEffectInstance& m_pass;
};

LayerBlendEffectInstance::LayerBlendEffectInstance() : EffectInstance(LayerBlendEffect::GetShared()) {}

void LayerBlendEffectInstance::Apply() {
    const render::EffectImplPtr& impl = m_effect->GetImpl();
    const LayerBlendEffect::PassParameters& p = Effect().GetPassParameters();
    for (int i = 0; i < 3; ++i) {
        if (i < m_count && m_layers[i]) {
            impl->SetMatrix(p.LayerMatrices[i], m_layers[i]->GetMatrix());
            impl->SetTexture(p.LayerTextures[i], m_layers[i]->DetailTexture);
        } else {
            // Unbinds the slot, since the effect may still hold the texture that another pass
            // bound there.
            impl->SetTexture(p.LayerTextures[i], render::TexturePtr());
        }
    }
    impl->SetTexture(p.DiffuseMap, m_diffuseMap);
    impl->SetTexture(p.ColorMap, m_colorMap);
    impl->SetVector3(p.Layers, math::vec3(m_values[0], m_values[1], m_values[2]));
    if (m_plainTint) {
        impl->SetVector(p.Tint, m_tint);
    }
}

int LayerBlendEffectInstance::CommitPass(int /*level*/) {
    return Commit(false);
}

int LayerBlendEffectInstance::Commit(bool inSight) {
    Effect().UseTechnique(m_count, m_plainTint, m_solid, m_cut, inSight);
    Apply();
    return 0;
}

bool LayerBlendEffectInstance::AddPassToKey(render::PassKey& key, bool inSight) const {
    key.Add(inSight);
    key.Add(m_count);
    key.Add(m_plainTint);
    key.Add(m_solid);
    key.Add(m_cut);
    key.Add(m_values);
    if (m_plainTint) {
        key.Add(m_tint);
    }
    for (int i = 0; i < 3; ++i) {
        const TerrainLayer* layer = i < m_count ? m_layers[i] : nullptr;
        // The flag goes in for an empty slot too, so keys differ by which slots hold a layer.
        key.Add(layer != nullptr);
        if (layer != nullptr) {
            key.Add(layer->GetMatrix());
            if (!render::AddTextureToKey(key, layer->DetailTexture)) {
                return false;
            }
        }
    }
    return render::AddTextureToKey(key, m_diffuseMap) && render::AddTextureToKey(key, m_colorMap);
}

render::EffectInstance& LayerBlendEffectInstance::InSightTwin() {
    if (!m_inSightTwin) {
        m_inSightTwin = std::make_unique<InSight>(*this);
    }
    return *m_inSightTwin;
}

void LayerBlendEffectInstance::SetLayer(int slot, const TerrainLayer* layer, float value) {
    m_layers[slot] = layer;
    m_values[slot] = value;
}

void LayerBlendEffectInstance::SetPlainTint(std::optional<std::uint32_t> color) {
    m_plainTint = color.has_value();
    // Without a colour the old m_tint stays, but neither Apply nor the key reads it then.
    if (!color) {
        return;
    }
    // As the rasteriser turns a texel's byte into its value: the byte times 1/255.
    const auto channel = [c = *color](int shift) {
        return static_cast<float>((c >> shift) & 0xFFu) * (1.0f / 255.0f);
    };
    // The vector is red, green, blue, alpha: 0x80FF0000 gives 1.0, 0.0, 0.0 and 128 / 255 = 0.502.
    m_tint = math::vec4(channel(16), channel(8), channel(0), channel(24));
}

void LayerBlendEffectInstance::SetLayerCount(int count) {
    m_count = count;
    // Only the values are reset; the layer pointers stay, so Apply and AddPassToKey test each slot
    // against m_count. Call this after SetLayer for the unused slots, or SetLayer's value replaces
    // the 1.0.
    for (int i = count; i < 3; ++i) {
        m_values[i] = 1.0f;
    }
}

void LayerBlendEffectInstance::SetBlendParams(const TerrainMap::BlendParams& params) {
    // Held by the effect, not by this pass, so they reach whatever else draws with that effect.
    Effect().SetBlendParams(params);
}

}  // namespace map
