/*
 * Carries out the texture methods that need more than a forward. Calls on the public interfaces
 * check their arguments, turn a face and level into a subresource index, and end in the shared
 * Storage object, which does the actual locking. Surfaces and volumes for single levels are
 * created on first request and then kept by the texture. The storage can go before the texture
 * does, when the device is destroyed.
 */
#include "Platform/d3d9/gl/Texture.h"

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Query.h"

namespace d3d9::gl {

// The base class is initialised before the members, so the pool is read from storage before the
// pointer is moved away.
TextureBase::TextureBase(Device& device, std::unique_ptr<Storage> storage, UINT levels)
    : DeviceChild(device, storage->Pool()), m_storage(std::move(storage)), m_levels(levels) {
    m_surfaces.resize(m_storage->SubresourceCount());
}

// The storage is null if OnDeviceDestroyed ran first. The owner must not be called then, and there
// is no GL texture left for it to forget.
TextureBase::~TextureBase() {
    if (m_storage)
        Owner().ForgetGlTexture(m_storage->Texture());
}

// Returns the same object on each request for a subresource, or null for an index out of range or
// a volume. No reference is added; methods that hand the surface to the application do that
// themselves.
LevelSurface* TextureBase::Surface(UINT sub) {
    if (sub >= m_surfaces.size() || m_storage->Kind() == StorageKind::Volume)
        return nullptr;
    if (!m_surfaces[sub])
        m_surfaces[sub] = std::make_unique<LevelSurface>(*this, sub);
    return m_surfaces[sub].get();
}

LevelVolume* TextureBase::Volume(UINT level) {
    if (m_storage->Kind() != StorageKind::Volume || level >= m_levels)
        return nullptr;
    // The list stays empty until the first request, so textures that aren't volumes pay nothing
    // for it.
    if (m_volumes.size() <= level)
        m_volumes.resize(m_levels);
    if (!m_volumes[level])
        m_volumes[level] = std::make_unique<LevelVolume>(*static_cast<VolumeTexture*>(this), level);
    return m_volumes[level].get();
}

HRESULT TextureBase::LockSub(UINT sub, const Region* region, DWORD flags, D3DLOCKED_BOX* locked) {
    if (IsLost())
        return D3DERR_DEVICELOST;
    // Storage may hold more levels than the application sees. A texture that generates its mip
    // levels shows 1, so a lock of its level 1 is refused here.
    if (m_storage->LevelOf(sub) >= m_levels)
        return D3DERR_INVALIDCALL;
    return m_storage->Lock(sub, region, flags, locked);
}

// Shared by 2-D and cube textures: the rectangle becomes a Region, and the locked box is cut down
// to a row pitch and a pointer. The caller's structure is written only when the lock succeeds.
HRESULT TextureBase::LockRectSub(UINT sub, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) {
    Region region;
    if (!locked || (rect && !RegionFromRect(*rect, &region)))
        return D3DERR_INVALIDCALL;
    D3DLOCKED_BOX box;
    HRESULT hr = LockSub(sub, rect ? &region : nullptr, flags, &box);
    if (SUCCEEDED(hr))
        *locked = D3DLOCKED_RECT{box.RowPitch, box.pBits};
    return hr;
}

HRESULT TextureBase::SurfaceLevelDesc(UINT level, D3DSURFACE_DESC* desc) {
    if (!desc || level >= m_levels)
        return D3DERR_INVALIDCALL;
    *desc = D3DSURFACE_DESC{m_storage->Format(), D3DRTYPE_SURFACE, m_storage->Usage(), m_storage->Pool(),
                            D3DMULTISAMPLE_NONE, 0, m_storage->Width(level), m_storage->Height(level)};
    return D3D_OK;
}

HRESULT TextureBase::UnlockSub(UINT sub) {
    if (m_storage->LevelOf(sub) >= m_levels)
        return D3DERR_INVALIDCALL;
    return m_storage->Unlock(sub);
}

// Drops the storage while the application may still hold the texture; the null pointer is what the
// destructor tests.
void TextureBase::OnDeviceDestroyed() { m_storage.reset(); }

// Each class passes its own interface id as the fourth accepted one. A single base pointer serves
// all four, since COM interfaces inherit singly and share one address.
HRESULT TextureBase::QueryBase(REFIID iid, REFIID own, void** object) {
    return QueryAs<IDirect3DBaseTexture9>(Interface(), iid, {IID_IUnknown, IID_IDirect3DResource9, IID_IDirect3DBaseTexture9, own}, object);
}

// ---- 2-D ----------------------------------------------------------------------------------------

HRESULT Texture2D::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) {
    // In a 2-D texture the level is itself the subresource index. The surface is returned with a
    // reference added, which the caller must release.
    if (!surface || level >= VisibleLevels())
        return D3DERR_INVALIDCALL;
    *surface = Surface(level);
    (*surface)->AddRef();
    return D3D_OK;
}

