/*
 * Exercises textures and surfaces of the d3d9 device from the lock to the pixel. The sampling
 * tests write known texels through a lock, bind the texture to stage 0, draw rectangles with a
 * small GLSL shader pair and compare the pixels read back. The other tests check which locks,
 * creations and copies are accepted or refused, and read copied data back through a read-back or a
 * lock. Tests that draw must call UseSampler before DrawClipRect, because the rectangle is drawn
 * with whatever shaders are bound.
 */
#include "D3D9Fixture.h"

#include <cstring>
#include <limits>

#include <stb/stb_dxt.h>

using namespace d3d9test;

namespace {

// Passes x and y through as clip coordinates and replaces the depth with 0.5, so the z in the
// vertices has no effect and the rectangles lie in front of a depth buffer cleared to 1.0.
const char* const kScreenVertexShader = R"(#version 330 core
in vec4 inPosition;
in vec4 inTexCoord0;
out vec2 uv;
void main() {
    gl_Position = vec4(inPosition.xy, 0.5, 1.0);
    uv = inTexCoord0.xy;
}
)";

// Draws a sampler of the kind given in GLSL ("sampler2D", ...) with coordinates from `lookup`.
std::string PixelShader(const char* sampler, const char* lookup) {
    // vLookup is declared even when the lookup is plain "uv", so one template serves 2D, cube and
    // volume samplers. d3d_FragColor is used without a declaration, so CreatePixelShaderGlsl has
    // to supply it.
    return std::string("in vec2 uv;\nuniform ") + sampler + " tSource;\nuniform vec4 vLookup;\n" +
           "void main() { d3d_FragColor = texture(tSource, " + lookup + "); }\n";
}

class D3D9TextureTest : public D3D9Test {
protected:
    // Binds a GLSL pair that samples stage 0 with the given sampler type and lookup expression.
    void UseSampler(const char* sampler, const char* lookup) {
        std::string log;
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_EQ(device->CreateVertexShaderGlsl(kScreenVertexShader, &vs, &log), D3D_OK) << log;
        ASSERT_EQ(device->CreatePixelShaderGlsl(PixelShader(sampler, lookup).c_str(), &ps, &log), D3D_OK) << log;
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        // A sampler uniform holds a stage number, not a texture. The 0 here has to match the stage
        // that the tests pass to SetTexture.
        int stage = 0;
        device->SetUniformI(GetUniformId("tSource"), &stage, 1);
    }

    // A clip-space rectangle over the pixels [x0, x1) x [y0, y1) with uv 0..1.
    void DrawClipRect(int x0, int y0, int x1, int y1) {
        // Maps pixel edges, not centres: x = 0 gives -1 and x = kWidth gives 1. The y axis is
        // flipped so that row 0 lies at the top, at clip y = 1.
        auto cx = [](int x) { return float(x) / kWidth * 2.0f - 1.0f; };
        auto cy = [](int y) { return 1.0f - float(y) / kHeight * 2.0f; };
        // Three position floats and two texture coordinates, the layout that D3DFVF_XYZ |
        // D3DFVF_TEX1 describes. The strip starts top left, top right, bottom left, which is
        // clockwise and so survives Direct3D's default culling.
        struct V {
            float x, y, z, u, v;
        } v[4] = {{cx(x0), cy(y0), 0, 0, 0}, {cx(x1), cy(y0), 0, 1, 0}, {cx(x0), cy(y1), 0, 0, 1}, {cx(x1), cy(y1), 0, 1, 1}};
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(V)), D3D_OK);
    }

    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> ps;
};

}  // namespace

