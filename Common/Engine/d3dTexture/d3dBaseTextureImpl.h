#pragma once
// The base of the Direct3D renderer's texture implementations: what the renderer asks of every
// one of them beyond the texture interface (the API texture to bind, the device objects to
// release before a reset and make again after it, the surfaces to render into).

#include <string>

#include "Engine/ResourceRegistry.h"
#include "Engine/TextureImpl.h"
#include "Engine/Viewport.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class d3dRenderer;

class d3dBaseTextureImpl : public _TextureImpl {
public:
    // The renderer is not counted; the texture table the object leaves when it is destroyed is.
    explicit d3dBaseTextureImpl(d3dRenderer& renderer);
    ~d3dBaseTextureImpl() override;

    // Writes GetApiTexture to the file; failures are traced and logged.
    void Save(const std::wstring& fileName, std::int32_t imageFormat, poly::PolyContext context) override;
    TextureDesc GetDescription() const override;
    TextureDataPtr GetData() const override;

    // The texture to bind, no reference added.
    virtual d3d9::IDirect3DBaseTexture9* GetApiTexture() = 0;
    // The device objects that do not survive a device reset.
    virtual void ReleaseDeviceObjects() = 0;
    virtual void RestoreDeviceObjects() = 0;
    // The surface of one level (and face), reference added; null for volumes.
    virtual d3d9::IDirect3DSurface9* GetSurface(const TextureLayer& layer) = 0;
    virtual void Describe() const;
    virtual const std::wstring& GetSourceName() const;
    // The depth-stencil and colour surfaces to render with, reference added; null but for targets.
    virtual d3d9::IDirect3DSurface9* GetDepthSurface(const TextureLayer& layer);
    virtual d3d9::IDirect3DSurface9* GetRenderSurface(const TextureLayer& layer);
    // The viewport to render into the texture with; a failure for textures that are no targets.
    virtual const Viewport* GetRenderViewport();
    // Render targets and shadow maps live in the default pool.
    virtual bool IsRenderTarget() const { return false; }
    // Whether what is drawn into it is read from its depth alone (its colour written by nobody).
    virtual bool IsReadFromDepth() const { return false; }

protected:
    // Leaves the texture table; the most derived class calls it while its name is still its own.
    void Unregister();

    d3dRenderer& m_renderer;
    ResourceRegistryPtr m_registry;
};

}  // namespace render::d3dRender
