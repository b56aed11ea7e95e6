/*
 * Binds the base allocator's steps to ordinary Direct3D textures. The overrides tell the base
 * which resource type to check formats for, how to make the texture and that a level is locked as
 * a whole, while GetTexture gives the two-dimensional calls their typed pointer.
 */
#pragma once
// Two-dimensional device textures: one lockable part per level.

#include "Engine/d3dTexture/_TextureAllocator.h"

namespace render::d3dRender {

class _PlainAllocator : public _TextureAllocator {
public:
    using _TextureAllocator::_TextureAllocator;

    // The level's surface with a reference added; null without a texture or such a level.
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer& layer) const;
    // The downcast holds because the base fills m_texture only from this class's CreateTexture and
    // CreateTextureFromMemory.
    d3d9::IDirect3DTexture9* GetTexture() const { return static_cast<d3d9::IDirect3DTexture9*>(m_texture.Get()); }

protected:
    std::int32_t TextureType() const override { return TexturePlain; }
    d3d9::D3DRESOURCETYPE ResourceType() const override { return d3d9::D3DRTYPE_TEXTURE; }
    const wchar_t* KindText() const override { return L"Direct3D Plain (Standard) Texture Allocator\n"; }
    d3d9::HRESULT CreateTexture(const TextureDesc& description, d3d9::DWORD usage, d3d9::D3DFORMAT format,
                                d3d9::D3DPOOL pool, d3d9::IDirect3DBaseTexture9** texture) override;
    d3d9::HRESULT CreateTextureFromMemory(const void* data, d3d9::UINT size,
                                          d3d9::IDirect3DBaseTexture9** texture) override;
    bool LevelSize(d3d9::UINT level, d3d9::UINT& width, d3d9::UINT& height, d3d9::UINT& depth,
                   d3d9::D3DFORMAT& format) const override;
    // One lock state per level: a texture of 5 levels gets 5.
    d3d9::UINT PartsOf(d3d9::UINT) const override { return 1; }
    // Slice and Face are ignored, so layers that differ only in them share one lock word.
    d3d9::UINT PartOf(const TextureLayer&) const override { return 0; }
    d3d9::HRESULT LockPart(d3d9::UINT level, d3d9::UINT part, std::int32_t mode, d3d9::INT& pitch,
                           void*& bits) override;
    d3d9::HRESULT UnlockPart(d3d9::UINT level, d3d9::UINT part) override;
};

}  // namespace render::d3dRender
