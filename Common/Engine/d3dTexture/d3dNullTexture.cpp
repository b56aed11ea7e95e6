/*
 * Builds the white fallback texture and publishes its device pointer in a global that holds no
 * reference. The pointer must therefore be cleared before the device texture is released and set
 * again once it is remade.
 */
#include "Engine/d3dTexture/d3dNullTexture.h"

#include <cstring>

#include "Engine/d3dRenderer/d3dRenderer.h"

namespace render::d3dRender {

d3d9::IDirect3DBaseTexture9* g_nullApiTexture = nullptr;

NullTextureData::NullTextureData()
    : Data(new _DynamicTextureData(TextureDesc{TexturePlain, UsageDynamic, 1, 1, 1, 1, FormatA8R8G8B8})) {}

d3dNullTexture::d3dNullTexture(d3dRenderer& renderer)
    : d3dDynamicTextureImpl<_PlainAllocator>(renderer, NullTextureData::Data) {
    Create(m_data->Description);
    LockedLevel pixel;
    m_data->Lock(pixel, LockWrite, TextureLayer{});
    const std::uint32_t white = 0xFFFFFFFFu;
    std::memcpy(pixel.Data, &white, sizeof white);
    pixel.Modified = true;
    m_data->Unlock(pixel);
    // The pixel was unlocked on the data directly, which leaves m_dirty alone, so the upload is
    // explicit.
    m_allocator.Upload(*m_data, true);
    m_dirty = false;
    g_nullApiTexture = m_allocator.GetBaseTexture();
}

d3dNullTexture::~d3dNullTexture() {
    // The comparison keeps a pointer published by another null texture intact.
    if (g_nullApiTexture == m_allocator.GetBaseTexture())
        g_nullApiTexture = nullptr;
}

void d3dNullTexture::ReleaseDeviceObjects() {
    g_nullApiTexture = nullptr;
    d3dDynamicTextureImpl<_PlainAllocator>::ReleaseDeviceObjects();
}

void d3dNullTexture::RestoreDeviceObjects() {
    // Recreation uploads the kept data, so the pixel is white again without being rewritten.
    d3dDynamicTextureImpl<_PlainAllocator>::RestoreDeviceObjects();
    g_nullApiTexture = m_allocator.GetBaseTexture();
}

}  // namespace render::d3dRender
