// The screen-space effect files of the renderer's text and software cursor, compiled from
// Media/Effects on the headless device and drawn: their parameters and their pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "Platform/d3d9/d3dx/d3dx.h"
#include "support/TempDir.h"

namespace {

using namespace d3d9;
using d3d9test::D3D9Test;
using d3d9test::Near;
using d3d9test::Ref;

constexpr std::uint32_t kBackground = 0xFF204060;

class ScreenEffectFilesTest : public D3D9Test {
protected:
    void Compile(const char* name) {
        const std::string source =
            testsupport::ReadFileBytes(std::string(VHT_SOURCE_DIR "/Media/Effects/") + name);
        Ref<ID3DXBuffer> errors;
        const HRESULT result = D3DXCreateEffect(device, source.data(), UINT(source.size()), nullptr,
                                                nullptr, 0, nullptr, &effect, &errors);
        const std::string text = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        ASSERT_EQ(result, D3D_OK) << text;
        EXPECT_EQ(text, "") << "warnings";
    }

    void ExpectParameter(const char* name, D3DXPARAMETER_CLASS cls, D3DXPARAMETER_TYPE type) {
        D3DXPARAMETER_DESC desc{};
        ASSERT_EQ(effect->GetParameterDesc(name, &desc), D3D_OK) << name;
        EXPECT_EQ(desc.Class, cls) << name;
        EXPECT_EQ(desc.Type, type) << name;
        if (cls == D3DXPC_VECTOR) {
            EXPECT_EQ(desc.Columns, 4u) << name;
        }
        EXPECT_EQ(desc.Elements, 0u) << name;
    }

    void SetScreenParameters() {
        const float tl[4] = {1.0f / kWidth, 1.0f / kHeight, (kWidth - 1.0f) / kWidth,
                             (kHeight - 1.0f) / kHeight};
        ASSERT_EQ(effect->SetFloatArray("TLParameters", tl, 4), D3D_OK);
    }

    template <class Vertex>
    void Draw(DWORD fvf, const Vertex* vertices, UINT triangles) {
        // The text effect tests the depth the interface's windows wrote: here none, the far plane.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->BeginScene();
        device->SetFVF(fvf);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE), D3D_OK);
        ASSERT_EQ(passes, 1u);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, vertices, sizeof(Vertex)),
                  D3D_OK);
        effect->EndPass();
        effect->End();
        device->EndScene();
    }

    Ref<ID3DXEffect> effect;
    Ref<IDirect3DTexture9> texture;
};

