#pragma once
// A texture to render into: a colour texture in the default pool and, unless its description asks
// for none, a depth buffer that is a depth texture where the device has one of the format, else a
// depth-stencil surface. Made over the plain and cube allocators; the content is lost with the
// device and the objects are made again after a reset.

#include "Engine/d3dTexture/DepthSurfaceAllocator.h"
#include "Engine/d3dTexture/_CubeAllocator.h"
#include "Engine/d3dTexture/_PlainAllocator.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"

namespace render::d3dRender {

template <class Allocator>
class d3dRenderTargetImpl : public d3dBaseTextureImpl {
public:
    // `data` is kept without a reference when it is render-target data.
    d3dRenderTargetImpl(d3dRenderer& renderer, const TextureDataPtr& data);
    ~d3dRenderTargetImpl() override;

    // Render targets are not locked: "Improper layer to lock".
    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) override;
    void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom, const TextureLayer& layer) override;
    void Unlock(const LockedLevel&) override {}
    // From the data's description (the given one without data); TextureError 7 when the device
    // lacks the colour or depth format. A failure leaves no device object.
    void Create(const TextureDesc& description) override;
    std::size_t CreateFromImage(const poly::PolyBuf&) override { return 0; }
    void Update(bool) override {}
    TextureDesc GetDescription() const override;
    TextureDataPtr GetData() const override;

    d3d9::IDirect3DBaseTexture9* GetApiTexture() override { return m_color.GetBaseTexture(); }
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer& layer) override { return m_color.GetSurface(layer); }
    void Describe() const override;
    // Null for a target made without a depth buffer.
    d3d9::IDirect3DSurface9* GetDepthSurface(const TextureLayer& layer) override;
    d3d9::IDirect3DSurface9* GetRenderSurface(const TextureLayer& layer) override { return m_color.GetSurface(layer); }
    const Viewport* GetRenderViewport() override;
    bool IsRenderTarget() const override { return true; }

    // The depth texture, or null when the depth buffer is a surface or there is none.
    d3d9::IDirect3DBaseTexture9* GetDepthTexture() const { return m_depth.GetBaseTexture(); }
    bool IsDepthSurface() const { return m_depthIsSurface; }

protected:
    void DescribeAllocators(const wchar_t* header) const;
    TextureDesc DataDescription(const TextureDesc& fallback) const;
    void ReleaseAll();

    Allocator m_color;
    Allocator m_depth;
    DepthSurfaceAllocator m_depthSurface;
    bool m_depthIsSurface = false;
    _RenderTargetData* m_data;
};

}  // namespace render::d3dRender
