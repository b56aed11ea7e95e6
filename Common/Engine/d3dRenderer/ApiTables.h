#pragma once
// The Direct3D back end's small conversions: the renderer's format ids, image-file formats,
// primitive types and fog modes to their API values, and the diagnostic texts of resource types
// and usages.

#include <cstdint>
#include <string>

#include "Engine/TextureFormats.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

// The renderer's format ids as the device's formats and back, by the format table.
inline d3d9::D3DFORMAT ToD3DFormat(FormatId id) { return static_cast<d3d9::D3DFORMAT>(ToApiFormat(id)); }
inline FormatId FromD3DFormat(d3d9::D3DFORMAT format) { return FromApiFormat(format); }
// The display name of the id the format maps to ("Undefined Format" for formats outside the table).
inline std::wstring D3DFormatName(d3d9::D3DFORMAT format) { return GetFormatName(FromD3DFormat(format)); }

// 0 BMP, 2 PNG, 3 DDS, 4 DIB, 5 HDR, 6 PFM; 1 and every other value JPEG.
d3d9::D3DXIMAGE_FILEFORMAT ToD3DXImageFormat(std::int32_t imageFormat);

// 1 point list, 2 line strip, 3 line list, 4 triangle list; any other type 0 (no valid type).
d3d9::D3DPRIMITIVETYPE ToD3DPrimitiveType(std::int32_t primitiveType);

// 0 linear, 1 exponential, 2 squared exponential, anything else none.
d3d9::D3DFOGMODE ToD3DFogMode(std::int32_t fogMode);

// "Surface", "Volume", "Texture", "VolumeTexture", "CubeTexture", "VertexBuffer", "IndexBuffer",
// "Unknown" for anything else.
std::wstring ResourceTypeName(d3d9::D3DRESOURCETYPE type);

// The words of the set usage bits joined by "|", in the order DS, Dyn, RT, W/O, AGMM, DMap, Pts,
// Soft; empty when none is set.
std::wstring UsageText(d3d9::DWORD usage);

}  // namespace render::d3dRender
