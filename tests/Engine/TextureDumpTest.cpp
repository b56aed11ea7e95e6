/*
 * Captures the text that DumpTextureLevel sends to the debug output and compares it whole with the
 * expected dump. The fixture's sink appends each piece to one string, so the tests check content
 * and order but not how the text is split up.
 */
#include <gtest/gtest.h>

#include <string>

#include "D3D9Fixture.h"
#include "Engine/d3dRenderer/TextureDump.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace d3d9;
using d3d9test::Ref;
using render::d3dRender::DumpTextureLevel;

class TextureDumpTest : public d3d9test::D3D9Test {
protected:
    void SetUp() override {
        D3D9Test::SetUp();
        win32::SetDebugOutputSink([this](const std::wstring& text) { traces += text; });
    }
    void TearDown() override {
        // The sink captures this, so it is removed before the fixture and its string go away.
        win32::SetDebugOutputSink({});
        D3D9Test::TearDown();
    }

    std::wstring traces;
};

TEST_F(TextureDumpTest, WritesEachPixelsBytesInMemoryOrder) {
    // Little-endian words: the bytes 01 02 03 04 and 0A 0B 0C 0D.
    Ref<IDirect3DTexture9> texture(MakeTexture(2, 1, {0x04030201, 0x0D0C0B0A}));
    DumpTextureLevel(texture, 0);
    EXPECT_EQ(traces,
              L"Texture Level 0 data:\n"
              L"W=2,H=1,Format=A8R8G8B8 (32 bits),Usage=,Type=Surface\n"
              L" 1 2 3 4  A B C D \n"
              L"End_Trace\n");
}

TEST_F(TextureDumpTest, CopiesARenderTargetBeforeDumpingIt) {
    Ref<IDirect3DTexture9> texture;
    // A default-pool render target cannot be locked directly, which is why the dump below has the
    // extra NonLocable line before its pixels.
    ASSERT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                    nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    // The word 0xFF10E0A0 lies in little-endian memory as A0 E0 10 FF, the order that the dump
    // prints.
    ASSERT_EQ(device->ColorFill(level, nullptr, 0xFF10E0A0), D3D_OK);
    DumpTextureLevel(texture, 0);
    EXPECT_EQ(traces,
              L"Texture Level 0 data:\n"
              L"W=2,H=2,Format=A8R8G8B8 (32 bits),Usage=RT,Type=Surface\n"
              L"NonLocable texture, try to get data\n"
              L"A0E010FF A0E010FF \n"
              L"A0E010FF A0E010FF \n"
              L"End_Trace\n");
}

TEST_F(TextureDumpTest, ReadsNoBytesOfCompressedLevels) {
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // Compressed blocks have no bytes per pixel to print, so the 8 rows come out as 8 empty lines.
    DumpTextureLevel(texture, 0);
    EXPECT_EQ(traces,
              L"Texture Level 0 data:\n"
              L"W=8,H=8,Format=DXT1 (Compressed),Usage=,Type=Surface\n"
              L"\n\n\n\n\n\n\n\n"
              L"End_Trace\n");
}

}  // namespace
