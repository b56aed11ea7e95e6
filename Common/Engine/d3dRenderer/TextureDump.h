#pragma once
// The debug dump of a device texture's level to the debugger output: its description, then one
// line per row with every pixel's bytes in memory order ("%2X" each, a space after each pixel),
// then "End_Trace".

#include "Platform/d3d9/d3d9.h"

namespace render::d3dRender {

// A level that cannot be locked is copied into a scratch surface of its format first.
void DumpTextureLevel(d3d9::IDirect3DTexture9* texture, d3d9::UINT level);

// The pixel lines of `height` rows of `width` pixels of `bytesPerPixel` bytes, `pitch` bytes
// apart, and the closing line.
void DumpPixels(const void* data, int width, int height, int pitch, int bytesPerPixel);

}  // namespace render::d3dRender
