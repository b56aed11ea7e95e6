// Saving device surfaces as image files through a file-system context, in every image format of
// the renderer, and the traces and log lines of the failures.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "D3DTestDevice.h"
#include "EngineTestSupport.h"
#include "Engine/d3dRenderer/ImageSaving.h"
#include "Platform/d3d9/d3dx/d3dx.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace d3d9;
using d3d9test::Ref;
using render::d3dRender::SaveSurface;
using render::d3dRender::SaveTexture;

// Adds a folder to save into and a record of the debug traces to the device fixture, so a test can
// check both the files and the messages.
class ImageSavingTest : public d3d9test::D3D9Test {
protected:
    void SetUp() override {
        D3D9Test::SetUp();
        // Appends, so several failures in one test add up in order until the test clears the
        // string.
        win32::SetDebugOutputSink([this](const std::wstring& text) { traces += text; });
        folder = enginetest::Folder(dir / "shots");
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it is removed before the fixture goes away.
        win32::SetDebugOutputSink({});
        D3D9Test::TearDown();
    }

    // The back buffer in four flat quarters: red, green, blue and white.
    Ref<IDirect3DSurface9>& Quarters() {
        EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        const D3DCOLOR colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        for (LONG i = 0; i < 4; ++i) {
            // The column is i % 2 and the row i / 2: quarter 1 is {32, 0, 64, 32} and quarter 2 is
            // {0, 32, 32, 64}.
            const RECT r{(i % 2) * 32, (i / 2) * 32, (i % 2) * 32 + 32, (i / 2) * 32 + 32};
            EXPECT_EQ(device->ColorFill(backBuffer, &r, colours[i]), D3D_OK);
        }
        // The surface is a member, so a raw pointer taken from the result stays valid for the rest
        // of the test.
        return backBuffer;
    }

    // Reads the saved file back through the device and fills `info` with the file's real format
    // and size, which the name alone would not prove.
    std::uint32_t FilePixel(const std::string& name, int x, int y, D3DXIMAGE_INFO& info) {
        return enginetest::ImageFilePixel(device, dir / "shots" / name, x, y, info);
    }

    testsupport::TempDir dir;
    poly::PolyContext folder;
    Ref<IDirect3DSurface9> backBuffer;
    std::wstring traces;
};

TEST_F(ImageSavingTest, WritesEachImageFormatOfTheRenderer) {
    // Formats 0 to 6 each have their own file type. The numbers on either side, 7 and -1, are
    // written as JPEG instead of failing.
    struct Case {
        int format;
        const char* file;
        D3DXIMAGE_FILEFORMAT written;
        int tolerance;  // JPEG is lossy
    } cases[] = {
        {0, "shot.bmp", D3DXIFF_BMP, 0}, {1, "shot.jpg", D3DXIFF_JPG, 12}, {2, "shot.png", D3DXIFF_PNG, 0},
        {3, "shot.dds", D3DXIFF_DDS, 0}, {4, "shot.dib", D3DXIFF_DIB, 0}, {5, "shot.hdr", D3DXIFF_HDR, 2},
        {6, "shot.pfm", D3DXIFF_PFM, 0}, {7, "other.jpg", D3DXIFF_JPG, 12}, {-1, "minus.jpg", D3DXIFF_JPG, 12},
    };
    IDirect3DSurface9* surface = Quarters();
    for (const Case& c : cases) {
        // Widens the name character by character, which is enough for these plain ASCII names.
        SaveSurface(surface, std::wstring(c.file, c.file + std::strlen(c.file)), c.format, folder);
        D3DXIMAGE_INFO info{};
        // One point inside each quarter, at least 8 pixels from its edges, so colours that JPEG
        // mixes along the borders do not reach the sample.
        const std::uint32_t pixels[4] = {FilePixel(c.file, 8, 8, info), FilePixel(c.file, 40, 8, info),
                                         FilePixel(c.file, 8, 40, info), FilePixel(c.file, 40, 40, info)};
        EXPECT_EQ(info.ImageFileFormat, c.written) << c.file;
        EXPECT_EQ(info.Width, kWidth) << c.file;
        EXPECT_EQ(info.Height, kHeight) << c.file;
        const std::uint32_t expected[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(d3d9test::Near(pixels[i], expected[i], c.tolerance))
                << c.file << " quarter " << i << ": " << std::hex << pixels[i];
    }
    // A successful save traces nothing.
    EXPECT_EQ(traces, L"");
    // Each file was written beside its name and renamed: nothing else is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "shots"), {}), std::ptrdiff_t(std::size(cases)));
}

TEST_F(ImageSavingTest, SavesATextureAsItsFirstLevel) {
    Ref<IDirect3DTexture9> texture(MakeTexture(2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}));
    SaveTexture(texture, L"texture.png", 2, folder);
    D3DXIMAGE_INFO info{};
    // Pixel (1, 1) is the last of the four values, so rows and columns were both kept in order.
    EXPECT_EQ(FilePixel("texture.png", 1, 1, info), 0xFFA0B0C0u);
    EXPECT_EQ(info.ImageFileFormat, D3DXIFF_PNG);
    EXPECT_EQ(info.Width, 2u);
}

TEST_F(ImageSavingTest, TracesAndLogsFailuresWithoutThrowing) {
    enginetest::LogCapture log(dir / "log.txt");
    // A surface the encoder refuses: nothing is written.
    SaveSurface(nullptr, L"none.png", 2, folder);
    // The whole string is compared, so the failure is traced exactly once and with its error code.
    EXPECT_EQ(traces, L"Saving Surface Failed (ErrorCode=8876086C)\n");
    SaveTexture(nullptr, L"none.png", 2, folder);
    EXPECT_EQ(traces, L"Saving Surface Failed (ErrorCode=8876086C)\nSaving Texture Failed (ErrorCode=8876086C)\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "shots" / "none.png"));

    // A folder that does not exist.
    traces.clear();
    // Only "shots" was created, so encoding succeeds and opening the file fails.
    SaveSurface(Quarters(), L"missing/shot.png", 2, folder);
    // The small letters in "surface failed" tell this file error from the encoder's "Surface
    // Failed" above. The rest of the text comes from the file layer, so only the file name is
    // looked for in it.
    ASSERT_EQ(traces.rfind(L"Saving surface failed (", 0), 0u) << traces;
    EXPECT_NE(traces.find(L"shot.png"), std::wstring::npos) << traces;

    const std::string logged = log.Contents();
    EXPECT_NE(logged.find("Saving Surface Failed\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Saving Texture Failed\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("shot.png"), std::string::npos) << logged;
}

}  // namespace
