/*
 * Implements the volume-texture side of the allocator: creation from a description or an in-memory
 * file image, level queries, and locking slice by slice. LevelSize is the shared query, giving
 * PartsOf its slice count and LockPart the extent of its box. A part is thus a slice index, from 0
 * to PartsOf(level) - 1.
 */
#include "Engine/d3dTexture/_VolumeAllocator.h"

#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

HRESULT _VolumeAllocator::CreateTexture(const TextureDesc& description, DWORD usage, D3DFORMAT format,
                                        D3DPOOL pool, IDirect3DBaseTexture9** texture) {
    // Starts null so that a failed creation hands back null together with the error code.
    IDirect3DVolumeTexture9* made = nullptr;
    const HRESULT result =
        m_device->CreateVolumeTexture(UINT(description.Width), UINT(description.Height), UINT(description.Depth),
                                      UINT(description.MipLevels), usage, format, pool, &made, nullptr);
    *texture = made;
    return result;
}

HRESULT _VolumeAllocator::CreateTextureFromMemory(const void* data, UINT size, IDirect3DBaseTexture9** texture) {
    IDirect3DVolumeTexture9* made = nullptr;
    const HRESULT result = D3DXCreateVolumeTextureFromFileInMemory(m_device, data, size, &made);
    *texture = made;
    return result;
}

bool _VolumeAllocator::LevelSize(UINT level, UINT& width, UINT& height, UINT& depth, D3DFORMAT& format) const {
    D3DVOLUME_DESC desc{};
    // When this fails the four outputs keep the values the caller put in them.
    if (!GetTexture() || FAILED(GetTexture()->GetLevelDesc(level, &desc)))
        return false;
    width = desc.Width;
    height = desc.Height;
    depth = desc.Depth;
    format = desc.Format;
    return true;
}

UINT _VolumeAllocator::PartsOf(UINT level) const {
    UINT width = 0, height = 0, depth = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Depth halves with each level: a 16 x 16 x 8 volume has 8 parts at level 0 and 4 at level 1.
    return LevelSize(level, width, height, depth, format) ? depth : 0;
}

HRESULT _VolumeAllocator::LockPart(UINT level, UINT part, std::int32_t, INT& pitch, void*& bits) {
    UINT width = 0, height = 0, depth = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    LevelSize(level, width, height, depth, format);
    const D3DBOX box{0, 0, width, height, part, part + 1};
    D3DLOCKED_BOX locked{};
    const HRESULT result = GetTexture()->LockBox(level, &locked, &box, 0);
    pitch = locked.RowPitch;
    bits = locked.pBits;
    return result;
}

// Direct3D unlocks a volume by level, so the slice number is not needed.
HRESULT _VolumeAllocator::UnlockPart(UINT level, UINT) { return GetTexture()->UnlockBox(level); }

}  // namespace render::d3dRender
