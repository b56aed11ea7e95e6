/*
 * Answers format questions from one constant table whose row number is the format id. The
 * byte-size, name and Direct3D lookups go through a bounds-checked row access, so an unknown id
 * yields a neutral result instead of a read outside the table; the reverse lookup scans the same
 * rows. The classification tests do not read the table but compare id ranges, so inserting or
 * reordering rows breaks them as well as the stored ids.
 */
#include "Engine/TextureFormats.h"

#include <array>

namespace render {
namespace {

// The first character lands in the lowest byte, so DXT1 becomes 0x31545844. Going through uint8_t
// keeps a negative char from sign-extending over the other bytes.
constexpr std::uint32_t FourCC(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | (std::uint32_t(std::uint8_t(b)) << 8) |
           (std::uint32_t(std::uint8_t(c)) << 16) | (std::uint32_t(std::uint8_t(d)) << 24);
}

struct FormatRow {
    const wchar_t* name;  // null: no name
    int bytes;
    std::uint32_t api;  // 0: no Direct3D format
};

// Row order must match the FormatId enum: DXT1 is id 46 and so the 47th row. The nameless row
// holds the place of id 20, so that later ids keep their positions.
constexpr std::array<FormatRow, FormatCount> kFormats{{
    {L"A16B16G16R16 (64 bits)", 8, 36},
    {L"A8R8G8B8 (32 bits)", 4, 21},
    {L"A8B8G8R8 (32 bits)", 4, 32},
    {L"X8R8G8B8 (32 bits)", 4, 22},
    {L"X8B8G8R8 (32 bits)", 4, 33},
    {L"A2R10G10B10 (32 bits)", 4, 35},
    {L"A2B10G10R10 (32 bits)", 4, 31},
    {L"G16R16 (32 bits)", 4, 34},
    {L"R8G8B8 (24 bits)", 3, 20},
    {L"A4R4G4B4 (16 bits)", 2, 26},
    {L"X4R4G4B4 (16 bits)", 2, 30},
    {L"R5G6B5 (16 bits)", 2, 23},
    {L"X1R5G5B5 (16 bits)", 2, 24},
    {L"A1R5G5B5 (16 bits)", 2, 25},
    {L"A8R3G3B2 (16 bits)", 2, 29},
    {L"R3G3B2 (8 bits)", 1, 27},
    {L"A8P8 (Indexed 16 bits)", 2, 40},
    {L"A8L8 (16 bits)", 2, 51},
    {L"L16", 2, 81},
    {L"P8 (Indexed 8 bits)", 1, 41},
    {nullptr, 0, 0},
    {L"X8", 1, 50},
    {L"A4L4 (8 bits)", 1, 52},
    {L"Q16W16V16U16 (Bump 64 bits)", 8, 110},
    {L"Q8W8V8U8 (Bump 32 bits)", 4, 63},
    {L"V16U16 (Bump 32 bits)", 4, 64},
    {L"X8L8V8U8 (Bump 32 bits)", 4, 62},
    {L"A2W10V10U10 (Bump 32 bits)", 4, 67},
    {L"V8U8 (Bump 16 bits)", 2, 60},
    {L"L6V5U5 (Bump 16 bits)", 2, 61},
    {L"CxV8U8 (Bump 16 bits)", 2, 117},
    {L"R16 (Floating)", 2, 111},
    {L"G16R16 (Floating 32 bits)", 4, 112},
    {L"A16B16G16R16 (Floating 32 bits)", 8, 113},
    {L"R32 (Floating)", 4, 114},
    {L"G32R32 (Floating 64 bits)", 8, 115},
    {L"A32B32G32R32 (Floating 128 bits)", 16, 116},
    {L"D16(S0)", 2, 80},
    {L"D24(X8)", 4, 77},
    {L"D32(S0)", 4, 71},
    {L"D32(S0) Floating", 4, 82},
    {L"D15(S1)", 2, 73},
    {L"D24(S8)", 4, 75},
    {L"D24(S4)", 4, 79},
    {L"D32(S8)", 5, 0},
    {L"D24(S8) Floating", 4, 83},
    {L"DXT1 (Compressed)", -1, FourCC('D', 'X', 'T', '1')},
    {L"DXT2 (Compressed)", -1, FourCC('D', 'X', 'T', '2')},
    {L"DXT3 (Compressed)", -1, FourCC('D', 'X', 'T', '3')},
    {L"DXT4 (Compressed)", -1, FourCC('D', 'X', 'T', '4')},
    {L"DXT5 (Compressed)", -1, FourCC('D', 'X', 'T', '5')},
    {L"Undefined Format", -1, 0},
}};

const FormatRow* Row(FormatId id) {
    return id >= 0 && id < FormatCount ? &kFormats[static_cast<std::size_t>(id)] : nullptr;
}

}  // namespace

int GetFormatBytesPerPixel(FormatId id) {
    const FormatRow* row = Row(id);
    return row ? row->bytes : 0;
}

void GetFormatName(FormatId id, std::wstring& out) {
    const FormatRow* row = Row(id);
    // Id 20 has a row but a null name, which must not be assigned to a wstring.
    if (row && row->name) {
        out = row->name;
    }
}

std::wstring GetFormatName(FormatId id) {
    std::wstring name;
    GetFormatName(id, name);
    return name;
}

std::uint32_t ToApiFormat(FormatId id) {
    const FormatRow* row = Row(id);
    return row ? row->api : 0;
}

FormatId FromApiFormat(std::uint32_t apiFormat) {
    // Zero is turned away first because rows 20, 44 and 51 store it; scanning for it would return
    // 20 instead of the undefined format.
    if (apiFormat != 0) {
        for (FormatId id = 0; id < FormatCount; ++id) {
            if (kFormats[static_cast<std::size_t>(id)].api == apiFormat) {
                return id;
            }
        }
    }
    return FormatUndefined;
}

bool IsDepthFormat(FormatId id) {
    return id >= 37 && id <= 45;
}

bool HasStencil(FormatId id) {
    return id >= 41 && id <= 45;
}

bool IsDepthStencilChoice(FormatId id) {
    return IsDepthFormat(id) || id == FormatUndefined;
}

bool IsColorFormat(FormatId id) {
    return (id >= 0 && id <= 19) || (id >= 21 && id <= 36) || (id >= 46 && id <= 51);
}

bool IsCompressedFormat(FormatId id) {
    return id >= FormatDXT1 && id <= FormatDXT5;
}

std::int64_t GetSurfaceByteSize(FormatId id, std::int32_t width, std::int32_t height) {
    if (width <= 0 || height <= 0) {
        return 0;
    }
    // Compressed formats need their own path because their table size is -1. Partial blocks round
    // up: a 5x5 DXT1 surface takes 2 x 2 blocks, so 32 bytes.
    if (IsCompressedFormat(id)) {
        const std::int64_t blocks =
            std::int64_t((width + 3) / 4) * std::int64_t((height + 3) / 4);
        return blocks * (id == FormatDXT1 ? 8 : 16);
    }
    const int bytes = GetFormatBytesPerPixel(id);
    // Widening the width first keeps the product in 64 bits; the test turns the -1 of id 51 into
    // 0.
    return bytes > 0 ? std::int64_t(width) * height * bytes : 0;
}

}  // namespace render
