/*
 * Checks how d3dView turns a video mode into Direct3D 9 present parameters and how a view loses
 * and regains its surfaces. The parameter test calls BuildPresentParameters alone and needs no
 * device. The other tests run on ViewTest, which starts a renderer and clears its default-pool
 * objects, so that a test only has to release the view's own surfaces before a reset. They then
 * follow the view through lost devices, failed resets, resizing and window mode changes, comparing
 * its validity, its current and creation modes and the window's style.
 */
#include <gtest/gtest.h>

#include "D3DRendererFixture.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dRenderer/d3dView.h"
#include "Platform/win32/WindowStyle.h"

namespace {

using namespace d3d9;
using enginetest::FakeWindow;
using enginetest::TestMode;
using render::d3dRender::d3dView;

TEST(d3dViewParameters, FromTheVideoMode) {
    const struct {
        render::FormatId color, depth;
        bool windowed, vsync;
        std::int32_t swap;
        D3DFORMAT backBuffer;
        BOOL autoDepth;
        // Compared even when autoDepth is FALSE: depth id 51 still yields D3DFMT_D16, while id 38
        // yields D3DFMT_UNKNOWN.
        D3DFORMAT depthFormat;
        // Direct3D 9 demands a refresh rate of 0 for a windowed device, so the 60 given to every
        // mode below survives only in the two full-screen rows.
        UINT refresh, interval;
        D3DSWAPEFFECT effect;
    } cases[] = {
        {1, 37, true, false, 0, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
         D3DSWAPEFFECT_DISCARD},
        {3, 39, false, true, 1, D3DFMT_X8R8G8B8, TRUE, D3DFMT_D32, 60, D3DPRESENT_INTERVAL_ONE, D3DSWAPEFFECT_FLIP},
        {11, 42, true, true, 2, D3DFMT_R5G6B5, TRUE, D3DFMT_D24S8, 0, D3DPRESENT_INTERVAL_ONE, D3DSWAPEFFECT_COPY},
        {12, 51, true, false, 0, D3DFMT_X1R5G5B5, FALSE, D3DFMT_D16, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
         D3DSWAPEFFECT_DISCARD},
        {13, 38, true, false, 0, D3DFMT_A1R5G5B5, FALSE, D3DFMT_UNKNOWN, 0, D3DPRESENT_INTERVAL_IMMEDIATE,
         D3DSWAPEFFECT_DISCARD},
        {2, 51, false, false, 0, D3DFMT_UNKNOWN, FALSE, D3DFMT_D16, 60, D3DPRESENT_INTERVAL_IMMEDIATE,
         D3DSWAPEFFECT_DISCARD},
    };
    for (const auto& c : cases) {
        render::VideoMode mode(640, 480, 2, c.color, c.swap, c.windowed, c.depth, 60);
        mode.VSync = c.vsync;
        const D3DPRESENT_PARAMETERS p = d3dView::BuildPresentParameters(mode);
        // The colour id differs in each row, so it is enough to tell which row failed.
        SCOPED_TRACE(c.color);
        EXPECT_EQ(p.BackBufferWidth, 640u);
        EXPECT_EQ(p.BackBufferHeight, 480u);
        EXPECT_EQ(p.BackBufferCount, 2u);
        EXPECT_EQ(p.BackBufferFormat, c.backBuffer);
        EXPECT_EQ(p.EnableAutoDepthStencil, c.autoDepth);
        EXPECT_EQ(p.AutoDepthStencilFormat, c.depthFormat);
        EXPECT_EQ(p.Windowed, c.windowed ? TRUE : FALSE);
        EXPECT_EQ(p.FullScreen_RefreshRateInHz, c.refresh);
        EXPECT_EQ(p.PresentationInterval, c.interval);
        EXPECT_EQ(p.SwapEffect, c.effect);
        EXPECT_EQ(p.MultiSampleType, D3DMULTISAMPLE_NONE);
        EXPECT_EQ(p.Flags, 0u);
    }
    // A default-made mode gives a 1 by 1 back buffer, not 0 by 0, which Direct3D 9 would take in
    // windowed mode as a request for the window's client size.
    const D3DPRESENT_PARAMETERS empty = d3dView::BuildPresentParameters(render::VideoMode());
    EXPECT_EQ(empty.BackBufferWidth, 1u);
    EXPECT_EQ(empty.BackBufferHeight, 1u);
}

class ViewTest : public enginetest::D3DRendererTest {
protected:
    // The renderer's default-pool objects go first: a device reset succeeds only without them.
    void SetUp() override {
        Start();
        renderer->OnDeviceLost();
    }
    // Looks the view up again at each call; view 0 must exist, since the result is dereferenced at
    // once.
    d3dView& Main() { return *renderer->GetViews().Find(0); }
};

TEST_F(ViewTest, ResetWaitsForALostDeviceAndTakesTheNewMode) {
    Main().ReleaseSurfaces();
    EXPECT_FALSE(Main().IsValid());
    test::ReportLossAtNextTest(device, 1);
    // Cleared so that the 100 expected below comes from this reset alone.
    slept = 0;
    // Still lost after the wait: the reset fails and is tried again later.
    EXPECT_THROW(Main().Reset(TestMode(37, 40, 20), true), render::ResetFailed);
    EXPECT_EQ(slept, 100u);
    // The single reported loss is used up by now, so this reset succeeds without another wait and
    // the counter stays at 100.
    Main().Reset(TestMode(37, 40, 20), true);
    EXPECT_EQ(slept, 100u);
    EXPECT_TRUE(Main().IsValid());
    EXPECT_EQ(Main().GetCurrentMode().Width, 40);
    EXPECT_EQ(Main().GetCreationMode().Width, 64);  // the mode it was made with stays
    EXPECT_EQ(Main().GetFullViewport().Height, 20u);
    // The edge is the last texel's index over the width: (40 - 1) / 40 = 0.975.
    EXPECT_FLOAT_EQ(Main().GetFullViewport().EdgeU, 39.0f / 40);
    D3DSURFACE_DESC desc{};
    Main().GetDepthStencil()->GetDesc(&desc);
    EXPECT_EQ(desc.Format, D3DFMT_D16);
}

TEST_F(ViewTest, FailedResetIsResetFailedWithTheDevicesCode) {
    Main().ReleaseSurfaces();
    test::FailNextResets(device, 1, D3DERR_DEVICELOST);
    try {
        // Must throw; the next line turns a silent success into a failure.
        Main().ResetToCreationMode();
        ADD_FAILURE() << "the reset succeeded";
    } catch (const render::ResetFailed& failure) {
        // The device's HRESULT appears in hexadecimal without a prefix: D3DERR_DEVICELOST is
        // 0x88760868.
        EXPECT_NE(failure.GetMessage().find(L"Reset View Failed (D3DErrorCode=88760868)"), std::wstring::npos)
            << failure.GetMessage();
    }
    EXPECT_FALSE(Main().IsValid());
}

TEST_F(ViewTest, OnlyTheMainViewAnswersTheFocusTest) {
    EXPECT_TRUE(Main().HasFocus());
    render::WindowModeSwitcher other{FakeWindow(0x300), true};
    const int id = renderer->CreateView(other, TestMode());
    win32::SetFocus(other.GetWindow());
    EXPECT_FALSE(Main().HasFocus());
    // The second view's own window holds the focus here, yet the view still answers false.
    EXPECT_FALSE(renderer->GetViews().Find(id)->HasFocus());
}

TEST_F(ViewTest, SwapChainsAreMadeAgainOnRestoreAndReset) {
    render::WindowModeSwitcher other{FakeWindow(0x300), true};
    d3dView& view = *renderer->GetViews().Find(renderer->CreateView(other, TestMode(42, 30, 20)));
    ASSERT_NE(view.GetDepthStencil(), nullptr);
    view.ReleaseSurfaces();
    EXPECT_EQ(view.GetBackBuffer(), nullptr);
    view.Restore();
    EXPECT_TRUE(view.IsValid());
    EXPECT_NE(view.GetBackBuffer(), nullptr);
    // Needs no ReleaseSurfaces() first, and it rewrites the creation mode too, whereas Reset() on
    // the main view keeps the old one.
    view.Resize(12, 10);
    D3DSURFACE_DESC desc{};
    view.GetBackBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 12u);
    EXPECT_EQ(view.GetCreationMode().Width, 12);
}

