#pragma once
// Conversion of rows of pixels between Direct3D formats and RGBA floats: the common ground of the
// image codecs, the surface loaders and mip-map building. Channels a format lacks read as 1
// (alpha, and green and blue of the one-channel formats), colour channels of A8 as 0.

#include <cstdint>

#include "Platform/d3d9/Types.h"

namespace d3d9::d3dx {

// Whether DecodePixels and EncodePixels handle the format (DXT1-5 included).
bool IsConvertibleFormat(D3DFORMAT format);
bool FormatHasAlpha(D3DFORMAT format);
bool IsFloatFormat(D3DFORMAT format);

// `width` x `height` pixels of `format`, rows `pitch` bytes apart (rows of 4 x 4 blocks for DXT),
// to and from RGBA floats, four per pixel, row after row.
void DecodePixels(D3DFORMAT format, const std::uint8_t* source, UINT pitch, UINT width, UINT height,
                  float* rgba);
void EncodePixels(D3DFORMAT format, const float* rgba, UINT width, UINT height, std::uint8_t* dest,
                  UINT pitch);

}  // namespace d3d9::d3dx
