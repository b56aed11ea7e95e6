// Reading textures back as 32-bit ARGB, packing textures into slices, and the texture dump of the
// Direct3D renderer on the headless device.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "D3DRendererFixture.h"
#include "Engine/Texture.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using render::LockedLevel;
using render::TextureDesc;
using render::TextureLayer;
using render::TexturePtr;

// Texels of a dynamic texture, slice (or face) by slice: 0xFF000000 | x | y << 8 | slice << 16.
std::uint32_t Texel(int x, int y, int slice) { return 0xFF000000u | std::uint32_t(x) | y << 8 | slice << 16; }

// Fills textures with texels that encode their own position, so a value read back tells where it
// came from: Texel(17, 99, 0) is 0xFF006311, with 0x11 = 17 and 0x63 = 99. Each coordinate has one
// byte, so sizes must not exceed 256.
class ReadBackTest : public enginetest::D3DRendererTest {
protected:
    void SetUp() override { Start(); }

    // A dynamic A8R8G8B8 texture of the type whose texels are Texel(x, y, slice or face).
    TexturePtr MakeTexture(std::int32_t type, int width, int height, int depth = 1) {
        TexturePtr texture(new render::Texture(
            TextureDesc{type, render::UsageDynamic, width, height, depth, 1, render::FormatA8R8G8B8}));
        const bool cube = type == render::TextureCube;
        // A cube has six faces whatever its depth. The layer's fields are level, slice and face,
        // so a cube puts the index in the third and other types in the second.
        for (int slice = 0; slice < (cube ? 6 : depth); ++slice) {
            LockedLevel locked;
            texture->GetImpl()->Lock(locked, render::LockWrite,
                                     cube ? TextureLayer{0, 0, slice} : TextureLayer{0, slice, 0});
            // The pitch is in bytes and may exceed the width, so rows are stepped by it and
            // divided by 4 to index 32-bit texels.
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    static_cast<std::uint32_t*>(locked.Data)[y * locked.Pitch / 4 + x] = Texel(x, y, slice);
            // Set before Unlock, which receives the structure and with it the note that the texels
            // were written.
            locked.Modified = true;
            texture->GetImpl()->Unlock(locked);
        }
        return texture;
    }

    std::uint32_t At(const LockedLevel& l, int x, int y) {
        return static_cast<const std::uint32_t*>(l.Data)[y * l.Pitch / 4 + x];
    }
};

