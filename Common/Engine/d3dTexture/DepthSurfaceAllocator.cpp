/*
 * Makes, describes and hands out one Direct3D depth-stencil surface. Create checks the format,
 * makes the surface and only then replaces m_surface, which Describe, GetSurface and Trace read.
 * Direct3D 9 puts such surfaces in the default pool, so Release has to come before a device reset
 * and Create after it.
 */
#include "Engine/d3dTexture/DepthSurfaceAllocator.h"

#include "BaseComponents/Trace.h"
#include "Engine/TextureError.h"
#include "Engine/TextureFormats.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dTexture/_TextureAllocator.h"

namespace render::d3dRender {

using namespace d3d9;

void DepthSurfaceAllocator::Create(const TextureDesc& description) {
    const D3DFORMAT format = ToD3DFormat(description.Format);
    // A null device fails here, before m_device is dereferenced below.
    const HRESULT check = CheckDeviceFormat(m_device, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format);
    if (FAILED(check))
        throw TextureError{check, TextureError::NotSupported};
    ComPtr<IDirect3DSurface9> surface;
    const HRESULT created =
        m_device->CreateDepthStencilSurface(UINT(description.Width), UINT(description.Height), format,
                                            D3DMULTISAMPLE_NONE, 0, FALSE, surface.Put(), nullptr);
    // E_FAIL covers a call that succeeds but leaves no surface, so the error carries a failing
    // code either way.
    if (FAILED(created) || !surface)
        throw TextureError{FAILED(created) ? created : E_FAIL, TextureError::CreateFailed};
    m_surface = std::move(surface);
}

TextureDesc DepthSurfaceAllocator::Describe(std::int32_t usage) const {
    TextureDesc description;
    description.Type = TexturePlain;
    description.Usage = usage;
    description.Depth = 1;
    description.MipLevels = 1;
    D3DSURFACE_DESC desc{};
    if (m_surface && SUCCEEDED(m_surface->GetDesc(&desc))) {
        description.Width = std::int32_t(desc.Width);
        description.Height = std::int32_t(desc.Height);
        description.Format = FromD3DFormat(desc.Format);
    }
    return description;
}

// Copying the ComPtr adds the reference and Detach hands it over, so the caller must release it.
IDirect3DSurface9* DepthSurfaceAllocator::GetSurface() const { return ComPtr(m_surface).Detach(); }

void DepthSurfaceAllocator::Trace() const {
    debug::trace(L"Direct3D Plain (Standard) Surface Allocator\n");
    debug::trace(L"(Format=%s)\n") % GetFormatName(Describe(UsageDepthStencil).Format);
}

}  // namespace render::d3dRender
