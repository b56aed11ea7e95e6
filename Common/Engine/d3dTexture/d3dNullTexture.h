#pragma once
// A 1 x 1 opaque white two-dimensional texture, bound wherever a texture has no device texture
// (not loaded yet, or lost), so that shaders always sample something. Its device texture is
// published in g_nullApiTexture; there is no null volume or cube texture.

#include "Engine/d3dTexture/d3dDynamicTextureImpl.h"

namespace render::d3dRender {

// Null while there is no null texture or the device is lost.
extern d3d9::IDirect3DBaseTexture9* g_nullApiTexture;

// Holds the white pixel's data; a base so that it is made before the texture that uses it.
struct NullTextureData {
    NullTextureData();
    TextureDataPtr Data;
};

class d3dNullTexture : private NullTextureData, public d3dDynamicTextureImpl<_PlainAllocator> {
public:
    explicit d3dNullTexture(d3dRenderer& renderer);
    ~d3dNullTexture() override;

    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
};

}  // namespace render::d3dRender
