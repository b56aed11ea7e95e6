#pragma once
// The shadow map: whatever its description's formats, a D32F depth texture where the device has
// one, which is then the texture sampled and keeps the very depth the pass tests (a colour
// target beside it that nobody writes, R32F or else A8R8G8B8); else a 32-bit float colour
// target with a D24X8 depth surface where the device renders to R32F, the pass writing each
// pixel's depth into its colour; else an A8R8G8B8 target with a D24X8 depth texture, which is
// then the texture sampled.

#include "Engine/d3dTexture/d3dRenderTargetImpl.h"

namespace render::d3dRender {

template <class Allocator>
class d3dShadowMapImpl : public d3dRenderTargetImpl<Allocator> {
public:
    using d3dRenderTargetImpl<Allocator>::d3dRenderTargetImpl;
    ~d3dShadowMapImpl() override;

    // TextureError {0, 7} when the device has neither format.
    void Create(const TextureDesc& description) override;
    // Usage 4, one level of depth 1; the format reported is the data's Format for an R32F map,
    // else the data's depth format.
    TextureDesc GetDescription() const override;
    d3d9::IDirect3DBaseTexture9* GetApiTexture() override;
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer&) override { return nullptr; }
    void Describe() const override;
    // With a depth texture the pass needs neither to clear nor to write the colour.
    bool IsReadFromDepth() const override { return !this->m_depthIsSurface; }
};

}  // namespace render::d3dRender
