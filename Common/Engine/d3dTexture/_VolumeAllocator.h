#pragma once
// Volume device textures, always in the managed pool: one lockable part per slice of each level.

#include "Engine/d3dTexture/_TextureAllocator.h"

namespace render::d3dRender {

class _VolumeAllocator : public _TextureAllocator {
public:
    using _TextureAllocator::_TextureAllocator;

    // Volumes have no surfaces: always null.
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer&) const { return nullptr; }
    d3d9::IDirect3DVolumeTexture9* GetTexture() const {
        return static_cast<d3d9::IDirect3DVolumeTexture9*>(m_texture.Get());
    }

protected:
    std::int32_t TextureType() const override { return TextureVolume; }
    d3d9::D3DRESOURCETYPE ResourceType() const override { return d3d9::D3DRTYPE_VOLUMETEXTURE; }
    const wchar_t* KindText() const override { return L"Direct3D Volume Texture Allocator\n"; }
    d3d9::D3DPOOL PoolFor(std::int32_t) const override { return d3d9::D3DPOOL_MANAGED; }
    d3d9::HRESULT CreateTexture(const TextureDesc& description, d3d9::DWORD usage, d3d9::D3DFORMAT format,
                                d3d9::D3DPOOL pool, d3d9::IDirect3DBaseTexture9** texture) override;
    d3d9::HRESULT CreateTextureFromMemory(const void* data, d3d9::UINT size,
                                          d3d9::IDirect3DBaseTexture9** texture) override;
    bool LevelSize(d3d9::UINT level, d3d9::UINT& width, d3d9::UINT& height, d3d9::UINT& depth,
                   d3d9::D3DFORMAT& format) const override;
    d3d9::UINT PartsOf(d3d9::UINT level) const override;
    d3d9::UINT PartOf(const TextureLayer& layer) const override { return d3d9::UINT(layer.Slice); }
    // One slice: the box's front is the slice, its back the next one.
    d3d9::HRESULT LockPart(d3d9::UINT level, d3d9::UINT part, std::int32_t mode, d3d9::INT& pitch,
                           void*& bits) override;
    d3d9::HRESULT UnlockPart(d3d9::UINT level, d3d9::UINT part) override;
};

}  // namespace render::d3dRender
