/*
 * Checks the conversions from the engine's own numbers to Direct3D 9 constants, and the texts
 * built for resource types and usage flags. Each test compares results with fixed expectations,
 * and takes in numbers outside the mapped ranges to pin down what they fall back to.
 */
#include <gtest/gtest.h>

#include "Engine/d3dRenderer/ApiTables.h"

namespace {

using namespace d3d9;
using namespace render::d3dRender;

TEST(ApiTables, ImageFileFormatsFallBackToJpeg) {
    // Formats 0 to 6 have an entry each; 7, 9 and -1 lie outside them and must still give a usable
    // format.
    const std::pair<int, D3DXIMAGE_FILEFORMAT> cases[] = {
        {0, D3DXIFF_BMP}, {1, D3DXIFF_JPG}, {2, D3DXIFF_PNG},  {3, D3DXIFF_DDS},  {4, D3DXIFF_DIB},
        {5, D3DXIFF_HDR}, {6, D3DXIFF_PFM}, {7, D3DXIFF_JPG}, {9, D3DXIFF_JPG}, {-1, D3DXIFF_JPG},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(ToD3DXImageFormat(format), expected) << format;
}

TEST(ApiTables, PrimitiveTypesAndFogModes) {
    EXPECT_EQ(ToD3DPrimitiveType(1), D3DPT_POINTLIST);
    EXPECT_EQ(ToD3DPrimitiveType(2), D3DPT_LINESTRIP);
    EXPECT_EQ(ToD3DPrimitiveType(3), D3DPT_LINELIST);
    EXPECT_EQ(ToD3DPrimitiveType(4), D3DPT_TRIANGLELIST);
    // Numbers outside 1 to 4 give 0, which is no Direct3D primitive type.
    EXPECT_EQ(ToD3DPrimitiveType(5), 0u);
    EXPECT_EQ(ToD3DPrimitiveType(0), 0u);
    EXPECT_EQ(ToD3DFogMode(0), D3DFOG_LINEAR);
    EXPECT_EQ(ToD3DFogMode(1), D3DFOG_EXP);
    EXPECT_EQ(ToD3DFogMode(2), D3DFOG_EXP2);
    EXPECT_EQ(ToD3DFogMode(3), D3DFOG_NONE);
}

TEST(ApiTables, ResourceTypeAndUsageTexts) {
    EXPECT_EQ(ResourceTypeName(D3DRTYPE_SURFACE), L"Surface");
    EXPECT_EQ(ResourceTypeName(D3DRTYPE_CUBETEXTURE), L"CubeTexture");
    EXPECT_EQ(ResourceTypeName(D3DRTYPE_INDEXBUFFER), L"IndexBuffer");
    EXPECT_EQ(ResourceTypeName(D3DRESOURCETYPE(8)), L"Unknown");
    EXPECT_EQ(UsageText(0), L"");
    // The words come in a fixed order, whatever the order of the flags.
    EXPECT_EQ(UsageText(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC), L"Dyn|RT");
    EXPECT_EQ(UsageText(D3DUSAGE_SOFTWAREPROCESSING | D3DUSAGE_POINTS | D3DUSAGE_DMAP | D3DUSAGE_AUTOGENMIPMAP |
                        D3DUSAGE_WRITEONLY | D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC | D3DUSAGE_DEPTHSTENCIL),
              L"DS|Dyn|RT|W/O|AGMM|DMap|Pts|Soft");
    EXPECT_EQ(UsageText(D3DUSAGE_DONOTCLIP), L"");  // bits without a word
}

}  // namespace
