#pragma once
// The effects of the map views, each made once per renderer and filed in its resource registry
// while an instance lives:
//   "GUIMM"  (MiniMapEffect, "Effects/gui_fog", order 1600): the map's image at each vertex's
//            texture point, darkened where the fog of war hides the map (format 258);
//   "GUISMM" (StrategicMiniMapEffect, "Effects/gui_strategic", order 1610): the same, tinted by
//            the vertex colour, whose alpha is how much of the fog shows (format 322);
//   "GUISMMC" (StrategicClearCellsEffect, "Effects/gui_strategic_clear", order 1610 too): the
//            same for the cells whose colour's alpha is 0, which show no fog, without reading it;
//   "GUIRMC" (RegionMaskColoringEffect, "Effects/gui_maskcolors", order 1620): a mask whose
//            texels choose one of the first sixteen colours of the instance's table (format
//            258).
// The texture instances batch like the interface's own texture effects (gui::TextureEffect);
// mask instances batch by their mask and upload their colours for each draw.

#include <array>
#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"
#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"
#include "Engine/WarFogHelper.h"
#include "GUI/ScreenEffect.h"
#include "GUI/TextureEffect.h"

// A texture effect of the map views: the interface's screen parameters and the fog of war.
template <const wchar_t* Name, const wchar_t* File, std::int32_t OrderKey>
class MapTextureEffect : public gui::NamedTextureEffect<Name, File, OrderKey>, public render::WarFogHelper {
    using Base = gui::NamedTextureEffect<Name, File, OrderKey>;

public:
    explicit MapTextureEffect(render::EffectImplPtr impl) : Base(std::move(impl)) {
        WarFogHelper::BindParameters(this->m_impl);
    }
    int Begin() override {
        const int passes = Base::Begin();
        WarFogHelper::SetParameters(this->m_impl);
        return passes;
    }
};

inline constexpr wchar_t kMiniMapEffectName[] = L"GUIMM";
inline constexpr wchar_t kMiniMapEffectFile[] = L"Effects/gui_fog";
inline constexpr wchar_t kStrategicMiniMapEffectName[] = L"GUISMM";
inline constexpr wchar_t kStrategicMiniMapEffectFile[] = L"Effects/gui_strategic";

using MiniMapEffect = MapTextureEffect<kMiniMapEffectName, kMiniMapEffectFile, 1600>;
using StrategicMiniMapEffect = MapTextureEffect<kStrategicMiniMapEffectName, kStrategicMiniMapEffectFile, 1610>;
inline constexpr wchar_t kStrategicClearCellsEffectName[] = L"GUISMMC";
inline constexpr wchar_t kStrategicClearCellsEffectFile[] = L"Effects/gui_strategic_clear";
// In the strategic cells' place in the queue: both draw the grid's cells, side by side.
using StrategicClearCellsEffect =
    gui::NamedTextureEffect<kStrategicClearCellsEffectName, kStrategicClearCellsEffectFile, 1610>;

// The instances of the map's image: draws batch together only over one image, both set.
class MapTextureEffectInstance : public gui::TextureEffectInstanceBase {
public:
    using TextureEffectInstanceBase::TextureEffectInstanceBase;
    bool Equals(int level, const render::EffectInstance& other) const override;
    void SetTexture(render::TexturePtr texture) { Texture = std::move(texture); }
};

class MiniMapEffectInstance : public MapTextureEffectInstance {
public:
    MiniMapEffectInstance();
};

class StrategicMiniMapEffectInstance : public MapTextureEffectInstance {
public:
    StrategicMiniMapEffectInstance();
};

class StrategicClearCellsEffectInstance : public MapTextureEffectInstance {
public:
    StrategicClearCellsEffectInstance();
};

class RegionMaskColoringEffect : public gui::ScreenEffect {
public:
    static constexpr const wchar_t* kName = L"GUIRMC";
    static constexpr const wchar_t* kFile = L"Effects/gui_maskcolors";
    // The colours the shader reads.
    static constexpr int ShaderColors = 16;

    explicit RegionMaskColoringEffect(render::EffectImplPtr impl);
    std::int32_t GetOrderKey() const override { return 1620; }
    std::wstring GetName() const override { return kName; }

    void SetMask(render::TexturePtr mask);
    void SetColors(const math::vec4* colors);

private:
    std::int32_t m_mask;
    std::int32_t m_colors;
};

class RegionMaskColoringEffectInstance : public render::EffectInstance {
public:
    static constexpr int ColorSlots = 32;

    // All slots 0, no mask.
    RegionMaskColoringEffectInstance();

    // The mask and the first sixteen colours.
    void Apply() override;
    // The same instance, or both masks set and the same.
    bool Equals(int level, const render::EffectInstance& other) const override;
    // Draws of one mask share its upload; each draw uploads its own colours.
    int GetQueueKind(int level) const override { return level == 0 ? QueueMergeInstances : QueueEachMesh; }
    // Level 0 sets the mask, any other the colours.
    int CommitPass(int level) override;
    std::wstring GetName() const override;

    void SetMask(render::TexturePtr mask) { m_mask = std::move(mask); }
    const render::TexturePtr& GetMask() const { return m_mask; }
    // Slot 0..31 (r, g, b, a); another index is held to the nearest slot.
    math::vec4& GetColor(int slot);

private:
    RegionMaskColoringEffect& Effect() const { return static_cast<RegionMaskColoringEffect&>(*m_effect); }

    std::array<math::vec4, ColorSlots> m_colors{};
    render::TexturePtr m_mask;
};
