/*
 * Creates and manages the colour and depth objects of render targets and shadow maps. Create
 * chooses formats from what the device supports and records in m_depthIsSurface whether depth
 * lives in a plain surface or in a texture; the depth, description and binding queries follow that
 * flag. ReleaseAll drops the objects before a reset, and RestoreDeviceObjects hands over the new
 * device and runs the virtual Create again. The pixels are not kept, so locking throws.
 */
#include "Engine/d3dTexture/d3dRenderTargetImpl.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/Trace.h"
#include "Engine/TextureError.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dTexture/d3dShadowMapImpl.h"

namespace render::d3dRender {

namespace {

[[noreturn]] void ImproperLock(int line) {
    throw common::failure(common::SourceLocation(std::wstring(L"Common/Engine/d3dTexture"), line),
                          L"Improper layer to lock");
}

// A target has one level and a depth of 1. The source description's Depth field holds a depth
// format here, so it must not be passed on as a size.
TextureDesc TargetPart(std::int32_t type, std::int32_t usage, std::int32_t width, std::int32_t height,
                       FormatId format) {
    return TextureDesc{type, usage, width, height, 1, 1, format};
}

}  // namespace

// Data of another kind leaves m_data null; the target then relies on the description given to
// Create.
template <class Allocator>
d3dRenderTargetImpl<Allocator>::d3dRenderTargetImpl(d3dRenderer& renderer, const TextureDataPtr& data)
    : d3dBaseTextureImpl(renderer),
      m_color(renderer.GetDevice()),
      m_depth(renderer.GetDevice()),
      m_depthSurface(renderer.GetDevice()),
      m_data(dynamic_cast<_RenderTargetData*>(data.get())) {}

template <class Allocator>
d3dRenderTargetImpl<Allocator>::~d3dRenderTargetImpl() {
    ReleaseAll();
    Unregister();
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::Lock(LockedLevel&, std::int32_t, const TextureLayer&) {
    ImproperLock(563);
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::LockRect(LockedLevel&, std::int32_t, std::int32_t, std::int32_t,
                                              std::int32_t, std::int32_t, const TextureLayer&) {
    ImproperLock(568);
}

template <class Allocator>
TextureDesc d3dRenderTargetImpl<Allocator>::DataDescription(const TextureDesc& fallback) const {
    // The fallback matters only without data; with data, the argument given to Create is ignored.
    return m_data ? m_data->Description : fallback;
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::ReleaseAll() {
    m_color.Release();
    m_depth.Release();
    m_depthSurface.Release();
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::Create(const TextureDesc& description) {
    const TextureDesc d = DataDescription(description);
    // Tested before the try block, so an unsupported colour format throws without touching objects
    // that already exist.
    if (!m_renderer.IsRenderTargetTextureFormatSupported(d.Format))
        throw TextureError{TextureError::E_Fail, TextureError::NotSupported};
    try {
        m_color.Create(TargetPart(d.Type, UsageRenderTarget, d.Width, d.Height, d.Format));
        // Cleared before the early return, so that a target without depth asks m_depth for its
        // surface and not a depth surface left from before.
        m_depthIsSurface = false;
        if (d.Depth == FormatUndefined)
            return;
        const TextureDesc depth = TargetPart(d.Type, UsageDepthStencil, d.Width, d.Height, d.Depth);
        // A depth texture is preferred because it can also be sampled; a depth surface can only be
        // rendered with.
        if (m_renderer.IsDepthTextureFormatSupported(d.Depth)) {
            m_depth.Create(depth);
        } else if (m_renderer.IsDepthSurfaceFormatSupported(d.Depth)) {
            m_depthSurface.Create(depth);
            m_depthIsSurface = true;
        } else {
            throw TextureError{TextureError::E_Fail, TextureError::NotSupported};
        }
    } catch (...) {
        // The colour texture may already exist when the depth part fails; releasing all three
        // avoids leaving a half-made target.
        ReleaseAll();
        throw;
    }
}

template <class Allocator>
TextureDesc d3dRenderTargetImpl<Allocator>::GetDescription() const {
    // Read back from the colour texture, so Depth is a real dimension here and not the depth
    // format stored in the data's description.
    return m_color.Describe(UsageStatic);
}

template <class Allocator>
TextureDataPtr d3dRenderTargetImpl<Allocator>::GetData() const {
    return TextureDataPtr(m_data);
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::ReleaseDeviceObjects() {
    ReleaseAll();
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::RestoreDeviceObjects() {
    d3d9::IDirect3DDevice9* device = m_renderer.GetDevice();
    // All three allocators get the device first, since Create may use either depth allocator. The
    // call is virtual, so a shadow map makes its own pair of formats.
    m_color.SetDevice(device);
    m_depth.SetDevice(device);
    m_depthSurface.SetDevice(device);
    Create(DataDescription(TextureDesc()));
}

template <class Allocator>
d3d9::IDirect3DSurface9* d3dRenderTargetImpl<Allocator>::GetDepthSurface(const TextureLayer& layer) {
    // The depth surface is shared by every layer; a depth texture has a surface for each one, such
    // as a cube face.
    if (m_depthIsSurface)
        return m_depthSurface.GetSurface();
    return m_depth.GetSurface(layer);
}

template <class Allocator>
const Viewport* d3dRenderTargetImpl<Allocator>::GetRenderViewport() {
    if (!m_data)
        return d3dBaseTextureImpl::GetRenderViewport();
    // Points into the data, so it stays valid only as long as the data does.
    return &m_data->ViewportRecord;
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::DescribeAllocators(const wchar_t* header) const {
    debug::trace{header};
    m_color.Trace();
    // With no depth buffer, neither branch runs and just the colour allocator is traced.
    if (m_depthIsSurface)
        m_depthSurface.Trace();
    else if (m_depth.GetBaseTexture())
        m_depth.Trace();
}

template <class Allocator>
void d3dRenderTargetImpl<Allocator>::Describe() const {
    DescribeAllocators(L"Direct3D RenderTarget Impl allocators\n");
}

template <class Allocator>
d3dShadowMapImpl<Allocator>::~d3dShadowMapImpl() = default;

template <class Allocator>
void d3dShadowMapImpl<Allocator>::Create(const TextureDesc& description) {
    constexpr FormatId kR32F = 34;
    constexpr FormatId kD24X8 = 38;
    constexpr FormatId kD32F = 40;
    const TextureDesc d = this->DataDescription(description);
    // The data's formats are not consulted here; they matter only to GetDescription.
    const bool floatTarget = this->m_renderer.IsRenderTargetTextureFormatSupported(kR32F);
    const bool floatDepth = this->m_renderer.IsDepthTextureFormatSupported(kD32F);
    const bool depthTexture = floatDepth || this->m_renderer.IsDepthTextureFormatSupported(kD24X8);
    if (!floatTarget && !depthTexture)
        throw TextureError{0, TextureError::NotSupported};
    // True in just one case: R32F can be rendered to and D32F cannot be a depth texture. A device
    // with R32F and D24X8 textures but no D32F therefore still gets a depth surface, and its
    // colour is sampled.
    this->m_depthIsSurface = !floatDepth && floatTarget;
    try {
        if (floatDepth) {
            // Direct3D 9 needs a colour target bound even when the depth texture alone is read, so
            // one is made in either format.
            this->m_color.Create(
                TargetPart(d.Type, UsageRenderTarget, d.Width, d.Height, floatTarget ? kR32F : FormatA8R8G8B8));
            this->m_depth.Create(TargetPart(d.Type, UsageDepthStencil, d.Width, d.Height, kD32F));
        } else if (floatTarget) {
            this->m_color.Create(TargetPart(d.Type, UsageRenderTarget, d.Width, d.Height, kR32F));
            this->m_depthSurface.Create(TargetPart(d.Type, UsageDepthStencil, d.Width, d.Height, kD24X8));
        } else {
            this->m_color.Create(TargetPart(d.Type, UsageRenderTarget, d.Width, d.Height, FormatA8R8G8B8));
            this->m_depth.Create(TargetPart(d.Type, UsageDepthStencil, d.Width, d.Height, kD24X8));
        }
    } catch (...) {
        this->ReleaseAll();
        throw;
    }
}

template <class Allocator>
TextureDesc d3dShadowMapImpl<Allocator>::GetDescription() const {
    const TextureDesc d = this->DataDescription(TextureDesc());
    // Reports the format asked for, not the one chosen: data with depth format 38 still reports 38
    // when the map was made as D32F, 40.
    return TextureDesc{d.Type, UsageShadowMap, d.Width, d.Height, 1, 1, this->m_depthIsSurface ? d.Format : d.Depth};
}

template <class Allocator>
d3d9::IDirect3DBaseTexture9* d3dShadowMapImpl<Allocator>::GetApiTexture() {
    // Returns the texture that holds the depth: the colour target when depth is in a surface,
    // otherwise the depth texture.
    return this->m_depthIsSurface ? this->m_color.GetBaseTexture() : this->m_depth.GetBaseTexture();
}

template <class Allocator>
void d3dShadowMapImpl<Allocator>::Describe() const {
    this->DescribeAllocators(L"Direct3D ShadowMap Impl allocators\n");
}

// Instantiated for plain and cube textures; another allocator needs its own lines here for both
// classes.
template class d3dRenderTargetImpl<_PlainAllocator>;
template class d3dRenderTargetImpl<_CubeAllocator>;
template class d3dShadowMapImpl<_PlainAllocator>;
template class d3dShadowMapImpl<_CubeAllocator>;

}  // namespace render::d3dRender
