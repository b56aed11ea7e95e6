/*
 * Picks the texture class for a usage and a type and makes one over the given data. The usage
 * chooses the class template, the type chooses the allocator it is instantiated with, and the
 * returned counted pointer owns the new object.
 */
#include "Engine/d3dTexture/d3dTexture.h"

namespace render::d3dRender {

d3dTextureImplPtr NewTextureImpl(d3dRenderer& renderer, std::int32_t type, std::int32_t usage,
                                 const TextureDataPtr& data, poly::PolyContext context) {
    switch (usage) {
    case UsageStatic:
        switch (type) {
        case TexturePlain: return d3dTextureImplPtr(new d3dStaticTextureImpl<_PlainAllocator>(renderer, data, context));
        case TextureVolume: return d3dTextureImplPtr(new d3dStaticTextureImpl<_VolumeAllocator>(renderer, data, context));
        case TextureCube: return d3dTextureImplPtr(new d3dStaticTextureImpl<_CubeAllocator>(renderer, data, context));
        }
        break;
    case UsageDynamic:
        switch (type) {
        case TexturePlain: return d3dTextureImplPtr(new d3dDynamicTextureImpl<_PlainAllocator>(renderer, data));
        case TextureVolume: return d3dTextureImplPtr(new d3dDynamicTextureImpl<_VolumeAllocator>(renderer, data));
        case TextureCube: return d3dTextureImplPtr(new d3dDynamicTextureImpl<_CubeAllocator>(renderer, data));
        }
        break;
    // Neither this usage nor the shadow maps have a volume case: TextureVolume matches nothing in
    // the inner switch, leaves by the outer break and ends at the empty pointer below, so a caller
    // has to test the result.
    case UsageRenderTarget:
        switch (type) {
        case TexturePlain: return d3dTextureImplPtr(new d3dRenderTargetImpl<_PlainAllocator>(renderer, data));
        case TextureCube: return d3dTextureImplPtr(new d3dRenderTargetImpl<_CubeAllocator>(renderer, data));
        }
        break;
    case UsageShadowMap:
        switch (type) {
        case TexturePlain: return d3dTextureImplPtr(new d3dShadowMapImpl<_PlainAllocator>(renderer, data));
        case TextureCube: return d3dTextureImplPtr(new d3dShadowMapImpl<_CubeAllocator>(renderer, data));
        }
        break;
    }
    return d3dTextureImplPtr();
}

}  // namespace render::d3dRender
