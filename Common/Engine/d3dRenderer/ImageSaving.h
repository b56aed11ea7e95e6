#pragma once
// Writing a device surface or texture to an image file through the virtual file system. Failures
// are traced and logged, never thrown: a screenshot that cannot be written does not stop the game.

#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

// `imageFormat` is the renderer's image-file format (ToD3DXImageFormat).
void SaveSurface(d3d9::IDirect3DSurface9* surface, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context);
void SaveTexture(d3d9::IDirect3DBaseTexture9* texture, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context);

}  // namespace render::d3dRender
