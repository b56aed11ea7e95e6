/*
 * Checks the lookups keyed by texture format id (name, bytes per pixel, Direct3D format, class and
 * surface size) and the text that TextureDesc::Dump builds from such ids. The format tests need no
 * device: they compare sample rows, then send the ids through ToApiFormat and back through
 * FromApiFormat. Ids without a row and formats without an id are covered too, since callers get a
 * neutral answer for them and not an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/TextureDesc.h"
#include "Engine/TextureFormats.h"
#include "Platform/d3d9/Types.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace render;

TEST(TextureFormats, TableAgreesWithTheDeviceFormats) {
    struct Row {
        FormatId id;
        const wchar_t* name;
        int bytes;
        d3d9::D3DFORMAT api;
    };
    // A size of -1 marks formats that have no whole number of bytes per pixel, or no format at
    // all. Id 44 counts 32 + 8 bits as 5 bytes and has no Direct3D counterpart.
    const Row rows[] = {
        {0, L"A16B16G16R16 (64 bits)", 8, d3d9::D3DFMT_A16B16G16R16},
        {1, L"A8R8G8B8 (32 bits)", 4, d3d9::D3DFMT_A8R8G8B8},
        {3, L"X8R8G8B8 (32 bits)", 4, d3d9::D3DFMT_X8R8G8B8},
        {8, L"R8G8B8 (24 bits)", 3, d3d9::D3DFMT_R8G8B8},
        {11, L"R5G6B5 (16 bits)", 2, d3d9::D3DFMT_R5G6B5},
        {17, L"A8L8 (16 bits)", 2, d3d9::D3DFMT_A8L8},
        {21, L"X8", 1, d3d9::D3DFMT_L8},  // named X8 although it is L8
        {30, L"CxV8U8 (Bump 16 bits)", 2, d3d9::D3DFMT_CxV8U8},
        {36, L"A32B32G32R32 (Floating 128 bits)", 16, d3d9::D3DFMT_A32B32G32R32F},
        {40, L"D32(S0) Floating", 4, d3d9::D3DFMT_D32F_LOCKABLE},
        {42, L"D24(S8)", 4, d3d9::D3DFMT_D24S8},
        {44, L"D32(S8)", 5, d3d9::D3DFMT_UNKNOWN},
        {46, L"DXT1 (Compressed)", -1, d3d9::D3DFMT_DXT1},
        {50, L"DXT5 (Compressed)", -1, d3d9::D3DFMT_DXT5},
        {51, L"Undefined Format", -1, d3d9::D3DFMT_UNKNOWN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(GetFormatName(row.id), row.name);
        EXPECT_EQ(GetFormatBytesPerPixel(row.id), row.bytes);
        EXPECT_EQ(ToApiFormat(row.id), static_cast<std::uint32_t>(row.api));
    }
    // Every id with a Direct3D format comes back from it.
    for (FormatId id = 0; id < FormatCount; ++id) {
        // Id 20 has no row, and 44 and 51 map to D3DFMT_UNKNOWN, so none of the three can be
        // recovered from its API value.
        if (id != 20 && id != 44 && id != 51) {
            EXPECT_EQ(FromApiFormat(ToApiFormat(id)), id) << id;
        }
    }
    EXPECT_EQ(FromApiFormat(d3d9::D3DFMT_A8), FormatUndefined);
    EXPECT_EQ(FromApiFormat(d3d9::D3DFMT_UNKNOWN), FormatUndefined);
}

TEST(TextureFormats, IdsWithoutARowLeaveTheNameAndHaveNoSize) {
    for (FormatId id : {20, 52, 200, -1}) {
        // The two-argument form must leave the string alone for an unknown id, so a caller's
        // earlier text survives. The one-argument form returns an empty string instead.
        std::wstring name = L"kept";
        GetFormatName(id, name);
        EXPECT_EQ(name, L"kept") << id;
        EXPECT_EQ(GetFormatName(id), L"") << id;
        EXPECT_EQ(GetFormatBytesPerPixel(id), 0) << id;
        EXPECT_EQ(ToApiFormat(id), 0u) << id;
    }
}

TEST(TextureFormats, ClassesAndSurfaceSizes) {
    // The depth ids end at 45; 46 is already DXT1.
    EXPECT_TRUE(IsDepthFormat(37) && IsDepthFormat(45) && !IsDepthFormat(46));
    EXPECT_TRUE(HasStencil(42) && !HasStencil(39));
    // The undefined format 51 counts as a valid choice both for depth and for color, while the gap
    // at 20 is not a color format.
    EXPECT_TRUE(IsDepthStencilChoice(51) && !IsDepthStencilChoice(1));
    EXPECT_TRUE(IsColorFormat(51) && IsColorFormat(46) && !IsColorFormat(20) && !IsColorFormat(40));
    // Blocks of 4 x 4: 8 bytes for DXT1, 16 for the others; partial blocks count whole.
    EXPECT_EQ(GetSurfaceByteSize(46, 16, 8), 4 * 2 * 8);
    EXPECT_EQ(GetSurfaceByteSize(47, 16, 8), 4 * 2 * 16);
    // A width of 5 needs 2 blocks and a height of 1 needs 1, so the size is 2 * 1 * 16 = 32 bytes.
    EXPECT_EQ(GetSurfaceByteSize(50, 5, 1), 2 * 16);
    // The table's -1 for id 51 must not leak into the product: the size is 0, not negative.
    EXPECT_EQ(GetSurfaceByteSize(51, 16, 8), 0);
    EXPECT_EQ(GetSurfaceByteSize(20, 16, 8), 0);
    EXPECT_EQ(GetSurfaceByteSize(1, 16, 8), 512);
}

TEST(TextureDesc, DumpWritesOneTracePerPiece) {
    std::vector<std::wstring> lines;
    // The sink refers to a local vector, so it has to be reset before the test returns.
    win32::SetDebugOutputSink([&](const std::wstring& s) { lines.push_back(s); });
    TextureDesc target;
    target.Type = TexturePlain;
    // The render target usage changes the size block: it drops the Depth line and names a color
    // and a depth format, reading Depth as the id of the latter (42 gives D24(S8)).
    target.Usage = UsageRenderTarget;
    target.Width = 64;
    target.Height = 32;
    target.Depth = 42;
    target.MipLevels = 1;
    target.Format = 1;
    target.Dump();
    // Only type and usage are set here, so the remaining lines show the defaults: zero sizes and
    // the undefined format. The dump has 4 pieces instead of 6.
    TextureDesc odd;
    odd.Type = 7;
    odd.Usage = 9;
    odd.Dump();
    win32::SetDebugOutputSink(nullptr);

    const std::vector<std::wstring> expected = {
        L"=Texture Desc:\nType:",
        L"Plain (Standard) Texture\n",
        L"Usage:",
        L"RenderTarget\n",
        L"Width:64\nHeight:32\nMipLevels:1\nColorFormat:A8R8G8B8 (32 bits)\nDepthFormat:D24(S8)\n",
        L"=End Texture Desc\n",
        // Unknown type and usage print nothing of their own.
        L"=Texture Desc:\nType:",
        L"Usage:",
        L"Width:0\nHeight:0\nDepth:0\nMipLevels:0\nFormat:Undefined Format\n",
        L"=End Texture Desc\n",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
