// Capture targets, screenshots and read-back of the Direct3D renderer on the headless device.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "D3DTestDevice.h"
#include "D3DRendererFixture.h"
#include "Engine/Texture.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Platform/d3d9/d3dx/d3dx.h"
#include "Platform/win32/DebugOutput.h"

namespace {

using namespace d3d9;
using render::d3dRender::ComPtr;

// Gathers what the renderer writes to the debug output in traces, and gives image files a folder
// of their own, from which the tests read single pixels back.
class CaptureTest : public enginetest::D3DRendererTest {
protected:
    // The sink holds this fixture's address. It is set in the constructor body, when traces is
    // already built, and taken out in the destructor, before traces is destroyed.
    CaptureTest() { win32::SetDebugOutputSink([this](const std::wstring& text) { traces += text; }); }
    ~CaptureTest() override { win32::SetDebugOutputSink({}); }

    void SetUp() override {
        Start();
        folder = enginetest::Folder(dir / "shots");
    }

    // Clears the colour alone with alpha 1, so a pixel read back has FF in its top byte:
    // ClearTo(0, 0, 1) reads as 0xFF0000FF.
    void ClearTo(float r, float g, float b) {
        renderer->ClearView(render::Renderer::ClearColor, render::ColorValue{r, g, b, 1.0f}, 1.0f, 0);
    }

    // Looks in the same shots directory that folder stands for, so a name handed to a save call
    // can be used here unchanged. info is filled in too, for the checks of size and file format.
    std::uint32_t FilePixel(const std::string& name, int x, int y, D3DXIMAGE_INFO& info) {
        return enginetest::ImageFilePixel(device, dir / "shots" / name, x, y, info);
    }

