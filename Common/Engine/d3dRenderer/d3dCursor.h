#pragma once
// A still cursor: one Size x Size A8R8G8B8 surface in the default pool.

#include "Engine/d3dRenderer/ComPtr.h"
#include "Engine/d3dRenderer/d3dBaseCursor.h"

namespace render::d3dRender {

class d3dCursor : public d3dBaseCursor {
public:
    using d3dBaseCursor::d3dBaseCursor;

    void ReleaseSurfaces() override { m_surface.Reset(); }
    void Load(d3d9::IDirect3DDevice9* device) override;
    void Apply(float time) override;
    void Update(float /*time*/) override {}
    // The whole texture.
    CursorImage GetSoftwareImage(float elapsed) override;

    d3d9::IDirect3DSurface9* GetSurface() const { return m_surface.Get(); }

private:
    ComPtr<d3d9::IDirect3DSurface9> m_surface;
};

}  // namespace render::d3dRender
