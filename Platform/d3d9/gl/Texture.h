/*
 * Declares the three texture classes in layers. TextureBase owns the pixel storage and the objects
 * for single levels, TextureInterface adds the methods common to every Direct3D texture interface,
 * and the final classes add what is particular to their shape. LevelVolume is a thin view that
 * sends each call back to its texture. Levels, locks and descriptions thus all reach the one
 * Storage held by the base.
 */
#pragma once
// 2-D, cube and volume textures.

#include <memory>
#include <vector>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/Storage.h"
#include "Platform/d3d9/gl/Surface.h"

namespace d3d9::gl {

// Declared ahead because TextureBase holds pointers to it, while its own definition needs
// VolumeTexture, which comes later.
class LevelVolume;

class TextureBase : public DeviceChild {
public:
    // `levels` is what the application sees (1 for textures that generate their mip levels).
    TextureBase(Device& device, std::unique_ptr<Storage> storage, UINT levels);
    // Defined in the source file: destroying the list of volumes needs the complete LevelVolume,
    // which isn't known yet at this point.
    ~TextureBase() override;

    DeviceChild& BindOwner() { return *this; }
    // Valid only until OnDeviceDestroyed, which releases the storage.
    Storage& GetStorage() { return *m_storage; }
    // May be lower than the number of levels in storage, so checks on application input use this
    // value.
    UINT VisibleLevels() const { return m_levels; }

    // The interface of this texture as IDirect3DBaseTexture9.
    virtual IDirect3DBaseTexture9* Interface() = 0;

    // Both return borrowed pointers that the texture owns, and null when the index or the kind of
    // storage doesn't fit. Surface takes a subresource index, Volume a level.
    LevelSurface* Surface(UINT sub);
    LevelVolume* Volume(UINT level);

    HRESULT LockSub(UINT sub, const Region* region, DWORD flags, D3DLOCKED_BOX* locked);
    HRESULT UnlockSub(UINT sub);
    void OnDeviceDestroyed() override;

protected:
    HRESULT QueryBase(REFIID iid, REFIID own, void** object);
    // The rectangle lock and the level description of 2-D and cube textures.
    HRESULT LockRectSub(UINT sub, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT SurfaceLevelDesc(UINT level, D3DSURFACE_DESC* desc);

    // Stays 0 outside the managed pool, because SetLOD stores a value just for managed textures.
    DWORD m_lod = 0;
    D3DTEXTUREFILTERTYPE m_autoGenFilter = D3DTEXF_LINEAR;

private:
    // Sole owner of the pixels; empty once the device has been destroyed.
    std::unique_ptr<Storage> m_storage;
    UINT m_levels;
    // One slot per subresource, null until Surface is first asked for it. The slots must keep
    // their objects while the texture lives, as the application may hold pointers to them.
    std::vector<std::unique_ptr<LevelSurface>> m_surfaces;
    std::vector<std::unique_ptr<LevelVolume>> m_volumes;
};

// The three Direct3D interfaces declare these methods alike but separately, so a template over the
// interface writes them once. Members are reached through this-> because the base class depends on
// the template parameter and plain names wouldn't be looked up in it.
template <class I>
class TextureInterface : public ResourceInterface<I, TextureBase> {
public:
    using ResourceInterface<I, TextureBase>::ResourceInterface;

    // Returns the previous value and clamps the new one to the last visible level. With 4 levels,
    // SetLOD(9) stores 3. For other pools nothing is stored and the result is 0.
    DWORD SetLOD(DWORD lod) override {
        DWORD old = this->m_lod;
        if (this->Pool() == D3DPOOL_MANAGED)
            this->m_lod = lod < this->VisibleLevels() ? lod : this->VisibleLevels() - 1;
        return old;
    }
    DWORD GetLOD() override { return this->m_lod; }
    DWORD GetLevelCount() override { return this->VisibleLevels(); }
    // Only remembers the filter for the getter; no mip level is generated again by this call.
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE filter) override {
        this->m_autoGenFilter = filter;
        return D3D_OK;
    }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return this->m_autoGenFilter; }
    // Covers all that the storage holds, including levels that the application can't see.
    void GenerateMipSubLevels() override { this->GetStorage().GenerateMips(); }
    IDirect3DBaseTexture9* Interface() override { return this; }
};

