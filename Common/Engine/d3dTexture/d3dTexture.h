#pragma once
// The Direct3D renderer's texture implementations, and the choice among them by usage and type.

#include "Engine/d3dTexture/d3dBaseTextureImpl.h"
#include "Engine/d3dTexture/d3dDynamicTextureImpl.h"
#include "Engine/d3dTexture/d3dNullTexture.h"
#include "Engine/d3dTexture/d3dRenderTargetImpl.h"
#include "Engine/d3dTexture/d3dShadowMapImpl.h"
#include "Engine/d3dTexture/d3dStaticTextureImpl.h"

namespace render::d3dRender {

using d3dTextureImplPtr = common::counted_ptr<d3dBaseTextureImpl>;

// A new implementation for `data`, not made on the device yet: usage 0 static and 1 dynamic over
// the plain, volume or cube allocator for types 1 to 3; usage 2 render targets and usage 4 shadow
// maps of types 1 and 3. Null for every other usage and type. Static textures read their files
// through `context`.
d3dTextureImplPtr NewTextureImpl(d3dRenderer& renderer, std::int32_t type, std::int32_t usage,
                                 const TextureDataPtr& data, poly::PolyContext context);

}  // namespace render::d3dRender
