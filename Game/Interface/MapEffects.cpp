/*
 * Binds the map views' effects to their shader parameters and decides which draws may share a
 * batch. Each instance takes its effect from the renderer's registry at construction, so
 * render::g_renderer must be set by then. Equals compares the effects before it casts, then the
 * texture or mask; an instance without one equals only itself. The mask instance can send its
 * state whole through Apply or level by level through CommitPass.
 */
#include "Game/Interface/MapEffects.h"

#include <algorithm>

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

using render::GetRegisteredEffect;

bool MapTextureEffectInstance::Equals(int /*level*/, const render::EffectInstance& other) const {
    if (&other == this) {
        return true;
    }
    // Only instances of this class draw with its effect.
    if (!Texture || other.GetEffect() != m_effect) {
        return false;
    }
    const auto& o = static_cast<const MapTextureEffectInstance&>(other);
    return o.Texture && render::IsSameEffectType(Texture, o.Texture);
}

MiniMapEffectInstance::MiniMapEffectInstance()
    : MapTextureEffectInstance(GetRegisteredEffect<MiniMapEffect>(*render::g_renderer)) {}

StrategicMiniMapEffectInstance::StrategicMiniMapEffectInstance()
    : MapTextureEffectInstance(GetRegisteredEffect<StrategicMiniMapEffect>(*render::g_renderer)) {}

StrategicClearCellsEffectInstance::StrategicClearCellsEffectInstance()
    : MapTextureEffectInstance(GetRegisteredEffect<StrategicClearCellsEffect>(*render::g_renderer)) {}

// The base takes impl by move, so the parameter indices are looked up through m_impl, which the
// base has already filled.
RegionMaskColoringEffect::RegionMaskColoringEffect(render::EffectImplPtr impl)
    : ScreenEffect(std::move(impl)),
      m_mask(m_impl->GetParameterIndex(L"tMask")),
      m_colors(m_impl->GetParameterIndex(L"cColors")) {}

void RegionMaskColoringEffect::SetMask(render::TexturePtr mask) { BasicEffect::SetTexture(m_mask, std::move(mask)); }

// Reads ShaderColors entries from the pointer, so the array must hold at least 16.
void RegionMaskColoringEffect::SetColors(const math::vec4* colors) {
    m_impl->SetVectorArray(m_colors, colors, ShaderColors);
}

RegionMaskColoringEffectInstance::RegionMaskColoringEffectInstance()
    : EffectInstance(GetRegisteredEffect<RegionMaskColoringEffect>(*render::g_renderer)) {}

void RegionMaskColoringEffectInstance::Apply() {
    Effect().SetMask(m_mask);
    Effect().SetColors(m_colors.data());
}

bool RegionMaskColoringEffectInstance::Equals(int /*level*/, const render::EffectInstance& other) const {
    if (&other == this) {
        return true;
    }
    // Only mask instances draw with this effect.
    if (other.GetEffect() != m_effect) {
        return false;
    }
    const auto& o = static_cast<const RegionMaskColoringEffectInstance&>(other);
    return m_mask && o.m_mask && render::IsSameEffectType(m_mask, o.m_mask);
}

int RegionMaskColoringEffectInstance::CommitPass(int level) {
    if (level == 0) {
        Effect().SetMask(m_mask);
    } else {
        Effect().SetColors(m_colors.data());
    }
    return 0;
}

std::wstring RegionMaskColoringEffectInstance::GetName() const {
    return m_mask && m_mask->GetData() ? m_mask->GetData()->GetName() : std::wstring();
}

// The reference writes straight into the table, and the next colour upload reads it. Index -1
// gives slot 0 and 40 gives slot 31; slots 16 to 31 are stored but not uploaded.
math::vec4& RegionMaskColoringEffectInstance::GetColor(int slot) {
    return m_colors[static_cast<std::size_t>(std::clamp(slot, 0, ColorSlots - 1))];
}