// Width and height go both ways: -1 asks for the source's own size, and on return they hold the
// size really delivered. The argument after them picks how a differing aspect is handled: 0 crops
// the source, 1 shrinks the result.
TEST_F(ReadBackTest, LockARGBReadsTheTextureAtTheSizeAndAspectAsked) {
    const TexturePtr wide = MakeTexture(render::TexturePlain, 256, 128);
    int width = -1, height = -1;
    LockedLevel out;
    renderer->LockARGB(out, wide, nullptr, width, height, 0, TextureLayer{});
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 128);
    EXPECT_EQ(out.Width, 256);
    EXPECT_EQ(out.Height, 128);
    EXPECT_EQ(out.BPP, 4);
    EXPECT_EQ(out.Pitch, 256 * 4);
    EXPECT_EQ(out.Format, render::FormatA8R8G8B8);
    EXPECT_EQ(out.Mode, render::LockRead);
    EXPECT_EQ(At(out, 0, 0), Texel(0, 0, 0));
    EXPECT_EQ(At(out, 255, 127), Texel(255, 127, 0));
    EXPECT_EQ(At(out, 17, 99), Texel(17, 99, 0));
    renderer->UnlockARGB(out);
    // Unlocking resets the data pointer, and the same structure is then used for the next lock.
    EXPECT_EQ(out.Data, nullptr);

    // 200 x 100 to a 100 x 100 square, cropping: the source's left square, texel for texel.
    const TexturePtr source = MakeTexture(render::TexturePlain, 200, 100);
    width = height = 100;
    renderer->LockARGB(out, source, nullptr, width, height, 0, TextureLayer{});
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 100);
    // Column 99 comes from source column 99. Had the whole width been squeezed in, it would come
    // from around column 198.
    EXPECT_EQ(At(out, 99, 0), Texel(99, 0, 0));
    EXPECT_EQ(At(out, 50, 73), Texel(50, 73, 0));
    renderer->UnlockARGB(out);

    // The same, fitting the destination: 100 x 50, every texel the mean of a 2 x 2 block.
    width = height = 100;
    // The smaller of 100/200 and 100/100 is the scale, 0.5, so 200 x 100 becomes 100 x 50 and the
    // height is lowered from the 100 asked.
    renderer->LockARGB(out, source, nullptr, width, height, 1, TextureLayer{});
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    EXPECT_EQ(out.Width, 100);
    EXPECT_EQ(out.Height, 50);
    // Texel (10, 20) covers source columns 20 and 21 and rows 40 and 41, with means 20.5 and 40.5.
    // The tolerance of 1 allows either rounding.
    EXPECT_TRUE(d3d9test::Near(At(out, 10, 20), 0xFF000000u | 21 | 41 << 8, 1)) << std::hex << At(out, 10, 20);
    renderer->UnlockARGB(out);

    // An area of the source, clamped to it.
    const render::Rect area{190, 90, 300, 300};
    width = height = -1;
    // The area's right and bottom edges are cut to 200 and 100, which leaves 200 - 190 = 10 by 100
    // - 90 = 10 texels.
    renderer->LockARGB(out, source, &area, width, height, 2, TextureLayer{});
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 10);
    EXPECT_EQ(At(out, 0, 0), Texel(190, 90, 0));
    EXPECT_EQ(At(out, 9, 9), Texel(199, 99, 0));
    renderer->UnlockARGB(out);
}

TEST_F(ReadBackTest, LockARGBReadsCubeFacesAndVolumeSlices) {
    const TexturePtr cube = MakeTexture(render::TextureCube, 4, 4);
    int faceWidth = 2, faceHeight = 2;
    LockedLevel face;
    renderer->LockARGB(face, cube, nullptr, faceWidth, faceHeight, 0, TextureLayer{0, 0, 4});
    // Shrinking 4 x 4 to 2 x 2 mixes the x and y bytes, so the upper half alone is compared: alpha
    // 0xFF and face 4.
    EXPECT_EQ(At(face, 0, 0) >> 16, 0xFF04u);
    renderer->UnlockARGB(face);

    const TexturePtr volume = MakeTexture(render::TextureVolume, 8, 4, 3);
    int width = -1, height = -1;
    LockedLevel out;
    renderer->LockARGB(out, volume, nullptr, width, height, 0, TextureLayer{0, 2, 0});
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(At(out, 7, 3), Texel(7, 3, 2));
    renderer->UnlockARGB(out);

    // A slice the volume does not have is refused, not read.
    width = height = -1;
    // The volume has slices 0 to 2, so 5 is out of range and has to end in an exception.
    EXPECT_THROW(renderer->LockARGB(out, volume, nullptr, width, height, 0, TextureLayer{0, 5, 0}),
                 common::failure);
}

// A zero height is taken as a real size, unlike -1, and fails when the surface is made. Each
// refusal must throw the exact message and leave the caller with no data to unlock.
TEST_F(ReadBackTest, LockARGBRefusesTexturesItCannotRead) {
    struct Case {
        const char* what;
        TexturePtr texture;
        int width, height;
        std::wstring message;
    } cases[] = {
        {"no texture", TexturePtr(), -1, -1, L"Common/Engine/d3dRenderer(1596): Invalid Texture for LockARGB"},
        {"no implementation", TexturePtr(new render::Texture()), -1, -1,
         L"Common/Engine/d3dRenderer(1596): Invalid Texture for LockARGB"},
        {"zero height", MakeTexture(render::TexturePlain, 4, 4), 4, 0,
         L"Common/Engine/d3dRenderer(1507): Couldn't create surface 4x0 [ARGB8]"},
    };
    // Taken by non-const reference because LockARGB writes to the width and height it is given.
    for (Case& c : cases) {
        LockedLevel out;
        try {
            renderer->LockARGB(out, c.texture, nullptr, c.width, c.height, 0, TextureLayer{});
            ADD_FAILURE() << c.what;
        } catch (const common::failure& e) {
            EXPECT_EQ(e.GetMessage(), c.message) << c.what;
        }
        EXPECT_EQ(out.Data, nullptr) << c.what;
    }
}