// Level numbers pass straight through as subresource indices, since there is a single face.
class Texture2D final : public TextureInterface<IDirect3DTexture9> {
public:
    using TextureInterface::TextureInterface;

    HRESULT QueryInterface(REFIID iid, void** object) override { return QueryBase(iid, IID_IDirect3DTexture9, object); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return SurfaceLevelDesc(level, desc); }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override {
        return LockRectSub(level, locked, rect, flags);
    }
    HRESULT UnlockRect(UINT level) override { return UnlockSub(level); }
    // Accepts the call and records nothing.
    HRESULT AddDirtyRect(const RECT*) override { return D3D_OK; }
};

// Faces and levels are combined into one index by Storage::Subresource before they reach the
// shared lock code.
class CubeTexture final : public TextureInterface<IDirect3DCubeTexture9> {
public:
    using TextureInterface::TextureInterface;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QueryBase(iid, IID_IDirect3DCubeTexture9, object);
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override { return SurfaceLevelDesc(level, desc); }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* locked, const RECT* rect,
                     DWORD flags) override;
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override;
    HRESULT AddDirtyRect(D3DCUBEMAP_FACES, const RECT*) override { return D3D_OK; }
};

// Has volumes where the other two have surfaces: Surface returns null for this kind of storage,
// and locks yield a box with a slice pitch as well as a row pitch.
class VolumeTexture final : public TextureInterface<IDirect3DVolumeTexture9> {
public:
    using TextureInterface::TextureInterface;

    HRESULT QueryInterface(REFIID iid, void** object) override {
        return QueryBase(iid, IID_IDirect3DVolumeTexture9, object);
    }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_VOLUMETEXTURE; }
    HRESULT GetLevelDesc(UINT level, D3DVOLUME_DESC* desc) override;
    HRESULT GetVolumeLevel(UINT level, IDirect3DVolume9** volume) override;
    HRESULT LockBox(UINT level, D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override;
    HRESULT UnlockBox(UINT level) override;
    HRESULT AddDirtyBox(const D3DBOX*) override { return D3D_OK; }
};

// A level of a volume texture; it shares the texture's reference count.
class LevelVolume final : public IDirect3DVolume9 {
public:
    // Keeps a plain reference and takes no count. The texture owns this object, so a counted
    // reference back would form a cycle and keep both alive for good.
    LevelVolume(VolumeTexture& texture, UINT level) : m_texture(texture), m_level(level) {}
    ~LevelVolume() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    // Counting on the texture means that an application holding just one level keeps the whole
    // texture alive.
    ULONG AddRef() override { return m_texture.AddRef(); }
    ULONG Release() override { return m_texture.Release(); }
    HRESULT GetDevice(IDirect3DDevice9** device) override { return m_texture.GetDevice(device); }
    // The container is the texture, so the interface ids accepted here are exactly those its
    // QueryInterface accepts.
    HRESULT GetContainer(REFIID iid, void** container) override { return m_texture.QueryInterface(iid, container); }
    HRESULT GetDesc(D3DVOLUME_DESC* desc) override { return m_texture.GetLevelDesc(m_level, desc); }
    HRESULT LockBox(D3DLOCKED_BOX* locked, const D3DBOX* box, DWORD flags) override {
        return m_texture.LockBox(m_level, locked, box, flags);
    }
    HRESULT UnlockBox() override { return m_texture.UnlockBox(m_level); }

private:
    VolumeTexture& m_texture;
    UINT m_level;
};

// Our texture behind an interface pointer (all textures the device sees are ours).
TextureBase* AsTexture(IDirect3DBaseTexture9* texture);

}  // namespace d3d9::gl
