/*
 * Checks the lookup tables and format arithmetic of the d3d9 layer without creating a device:
 * state defaults, pitches and row counts, vertex attribute locations and interned uniform ids.
 * Each test calls the functions directly and compares the results with values written out in the
 * test.
 */
#include <gtest/gtest.h>

#include <set>

#include "Platform/d3d9/Formats.h"
#include "Platform/d3d9/Shaders.h"
#include "Platform/d3d9/States.h"
#include "Platform/d3d9/Testing.h"

using namespace d3d9;

TEST(D3D9Tables, RenderStateDefaultsCoverEveryStateOnceInOrder) {
    // The state numbers must rise strictly, which rules out duplicates as well as disorder.
    // Starting from 0 lets the first entry, D3DRS_ZENABLE (7), pass.
    DWORD previous = 0;
    for (const RenderStateDefault& entry : kRenderStateDefaults) {
        EXPECT_GT(entry.state, previous);
        previous = entry.state;
    }
    EXPECT_EQ(kRenderStateDefaults.front().state, D3DRS_ZENABLE);
    EXPECT_EQ(kRenderStateDefaults.back().state, D3DRS_BLENDOPALPHA);
}

TEST(D3D9Tables, StageDefaultsDependOnTheStage) {
    EXPECT_EQ(DefaultTextureStageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE));
    EXPECT_EQ(DefaultTextureStageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(DefaultTextureStageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_SELECTARG1));
    EXPECT_EQ(DefaultTextureStageState(3, D3DTSS_TEXCOORDINDEX), 3u);
    EXPECT_EQ(DefaultSamplerState(D3DSAMP_MAXANISOTROPY), 1u);
    EXPECT_EQ(DefaultSamplerState(D3DSAMP_MIPFILTER), DWORD(D3DTEXF_NONE));
}

TEST(D3D9Tables, PitchesAndRowsFollowTheBlockLayout) {
    struct Case {
        D3DFORMAT format;
        UINT width, height, pitch, rows;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 5, 3, 20, 3}, {D3DFMT_R8G8B8, 5, 3, 16, 3}, {D3DFMT_L8, 3, 2, 4, 2},
        {D3DFMT_DXT1, 8, 8, 16, 2},     {D3DFMT_DXT5, 8, 4, 32, 1},   {D3DFMT_DXT1, 2, 2, 8, 1},
        {D3DFMT_DXT3, 5, 5, 32, 2},     {D3DFMT_UNKNOWN, 4, 4, 0, 0},
    };
    // Uncompressed pitches round up to 4 bytes: 5 pixels of R8G8B8 take 15 bytes, so 16. DXT sizes
    // count whole 4x4 blocks: DXT3 at 5x5 needs 2 blocks of 16 bytes across and 2 block rows. The
    // unknown format gives 0 for both.
    for (const Case& c : cases) {
        EXPECT_EQ(GetFormatPitch(c.format, c.width), c.pitch) << c.format;
        EXPECT_EQ(GetFormatRows(c.format, c.height), c.rows) << c.format;
    }
}

TEST(D3D9Tables, AttributeLocationsFitSixteenInputs) {
    std::set<int> locations;
    for (const VertexAttributeSlot& slot : VertexAttributeSlots()) {
        EXPECT_EQ(VertexAttributeLocation(slot.usage, slot.usageIndex), slot.location);
        EXPECT_GE(slot.location, 0);
        EXPECT_LT(slot.location, 16);
        locations.insert(slot.location);
    }
    // Sixteen distinct values within 0..15 mean that no location is shared or left free.
    EXPECT_EQ(locations.size(), 16u);
    EXPECT_EQ(VertexAttributeLocation(D3DDECLUSAGE_POSITIONT, 0), 0);
    EXPECT_EQ(VertexAttributeLocation(D3DDECLUSAGE_TEXCOORD, 8), -1);
    EXPECT_EQ(VertexAttributeLocation(D3DDECLUSAGE_FOG, 0), -1);
}

TEST(D3D9Tables, UniformNamesAreInterned) {
    UniformId world = GetUniformId("matWorld");
    EXPECT_NE(world, 0u);
    EXPECT_EQ(GetUniformId("matWorld"), world);
    EXPECT_NE(GetUniformId("matView"), world);
    EXPECT_EQ(GetUniformName(world), "matWorld");
}
