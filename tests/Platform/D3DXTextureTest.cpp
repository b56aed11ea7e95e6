/*
 * Checks the D3DX loaders and savers for textures, cube maps, volumes and surfaces against images
 * made in memory, so no image file is needed on disk. DdsFile paints known colours, encodes them
 * and returns the bytes of a DDS file, which a test hands to a loader. Level then turns a level of
 * the loaded texture into plain 32-bit pixels to compare with those colours. The first two tests
 * also draw with what they loaded and read the target back. Where a format loses precision, the
 * test either uses colours that survive it or allows a tolerance.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "Platform/d3d9/d3dx/d3dx.h"
#include "Platform/d3d9/d3dx/DdsCodec.h"
#include "Platform/d3d9/d3dx/PixelConversion.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace d3d9;
using d3d9test::D3D9Test;
using d3d9test::Ref;

// A DDS file made with our own writer: `faces` faces of w x h, each face one flat colour per
// quadrant, in `format`, one level.
std::vector<std::uint8_t> DdsFile(D3DFORMAT format, d3dx::ImageKind kind, UINT w, UINT h,
                                  const std::vector<std::uint32_t>& colours) {
    d3dx::Image image;
    image.Allocate(kind, format, w, h, 1, 1);
    for (UINT face = 0; face < image.Faces(); ++face) {
        d3dx::FloatImage f(w, h);
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                // The quadrants run top left, top right, bottom left, bottom right, and the modulo
                // lets a short list serve several faces. With four colours the faces look alike;
                // with 24, the bottom right of face 2 takes entry 2 * 4 + 2 + 1 = 11.
                const std::uint32_t c = colours[(face * 4 + (y >= h / 2) * 2 + (x >= w / 2)) % colours.size()];
                float* p = f.Pixel(x, y);
                // Colours are 0xAARRGGBB, while the float image holds red, green, blue and alpha
                // in that order, scaled to 0..1.
                p[0] = ((c >> 16) & 0xFF) / 255.0f;
                p[1] = ((c >> 8) & 0xFF) / 255.0f;
                p[2] = (c & 0xFF) / 255.0f;
                p[3] = (c >> 24) / 255.0f;
            }
        d3dx::EncodeSurface(f, format, image.Surface(face, 0));
    }
    std::vector<std::uint8_t> file;
    d3dx::WriteDds(image, file);
    return file;
}

// Adds a way to read texels back in one known format, so the tests can compare pixels without
// knowing how a texture is stored.
class D3DXTextureTest : public D3D9Test {
protected:
    // Goes through a scratch A8R8G8B8 surface of the same size, because the level itself may be
    // block-compressed and could not be compared texel by texel. The result is packed with no row
    // padding: texel (x, y) is at y * width + x.
    std::vector<std::uint32_t> Level(IDirect3DTexture9* texture, UINT level) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        Ref<IDirect3DSurface9> surface;
        texture->GetSurfaceLevel(level, &surface);
        Ref<IDirect3DSurface9> argb;
        EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH,
                                                      &argb, nullptr),
                  D3D_OK);
        // Source and destination have the same size, so D3DX_FILTER_NONE changes the format and
        // mixes no texels.
        EXPECT_EQ(D3DXLoadSurfaceFromSurface(argb, nullptr, nullptr, surface, nullptr, nullptr, D3DX_FILTER_NONE, 0),
                  D3D_OK);
        D3DLOCKED_RECT locked;
        argb->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        std::vector<std::uint32_t> pixels(std::size_t(desc.Width) * desc.Height);
        // Rows are copied one at a time because Pitch is a distance in bytes that may be larger
        // than Width * 4.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                        desc.Width * 4);
        argb->UnlockRect();
        return pixels;
    }
};

// Red, green, blue and white, in the quadrant order of DdsFile. In red, green and blue alike, two
// of the four colours have 255 and two have 0, so the mean of the set is a mid grey.
const std::vector<std::uint32_t> kQuadrants = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

TEST_F(D3DXTextureTest, LoadsAndSamplesADxt1Dds) {
    const std::vector<std::uint8_t> file = DdsFile(D3DFMT_DXT1, d3dx::ImageKind::Plain, 16, 16, kQuadrants);
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, file.data(), static_cast<UINT>(file.size()), &texture), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_DXT1);
    EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    EXPECT_EQ(texture->GetLevelCount(), 5u);  // the file had one level: the chain is built
    // The chain is 16, 8, 4, 2, 1, so level 4 is a single texel that covers the whole image.
    const std::vector<std::uint32_t> top = Level(texture, 4);
    // Each channel averages 2 * 255 / 4 = 127.5, about 0x80. The tolerance of 3 covers rounding
    // down the chain and the 5-6-5 colours in which DXT1 stores its blocks.
    EXPECT_TRUE(d3d9test::Near(top[0], 0xFF808080, 3)) << std::hex << top[0];  // the mean of the four

    device->SetTexture(0, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    DrawRect(0, 0, kWidth, kHeight, 0xFFFFFFFF);
    device->EndScene();
    // Exact equality holds in spite of the lossy format: a quadrant is 8 x 8 texels, so each 4 x 4
    // block has one colour, and channels of 0 and 255 survive 5-6-5 unchanged. The points read lie
    // away from the quadrant borders, where filtering could mix colours.
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000);
    EXPECT_EQ(Pixel(50, 10), 0xFF00FF00);
    EXPECT_EQ(Pixel(10, 50), 0xFF0000FF);
    EXPECT_EQ(Pixel(50, 50), 0xFFFFFFFF);
}

TEST_F(D3DXTextureTest, LoadsAndSamplesACubeDds) {
    const std::vector<std::uint32_t> faces = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    std::vector<std::uint32_t> perQuadrant;
    // DdsFile takes four colours per face, so each one is repeated four times to make the face
    // flat: face 3 reads entries 12 to 15, all of them yellow.
    for (std::uint32_t c : faces) perQuadrant.insert(perQuadrant.end(), 4, c);
    const std::vector<std::uint8_t> file = DdsFile(D3DFMT_X8R8G8B8, d3dx::ImageKind::Cube, 8, 8, perQuadrant);
    Ref<IDirect3DCubeTexture9> cube;
    ASSERT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, file.data(), static_cast<UINT>(file.size()), &cube), D3D_OK);
    // The file has one level of 8 x 8, and the loader builds the rest: 8, 4, 2, 1.
    EXPECT_EQ(cube->GetLevelCount(), 4u);
    Ref<IDirect3DTexture9> plain;
    // A cube file is also accepted by the loader for plain textures. The reverse is refused, as
    // the last test here checks.
    EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, file.data(), static_cast<UINT>(file.size()), &plain), D3D_OK);

    // The vertex shader passes positions through untouched, so the quad is given directly in clip
    // space. The pixel shader samples in one direction, vDir, for the whole quad, and point
    // filtering keeps the texels of neighbouring faces out of the result.
    const std::string source = R"(
        float4 vDir;
        textureCUBE tSky;
        samplerCUBE sSky = sampler_state { Texture = <tSky>; MinFilter = Point; MagFilter = Point; };
        technique T { pass { CullMode = None; ZEnable = false; VertexShader = VS; PixelShader = PS; } }
        glsl VS { void main() { gl_Position = vec4(inPosition.xyz, 1.0); } }
        glsl PS { void main() { d3d_FragColor = texture(sSky, vDir.xyz); } }
    )";
    Ref<ID3DXEffect> effect;
    Ref<ID3DXBuffer> errors;
    ASSERT_EQ(D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()), nullptr, nullptr, 0, nullptr,
                               &effect, &errors),
              D3D_OK)
        << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
    effect->SetTexture("tSky", cube);
    // Four corners of three floats, hence the stride of 12 bytes, in strip order: top left, top
    // right, bottom left, bottom right.
    const float quad[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
    // The order is that of the cube faces in Direct3D, +X, -X, +Y, -Y, +Z, -Z, so directions[i]
    // has to hit the face painted with faces[i].
    const D3DXVECTOR4 directions[6] = {{1, 0, 0, 0}, {-1, 0, 0, 0}, {0, 1, 0, 0},
                                       {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, -1, 0}};
    device->SetFVF(D3DFVF_XYZ);
    device->BeginScene();
    UINT passes = 0;
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(0);
    for (int face = 0; face < 6; ++face) {
        // Parameters changed inside the pass reach the shader through CommitChanges.
        effect->SetVector("vDir", &directions[face]);
        effect->CommitChanges();
        // The quad covers the target with depth testing and culling off, so each draw replaces the
        // one before it and no clear is needed between faces.
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12);
        EXPECT_EQ(Pixel(32, 32), faces[face]) << face;
    }
    effect->EndPass();
    effect->End();
    device->EndScene();
}

TEST_F(D3DXTextureTest, LoadsVolumesAndFallsBackToAFormatTheDeviceTakes) {
    // Four slices of one colour each.
    d3dx::Image image;
    image.Allocate(d3dx::ImageKind::Volume, D3DFMT_A8R8G8B8, 4, 4, 4, 1);
    // Slices lie one after another in the surface's bytes, 16 texels each, so texel i of slice z
    // starts at byte (z * 16 + i) * 4.
    for (UINT z = 0; z < 4; ++z)
        for (UINT i = 0; i < 16; ++i) std::memcpy(&image.Surface(0, 0).bytes[(z * 16 + i) * 4], &kQuadrants[z], 4);
    std::vector<std::uint8_t> file;
    d3dx::WriteDds(image, file);
    Ref<IDirect3DVolumeTexture9> volume;
    ASSERT_EQ(D3DXCreateVolumeTextureFromFileInMemory(device, file.data(), static_cast<UINT>(file.size()), &volume),
              D3D_OK);
    // A 4 x 4 x 4 volume gives levels of 4, 2 and 1.
    EXPECT_EQ(volume->GetLevelCount(), 3u);
    // One slice read into a volume of depth 1, as the renderer reads volumes back.
    Ref<IDirect3DVolumeTexture9> scratch;
    ASSERT_EQ(device->CreateVolumeTexture(4, 4, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &scratch, nullptr), D3D_OK);
    Ref<IDirect3DVolume9> from, to;
    volume->GetVolumeLevel(0, &from);
    scratch->GetVolumeLevel(0, &to);
    // The fields are left, top, right, bottom, front, back, and the far edges are exclusive: depth
    // 2 to 3 is slice 2 alone.
    const D3DBOX slice{0, 0, 4, 4, 2, 3};
    // The box and the target are both 4 x 4 x 1, so the box filter has nothing to average and the
    // colour must arrive exact.
    ASSERT_EQ(D3DXLoadVolumeFromVolume(to, nullptr, nullptr, from, nullptr, &slice, D3DX_FILTER_BOX, 0), D3D_OK);
    D3DLOCKED_BOX locked;
    ASSERT_EQ(to->LockBox(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[5], kQuadrants[2]);
    to->UnlockBox();
    // The second level halves the depth too: slices 2 and 3 averaged.
    ASSERT_EQ(volume->LockBox(1, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Level 1 has two slices, and stepping by SlicePitch reaches the second one. It averages blue
    // and white: red and green become 127.5, blue stays 255, which is 0xFF8080FF give or take one
    // step of rounding.
    const std::uint32_t second = *reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + locked.SlicePitch);
    EXPECT_TRUE(d3d9test::Near(second, 0xFF8080FF, 1)) << std::hex << second;
    volume->UnlockBox(1);

    // A device that refuses DXT1 gets the pixels in A8R8G8B8.
    test::RefuseFormat(D3DFMT_DXT1);
    const std::vector<std::uint8_t> dxt = DdsFile(D3DFMT_DXT1, d3dx::ImageKind::Plain, 8, 8, kQuadrants);
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, dxt.data(), static_cast<UINT>(dxt.size()), &texture), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
    // Quadrants of 4 x 4 texels fill one DXT1 block each, so the decoded colours are exact. Index
    // 0 is the top left texel and 63 the bottom right one.
    const std::vector<std::uint32_t> pixels = Level(texture, 0);
    EXPECT_EQ(pixels[0], kQuadrants[0]);
    EXPECT_EQ(pixels[63], kQuadrants[3]);
}

TEST_F(D3DXTextureTest, SavedImagesReadBackEqualOrClose) {
    // Smooth gradients, which JPEG keeps close.
    std::vector<std::uint32_t> pixels(16 * 8);
    // No channel leaves its byte: red reaches 15 * 16 = 240, green falls to 255 - 7 * 32 = 31, and
    // blue reaches 22 * 8 = 176. Texel (4, 2) is 0xFF40BF30. Alpha is 255 throughout, so a format
    // without alpha has to read back as opaque, within its tolerance.
    for (std::uint32_t y = 0; y < 8; ++y)
        for (std::uint32_t x = 0; x < 16; ++x)
            pixels[y * 16 + x] = 0xFF000000u | (x * 16) << 16 | (255 - y * 32) << 8 | (x + y) * 8;
    Ref<IDirect3DTexture9> source(MakeTexture(16, 8, pixels));
    struct Case {
        D3DXIMAGE_FILEFORMAT format;
        // The largest difference allowed in a single channel of a texel. Zero demands a perfect
        // round trip; HDR shares one exponent between its channels and JPEG discards detail, so
        // those two get some room.
        int tolerance;
    } cases[] = {{D3DXIFF_BMP, 0}, {D3DXIFF_PNG, 0}, {D3DXIFF_DDS, 0}, {D3DXIFF_DIB, 0},
                 {D3DXIFF_TGA, 0}, {D3DXIFF_PFM, 0}, {D3DXIFF_HDR, 4}, {D3DXIFF_JPG, 24}};
    for (const Case& c : cases) {
        Ref<ID3DXBuffer> file;
        ASSERT_EQ(D3DXSaveTextureToFileInMemory(&file, c.format, source, nullptr), D3D_OK) << c.format;
        Ref<IDirect3DTexture9> back;
        ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, file->GetBufferPointer(), file->GetBufferSize(), &back),
                  D3D_OK)
            << c.format;
        const std::vector<std::uint32_t> read = Level(back, 0);
        // Stops here on a size mismatch, since the loop below indexes both vectors by the same
        // counter.
        ASSERT_EQ(read.size(), pixels.size());
        int worst = 0;
        for (std::size_t i = 0; i < read.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((read[i] >> shift) & 0xFF) - int((pixels[i] >> shift) & 0xFF)));
        EXPECT_LE(worst, c.tolerance) << c.format;
    }
    // A surface saves the same way, and a part of it.
    Ref<IDirect3DSurface9> level;
    source->GetSurfaceLevel(0, &level);
    Ref<ID3DXBuffer> part;
    // Right and bottom are exclusive, so this part is 12 - 4 = 8 wide and 6 - 2 = 4 high.
    const RECT rect{4, 2, 12, 6};
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&part, D3DXIFF_PNG, level, nullptr, &rect), D3D_OK);
    Ref<IDirect3DTexture9> back;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, part->GetBufferPointer(), part->GetBufferSize(), &back), D3D_OK);
    D3DSURFACE_DESC desc;
    back->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 8u);
    EXPECT_EQ(desc.Height, 4u);
    // The first texel of the part is texel (4, 2) of the source. PNG is lossless, so it must match
    // exactly.
    EXPECT_EQ(Level(back, 0)[0], pixels[2 * 16 + 4]);
}

TEST_F(D3DXTextureTest, LoadsSurfacesFromFilesAndSurfaces) {
    // A 96 x 32 strip of three 32 x 32 cells, as an animated cursor cuts it.
    std::vector<std::uint32_t> strip(96 * 32);
    // The cells are red, green and blue. The top row has the low bit of each colour channel
    // flipped, so an image read upside down or shifted by a row shows up.
    for (UINT y = 0; y < 32; ++y)
        for (UINT x = 0; x < 96; ++x) strip[y * 96 + x] = kQuadrants[x / 32] ^ (y == 0 ? 0x00010101u : 0);
    Ref<IDirect3DTexture9> stripTexture(MakeTexture(96, 32, strip));
    Ref<ID3DXBuffer> file;
    ASSERT_EQ(D3DXSaveTextureToFileInMemory(&file, D3DXIFF_PNG, stripTexture, nullptr), D3D_OK);
    Ref<IDirect3DSurface9> cell;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cell, nullptr), D3D_OK);
    const RECT second{32, 0, 64, 32};
    D3DXIMAGE_INFO info;
    ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(cell, nullptr, nullptr, file->GetBufferPointer(), file->GetBufferSize(),
                                              &second, D3DX_FILTER_NONE, 0, &info),
              D3D_OK);
    // The info describes the image in the file, not the part that was cut out: 96 wide, although
    // 32 columns were loaded.
    EXPECT_EQ(info.Width, 96u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(cell->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The top row of the green cell: 0xFF00FF00 with the low bits flipped is 0xFF01FE01.
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[0], kQuadrants[1] ^ 0x00010101u);
    // Row 1, last column: plain green. A cut one column too far to the right would show blue here.
    EXPECT_EQ(static_cast<std::uint32_t*>(static_cast<void*>(static_cast<std::uint8_t*>(locked.pBits) + locked.Pitch))[31],
              kQuadrants[1]);
    cell->UnlockRect();
    // The right edge, 112, lies beyond the 96 columns of the image. The call has to fail rather
    // than clip the rectangle.
    const RECT outside{80, 0, 112, 32};
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(cell, nullptr, nullptr, file->GetBufferPointer(), file->GetBufferSize(),
                                              &outside, D3DX_FILTER_NONE, 0, nullptr),
              D3DERR_INVALIDCALL);

    // A surface reduced into A8R8G8B8 with a box filter: each 2 x 2 block becomes its mean.
    Ref<IDirect3DTexture9> r5g6b5;
    ASSERT_EQ(device->CreateTexture(4, 2, 1, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &r5g6b5, nullptr), D3D_OK);
    ASSERT_EQ(r5g6b5->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // In 5-6-5, 0xF800 is full red and 0x001F full blue. The left 2 x 2 block is half red and half
    // black, the right one wholly blue.
    const std::uint16_t texels[2][4] = {{0xF800, 0x0000, 0x001F, 0x001F}, {0xF800, 0x0000, 0x001F, 0x001F}};
    for (int y = 0; y < 2; ++y) std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, texels[y], 8);
    r5g6b5->UnlockRect(0);
    Ref<IDirect3DSurface9> from;
    r5g6b5->GetSurfaceLevel(0, &from);
    Ref<IDirect3DSurface9> to;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &to, nullptr), D3D_OK);
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(to, nullptr, nullptr, from, nullptr, nullptr, D3DX_FILTER_BOX, 0), D3D_OK);
    ASSERT_EQ(to->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Red averages 255 / 2 = 127.5 and rounds up to 0x80. R5G6B5 has no alpha, so the result is
    // opaque.
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[0], 0xFF800000u);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[1], 0xFF0000FFu);
    to->UnlockRect();
}

TEST_F(D3DXTextureTest, ReadsSurfacesThatCannotBeLocked) {
    // The back buffer, as a screenshot saves it.
    const D3DRECT left{0, 0, 32, 64};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    // The target is blue from the first clear, and this one paints the left 32 columns red. The
    // columns read below, 10 and 50, fall on either side of that edge.
    device->Clear(1, &left, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    Ref<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    Ref<ID3DXBuffer> file;
    ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&file, D3DXIFF_BMP, backBuffer, nullptr, nullptr), D3D_OK);
    Ref<IDirect3DTexture9> shot;
    ASSERT_EQ(D3DXCreateTextureFromFileInMemory(device, file->GetBufferPointer(), file->GetBufferSize(), &shot), D3D_OK);
    const std::vector<std::uint32_t> pixels = Level(shot, 0);
    EXPECT_EQ(pixels[10 * kWidth + 10], 0xFFFF0000u);
    EXPECT_EQ(pixels[10 * kWidth + 50], 0xFF0000FFu);

    // A render-target texture reduced into a scratch surface.
    Ref<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> level;
    target->GetSurfaceLevel(0, &level);
    // Clear writes to the bound render target, so the texture's surface has to be bound before it
    // can be filled.
    ASSERT_EQ(device->SetRenderTarget(0, level), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    Ref<IDirect3DSurface9> small;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SCRATCH, &small, nullptr), D3D_OK);
    // The image is one flat colour, so whatever the filter weighs together gives that colour
    // again, and dithering must not disturb a value that the target format holds exactly.
    ASSERT_EQ(D3DXLoadSurfaceFromSurface(small, nullptr, nullptr, level, nullptr, nullptr,
                                         D3DX_FILTER_TRIANGLE | D3DX_FILTER_DITHER, 0),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(small->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits)[5], 0xFF00FF00u);
    small->UnlockRect();
}

TEST_F(D3DXTextureTest, RefusesBadFilesWithAReason) {
    std::vector<std::wstring> reasons;
    // The sink holds a reference to the local vector, so it must be removed before this test
    // returns.
    win32::SetDebugOutputSink([&](const std::wstring& text) { reasons.push_back(text); });
    const std::vector<std::uint8_t> good = DdsFile(D3DFMT_DXT1, d3dx::ImageKind::Plain, 16, 16, kQuadrants);
    std::vector<std::uint8_t> huge = good;
    // Bytes 12 to 15 of a DDS file are the height, little-endian, which becomes 0x7FFFFFFF.
    std::memcpy(huge.data() + 12, "\xFF\xFF\xFF\x7F", 4);
    std::vector<std::uint8_t> header = good;
    // Byte 4 is the low byte of the header's own size field, which has to say 124.
    header[4] = 3;
    // A PFM image of 16384 x 16384 would take 4 GiB as floats, more than an image's surface holds.
    const std::string pfm = "PF\n16384 16384\n-1.0\n";
    // The order matches the expected reasons below. The first file ends inside the 128 bytes of
    // magic and header; the second lacks its last DXT1 block of 8 bytes. The PFM has a header and
    // no pixels, so its size has to be refused before its data is found missing.
    const std::vector<std::vector<std::uint8_t>> files = {
        std::vector<std::uint8_t>(good.begin(), good.begin() + 90), std::vector<std::uint8_t>(good.begin(), good.end() - 8),
        huge, header, std::vector<std::uint8_t>{'n', 'o', 'p', 'e'}, std::vector<std::uint8_t>(pfm.begin(), pfm.end())};
    for (const auto& f : files) {
        Ref<IDirect3DTexture9> texture;
        // These checks are EXPECT and not ASSERT because an early return would skip the removal of
        // the sink after the loop.
        EXPECT_EQ(D3DXCreateTextureFromFileInMemory(device, f.data(), static_cast<UINT>(f.size()), &texture),
                  D3DXERR_INVALIDDATA);
        EXPECT_EQ(texture.get(), nullptr);
    }
    win32::SetDebugOutputSink(nullptr);
    // One message per file. The assertion also guards the loop below, which indexes reasons by
    // file.
    ASSERT_EQ(reasons.size(), files.size());
    const wchar_t* expected[] = {L"truncated DDS header", L"truncated DDS data", L"out of range", L"bad DDS header",
                                 L"not an image file", L"PFM image too large"};
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_NE(reasons[i].find(expected[i]), std::wstring::npos) << i;
    // A plain image is no cube map.
    Ref<IDirect3DCubeTexture9> cube;
    // The same bytes are a valid plain texture, so the refusal comes from the kind of image and
    // not from damage.
    EXPECT_EQ(D3DXCreateCubeTextureFromFileInMemory(device, good.data(), static_cast<UINT>(good.size()), &cube),
              D3DXERR_INVALIDDATA);
}

}  // namespace