TEST_F(ReadBackTest, CopyTextureToSystemPacksTexturesIntoSlices) {
    const std::vector<TexturePtr> sources = {MakeTexture(render::TexturePlain, 4, 4),
                                             MakeTexture(render::TexturePlain, 8, 8), TexturePtr()};
    // Each texture is scaled to 4 x 4; the missing one leaves its slice alone.
    const TexturePtr packed = renderer->CopyTextureToSystem(
        sources, TextureDesc{render::TextureVolume, render::UsageDynamic, 4, 4, 3, 1, render::FormatA8R8G8B8});
    ASSERT_TRUE(packed && packed->GetImpl());
    const render::TextureDesc desc = packed->GetImpl()->GetDescription();
    EXPECT_EQ(desc.Depth, 3);
    // Slices 0 and 1 are read back; slice 2 belongs to the missing texture and has no expected
    // content.
    for (int slice = 0; slice < 2; ++slice) {
        int width = -1, height = -1;
        LockedLevel out;
        renderer->LockARGB(out, packed, nullptr, width, height, 0, TextureLayer{0, slice, 0});
        EXPECT_EQ(At(out, 0, 0) & 0xFF000000u, 0xFF000000u) << slice;
        // The second texture's texels 6 and 7 meet in texel 3.
        EXPECT_NEAR(double(At(out, 3, 3) & 0xFFu), slice == 0 ? 3.0 : 6.5, 0.5) << slice;
        renderer->UnlockARGB(out);
    }
}

TEST_F(ReadBackTest, DumpTextureTracesTheFirstLevelAndOtherOperationsRefuseOrReturnNothing) {
    std::wstring traces;
    // The sink refers to the local string, so it has to be removed before the test ends.
    win32::SetDebugOutputSink([&](const std::wstring& text) { traces += text; });
    renderer->DumpTexture(MakeTexture(render::TexturePlain, 1, 1));
    // The one texel is 0xFF000000. Each byte takes two characters, so the three zeros are padded
    // with a space and the alpha FF follows without a gap.
    EXPECT_EQ(traces,
              L"Texture Level 0 data:\nW=1,H=1,Format=A8R8G8B8 (32 bits),Usage=,Type=Surface\n"
              L" 0 0 0FF \nEnd_Trace\n");
    traces.clear();
    renderer->DumpTexture(TexturePtr(new render::Texture()));
    EXPECT_EQ(traces, L"Can't get texture from shadow map\n");
    win32::SetDebugOutputSink({});

    try {
        renderer->GetRenderTargetData(MakeTexture(render::TexturePlain, 1, 1));
        ADD_FAILURE() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Common/Engine/d3dRenderer(1755): Invalid Texture for GetDepthData");
    }

    testsupport::TempDir dir;
    // Declared after the directory and therefore destroyed before it, so the log capture ends
    // while its folder still exists.
    enginetest::LogCapture log(dir / "log.txt");
    // Starts with the bitmap signature but holds no valid header, so the file is found and loading
    // still fails. Both kinds of failure give null, not an exception.
    dir.Write("image.bmp", "BM not really");
    const poly::PolyContext folder = enginetest::Folder(dir.Path());
    EXPECT_EQ(renderer->LoadSurface(L"image.bmp", folder), nullptr);
    EXPECT_EQ(renderer->LoadSurface(L"missing.bmp", folder), nullptr);
    EXPECT_NE(log.Contents().find("missing.bmp"), std::string::npos) << log.Contents();
}

}  // namespace