// Each channel blended over the background: source x alpha + background x (1 - alpha).
std::uint32_t Blend(std::uint32_t source, std::uint32_t background = kBackground) {
    const unsigned alpha = source >> 24;
    std::uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned s = (source >> shift) & 0xFF, b = (background >> shift) & 0xFF;
        out |= ((s * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

TEST_F(ScreenEffectFilesTest, TextEffectTintsGlyphTexelsOnePerPixelAndBlendsThem) {
    ASSERT_NO_FATAL_FAILURE(Compile("auxtext.fx"));
    ExpectParameter("TLParameters", D3DXPC_VECTOR, D3DXPT_FLOAT);
    ExpectParameter("tFontTexture", D3DXPC_OBJECT, D3DXPT_TEXTURE);

    // A 4 x 2 "font": white texels of full, half and no coverage.
    texture.Take(MakeTexture(4, 2, {0xFFFFFFFF, 0x80FFFFFF, 0x00FFFFFF, 0xFFFFFFFF,  //
                                    0x00FFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x80FFFFFF}));
    ASSERT_EQ(effect->SetTexture("tFontTexture", texture), D3D_OK);
    ASSERT_NO_FATAL_FAILURE(SetScreenParameters());

    // One glyph of the whole texture at pixel (10, 20), drawn as the text drawer writes it:
    // FVF XYZ | DIFFUSE | TEX1, edges half a pixel before the pixel centres, a red tint.
    struct TextVertex {
        float x, y, z;
        D3DCOLOR color;
        float u, v;
    };
    const float x0 = 9.5f, x1 = 13.5f, top = 19.5f, bottom = 21.5f;
    const D3DCOLOR tint = 0xFFFF0000;
    const TextVertex quad[6] = {{x0, bottom, 0.5f, tint, 0, 1}, {x0, top, 0.5f, tint, 0, 0},
                                {x1, bottom, 0.5f, tint, 1, 1}, {x1, top, 0.5f, tint, 1, 0},
                                {x1, bottom, 0.5f, tint, 1, 1}, {x0, top, 0.5f, tint, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(Draw(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1, quad, 2));

    const std::vector<std::uint32_t> pixels = ReadBack();
    const std::uint32_t expected[2][4] = {
        {0xFFFF0000, Blend(0x80FF0000), kBackground, 0xFFFF0000},
        {kBackground, 0xFFFF0000, 0xFFFF0000, Blend(0x80FF0000)}};
    for (int y = 19; y <= 22; ++y)
        for (int x = 9; x <= 14; ++x) {
            const bool inside = x >= 10 && x < 14 && y >= 20 && y < 22;
            const std::uint32_t want = inside ? expected[y - 20][x - 10] : kBackground;
            EXPECT_TRUE(Near(pixels[y * kWidth + x], want))
                << x << "," << y << ": " << std::hex << pixels[y * kWidth + x] << " != " << want;
        }
}

TEST_F(ScreenEffectFilesTest, CursorEffectStretchesTheUnitQuadOverItsRectangle) {
    ASSERT_NO_FATAL_FAILURE(Compile("swcursor.fx"));
    ExpectParameter("TLParameters", D3DXPC_VECTOR, D3DXPT_FLOAT);
    ExpectParameter("vPosition", D3DXPC_VECTOR, D3DXPT_FLOAT);
    ExpectParameter("vTexCoords", D3DXPC_VECTOR, D3DXPT_FLOAT);
    ExpectParameter("tTexture", D3DXPC_OBJECT, D3DXPT_TEXTURE);

    // An 8 x 4 texture whose texels are all different, opaque but for one half-transparent one.
    std::vector<std::uint32_t> texels(32);
    for (std::uint32_t i = 0; i < 32; ++i)
        texels[i] = 0xFF000000u | (i * 8) << 16 | (255 - i * 8) << 8 | 0x40;
    texels[9] = 0x80FFFFFF;
    texture.Take(MakeTexture(8, 4, texels));
    ASSERT_EQ(effect->SetTexture("tTexture", texture), D3D_OK);
    ASSERT_NO_FATAL_FAILURE(SetScreenParameters());

    struct QuadVertex {
        float x, y, z, u, v;
    };
    const QuadVertex unitQuad[6] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1},
                                    {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}, {0, 0, 0, 0, 0}};

    // The whole texture from its edges, and its right half aimed at texel centres as an
    // animated cursor's frame rectangle is: both show one texel per pixel.
    struct Case {
        float texCoords[4];
        int firstColumn;
        int columns;
    } cases[] = {
        {{0, 0, 1, 1}, 0, 8},
        {{4.0f / 8 + 1.0f / 16, 0 + 1.0f / 8, 1 + 1.0f / 16, 1 + 1.0f / 8}, 4, 4},
    };
    for (const Case& c : cases) {
        const float rect[4] = {30, 40, 30.0f + float(c.columns), 44};
        ASSERT_EQ(effect->SetFloatArray("vPosition", rect, 4), D3D_OK);
        ASSERT_EQ(effect->SetFloatArray("vTexCoords", c.texCoords, 4), D3D_OK);
        ASSERT_NO_FATAL_FAILURE(Draw(D3DFVF_XYZ | D3DFVF_TEX1, unitQuad, 2));
        const std::vector<std::uint32_t> pixels = ReadBack();
        for (int y = 39; y <= 44; ++y)
            for (int x = 29; x <= 30 + c.columns; ++x) {
                const bool inside = x >= 30 && x < 30 + c.columns && y >= 40 && y < 44;
                const std::uint32_t want =
                    inside ? Blend(texels[(y - 40) * 8 + c.firstColumn + x - 30])
                           : kBackground;
                EXPECT_TRUE(Near(pixels[y * kWidth + x], want))
                    << "from column " << c.firstColumn << " at " << x << "," << y << ": "
                    << std::hex << pixels[y * kWidth + x] << " != " << want;
            }
    }
}

}  // namespace
