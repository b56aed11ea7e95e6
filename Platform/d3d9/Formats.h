#pragma once
// Memory layout of Direct3D formats: block size and bytes, so that locks, copies and file codecs
// compute pitches and sizes the same way the device does.

#include "Platform/d3d9/Types.h"

namespace d3d9 {

struct FormatLayout {
    UINT blockWidth;   // 1 for plain formats, 4 for DXT
    UINT blockHeight;
    UINT blockBytes;   // bytes of one pixel (plain) or one 4 x 4 block (DXT)
    bool compressed;
    bool depth;
    bool stencil;
};

// False for D3DFMT_UNKNOWN and formats whose layout the device does not know.
bool GetFormatLayout(D3DFORMAT format, FormatLayout* layout);

// Bytes from one row (of blocks, for DXT) to the next in a locked level of `width` pixels:
// rows of plain formats are padded to 4 bytes. 0 for an unknown format.
UINT GetFormatPitch(D3DFORMAT format, UINT width);

// Rows of the locked level (rows of blocks for DXT).
UINT GetFormatRows(D3DFORMAT format, UINT height);

// The width, height or depth of mip level `level` of a resource `size` wide (high or deep).
UINT MipExtent(UINT size, UINT level);
// The number of levels of a full chain down to 1 x 1 x 1.
UINT FullMipCount(UINT width, UINT height, UINT depth);

}  // namespace d3d9