TEST_F(ViewTest, FullScreenMakesTheWindowAPopupAndWindowedRestoresIt) {
    const win32::LONG style = win32::GetWindowLongW(mainWindow.GetWindow(), win32::GWL_STYLE);
    render::VideoMode full = TestMode();
    full.Windowed = false;
    // Going between windowed and full screen resets the device, which fails while the view's
    // default-pool surfaces are alive; hence the release before each switch.
    Main().ReleaseSurfaces();
    Main().EnterFullscreen(full);
    EXPECT_FALSE(mainWindow.IsWindowed());
    // GetWindowLongW returns a signed value and WS_POPUP is the top bit, so the style is made
    // unsigned before the comparison.
    EXPECT_EQ(win32::DWORD(win32::GetWindowLongW(mainWindow.GetWindow(), win32::GWL_STYLE)),
              win32::WS_POPUP | win32::WS_VISIBLE | win32::WS_SYSMENU);
    EXPECT_FALSE(Main().GetCurrentMode().Windowed);
    Main().ReleaseSurfaces();
    Main().LeaveFullscreen();
    EXPECT_TRUE(mainWindow.IsWindowed());
    EXPECT_EQ(win32::GetWindowLongW(mainWindow.GetWindow(), win32::GWL_STYLE), style);
    EXPECT_TRUE(Main().GetCurrentMode().Windowed);
}

}  // namespace
