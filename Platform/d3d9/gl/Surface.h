#pragma once
// Surfaces: levels (and cube faces) of textures, and stand-alone surfaces (render targets,
// depth-stencil surfaces, off-screen plain surfaces, back buffers).

#include <memory>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/Storage.h"

namespace d3d9::gl {

class TextureBase;
class SwapChain;

class SurfaceImpl : public IDirect3DSurface9 {
public:
    // The object whose counts binding the surface changes.
    virtual DeviceChild& BindOwner() = 0;
    virtual Storage& GetStorage() = 0;
    virtual UINT Sub() const = 0;

    UINT Width() { return GetStorage().Width(GetStorage().LevelOf(Sub())); }
    UINT Height() { return GetStorage().Height(GetStorage().LevelOf(Sub())); }
    D3DFORMAT Format() { return GetStorage().Format(); }
    bool IsDepth() { return (GetStorage().Gl().support & kSupportDepthStencil) != 0; }
    bool IsRenderTarget() { return (GetStorage().Usage() & D3DUSAGE_RENDERTARGET) != 0; }

    HRESULT GetDevice(IDirect3DDevice9** device) override;
    DWORD SetPriority(DWORD priority) override;
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

protected:
    ~SurfaceImpl() = default;
    HRESULT QueryOwn(REFIID iid, void** object);
};

// A level (or cube face of a level) of a texture. It shares the texture's reference count.
class LevelSurface final : public SurfaceImpl {
public:
    LevelSurface(TextureBase& texture, UINT sub) : m_texture(texture), m_sub(sub) {}
    ~LevelSurface() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetContainer(REFIID iid, void** container) override;

    DeviceChild& BindOwner() override;
    Storage& GetStorage() override;
    UINT Sub() const override { return m_sub; }

private:
    TextureBase& m_texture;
    UINT m_sub;
};

class StandaloneSurface final : public SurfaceImpl, public DeviceChild {
public:
    // `container` is the swap chain of a back buffer (null otherwise); implicit surfaces are the
    // device's own (see DeviceChild).
    StandaloneSurface(Device& device, std::unique_ptr<Storage> storage, SwapChain* container, bool implicit);
    ~StandaloneSurface() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddPublicRef(); }
    ULONG Release() override { return ReleasePublicRef(); }
    HRESULT GetContainer(REFIID iid, void** container) override;

    DeviceChild& BindOwner() override { return *this; }
    Storage& GetStorage() override { return *m_storage; }
    UINT Sub() const override { return 0; }

    void OnDeviceDestroyed() override { m_storage.reset(); }

private:
    std::unique_ptr<Storage> m_storage;
    SwapChain* m_container;
};

inline SurfaceImpl* AsSurface(IDirect3DSurface9* surface) { return static_cast<SurfaceImpl*>(surface); }

}  // namespace d3d9::gl
