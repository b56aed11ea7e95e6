/*
 * Supplies the two-dimensional texture calls behind the base allocator. Its create functions hand
 * a new texture to the base, which owns it from then on, and LevelSize and LockPart let the base
 * describe and lock it level by level. A level is a single part here, so the part argument goes
 * unused.
 */
#include "Engine/d3dTexture/_PlainAllocator.h"

#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

IDirect3DSurface9* _PlainAllocator::GetSurface(const TextureLayer& layer) const {
    IDirect3DSurface9* surface = nullptr;
    if (GetTexture() && layer.Level >= 0)
        GetTexture()->GetSurfaceLevel(UINT(layer.Level), &surface);
    return surface;
}

HRESULT _PlainAllocator::CreateTexture(const TextureDesc& description, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                       IDirect3DBaseTexture9** texture) {
    IDirect3DTexture9* made = nullptr;
    // On failure made stays null and is passed on as such; the base tests both the result and the
    // pointer.
    const HRESULT result = m_device->CreateTexture(UINT(description.Width), UINT(description.Height),
                                                   UINT(description.MipLevels), usage, format, pool, &made, nullptr);
    *texture = made;
    return result;
}

HRESULT _PlainAllocator::CreateTextureFromMemory(const void* data, UINT size, IDirect3DBaseTexture9** texture) {
    IDirect3DTexture9* made = nullptr;
    const HRESULT result = D3DXCreateTextureFromFileInMemory(m_device, data, size, &made);
    *texture = made;
    return result;
}

bool _PlainAllocator::LevelSize(UINT level, UINT& width, UINT& height, UINT& depth, D3DFORMAT& format) const {
    D3DSURFACE_DESC desc{};
    // The outputs are written only on success, so Describe keeps its starting values when this
    // returns false.
    if (!GetTexture() || FAILED(GetTexture()->GetLevelDesc(level, &desc)))
        return false;
    width = desc.Width;
    height = desc.Height;
    depth = 1;
    format = desc.Format;
    return true;
}

HRESULT _PlainAllocator::LockPart(UINT level, UINT, std::int32_t mode, INT& pitch, void*& bits) {
    D3DLOCKED_RECT locked{};
    // The read-only flag tells Direct3D that the pixels stay unchanged, so a managed texture need
    // not be sent to the device again. The mode is that of the part's first lock, since readers
    // that join later make no device call.
    const HRESULT result = GetTexture()->LockRect(level, &locked, nullptr, mode == LockRead ? D3DLOCK_READONLY : 0);
    pitch = locked.Pitch;
    bits = locked.pBits;
    return result;
}

HRESULT _PlainAllocator::UnlockPart(UINT level, UINT) { return GetTexture()->UnlockRect(level); }

}  // namespace render::d3dRender