TEST_F(D3D9TextureTest, Dxt1BlocksMadeByTheTestSampleToTheirColours) {
    // Channels are 0 or 255, which the 5:6:5 end points of DXT1 hold exactly, so the sampled
    // pixels can be compared for equality.
    const std::uint32_t colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};  // blocks in reading order
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(locked.Pitch, 16);  // a row of two 8-byte blocks
    for (int block = 0; block < 4; ++block) {
        // stb expects bytes in R, G, B, A order, while the colours are packed as 0xAARRGGBB, hence
        // the shifts.
        unsigned char rgba[16 * 4];
        std::uint32_t c = colours[block];
        for (int i = 0; i < 16; ++i) {
            rgba[i * 4] = BYTE(c >> 16);
            rgba[i * 4 + 1] = BYTE(c >> 8);
            rgba[i * 4 + 2] = BYTE(c);
            rgba[i * 4 + 3] = 255;
        }
        // Blocks are placed by block row and block column: block 3 goes to 1 * 16 + 1 * 8 = byte
        // 24. The alpha argument 0 makes stb write a plain 8-byte DXT1 block.
        stb_compress_dxt_block(static_cast<BYTE*>(locked.pBits) + (block / 2) * locked.Pitch + (block % 2) * 8, rgba, 0,
                               STB_DXT_NORMAL);
    }
    texture->UnlockRect(0);

    // Locks of DXT levels go by whole blocks.
    RECT misaligned{2, 0, 6, 4}, block{4, 4, 8, 8};
    // The left edge 2 is not a multiple of 4, so the rectangle would cut through blocks and the
    // lock is refused.
    EXPECT_EQ(texture->LockRect(0, &locked, &misaligned, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->LockRect(0, &locked, &block, D3DLOCK_READONLY), D3D_OK);
    // The block is copied out because the locked pointer may not be used after UnlockRect, and the
    // level has to be unlocked before it can be locked again as a whole.
    BYTE whole[8];
    std::memcpy(whole, locked.pBits, 8);
    texture->UnlockRect(0);
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // A partial lock must point at its own first block. Texel (4, 4) belongs to the second block
    // of the second block row: 16 bytes for the row above plus 8 for the block to its left.
    EXPECT_EQ(std::memcmp(whole, static_cast<BYTE*>(locked.pBits) + 16 + 8, 8), 0);
    texture->UnlockRect(0);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    UseSampler("sampler2D", "uv");
    device->SetTexture(0, texture);
    DrawClipRect(0, 0, 64, 64);
    std::vector<std::uint32_t> pixels = ReadBack();
    // Eight texels spread over 64 pixels make each block 32 pixels wide. The probes at 10 and 50
    // stay well away from the block edges at 32.
    EXPECT_EQ(pixels[10 * kWidth + 10], colours[0]);
    EXPECT_EQ(pixels[10 * kWidth + 50], colours[1]);
    EXPECT_EQ(pixels[50 * kWidth + 10], colours[2]);
    EXPECT_EQ(pixels[50 * kWidth + 50], colours[3]);
}

