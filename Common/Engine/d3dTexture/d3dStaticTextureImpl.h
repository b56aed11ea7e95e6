#pragma once
// A static texture: a device texture in the managed pool, made from a description or loaded from
// a file, locked directly on the device. Made over the plain, volume and cube allocators.

#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/d3dTexture/_CubeAllocator.h"
#include "Engine/d3dTexture/_PlainAllocator.h"
#include "Engine/d3dTexture/_VolumeAllocator.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"

namespace render::d3dRender {

template <class Allocator>
class d3dStaticTextureImpl : public d3dBaseTextureImpl {
public:
    // `data` is kept without a reference when it is static data; `context` is the folder a file
    // texture is read from.
    d3dStaticTextureImpl(d3dRenderer& renderer, const TextureDataPtr& data, poly::PolyContext context);
    ~d3dStaticTextureImpl() override;

    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) override;
    void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom, const TextureLayer& layer) override;
    void Unlock(const LockedLevel& record) override;
    void Create(const TextureDesc& description) override;
    std::size_t CreateFromImage(const poly::PolyBuf& image) override;
    void Update(bool) override {}
    TextureDesc GetDescription() const override;
    TextureDataPtr GetData() const override;

    d3d9::IDirect3DBaseTexture9* GetApiTexture() override { return m_allocator.GetBaseTexture(); }
    void ReleaseDeviceObjects() override { m_allocator.Release(); }
    void RestoreDeviceObjects() override;
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer& layer) override { return m_allocator.GetSurface(layer); }
    void Describe() const override;

    // Named after the host path of its file; textures without a file name are unnamed.
    std::wstring GetName() const override { return m_fullPath; }
    bool IsNamed() const override { return m_data && !m_data->GetName().empty(); }
    // The name of the texture data: its file, empty without data.
    const std::wstring& GetDataName() const;

    Allocator& GetAllocator() { return m_allocator; }

private:
    Allocator m_allocator;
    // The description last read from the device.
    TextureDesc m_description;
    _StaticTextureData* m_data;
    poly::PolyContext m_context;
    std::wstring m_fullPath;
};

}  // namespace render::d3dRender
