/*
 * Implements the Direct3D surface interface over a Storage. The shared methods in SurfaceImpl
 * reach their pixels through GetStorage and Sub and their device through BindOwner, which each
 * kind of surface supplies. A texture level forwards all three of its identity, lifetime and
 * pixels to the texture, while a stand-alone surface owns its storage and has its own count.
 */
#include "Platform/d3d9/gl/Surface.h"

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Query.h"
#include "Platform/d3d9/gl/SwapChain.h"
#include "Platform/d3d9/gl/Texture.h"

namespace d3d9::gl {

// The reference is added through the virtual AddRef, so for a texture level it is counted on the
// texture.
HRESULT SurfaceImpl::QueryOwn(REFIID iid, void** object) {
    return QueryAs<IDirect3DSurface9>(this, iid, {IID_IUnknown, IID_IDirect3DResource9, IID_IDirect3DSurface9}, object);
}

HRESULT SurfaceImpl::GetDevice(IDirect3DDevice9** device) { return BindOwner().HandOutDevice(device); }

DWORD SurfaceImpl::SetPriority(DWORD) { return 0; }

HRESULT SurfaceImpl::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc)
        return D3DERR_INVALIDCALL;
    Storage& storage = GetStorage();
    *desc = D3DSURFACE_DESC{storage.Format(), D3DRTYPE_SURFACE, storage.Usage(), storage.Pool(),
                            D3DMULTISAMPLE_NONE, 0, Width(), Height()};
    return D3D_OK;
}

HRESULT SurfaceImpl::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    if (!locked)
        return D3DERR_INVALIDCALL;
    if (BindOwner().IsLost())
        return D3DERR_DEVICELOST;
    Region region;
    // A missing rectangle is passed on as null, which locks the whole level.
    if (rect && !RegionFromRect(*rect, &region))
        return D3DERR_INVALIDCALL;
    D3DLOCKED_BOX box;
    HRESULT hr = GetStorage().Lock(Sub(), rect ? &region : nullptr, flags, &box);
    if (FAILED(hr))
        return hr;
    locked->Pitch = box.RowPitch;
    locked->pBits = box.pBits;
    return D3D_OK;
}

HRESULT SurfaceImpl::UnlockRect() { return GetStorage().Unlock(Sub()); }

HRESULT LevelSurface::QueryInterface(REFIID iid, void** object) { return QueryOwn(iid, object); }
// A reference to one level keeps the whole texture alive, and the count returned is the texture's.
ULONG LevelSurface::AddRef() { return m_texture.AddPublicRef(); }
ULONG LevelSurface::Release() { return m_texture.ReleasePublicRef(); }

HRESULT LevelSurface::GetContainer(REFIID iid, void** container) {
    if (!container)
        return D3DERR_INVALIDCALL;
    return m_texture.Interface()->QueryInterface(iid, container);
}

DeviceChild& LevelSurface::BindOwner() { return m_texture; }
Storage& LevelSurface::GetStorage() { return m_texture.GetStorage(); }

// The DeviceChild base is initialized before the members, so the pool is read before the storage
// is moved from. The storage must not be null.
StandaloneSurface::StandaloneSurface(Device& device, std::unique_ptr<Storage> storage, SwapChain* container,
                                     bool implicit)
    : DeviceChild(device, storage->Pool(), implicit), m_storage(std::move(storage)), m_container(container) {}

StandaloneSurface::~StandaloneSurface() {
    // The device drops its record of the texture before the storage deletes it, as GL may give the
    // same name to a new texture. After OnDeviceDestroyed the storage is gone and the device is
    // not called.
    if (m_storage)
        Owner().ForgetGlTexture(m_storage->Texture());
}

HRESULT StandaloneSurface::QueryInterface(REFIID iid, void** object) { return QueryOwn(iid, object); }

HRESULT StandaloneSurface::GetContainer(REFIID iid, void** container) {
    if (!container)
        return D3DERR_INVALIDCALL;
    if (m_container)
        return m_container->QueryInterface(iid, container);
    *container = nullptr;
    return E_NOINTERFACE;
}

}  // namespace d3d9::gl
