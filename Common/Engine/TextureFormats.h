#pragma once
// The renderer's pixel-format ids (0 to 51) with their display names, sizes and Direct3D 9
// formats. Texture descriptions and video modes store these ids; only the Direct3D back end
// converts them. The Direct3D values are kept here as numbers so that the table does not need
// the device layer.

#include <cstdint>
#include <string>

namespace render {

using FormatId = std::int32_t;

// The ids other code names directly.
enum : FormatId {
    FormatA16B16G16R16 = 0,
    FormatA8R8G8B8 = 1,
    FormatX8R8G8B8 = 3,
    FormatR8G8B8 = 8,
    FormatR5G6B5 = 11,
    FormatX1R5G5B5 = 12,
    FormatA1R5G5B5 = 13,
    FormatA8L8 = 17,
    FormatReserved = 20,
    FormatX8 = 21,
    FormatV8U8 = 28,
    FormatD16 = 37,
    FormatD32 = 39,
    FormatD24S8 = 42,
    FormatD32S8 = 44,
    FormatDXT1 = 46,
    FormatDXT5 = 50,
    FormatUndefined = 51,  // no format; in a render target's Depth: no depth buffer
    FormatCount = 52,
};

// 8, 4, 3, 2, 1, 16 or 5; -1 for the block-compressed formats and 51; 0 for 20 and ids above 51.
int GetFormatBytesPerPixel(FormatId id);

// Assigns the id's display name, e.g. "X8R8G8B8 (32 bits)"; id 20 and ids above 51 (or below 0)
// leave `out` as it was.
void GetFormatName(FormatId id, std::wstring& out);
// The name as a new string, empty for ids without one.
std::wstring GetFormatName(FormatId id);

// Id to the Direct3D 9 format value and back. Ids 20, 44, 51 and unknown ids give
// D3DFMT_UNKNOWN (0); a Direct3D format not in the table gives 51.
std::uint32_t ToApiFormat(FormatId id);
FormatId FromApiFormat(std::uint32_t apiFormat);

// Depth formats 37 to 45; those with stencil bits 41 to 45.
bool IsDepthFormat(FormatId id);
bool HasStencil(FormatId id);
// What a video mode or a render target may name for its depth buffer: a depth format or 51.
bool IsDepthStencilChoice(FormatId id);
// 0 to 19, 21 to 36 and 46 to 51.
bool IsColorFormat(FormatId id);
// DXT1 to DXT5.
bool IsCompressedFormat(FormatId id);

// Bytes of a width x height surface: block sizes for the compressed formats (DXT1 8 bytes per
// 4x4 block, DXT2 to DXT5 16), 0 for formats without a size. Never negative.
std::int64_t GetSurfaceByteSize(FormatId id, std::int32_t width, std::int32_t height);

}  // namespace render