    testsupport::TempDir dir;
    poly::PolyContext folder;
    std::wstring traces;

};

TEST_F(CaptureTest, CaptureTargetTakesTheFrameBetweenCaptureAndEndAndIsSaved) {
    // 32 x 16 differs from the 64 x 48 view in both directions, so a viewport width or a file size
    // tells which of the two surfaces was used.
    renderer->CreateCaptureTarget(enginetest::TestMode(42, 32, 16));
    ASSERT_TRUE(renderer->IsCapturing());
    IDirect3DSurface9* backBuffer = renderer->GetActiveViewObject()->GetBackBuffer();

    renderer->CaptureFrame(true);
    EXPECT_EQ(BoundTarget(), renderer->GetCaptureRecord().Color.Get());
    EXPECT_EQ(BoundDepth(), renderer->GetCaptureRecord().Depth.Get());
    EXPECT_EQ(renderer->GetViewport().Width, 32u);
    // x is one over the width of the current target: 1/32 during the capture, 1/64 on the main
    // view.
    EXPECT_FLOAT_EQ(renderer->GetTLParams().x, 1.0f / 32);
    // Red goes into the capture target, and the blue clear after EndCapture goes into the view. If
    // EndCapture left the target bound, the blue would replace the red in capture.png.
    renderer->Clear(render::Renderer::ClearColor, render::ColorValue{1, 0, 0, 1}, 1.0f, 0);
    renderer->EndCapture(true);
    EXPECT_EQ(BoundTarget(), backBuffer);
    EXPECT_EQ(renderer->GetViewport().Width, 64u);
    EXPECT_EQ(renderer->GetRenderTargetDepth(), 0u);
    ClearTo(0, 0, 1);

    renderer->SaveCaptureTarget(true, L"capture.png", 2, folder);
    renderer->SaveCaptureTarget(false, L"screen.png", 2, folder);
    D3DXIMAGE_INFO info{};
    // The last pixel of the 32 x 16 image is read, which shows that the clear and the save reached
    // the far corner; the 64 x 48 screen is checked at 63, 47 for the same reason.
    EXPECT_EQ(FilePixel("capture.png", 31, 15, info), 0xFFFF0000u);
    EXPECT_EQ(info.Width, 32u);
    EXPECT_EQ(info.Height, 16u);
    EXPECT_EQ(FilePixel("screen.png", 63, 47, info), 0xFF0000FFu);
    EXPECT_EQ(info.Width, 64u);

    // A lost device takes the target; the reset makes it again from the kept mode.
    renderer->OnDeviceLost();
    EXPECT_FALSE(renderer->IsCapturing());
    ASSERT_TRUE(renderer->OnDeviceReset());
    EXPECT_TRUE(renderer->IsCapturing());
    EXPECT_EQ(renderer->GetCaptureRecord().ViewportRecord.Height, 16u);
    EXPECT_EQ(traces, L"");
}

TEST_F(CaptureTest, ACaptureTargetWithoutSizeIsNoneAndSavesTheScreen) {
    renderer->CreateCaptureTarget(enginetest::TestMode(42, 32, 16));
    // A width of 0 drops the 32 x 16 target made just before and makes no new one, yet the mode is
    // still stored.
    renderer->CreateCaptureTarget(enginetest::TestMode(42, 0, 16));
    EXPECT_FALSE(renderer->IsCapturing());
    EXPECT_EQ(renderer->GetCaptureRecord().Color.Get(), nullptr);
    EXPECT_EQ(renderer->GetCaptureMode(), enginetest::TestMode(42, 0, 16));

    IDirect3DSurface9* backBuffer = renderer->GetActiveViewObject()->GetBackBuffer();
    // Without a target the capture pair leaves the back buffer bound. The green clear therefore
    // lands on the view, and the save with true falls back to the screen, giving a file 64 wide.
    renderer->CaptureFrame(true);
    EXPECT_EQ(BoundTarget(), backBuffer);
    EXPECT_EQ(renderer->GetRenderTargetDepth(), 0u);
    ClearTo(0, 1, 0);
    renderer->EndCapture(true);
    renderer->SaveCaptureTarget(true, L"shot.bmp", 0, folder);
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(FilePixel("shot.bmp", 0, 0, info), 0xFF00FF00u);
    EXPECT_EQ(info.Width, 64u);
}

TEST_F(CaptureTest, ACaptureTargetTheDeviceCannotMakeIsLoggedTracedAndThrown) {
    enginetest::LogCapture log(dir / "log.txt");
    struct Case {
        render::VideoMode mode;
        // D3DFMT_UNKNOWN marks the case that refuses no format; there the width of -4 makes the
        // creation fail.
        D3DFORMAT refused;
        const wchar_t* message;
        const wchar_t* trace;
    } cases[] = {
        {enginetest::TestMode(42, 32, 16), D3DFMT_X8R8G8B8, L"32 x 16 (X8R8G8B8 (32 bits))",
         L"Error Creating ScreenShotTarget (8876086C)\n"},
        {enginetest::TestMode(42, 32, 16), D3DFMT_D24S8, L"32 x 16 (Z=D24(S8))",
         L"Error Creating ScreenShotTarget Z-Buffer(8876086C)\n"},
        {enginetest::TestMode(42, -4, 16), D3DFMT_UNKNOWN, L"-4 x 16 (X8R8G8B8 (32 bits))",
         L"Error Creating ScreenShotTarget (8876086C)\n"},
    };
    for (const Case& c : cases) {
        // A good target is made first, so the checks after the failure also prove that the earlier
        // target is gone.
        renderer->CreateCaptureTarget(enginetest::TestMode(42, 8, 8));
        if (c.refused != D3DFMT_UNKNOWN)
            test::RefuseFormat(c.refused);
        traces.clear();
        try {
            renderer->CreateCaptureTarget(c.mode);
            ADD_FAILURE() << "no failure for " << c.mode.Width;
        } catch (const render::CreateCaptureTargetError& e) {
            EXPECT_EQ(e.GetMessage(), c.message);
        }
        // The refusal has to be lifted here, because the next round begins by making a target that
        // needs these formats.
        test::ClearSwitches();
        EXPECT_EQ(traces, c.trace);
        EXPECT_FALSE(renderer->IsCapturing());
        // When the depth surface is the one refused, the failure comes after the colour format was
        // accepted; no half-made target may stay in the record. The mode that failed is stored all
        // the same.
        EXPECT_EQ(renderer->GetCaptureRecord().Color.Get(), nullptr);
        EXPECT_EQ(renderer->GetCaptureMode(), c.mode);
    }
    const std::string logged = log.Contents();
    EXPECT_NE(logged.find("Error Creating ScreenShotTarget (8876086C)\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Error Creating ScreenShotTarget Z-Buffer(8876086C)\n"), std::string::npos) << logged;
}

TEST_F(CaptureTest, ScreenshotsOfTheActiveViewInEachImageFormat) {
    struct Case {
        // The number passed to SaveScreenShot. 9 lies outside the run from 0 to 6 and is written
        // as JPEG.
        int format;
        const char* file;
        D3DXIMAGE_FILEFORMAT written;
        int tolerance;  // JPEG is lossy
    } cases[] = {
        {0, "s.bmp", D3DXIFF_BMP, 1}, {1, "s.jpg", D3DXIFF_JPG, 8}, {2, "s.png", D3DXIFF_PNG, 1},
        {3, "s.dds", D3DXIFF_DDS, 1}, {4, "s.dib", D3DXIFF_DIB, 1}, {5, "s.hdr", D3DXIFF_HDR, 2},
        {6, "s.pfm", D3DXIFF_PFM, 1}, {9, "other.jpg", D3DXIFF_JPG, 8},
    };
    // A view without a window of its own, 20 x 10, drawn in one colour.
    const int view = renderer->CreateScreenShotView(mainWindow, enginetest::TestMode(42, 20, 10));
    EXPECT_EQ(renderer->SetActiveView(view, false), 0);
    ClearTo(1.0f, 0.5f, 0.25f);
    for (const Case& c : cases) {
        renderer->SaveScreenShot(std::wstring(c.file, c.file + std::strlen(c.file)), c.format, folder);
        D3DXIMAGE_INFO info{};
        const std::uint32_t pixel = FilePixel(c.file, 19, 9, info);
        EXPECT_EQ(info.ImageFileFormat, c.written) << c.file;
        EXPECT_EQ(info.Width, 20u) << c.file;
        EXPECT_EQ(info.Height, 10u) << c.file;
        // 0.5 * 255 is 127.5 and 0.25 * 255 is 63.75, so a channel may come out as 7F or 80, 3F or
        // 40 depending on rounding. A tolerance of 1 takes both, and the lossy or converted
        // formats get more.
        EXPECT_TRUE(d3d9test::Near(pixel, 0xFFFF7F3Fu, c.tolerance)) << c.file << ": " << std::hex << pixel;
    }
    EXPECT_EQ(traces, L"");
}

}  // namespace
