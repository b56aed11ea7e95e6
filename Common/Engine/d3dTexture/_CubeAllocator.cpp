/*
 * Supplies the cube-texture calls behind the base allocator: making the texture, measuring a
 * level, and locking or unlocking one face. The base keeps the result in m_texture and passes a
 * face number as the part, so each face of a level has its own device lock. GetSurface goes
 * straight to the texture and takes no lock word.
 */
#include "Engine/d3dTexture/_CubeAllocator.h"

#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

IDirect3DSurface9* _CubeAllocator::GetSurface(const TextureLayer& layer) const {
    IDirect3DSurface9* surface = nullptr;
    // Tested before the casts: a negative level would become a huge UINT, and only 0 to 5 name a
    // face.
    if (GetTexture() && layer.Level >= 0 && layer.Face >= 0 && layer.Face < 6)
        GetTexture()->GetCubeMapSurface(D3DCUBEMAP_FACES(layer.Face), UINT(layer.Level), &surface);
    return surface;
}

HRESULT _CubeAllocator::CreateTexture(const TextureDesc& description, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DBaseTexture9** texture) {
    IDirect3DCubeTexture9* made = nullptr;
    // Height is not read: Width is the edge of all six faces.
    const HRESULT result = m_device->CreateCubeTexture(UINT(description.Width), UINT(description.MipLevels), usage,
                                                       format, pool, &made, nullptr);
    *texture = made;
    return result;
}

HRESULT _CubeAllocator::CreateTextureFromMemory(const void* data, UINT size, IDirect3DBaseTexture9** texture) {
    IDirect3DCubeTexture9* made = nullptr;
    const HRESULT result = D3DXCreateCubeTextureFromFileInMemory(m_device, data, size, &made);
    *texture = made;
    return result;
}

bool _CubeAllocator::LevelSize(UINT level, UINT& width, UINT& height, UINT& depth, D3DFORMAT& format) const {
    D3DSURFACE_DESC desc{};
    if (!GetTexture() || FAILED(GetTexture()->GetLevelDesc(level, &desc)))
        return false;
    width = desc.Width;
    height = desc.Width;
    depth = 1;
    format = desc.Format;
    return true;
}

HRESULT _CubeAllocator::LockPart(UINT level, UINT part, std::int32_t, INT& pitch, void*& bits) {
    D3DLOCKED_RECT locked{};
    // No null test on the texture: the base calls this only for a part that has a lock state, and
    // those exist only while there is a texture.
    const HRESULT result = GetTexture()->LockRect(D3DCUBEMAP_FACES(part), level, &locked, nullptr, 0);
    pitch = locked.Pitch;
    bits = locked.pBits;
    return result;
}

HRESULT _CubeAllocator::UnlockPart(UINT level, UINT part) {
    return GetTexture()->UnlockRect(D3DCUBEMAP_FACES(part), level);
}

}  // namespace render::d3dRender
