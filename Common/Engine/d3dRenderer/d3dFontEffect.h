#pragma once
// The screen-space effect that draws text ("Effects/auxtext"): glyph quads in pixels cut from
// the font's texture. One per renderer, filed in its resource registry as "d3dFontEffect".

#include <cstdint>
#include <string>

#include "Engine/BasicEffect.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/TLHelper.h"

namespace render::d3dRender {

class d3dFontEffect : public BasicEffect, public TLHelper {
public:
    static constexpr const wchar_t* kName = L"d3dFontEffect";
    static constexpr const wchar_t* kFile = L"Effects/auxtext";

    // Looks up "TLParameters" and "tFontTexture"; a missing one throws render::EffectException.
    explicit d3dFontEffect(EffectImplPtr impl);
    // Takes the effect out of the renderer's resource registry.
    ~d3dFontEffect() override;

    // The first technique with the active view's screen parameters; returns the passes.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return 10000; }
    std::wstring GetName() const override { return kName; }

    void SetFontTexture(TexturePtr texture);

private:
    ResourceRegistryPtr m_registry;
    int m_fontTexture;
};

}  // namespace render::d3dRender
