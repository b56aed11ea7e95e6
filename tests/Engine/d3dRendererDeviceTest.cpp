/*
 * Drives the Direct3D renderer on the headless device through initialisation, device loss and
 * reset, window switching and its queries of formats and capabilities. Many tests let the
 * fixture's Start build the renderer, while those that need Init to fail, or to look at the
 * renderer before it, build one themselves and set g_renderer first. Failures are arranged
 * beforehand through the switches in the test namespace: filtered capabilities, refused formats, a
 * reported loss, or a number of resets that fail. The call under test then meets them, and the
 * checks compare the renderer's flags, its resources, the log and the time slept. A lost device
 * goes through release, reset, re-creation of resources and finally the restore handler, and
 * several tests pin down that order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/Texture.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dTexture/d3dTexture.h"
#include "Platform/win32/MessageBox.h"
#include "Platform/win32/WindowStyle.h"

namespace {

using namespace d3d9;
using enginetest::D3DRendererTest;
using render::d3dRender::d3dRenderer;

// Records the capture-target calls the reset makes, and can fail the creation.
class RecordingRenderer : public d3dRenderer {
public:
    // The event is recorded before the throw, so a failed attempt shows in the list too. The base
    // method is not called: no target is made and the mode is not stored, which is why
    // SetCaptureMode exists.
    void CreateCaptureTarget(const render::VideoMode& mode) override {
        events.push_back("create " + std::to_string(mode.Width) + "x" + std::to_string(mode.Height));
        if (failCapture)
            throw render::CreateCaptureTargetError(L"%d x %d (Z=%s)") % mode.Width % mode.Height % L"D24(S8)";
    }
    void ReleaseCaptureTarget() override { events.push_back("release"); }
    void SetCaptureMode(const render::VideoMode& mode) { m_captureMode = mode; }

    std::vector<std::string> events;
    bool failCapture = false;
};

// Counts how often the renderer asks for its resources to be restored, and answers with a result
// the test can choose.
struct RestoreCounter : render::RestoreResourceHandler {
    bool RestoreResources() override {
        ++calls;
        return result;
    }
    int calls = 0;
    bool result = true;
};

TEST_F(D3DRendererTest, InitMakesTheMainViewZeroActiveAndReady) {
    Start();
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_TRUE(renderer->IsWindowed());
    EXPECT_EQ(renderer->GetMainView(), 0);
    ASSERT_NE(renderer->GetActiveViewObject(), nullptr);
    EXPECT_TRUE(renderer->GetActiveViewObject()->OwnsDevice());
    EXPECT_EQ(renderer->GetViewport().Width, 64u);
    EXPECT_EQ(renderer->GetViewport().Height, 48u);
    EXPECT_EQ(BoundTarget(), renderer->GetActiveViewObject()->GetBackBuffer());
    EXPECT_NE(render::d3dRender::g_nullApiTexture, nullptr);
    EXPECT_TRUE(renderer->HasPixelShader30());
    const math::vec4 tl = renderer->GetTLParams();
    EXPECT_FLOAT_EQ(tl.x, 1.0f / 64);
    // w is one minus one over the height: with 48 rows, 47/48.
    EXPECT_FLOAT_EQ(tl.w, 47.0f / 48);
}

TEST_F(D3DRendererTest, CapabilityCheckListsEveryMissingCapabilityInItsOrder) {
    // remove edits the capabilities the device reports; list is the text expected after the
    // heading, one line for each missing capability.
    struct Case {
        std::function<void(D3DCAPS9&)> remove;
        std::wstring list;
    };
    const Case cases[] = {
        {[](D3DCAPS9& c) {
             c.TextureCaps &= ~D3DPTEXTURECAPS_VOLUMEMAP;
             c.PixelShaderVersion = D3DPS_VERSION(1, 4);
         },
         L"- Volume texture\n- Pixel shader 2.0\n"},
        {[](D3DCAPS9& c) {
             // One cleared field yields two lines, since the VSync and the immediate interval are
             // both read from it.
             c.PresentationIntervals = 0;
             c.MaxTextureWidth = 1024;
             c.MaxStreams = 1;
             c.VertexShaderVersion = D3DVS_VERSION(1, 1);
         },
         L"- VSync\n- Immediate present interval\n- Texture Width 2048\n- 2 Streams\n- Vertex shader 2.0\n"},
        {[](D3DCAPS9& c) {
             c.TextureCaps &= ~D3DPTEXTURECAPS_ALPHA;
             // 2047 and 3 lie just below the limits of 2048 and 4, so these values pin the
             // comparisons at their edges.
             c.MaxTextureHeight = 2047;
             c.MaxVolumeExtent = 3;
             c.MaxSimultaneousTextures = 4;
         },
         L"- Alpha on textures\n- Texture Height 2048\n- Volume Depth 4\n- 8 Simultaneous textures\n"},
    };
    for (const Case& c : cases) {
        test::SetCapsFilter(c.remove);
        d3dRenderer r;
        // r lives for one round, so the global pointer is set before Init and cleared before r is
        // destroyed.
        render::g_renderer = &r;
        try {
            r.Init(mainWindow, enginetest::TestMode());
            ADD_FAILURE() << "Init accepted the device";
        } catch (const render::RenderBasicError&) {
            ADD_FAILURE() << "not a plain failure";
        } catch (const common::failure& failure) {
            EXPECT_EQ(failure.GetMessage(), L"Direct3D doesn't support:\n" + c.list);
        }
        EXPECT_FALSE(r.IsInitialized());
        render::g_renderer = nullptr;
    }

    // An empty filter gives the device its full capabilities again, which leaves the refused R32F
    // format as the one reason to fail. Its line closes the message without a line break, unlike
    // the lines of the lists above.
    test::SetCapsFilter({});
    test::RefuseFormat(D3DFMT_R32F);
    d3dRenderer r;
    try {
        r.Init(mainWindow, enginetest::TestMode());
        ADD_FAILURE() << "Init accepted the device";
    } catch (const common::failure& failure) {
        EXPECT_EQ(failure.GetMessage(), L"Direct3D doesn't support:\n- Render to format R32F");
    }
}

TEST_F(D3DRendererTest, PixelShader3FlagFollowsTheMajorVersion) {
    // Version 2.0 passes the capability check, so Init succeeds and the flag alone tells that 3.0
    // is not there.
    test::SetCapsFilter([](D3DCAPS9& c) { c.PixelShaderVersion = D3DPS_VERSION(2, 0); });
    Start();
    EXPECT_FALSE(renderer->HasPixelShader30());
}

TEST_F(D3DRendererTest, DeviceCreationFailureIsAnInitRendererError) {
    // Start is not used because Init is expected to throw, and the test has to catch that itself.
    renderer = new d3dRenderer();
    render::g_renderer = renderer;
    // D3DFMT_UNKNOWN as back-buffer format is refused in full screen.
    render::VideoMode mode = enginetest::TestMode();
    mode.ColorFormat = 2;
    mode.Windowed = false;
    try {
        renderer->Init(mainWindow, mode);
        ADD_FAILURE() << "Init made a device";
    } catch (const render::InitRendererError& error) {
        EXPECT_NE(error.GetMessage().find(L"Common/Engine/d3dView("), std::wstring::npos) << error.GetMessage();
        // The search text stops after 88760, the digits Direct3D 9 error codes have in common, so
        // the test does not depend on which code the device returned.
        EXPECT_NE(error.GetMessage().find(L"Create D3DDevice Failed (ErrorCode=88760"), std::wstring::npos)
            << error.GetMessage();
    }
}

TEST_F(D3DRendererTest, ChecksBeforeInitAndResetsWithoutLossDoNothing) {
    renderer = new d3dRenderer();
    render::g_renderer = renderer;
    EXPECT_TRUE(renderer->CheckDevice());
    // False means here that nothing was lost and so nothing was reset. The same answer can also
    // come from a restore handler after a reset that worked.
    EXPECT_FALSE(renderer->OnDeviceReset());
    renderer->ToggleWindowed();
    EXPECT_TRUE(renderer->IsWindowed());
    // The device check did not take its waiting path either: no sleep was asked for.
    EXPECT_EQ(slept, 0u);
}

TEST_F(D3DRendererTest, LostDeviceThatRefusesTheResetIsRetriedNextFrame) {
    testsupport::TempDir dir;
    enginetest::LogCapture log(dir / "log.txt");
    // Kept under its own type as well, because events and failCapture are not reachable through
    // the fixture's renderer pointer.
    auto* recording = new RecordingRenderer();
    Start(recording);
    RestoreCounter handler;
    renderer->SetRestoreHandler(&handler);
    // This texture stands for the resources that must be given up before a reset: its Direct3D
    // object has to vanish with the loss and return after the reset, while the Texture itself
    // lives on.
    render::TexturePtr target(new render::Texture(render::TextureDesc{1, 2, 16, 16, 42, 1, 1}));
    auto* impl = dynamic_cast<render::d3dRender::d3dBaseTextureImpl*>(target->GetImpl().get());
    ASSERT_NE(impl, nullptr);
    ASSERT_NE(impl->GetApiTexture(), nullptr);
    // Drops what Start recorded, so that the list compared below holds the loss and the reset
    // alone.
    recording->events.clear();

    EXPECT_TRUE(renderer->CheckDevice());  // nothing lost: no test beyond the level
    // One loss and one failing reset are armed together. The first check finds the loss, releases
    // the resources and fails to reset; the second finds the failure used up and succeeds.
    test::ReportLossAtNextTest(device, 1);
    test::FailNextResets(device, 1);
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_NE(log.Contents().find("Reset failed, device still lost"), std::string::npos);
    // A lost device does not undo the initialisation: the renderer stays initialised and lost at
    // once, and a later check carries on from there.
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_TRUE(renderer->IsDeviceLost());
    EXPECT_EQ(impl->GetApiTexture(), nullptr);
    EXPECT_EQ(render::d3dRender::g_nullApiTexture, nullptr);
    // The handler waits for a reset that worked; called now, it would have no device to restore
    // resources on.
    EXPECT_EQ(handler.calls, 0);
    EXPECT_GE(slept, 100u);

    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_NE(impl->GetApiTexture(), nullptr);
    EXPECT_NE(render::d3dRender::g_nullApiTexture, nullptr);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(handler.calls, 1);
    // A plain loss and reset gives one release and one create, as the next test shows. The failed
    // try adds a release but no create. The size is 0x0 because no capture mode was set.
    EXPECT_EQ(recording->events, (std::vector<std::string>{"release", "release", "create 0x0"}));
    // The view's surfaces came back and are bound again after the reset.
    EXPECT_NE(renderer->GetActiveViewObject()->GetBackBuffer(), nullptr);
    EXPECT_TRUE(renderer->GetActiveViewObject()->IsValid());
    // handler is a local object, so the renderer must let go of its address before the test ends.
    renderer->SetRestoreHandler(nullptr);
}

TEST_F(D3DRendererTest, ACaptureTargetTheResetCannotMakeIsForgottenNotRepeated) {
    testsupport::TempDir dir;
    enginetest::LogCapture log(dir / "log.txt");
    auto* recording = new RecordingRenderer();
    Start(recording);
    recording->failCapture = true;
    // Pretend a capture target had been made for 40 x 30.
    renderer->OnDeviceLost();
    // Set after the release and before the reset, so the reset finds a mode of 40 x 30 to make
    // again.
    recording->SetCaptureMode(enginetest::TestMode(42, 40, 30));
    // The exception from the creation does not leave the reset. It is logged, and the reset still
    // counts as a success.
    EXPECT_TRUE(renderer->OnDeviceReset());
    EXPECT_NE(log.Contents().find("40 x 30 (Z=D24(S8))"), std::string::npos);
    // A width of 0 means there is no target to make again. Without this, the same failure would
    // come back at every later reset.
    EXPECT_EQ(renderer->GetCaptureMode().Width, 0);

    recording->events.clear();
    renderer->OnDeviceLost();
    EXPECT_TRUE(renderer->OnDeviceReset());
    // failCapture is still set, so this second creation throws as well, and again the reset
    // returns true.
    EXPECT_EQ(recording->events, (std::vector<std::string>{"release", "create 0x0"}));
}

TEST_F(D3DRendererTest, CaptureTargetIsReleasedWithTheDeviceAndMadeAgain) {
    Start();
    renderer->CreateCaptureTarget(enginetest::TestMode(42, 40, 30));
    ASSERT_TRUE(renderer->IsCapturing());
    test::ReportLossAtNextTest(device, 1);
    // With one reset failing, the target must stay released after the first check and come back in
    // the second, made from the 40 x 30 mode that outlived the loss.
    test::FailNextResets(device, 1);
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsCapturing());
    EXPECT_FALSE(renderer->GetCaptureRecord().Color);
    EXPECT_TRUE(renderer->CheckDevice());
    ASSERT_TRUE(renderer->IsCapturing());
    // The size is read from the surface itself, which shows that a real target was made and not
    // merely a stored mode.
    D3DSURFACE_DESC desc{};
    renderer->GetCaptureRecord().Color->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 40u);
    EXPECT_EQ(desc.Height, 30u);
    EXPECT_EQ(renderer->GetCaptureRecord().ViewportRecord.Width, 40u);
}

TEST_F(D3DRendererTest, ResetResultIsTheRestoreHandlersAnswer) {
    Start();
    RestoreCounter handler;
    handler.result = false;
    renderer->SetRestoreHandler(&handler);
    renderer->OnDeviceLost();
    // The reset itself worked, as the cleared lost flag shows; false is the handler's own answer
    // passed on. A caller cannot take false to mean that the device is still lost.
    EXPECT_FALSE(renderer->OnDeviceReset());
    EXPECT_EQ(handler.calls, 1);
    EXPECT_FALSE(renderer->IsDeviceLost());
    renderer->SetRestoreHandler(nullptr);
}

TEST_F(D3DRendererTest, RestoreDeviceWaitsUntilTheResetSucceeds) {
    Start();
    render::TexturePtr target(new render::Texture(render::TextureDesc{1, 2, 16, 16, 51, 1, 1}));
    auto* impl = dynamic_cast<render::d3dRender::d3dBaseTextureImpl*>(target->GetImpl().get());
    test::ReportLossAtNextTest(device, 1);
    // Two resets fail and the third works, so RestoreDevice has to go round three times before it
    // returns.
    test::FailNextResets(device, 2);
    // Zeroed so that the sum checked below covers RestoreDevice alone: three tries of 200 each,
    // 600 in all.
    slept = 0;
    renderer->RestoreDevice();
    EXPECT_EQ(slept, 3u * (100 + 100));  // three tries, each waiting before and inside the device check
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_NE(impl->GetApiTexture(), nullptr);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);

    // Without the focus nothing can be reset: the objects stay released for the next check.
    win32::SetFocus(nullptr);
    test::ReportLossAtNextTest(device, 1);
    // The call must return although the device is still lost. If it went on until success, it
    // would wait without end while another window has the focus.
    renderer->RestoreDevice();
    EXPECT_TRUE(renderer->IsDeviceLost());
    EXPECT_EQ(impl->GetApiTexture(), nullptr);
    win32::SetFocus(mainWindow.GetWindow());
    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_NE(impl->GetApiTexture(), nullptr);
}

TEST_F(D3DRendererTest, ASeparateDeviceWindowAnswersTheFocusTest) {
    // The view keeps the address of this object, as the check on GetSecondWindow shows, so it has
    // to live as long as the view uses it.
    render::WindowModeSwitcher deviceWindow{enginetest::FakeWindow(0x500), true};
    renderer = new d3dRenderer();
    render::g_renderer = renderer;
    renderer->InitWithDeviceWindow(mainWindow, enginetest::TestMode(), deviceWindow);
    device = renderer->GetDevice();
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_EQ(renderer->GetActiveViewObject()->GetSecondWindow(), &deviceWindow);
    EXPECT_FALSE(renderer->GetActiveViewObject()->HasFocus());  // the main window has the focus
    // The loss is armed while the main window has the focus. The check does not notice it, because
    // the separate device window is the one asked for focus.
    test::ReportLossAtNextTest(device, 1);
    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsDeviceLost());
    // With the focus on the device window the check does reach the device, finds the loss and
    // resets it within the same call, so the lost flag is clear again afterwards.
    win32::SetFocus(deviceWindow.GetWindow());
    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3DRendererTest, DeviceIsNotTestedWithoutTheFocus) {
    Start();
    win32::SetFocus(nullptr);
    test::ReportLossAtNextTest(device, 1);
    // True tells the caller to carry on; without the focus it does not prove that the device is in
    // order, since the armed loss goes unseen.
    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsDeviceLost());
    win32::SetFocus(mainWindow.GetWindow());
    EXPECT_TRUE(renderer->CheckDevice());  // lost, then reset at once
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

TEST_F(D3DRendererTest, TogglingSwitchesTheMainWindowAndTheDevice) {
    Start();
    render::VideoMode full = enginetest::TestMode(42, 64, 48);
    full.Windowed = false;
    // Stores the mode the switch to full screen will use, so it has to come before ToggleWindowed.
    renderer->SetDisplayMode(full);
    // The style is remembered to show both halves of the switch: it must change in full screen and
    // come back bit for bit in the window.
    const win32::LONG style = win32::GetWindowLongW(mainWindow.GetWindow(), win32::GWL_STYLE);
    renderer->ToggleWindowed();
    EXPECT_FALSE(renderer->IsWindowed());
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_FALSE(renderer->GetActiveViewObject()->GetCurrentMode().Windowed);
    EXPECT_NE(win32::GetWindowLongW(mainWindow.GetWindow(), win32::GWL_STYLE), style);
    renderer->ToggleWindowed();
    EXPECT_TRUE(renderer->IsWindowed());
    EXPECT_TRUE(renderer->GetActiveViewObject()->GetCurrentMode().Windowed);
    EXPECT_EQ(win32::GetWindowLongW(mainWindow.GetWindow(), win32::GWL_STYLE), style);
    // Two switches have reset the device twice, after which the view's new back buffer must be the
    // bound target again.
    EXPECT_EQ(BoundTarget(), renderer->GetActiveViewObject()->GetBackBuffer());
}

TEST_F(D3DRendererTest, AFailedSwitchToFullScreenReturnsToTheWindowAndSaysWhy) {
    Start();
    std::vector<win32::MessageBoxRecord> boxes;
    // The observer holds a reference to boxes, so it is taken out again before boxes goes out of
    // scope.
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& box) { boxes.push_back(box); });
    render::VideoMode full = enginetest::TestMode();
    full.Windowed = false;
    renderer->SetDisplayMode(full);
    // Only one reset fails: the one for full screen. The reset that brings the window back then
    // works, and the user sees a single message. D3DERR_NOTAVAILABLE is 8876086A, the code looked
    // for in the text.
    test::FailNextResets(device, 1, D3DERR_NOTAVAILABLE);
    renderer->ToggleWindowed();
    win32::SetMessageBoxObserver({});
    EXPECT_TRUE(renderer->IsWindowed());
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_TRUE(mainWindow.IsWindowed());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(L"Reset View Failed (D3DErrorCode=8876086A)"), std::wstring::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, L"");
    EXPECT_TRUE(boxes[0].type & win32::MB_ICONINFORMATION);
    EXPECT_TRUE(renderer->GetActiveViewObject()->IsValid());
}

TEST_F(D3DRendererTest, FormatQueries) {
    Start();
    EXPECT_FALSE(renderer->IsFormatSupported(20));
    EXPECT_FALSE(renderer->IsFormatSupported(60));
    EXPECT_TRUE(renderer->IsFormatSupported(1));
    EXPECT_TRUE(renderer->IsTextureFormatSupported(46));  // DXT1
    EXPECT_TRUE(renderer->IsRenderTargetTextureFormatSupported(34));
    EXPECT_TRUE(renderer->IsDepthSurfaceFormatSupported(42));
    // The same compressed format passes as a texture above and fails as a render target, so the
    // two queries have to ask the device separately.
    EXPECT_FALSE(renderer->IsRenderTargetTextureFormatSupported(46));
    // Format 1 was supported a few lines earlier. Its answer changes as soon as the device refuses
    // A8R8G8B8, so it is not fixed at the time of Init.
    test::RefuseFormat(D3DFMT_A8R8G8B8);
    EXPECT_FALSE(renderer->IsFormatSupported(1));
    EXPECT_EQ(renderer->GetMaxTextureWidth(), 8192);
}

TEST_F(D3DRendererTest, GammaOnlyInFullScreenWithTheCapability) {
    Start();
    render::GammaRamp ramp;
    EXPECT_FALSE(renderer->SetGammaRamp(ramp, false));
    EXPECT_FALSE(renderer->GetGammaRamp(ramp));
    // The view is windowed, and the request must be turned down before it reaches the device, not
    // merely fail there.
    EXPECT_TRUE(CallsOf("SetGammaRamp").empty());
}

TEST_F(D3DRendererTest, ActiveEffectIsKeptByTheStateCache) {
    Start();
    renderer->CommitActiveEffect();  // none: nothing to do
    // The smallest effect that compiles: one technique with one empty pass, enough to be set and
    // committed.
    const std::string source = "technique T { pass P { } }";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3D_OK);
    renderer->SetActiveEffect(effect);
    EXPECT_EQ(renderer->GetStateManager().GetActiveEffect(), effect);
    renderer->CommitActiveEffect();
    // The state cache lets go of the effect before the test releases it, so it is not left
    // pointing at a freed object.
    renderer->SetActiveEffect(nullptr);
    EXPECT_EQ(renderer->GetStateManager().GetActiveEffect(), nullptr);
    effect->Release();
}

// A plain test without the fixture: CreateRenderer sets g_renderer itself, so the test deletes the
// renderer and clears the global by hand, or a later test would find a dangling pointer.
TEST(CreateRenderer, KindOneIsTheDirect3DRenderer) {
    render::Renderer* made = render::CreateRenderer(1);
    EXPECT_NE(dynamic_cast<d3dRenderer*>(made), nullptr);
    EXPECT_EQ(render::g_renderer, made);
    delete made;
    render::g_renderer = nullptr;
}

}  // namespace
