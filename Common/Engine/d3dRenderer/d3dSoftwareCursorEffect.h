#pragma once
// The screen-space effect that draws a cursor in software ("Effects/swcursor"): the unit quad
// stretched over a screen rectangle, showing a rectangle of the cursor's texture. One per
// renderer, filed in its resource registry as "swCursor".

#include <cstdint>
#include <string>

#include "Engine/BasicEffect.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/TLHelper.h"

namespace render::d3dRender {

class d3dSoftwareCursorEffect : public BasicEffect, public TLHelper {
public:
    static constexpr const wchar_t* kName = L"swCursor";
    static constexpr const wchar_t* kFile = L"Effects/swcursor";

    // Looks up "TLParameters", "vPosition", "vTexCoords" and "tTexture"; a missing one throws
    // render::EffectException.
    explicit d3dSoftwareCursorEffect(EffectImplPtr impl);
    ~d3dSoftwareCursorEffect() override;

    // The first technique, begun, with the active view's screen parameters; returns the passes.
    int Begin() override;
    std::int32_t GetOrderKey() const override { return 15000; }
    std::wstring GetName() const override { return kName; }

    // screen: left, top, right, bottom in pixels; texCoords: U0, V0, U1, V1.
    void SetParameters(const float screen[4], TexturePtr texture, const float texCoords[4]);

private:
    ResourceRegistryPtr m_registry;
    int m_position;
    int m_texCoords;
    int m_texture;
};

}  // namespace render::d3dRender
