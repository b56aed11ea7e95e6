#pragma once
// Saving a device surface or texture as an image file through a file-system context, in one of
// the renderer's image formats (0 BMP, 1 JPEG, 2 PNG, 3 DDS, 4 DIB, 5 HDR, 6 PFM, any other
// JPEG). Failures go to the debugger trace and the log; the caller is not told.

#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

void SaveSurface(d3d9::IDirect3DSurface9* surface, const std::wstring& path, int imageFormat,
                 poly::PolyContext context);
// A DDS file keeps every level; the other formats the first level.
void SaveTexture(d3d9::IDirect3DBaseTexture9* texture, const std::wstring& path, int imageFormat,
                 poly::PolyContext context);

}  // namespace render::d3dRender