// ---- Cube ---------------------------------------------------------------------------------------

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) {
    // The six faces are numbered 0 to 5 with NEGATIVE_Z the last, so one comparison rejects any
    // other value.
    if (!surface || level >= VisibleLevels() || face > D3DCUBEMAP_FACE_NEGATIVE_Z)
        return D3DERR_INVALIDCALL;
    *surface = Surface(GetStorage().Subresource(level, face));
    (*surface)->AddRef();
    return D3D_OK;
}

HRESULT CubeTexture::LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                              DWORD flags) {
    if (face > D3DCUBEMAP_FACE_NEGATIVE_Z)
        return D3DERR_INVALIDCALL;
    return LockRectSub(GetStorage().Subresource(level, face), locked, rect, flags);
}

HRESULT CubeTexture::UnlockRect(D3DCUBEMAP_FACES face, UINT level) {
    if (face > D3DCUBEMAP_FACE_NEGATIVE_Z)
        return D3DERR_INVALIDCALL;
    return UnlockSub(GetStorage().Subresource(level, face));
}

// ---- Volume -------------------------------------------------------------------------------------

HRESULT VolumeTexture::GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) {
    if (!desc || level >= VisibleLevels())
        return D3DERR_INVALIDCALL;
    Storage& storage = GetStorage();
    *desc = D3DVOLUME_DESC{storage.Format(), D3DRTYPE_VOLUME, storage.Usage(), storage.Pool(),
                           storage.Width(level), storage.Height(level), storage.Depth(level)};
    return D3D_OK;
}

HRESULT VolumeTexture::GetVolumeLevel(UINT level, IDirect3DVolume9** volume) {
    // With the level checked here, Volume finds or creates the object, and the caller receives it
    // with a reference of its own.
    if (!volume || level >= VisibleLevels())
        return D3DERR_INVALIDCALL;
    *volume = Volume(level);
    (*volume)->AddRef();
    return D3D_OK;
}

HRESULT VolumeTexture::LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) {
    if (!locked)
        return D3DERR_INVALIDCALL;
    Region region;
    // Without a box the region stays unused and LockSub receives null in its place.
    if (box) {
        region.left = box->Left;
        region.top = box->Top;
        region.right = box->Right;
        region.bottom = box->Bottom;
        region.front = box->Front;
        region.back = box->Back;
    }
    return LockSub(level, box ? &region : nullptr, flags, locked);
}

HRESULT VolumeTexture::UnlockBox(UINT level) { return UnlockSub(level); }

HRESULT LevelVolume::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3DVolume9>(this, iid, {IID_IUnknown, IID_IDirect3DVolume9}, object);
}

// The cast goes in two steps, from the common interface to the specific one and then to the class,
// so that the compiler can adjust the address to the TextureBase part. static_cast checks nothing
// at run time, so the type reported by GetType decides which pair is right. Null gives null.
TextureBase* AsTexture(IDirect3DBaseTexture9* texture) {
    if (!texture)
        return nullptr;
    switch (texture->GetType()) {
    case D3DRTYPE_TEXTURE:
        return static_cast<Texture2D*>(static_cast<IDirect3DTexture9*>(texture));
    case D3DRTYPE_CUBETEXTURE:
        return static_cast<CubeTexture*>(static_cast<IDirect3DCubeTexture9*>(texture));
    case D3DRTYPE_VOLUMETEXTURE:
        return static_cast<VolumeTexture*>(static_cast<IDirect3DVolumeTexture9*>(texture));
    default:
        return nullptr;
    }
}

}  // namespace d3d9::gl
