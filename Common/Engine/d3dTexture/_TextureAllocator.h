#pragma once
// What the three texture allocators share: one Direct3D texture of their kind made from a
// description or a file image, its description, the lock words of its lockable parts (levels,
// slices of volume levels, faces of cube levels), locking under the lock-word rule, and the copies
// between the texture and the CPU levels of dynamic texture data. Failures are TextureError.

#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyBuf.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/LockedLevel.h"
#include "Engine/TextureData.h"
#include "Engine/TextureDesc.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

class _TextureAllocator {
public:
    explicit _TextureAllocator(d3d9::IDirect3DDevice9* device);
    virtual ~_TextureAllocator();
    _TextureAllocator(const _TextureAllocator&) = delete;
    _TextureAllocator& operator=(const _TextureAllocator&) = delete;

    // The device later creations use (a restore after a reset takes the renderer's current one).
    void SetDevice(d3d9::IDirect3DDevice9* device) { m_device = device; }
    d3d9::IDirect3DDevice9* GetDevice() const { return m_device; }

    // Checks the format with the Direct3D object (code 7) and makes the texture (code 9): render
    // targets (Usage 2) and depth textures (Usage 3) in the default pool where the kind allows,
    // everything else managed. A texture made before is released.
    void Create(const TextureDesc& description);
    // The texture from a whole image file in memory, sizes and format from the file (code 5).
    void CreateFromMemory(const poly::PolyBuf& image);
    // Reads the file through the context and makes the texture from it; a TextureError passes,
    // any other failure becomes code 1.
    void LoadFromFile(poly::PolyContext context, const std::wstring& path);
    // Rebuilds the lock words for the texture's parts, all unlocked.
    void ResetLockStates();

    // From level 0: the allocator's type, `usage`, the size, the level count and the format id
    // (51 for a Direct3D format without one).
    TextureDesc Describe(std::int32_t usage) const;

    // Takes the part's lock word (code 8 on a conflict, nothing changed); the first lock of a part
    // locks the whole part on the device (code 4 with the device's result; the lock word is given
    // back), which later readers share, since the device locks a part only once at a time.
    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer);
    void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom, const TextureLayer& layer);
    // Drops one lock when the part is locked, and unlocks the device part with the last one;
    // returns the lock word.
    std::uint32_t Unlock(const TextureLayer& layer);

    // Every part of the texture into the CPU data, or the Modified parts of the data (every part
    // with force) into the texture. A part's CPU index is its slice or face when the data is of
    // the allocator's own type, else 0; the Modified flags end cleared.
    void Download(_DynamicTextureData& data);
    void Upload(_DynamicTextureData& data, bool force);

    // Releases the texture and forgets the lock words.
    void Release();
    d3d9::IDirect3DBaseTexture9* GetBaseTexture() const { return m_texture.Get(); }

    // The allocator's debug-trace lines: its kind, then "(Format=%s)" of its description.
    void Trace() const;

protected:
    // The kind's own calls.
    virtual std::int32_t TextureType() const = 0;
    virtual d3d9::D3DRESOURCETYPE ResourceType() const = 0;
    virtual const wchar_t* KindText() const = 0;
    virtual d3d9::D3DPOOL PoolFor(std::int32_t usage) const;
    virtual d3d9::HRESULT CreateTexture(const TextureDesc& description, d3d9::DWORD usage, d3d9::D3DFORMAT format,
                                        d3d9::D3DPOOL pool, d3d9::IDirect3DBaseTexture9** texture) = 0;
    virtual d3d9::HRESULT CreateTextureFromMemory(const void* data, d3d9::UINT size,
                                                  d3d9::IDirect3DBaseTexture9** texture) = 0;
    // Width, height, depth (1 but for volumes) and format of a level; false past the last one.
    virtual bool LevelSize(d3d9::UINT level, d3d9::UINT& width, d3d9::UINT& height, d3d9::UINT& depth,
                           d3d9::D3DFORMAT& format) const = 0;
    // Lockable parts of a level: 1, the level's depth or 6.
    virtual d3d9::UINT PartsOf(d3d9::UINT level) const = 0;
    // The part a layer names: 0, its Slice or its Face.
    virtual d3d9::UINT PartOf(const TextureLayer& layer) const = 0;
    // The device lock of one whole part.
    virtual d3d9::HRESULT LockPart(d3d9::UINT level, d3d9::UINT part, std::int32_t mode, d3d9::INT& pitch,
                                   void*& bits) = 0;
    virtual d3d9::HRESULT UnlockPart(d3d9::UINT level, d3d9::UINT part) = 0;

    d3d9::IDirect3DDevice9* m_device;
    ComPtr<d3d9::IDirect3DBaseTexture9> m_texture;

private:
    struct PartState {
        std::uint32_t word = 0;
        // The device lock the part's current locks share.
        d3d9::INT pitch = 0;
        void* bits = nullptr;
    };

    void LockPartChecked(LockedLevel& out, std::int32_t mode, const TextureLayer& layer, const d3d9::RECT* rect);
    PartState* PartStateOf(const TextureLayer& layer);
    void Copy(_DynamicTextureData& data, bool upload, bool force);

    // Per level, one state per part.
    std::vector<std::vector<PartState>> m_lockStates;
};

// D3DUSAGE_RENDERTARGET for usage 2, D3DUSAGE_DEPTHSTENCIL for usage 3, else none.
d3d9::DWORD ToD3DUsage(std::int32_t usage);

// IDirect3D9::CheckDeviceFormat on adapter 0, the hardware device and the adapter format X8R8G8B8.
d3d9::HRESULT CheckDeviceFormat(d3d9::IDirect3DDevice9* device, d3d9::DWORD usage, d3d9::D3DRESOURCETYPE type,
                                d3d9::D3DFORMAT format);

}  // namespace render::d3dRender
