#pragma once
// Writing a device surface or texture to an image file through a file-system context. The file
// is written beside its name and renamed over it once complete, so that a failed save leaves an
// older file as it was. Failures are traced and logged, never thrown: a screenshot that cannot
// be written does not stop the game.

#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

// `imageFormat` is the renderer's image-file format (ToD3DXImageFormat).
void SaveSurface(d3d9::IDirect3DSurface9* surface, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context);
// A DDS file keeps every level; the other formats the first level.
void SaveTexture(d3d9::IDirect3DBaseTexture9* texture, const std::wstring& path, std::int32_t imageFormat,
                 poly::PolyContext context);

}  // namespace render::d3dRender
