#pragma once
// A dynamic texture: every level kept in its texture data, where it is locked; the managed device
// texture takes the changed surfaces when it is next bound or updated. Made over the plain,
// volume and cube allocators.

#include <string>

#include "Engine/d3dTexture/_CubeAllocator.h"
#include "Engine/d3dTexture/_PlainAllocator.h"
#include "Engine/d3dTexture/_VolumeAllocator.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"

namespace render::d3dRender {

template <class Allocator>
class d3dDynamicTextureImpl : public d3dBaseTextureImpl {
public:
    // `data` is kept without a reference when it is dynamic data.
    d3dDynamicTextureImpl(d3dRenderer& renderer, const TextureDataPtr& data);
    ~d3dDynamicTextureImpl() override;

    void Lock(LockedLevel& out, std::int32_t mode, const TextureLayer& layer) override;
    void LockRect(LockedLevel& out, std::int32_t mode, std::int32_t left, std::int32_t top, std::int32_t right,
                  std::int32_t bottom, const TextureLayer& layer) override;
    // A modified surface marks the texture dirty until the next upload.
    void Unlock(const LockedLevel& record) override;
    // The device texture from the data's description, with every level uploaded.
    void Create(const TextureDesc& description) override;
    // The device texture from a file; the data is rebuilt from it and filled from the device.
    std::size_t CreateFromImage(const poly::PolyBuf& image) override;
    // Uploads the modified surfaces when dirty, every surface with force.
    void Update(bool force) override;
    TextureDesc GetDescription() const override;
    TextureDataPtr GetData() const override;

    // Sends pending changes first.
    d3d9::IDirect3DBaseTexture9* GetApiTexture() override;
    void ReleaseDeviceObjects() override { m_allocator.Release(); }
    void RestoreDeviceObjects() override;
    d3d9::IDirect3DSurface9* GetSurface(const TextureLayer& layer) override { return m_allocator.GetSurface(layer); }
    void Describe() const override;

    const std::wstring& GetDataName() const;
    bool IsDirty() const { return m_dirty; }
    Allocator& GetAllocator() { return m_allocator; }

protected:
    Allocator m_allocator;
    _DynamicTextureData* m_data;
    bool m_dirty = false;
};

}  // namespace render::d3dRender