TEST_F(D3D9TextureTest, CubeFacesAreSampledByDirection) {
    const std::uint32_t faces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu};
    // Same order as D3DCUBEMAP_FACES: +X, -X, +Y, -Y, +Z, -Z. Entry i of both arrays therefore
    // belongs to the same face.
    const float directions[6][4] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    Ref<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), D3D_OK);
    for (int face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        ASSERT_EQ(cube->LockRect(D3DCUBEMAP_FACES(face), 0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch + x * 4, &faces[face], 4);
        cube->UnlockRect(D3DCUBEMAP_FACES(face), 0);
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    UseSampler("samplerCube", "vLookup.xyz");
    device->SetTexture(0, cube);
    for (int face = 0; face < 6; ++face) {
        // The direction is constant over a rectangle, so each 10-pixel patch shows a single face.
        // Pixels are read only after the six draws, so each draw must use the value that was set
        // just before it.
        device->SetUniformF(GetUniformId("vLookup"), directions[face], 4);
        DrawClipRect(face * 10, 0, face * 10 + 10, 10);
    }
    std::vector<std::uint32_t> pixels = ReadBack();
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(pixels[5 * kWidth + face * 10 + 5], faces[face]) << "face " << face;
}

TEST_F(D3D9TextureTest, VolumeSlicesLockAndSample) {
    Ref<IDirect3DVolumeTexture9> volume;
    ASSERT_EQ(device->CreateVolumeTexture(2, 2, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), D3D_OK);
    D3DLOCKED_BOX locked;
    ASSERT_EQ(volume->LockBox(0, &locked, nullptr, 0), D3D_OK);
    // Two texels of 4 bytes make a row of 8 bytes, and two rows make a slice of 16.
    EXPECT_EQ(locked.RowPitch, 8);
    EXPECT_EQ(locked.SlicePitch, 16);
    for (int slice = 0; slice < 4; ++slice)
        for (int i = 0; i < 4; ++i) {
            // The slice number goes into red: 0x00, 0x40, 0x80 and 0xC0. The index i can run
            // straight over both rows because the rows are packed without padding.
            std::uint32_t c = 0xFF000000u | std::uint32_t(slice * 0x40) << 16;
            std::memcpy(static_cast<BYTE*>(locked.pBits) + slice * locked.SlicePitch + i * 4, &c, 4);
        }
    volume->UnlockBox(0);
    // D3DBOX lists left, top, right, bottom, front, back, with the far sides exclusive. This is
    // the single texel (1, 1) of slice 2, whose red is 2 * 0x40 = 0x80.
    D3DBOX box{1, 1, 2, 2, 2, 3};
    ASSERT_EQ(volume->LockBox(0, &locked, &box, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t texel;
    std::memcpy(&texel, locked.pBits, 4);
    EXPECT_EQ(texel, 0xFF800000u);
    volume->UnlockBox(0);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    UseSampler("sampler3D", "vec3(uv, vLookup.x)");
    device->SetTexture(0, volume);
    for (int slice = 0; slice < 4; ++slice) {
        // Aims at the middle of the slice, so slice 1 of 4 is sampled at 1.5 / 4 = 0.375, where
        // its neighbours contribute nothing.
        float w[4] = {(float(slice) + 0.5f) / 4.0f, 0, 0, 0};
        device->SetUniformF(GetUniformId("vLookup"), w, 4);
        DrawClipRect(slice * 8, 0, slice * 8 + 8, 8);
    }
    std::vector<std::uint32_t> pixels = ReadBack();
    for (int slice = 0; slice < 4; ++slice)
        EXPECT_EQ(pixels[4 * kWidth + slice * 8 + 4], 0xFF000000u | std::uint32_t(slice * 0x40) << 16);
}

// Texel bytes in Direct3D's layout, as a shader reads them (written to an A8R8G8B8 target).
TEST_F(D3D9TextureTest, FormatsReadAsDirect3DDescribesThem) {
    // Multi-byte texels are little-endian: {0x1F, 0xF8} is 0xF81F, with red and blue at 31. Narrow
    // channels widen to the full range, so a 4-bit alpha of 8 becomes 0x88. Absent channels have
    // fixed values: alpha reads as 1, the colour of A8 as 0, and the green and blue of R32F as 1.
    struct Case {
        D3DFORMAT format;
        std::vector<BYTE> bytes;
        std::uint32_t expected;
    } cases[] = {
        {D3DFMT_A8R8G8B8, {0x30, 0x20, 0x10, 0x80}, 0x80102030u},
        {D3DFMT_X8R8G8B8, {0x30, 0x20, 0x10, 0x00}, 0xFF102030u},
        {D3DFMT_A8B8G8R8, {0x10, 0x20, 0x30, 0x80}, 0x80102030u},
        {D3DFMT_R5G6B5, {0x1F, 0xF8}, 0xFFFF0000u | 0x0000FFu},     // red and blue full, green 0
        {D3DFMT_A1R5G5B5, {0xE0, 0x83}, 0xFF00FF00u},               // alpha 1, green 31
        {D3DFMT_A4R4G4B4, {0x0F, 0x80}, 0x880000FFu},               // alpha 8, blue 15
        {D3DFMT_L8, {0x40}, 0xFF404040u},
        {D3DFMT_A8, {0x40}, 0x40000000u},
        {D3DFMT_A8L8, {0x40, 0x80}, 0x80404040u},
        {D3DFMT_V8U8, {0x40, 0xC0}, 0xFF8000FFu},                   // u 0.5, v below 0 (clamped), 1, 1
        {D3DFMT_R32F, {0x00, 0x00, 0x00, 0x3F}, 0xFF80FFFFu},       // 0.5, 1, 1, 1
    };
    // The target has an alpha channel because several expected values differ from opaque.
    Ref<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> surface;
    target->GetSurfaceLevel(0, &surface);
    device->SetRenderTarget(0, surface);
    // With no depth surface bound, a draw cannot be held back by the earlier ones over the same
    // pixels.
    device->SetDepthStencilSurface(nullptr);
    UseSampler("sampler2D", "uv");
    for (const Case& c : cases) {
        Ref<IDirect3DTexture9> texture;
        ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK) << c.format;
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        std::memcpy(locked.pBits, c.bytes.data(), c.bytes.size());
        texture->UnlockRect(0);
        device->SetTexture(0, texture);
        // The corners become clip coordinates -1..1, and SetRenderTarget resets the viewport to
        // the new target, so this covers the 4x4 surface completely.
        DrawClipRect(0, 0, 64, 64);
        // Near allows for rounding: the V8U8 byte 0x40 is 64 / 127, about 128.5 on the 0..255
        // scale, which may end up as either neighbour.
        EXPECT_TRUE(Near(Pixel(1, 1, surface), c.expected)) << "format " << c.format << ": " << std::hex
                                                             << Pixel(1, 1, surface);
    }
}

TEST_F(D3D9TextureTest, LockRulesFollowThePools) {
    Ref<IDirect3DTexture9> managed, target, dynamic;
    ASSERT_EQ(device->CreateTexture(8, 8, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    // Zero levels asks for the full chain: 8, 4, 2 and 1 texels wide. Level 4 below is therefore
    // one past the last.
    EXPECT_EQ(managed->GetLevelCount(), 4u);
    D3DLOCKED_RECT locked;
    RECT outside{4, 4, 9, 8};
    EXPECT_EQ(managed->LockRect(0, &locked, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(managed->LockRect(4, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    RECT inner{2, 3, 4, 4};
    ASSERT_EQ(managed->LockRect(1, &locked, &inner, 0), D3D_OK);
    // The pitch is that of the whole level, 4 texels of 4 bytes, although the locked rectangle is
    // just 2 texels wide.
    EXPECT_EQ(locked.Pitch, 16);
    EXPECT_EQ(managed->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
    EXPECT_EQ(managed->UnlockRect(1), D3D_OK);
    EXPECT_EQ(managed->UnlockRect(1), D3DERR_INVALIDCALL);

    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    EXPECT_EQ(target->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    // Render-target and dynamic usage both require the default pool, so this creation and the next
    // are refused.
    EXPECT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &dynamic, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &dynamic, nullptr),
              D3DERR_INVALIDCALL);

    // A dynamic default-pool texture keeps what a lock wrote.
    ASSERT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    // Discarding leaves the old contents undefined, so the test writes the first row and compares
    // just those 8 bytes.
    ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    std::uint32_t texels[2] = {0xFF123456u, 0xFF654321u};
    std::memcpy(locked.pBits, texels, 8);
    dynamic->UnlockRect(0);
    ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(std::memcmp(locked.pBits, texels, 8), 0);
    dynamic->UnlockRect(0);
}

TEST_F(D3D9TextureTest, CopiesBetweenSurfaces) {
    Ref<IDirect3DSurface9> source, scaled, system;
    ASSERT_EQ(device->CreateRenderTarget(4, 4, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &source, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &scaled, nullptr), D3D_OK);
    ASSERT_EQ(device->ColorFill(source, nullptr, 0xFF0000FFu), D3D_OK);
    RECT corner{0, 0, 2, 2};
    ASSERT_EQ(device->ColorFill(source, &corner, 0xFFFF0000u), D3D_OK);
    ASSERT_EQ(device->StretchRect(source, nullptr, scaled, nullptr, D3DTEXF_POINT), D3D_OK);
    // Point filtering from 4x4 to 8x8 doubles each texel, so the red 2x2 corner covers pixels 0..3
    // in both directions and (4, 4) is the first blue one on the diagonal.
    std::vector<std::uint32_t> pixels = ReadBack(scaled);
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * 8 + 3], 0xFFFF0000u);
    EXPECT_EQ(pixels[4 * 8 + 4], 0xFF0000FFu);
    EXPECT_EQ(pixels[7 * 8 + 0], 0xFF0000FFu);

    // A system-memory copy needs the render target's size and format.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &system, nullptr), D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(source, system), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->GetRenderTargetData(scaled, system), D3D_OK);

    // System-memory surfaces reach default-pool ones through UpdateSurface, rectangle by rectangle.
    Ref<IDirect3DSurface9> patch;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(3, 3, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &patch, nullptr), D3D_OK);
    D3DLOCKED_RECT patchLock;
    patch->LockRect(&patchLock, nullptr, 0);
    // Each texel carries its own index y * 3 + x, so a pixel in the target tells where it was
    // copied from.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            static_cast<std::uint32_t*>(patchLock.pBits)[y * patchLock.Pitch / 4 + x] = 0xFF000000u | (y * 3 + x);
    patch->UnlockRect();
    RECT part{1, 1, 3, 3};
    win32::POINT at{5, 6};
    ASSERT_EQ(device->UpdateSurface(patch, &part, scaled, &at), D3D_OK);
    pixels = ReadBack(scaled);
    // The 2x2 part lands at (5, 6): source (1, 1), index 4, goes there and source (2, 2), index 8,
    // goes to (6, 7). The pixel above, (5, 5), must stay blue.
    EXPECT_EQ(pixels[6 * 8 + 5], 0xFF000004u);
    EXPECT_EQ(pixels[7 * 8 + 6], 0xFF000008u);
    EXPECT_EQ(pixels[5 * 8 + 5], 0xFF0000FFu);
    // A 2x2 part placed at 7 would end at 9, past the 8-pixel edge.
    win32::POINT outside{7, 7};
    EXPECT_EQ(device->UpdateSurface(patch, &part, scaled, &outside), D3DERR_INVALIDCALL);
    const LONG most = std::numeric_limits<LONG>::max(), least = std::numeric_limits<LONG>::min();
    // Adding the width 2 to most - 1 overflows a LONG, so the bounds must be checked without
    // trusting a wrapped sum.
    win32::POINT far{most - 1, most - 1};
    EXPECT_EQ(device->UpdateSurface(patch, &part, scaled, &far), D3DERR_INVALIDCALL);
    // The width most - least does not fit in a LONG either.
    RECT huge{least, least, most, most};
    EXPECT_EQ(device->UpdateSurface(patch, &huge, scaled, &at), D3DERR_INVALIDCALL);

    // System-memory textures reach default-pool ones through UpdateTexture.
    Ref<IDirect3DTexture9> staging, dynamic;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &staging, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    staging->LockRect(0, &locked, nullptr, 0);
    // Eight bytes are the first row of two texels, and byte 7 checked below is the last of them.
    std::memset(locked.pBits, 0x5A, 8);
    staging->UnlockRect(0);
    ASSERT_EQ(device->UpdateTexture(staging, dynamic), D3D_OK);
    ASSERT_EQ(dynamic->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<BYTE*>(locked.pBits)[7], 0x5A);
    dynamic->UnlockRect(0);
}
