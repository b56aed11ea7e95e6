/*
 * Turns a pixel format into byte sizes and works out the dimensions of mip levels. The pitch and
 * row helpers both start from the layout switch, so a format added there works in both, and pitch
 * times rows gives the bytes of one level slice. The mip helpers are plain arithmetic and need no
 * format.
 */
#include "Platform/d3d9/Formats.h"

#include <algorithm>

namespace d3d9 {

// Writes `layout` only when it returns true; on false the caller's struct keeps its old content,
// so the result must be checked before any field is read.
bool GetFormatLayout(D3DFORMAT format, FormatLayout* layout) {
    auto plain = [&](UINT bytes, bool depth = false, bool stencil = false) {
        *layout = FormatLayout{1, 1, bytes, false, depth, stencil};
        return true;
    };
    auto blocks = [&](UINT bytes) {
        *layout = FormatLayout{4, 4, bytes, true, false, false};
        return true;
    };
    switch (format) {
    case D3DFMT_A32B32G32R32F:
        return plain(16);
    case D3DFMT_A16B16G16R16:
    case D3DFMT_A16B16G16R16F:
    case D3DFMT_G32R32F:
    case D3DFMT_Q16W16V16U16:
        return plain(8);
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8B8G8R8:
    case D3DFMT_X8B8G8R8:
    case D3DFMT_A2R10G10B10:
    case D3DFMT_A2B10G10R10:
    case D3DFMT_G16R16:
    case D3DFMT_G16R16F:
    case D3DFMT_R32F:
    case D3DFMT_X8L8V8U8:
    case D3DFMT_Q8W8V8U8:
    case D3DFMT_V16U16:
    case D3DFMT_A2W10V10U10:
    case D3DFMT_INDEX32:
        return plain(4);
    case D3DFMT_R8G8B8:
        return plain(3);
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8R3G3B2:
    case D3DFMT_A8P8:
    case D3DFMT_A8L8:
    case D3DFMT_L16:
    case D3DFMT_V8U8:
    case D3DFMT_L6V5U5:
    case D3DFMT_CxV8U8:
    case D3DFMT_R16F:
    case D3DFMT_INDEX16:
        return plain(2);
    case D3DFMT_R3G3B2:
    case D3DFMT_A8:
    case D3DFMT_P8:
    case D3DFMT_L8:
    case D3DFMT_A4L4:
        return plain(1);
    case D3DFMT_D16:
    case D3DFMT_D16_LOCKABLE:
        return plain(2, true);
    case D3DFMT_D15S1:
        return plain(2, true, true);
    case D3DFMT_D32:
    case D3DFMT_D24X8:
    case D3DFMT_D32F_LOCKABLE:
        return plain(4, true);
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D24FS8:
        return plain(4, true, true);
    case D3DFMT_DXT1:
        return blocks(8);
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
        return blocks(16);
    default:
        return false;
    }
}

UINT GetFormatPitch(D3DFORMAT format, UINT width) {
    FormatLayout layout;
    if (!GetFormatLayout(format, &layout))
        return 0;
    // Block rows get no padding step, since 8 and 16 byte blocks already end on 4 bytes. Partial
    // blocks round up: DXT1 at width 5 gives 2 blocks, 16 bytes. Width 0 still counts as one
    // block.
    if (layout.compressed)
        return ((width + 3) / 4 > 0 ? (width + 3) / 4 : 1) * layout.blockBytes;
    // Adding 3 and clearing the low two bits rounds up to 4: R8G8B8 at width 5 takes 15 bytes and
    // gives 16.
    return (width * layout.blockBytes + 3) & ~3u;
}

UINT GetFormatRows(D3DFORMAT format, UINT height) {
    FormatLayout layout;
    if (!GetFormatLayout(format, &layout))
        return 0;
    if (layout.compressed)
        return (height + 3) / 4 > 0 ? (height + 3) / 4 : 1;
    return height;
}

// Shifting a 32-bit value by 32 or more is undefined, hence the level test. The clamp keeps the
// short side at 1: size 64 at level 7 shifts to 0 and returns 1.
UINT MipExtent(UINT size, UINT level) { return std::max(1u, level < 32 ? size >> level : 0u); }

UINT FullMipCount(UINT width, UINT height, UINT depth) {
    // The longest side decides the chain, and the 1u makes all-zero sizes give one level. 256 x 64
    // x 1 gives 9; 5 goes 5, 2, 1 and gives 3.
    UINT largest = std::max({width, height, depth, 1u});
    UINT levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace d3d9
