#pragma once
// The depth-stencil surface of a render target or shadow map whose depth buffer is not a texture.

#include <cstdint>

#include "Engine/TextureDesc.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class DepthSurfaceAllocator {
public:
    explicit DepthSurfaceAllocator(d3d9::IDirect3DDevice9* device) : m_device(device) {}

    void SetDevice(d3d9::IDirect3DDevice9* device) { m_device = device; }

    // Checks the format for depth-stencil surfaces (TextureError code 7), then makes a surface of
    // Width x Height without multisampling or discard (code 9). A surface made before is released.
    void Create(const TextureDesc& description);
    // {plain, `usage`, the surface's size, depth 1, one level, its format id}.
    TextureDesc Describe(std::int32_t usage) const;
    // With a reference added; null before Create.
    d3d9::IDirect3DSurface9* GetSurface() const;
    void Release() { m_surface.Reset(); }

    // "Direct3D Plain (Standard) Surface Allocator" and "(Format=%s)" to the debug trace.
    void Trace() const;

private:
    d3d9::IDirect3DDevice9* m_device;
    ComPtr<d3d9::IDirect3DSurface9> m_surface;
};

}  // namespace render::d3dRender
