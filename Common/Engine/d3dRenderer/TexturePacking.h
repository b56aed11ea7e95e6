#pragma once
// One texture made of several: each given texture, converted to A8R8G8B8 and resampled to the
// description's size, becomes one slice of a new texture made from the description.

#include <vector>

#include "Engine/Texture.h"
#include "Engine/TextureDesc.h"

namespace render::d3dRender {

class d3dRenderer;

// Texture i fills slice i; a texture without a device texture leaves its slice as it was.
// Locking the new texture's slices throws render::TextureError as its lock does.
TexturePtr BuildTextureFromSlices(d3dRenderer& renderer, const std::vector<TexturePtr>& textures,
                                  const TextureDesc& description);

}  // namespace render::d3dRender
