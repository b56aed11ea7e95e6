/*
 * Binds the base allocator's steps to Direct3D cube textures. The base calls these overrides to
 * create the texture, size its lock table and turn a TextureLayer into a face number, while
 * GetTexture gives the cube-specific calls their typed pointer.
 */
#pragma once
// Cube device textures of edge Width: six lockable faces per level.

#include "Engine/d3dTexture/_TextureAllocator.h"

namespace render::d3dRender {

class _CubeAllocator : public _TextureAllocator {
public:
    using _TextureAllocator::_TextureAllocator;

    // The surface of the layer's face and level with a reference added, or null.
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer& layer) const;
    // The downcast holds because the base fills m_texture only from this class's CreateTexture and
    // CreateTextureFromMemory.
    d3d9::IDirect3DCubeTexture9* GetTexture() const {
        return static_cast<d3d9::IDirect3DCubeTexture9*>(m_texture.Get());
    }

protected:
    std::int32_t TextureType() const override { return TextureCube; }
    d3d9::D3DRESOURCETYPE ResourceType() const override { return d3d9::D3DRTYPE_CUBETEXTURE; }
    const wchar_t* KindText() const override { return L"Direct3D CubeMap Texture Allocator\n"; }
    d3d9::HRESULT CreateTexture(const TextureDesc& description, d3d9::DWORD usage, d3d9::D3DFORMAT format,
                                d3d9::D3DPOOL pool, d3d9::IDirect3DBaseTexture9** texture) override;
    d3d9::HRESULT CreateTextureFromMemory(const void* data, d3d9::UINT size,
                                          d3d9::IDirect3DBaseTexture9** texture) override;
    bool LevelSize(d3d9::UINT level, d3d9::UINT& width, d3d9::UINT& height, d3d9::UINT& depth,
                   d3d9::D3DFORMAT& format) const override;
    // Sizes the lock table: a texture of 3 levels gets 3 x 6 = 18 separate lock states.
    d3d9::UINT PartsOf(d3d9::UINT) const override { return 6; }
    // A negative Face wraps to a huge number, -1 to 4294967295, which the base's range check
    // refuses.
    d3d9::UINT PartOf(const TextureLayer& layer) const override { return d3d9::UINT(layer.Face); }
    d3d9::HRESULT LockPart(d3d9::UINT level, d3d9::UINT part, std::int32_t mode, d3d9::INT& pitch,
                           void*& bits) override;
    d3d9::HRESULT UnlockPart(d3d9::UINT level, d3d9::UINT part) override;
};

}  // namespace render::d3dRender
