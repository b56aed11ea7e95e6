/*
 * Drives the Direct3D 9 renderer through its per-frame work and checks both its own state and the
 * calls that reach the device. The fixture starts a renderer with one main view, id 0, on a device
 * that records its calls. Reading the record with Calls or CallsOf also empties it, so an expected
 * list holds just what happened since the last read. Tests therefore drain the record right before
 * the step they measure. Further views are made on a second fake window, and ids, viewports, bound
 * surfaces and reference counts are compared before and after each step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/DirLight.h"
#include "Engine/ShadowState.h"
#include "Engine/Texture.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"
#include "Engine/d3dTexture/d3dNullTexture.h"
#include "support/TempDir.h"

namespace {

using namespace d3d9;
using d3d9::test::Arg;
using d3d9::test::DeviceCall;
using enginetest::D3DRendererTest;
using enginetest::FakeWindow;
using render::ColorValue;
using render::d3dRender::ComPtr;

class FrameTest : public D3DRendererTest {
protected:
    // Starting the renderer issues device calls of its own; they are drained here so that a test's
    // first read shows just its own calls.
    void SetUp() override {
        Start();
        Calls();
    }

    // COM has no call to read a reference count, but Release returns the count that is left. With
    // 2 references, AddRef makes 3 and Release returns 2, so the object ends as it began. The
    // object must not be null.
    ULONG References(IUnknown* object) {
        object->AddRef();
        return object->Release();
    }

    // Window for the views that tests create beside the main one. One switcher serves several
    // views at once, as the id test shows.
    render::WindowModeSwitcher second{FakeWindow(0x200), true};
};

// Freed ids come back in reverse order of their release: 2 is freed, then 1, so the next two views
// get 1 and then 2. Handing them out in the order of release would give 2 first.
TEST_F(FrameTest, ViewIdsAreReusedLastFreedFirst) {
    EXPECT_EQ(renderer->CreateView(second, enginetest::TestMode()), 1);
    EXPECT_EQ(renderer->CreateView(second, enginetest::TestMode()), 2);
    EXPECT_EQ(renderer->CreateView(second, enginetest::TestMode()), 3);
    renderer->DestroyView(2);
    renderer->DestroyView(1);
    renderer->DestroyView(7);  // unknown: nothing
    EXPECT_EQ(renderer->CreateView(second, enginetest::TestMode()), 1);
    EXPECT_EQ(renderer->CreateView(second, enginetest::TestMode()), 2);
    // The main view 0 counts as well: 0, 1, 2 and 3 make four.
    EXPECT_EQ(renderer->GetViews().GetViews().size(), 4u);
}

// SetActiveView returns the id that was active before the call. For an unknown id it returns the
// id that stays active, so a caller can pass the result back later to restore the view.
TEST_F(FrameTest, ActivatingTheActiveViewOnlyRestoresItsFullViewport) {
    // The arguments are the depth format, the width and the height: a 32 x 16 view, so that its
    // viewport can be told from the main view's width of 64.
    const int id = renderer->CreateView(second, enginetest::TestMode(42, 32, 16));
    render::Viewport small = render::Viewport::Full(10, 10);
    renderer->SetViewport(small);
    EXPECT_EQ(renderer->GetViewport().Width, 10u);
    // Drained here so that the check below proves that re-activating view 0 binds no render target
    // again.
    Calls();
    EXPECT_EQ(renderer->SetActiveView(0, false), 0);
    EXPECT_EQ(renderer->GetViewport().Width, 64u);
    EXPECT_TRUE(CallsOf("SetRenderTarget").empty());

    EXPECT_EQ(renderer->SetActiveView(9, true), 0);  // unknown: nothing changes
    EXPECT_EQ(renderer->GetActiveViewObject(), renderer->GetViews().Find(0));

    EXPECT_EQ(renderer->SetActiveView(id, false), 0);
    EXPECT_EQ(BoundTarget(), renderer->GetViews().Find(id)->GetBackBuffer());
    EXPECT_EQ(renderer->GetViewport().Width, 32u);
    // The y parameter is the reciprocal of the active view's height, 1/16 here, so it has to be
    // recomputed whenever the view changes.
    EXPECT_FLOAT_EQ(renderer->GetTLParams().y, 1.0f / 16);
    EXPECT_EQ(renderer->SetActiveView(0, true), id);

    // Destroying the active view leaves no dangling active view.
    renderer->SetActiveView(id, true);
    renderer->DestroyView(id);
    EXPECT_EQ(renderer->GetActiveViewObject(), nullptr);
    // Both calls run with a null active view and have to get through without touching one.
    renderer->ClearView(1, ColorValue{}, 1.0f, 0);
    renderer->Present();
}

// The request is 7, which is target (1), depth (2) and stencil (4) together, and the view's depth
// format decides what is left. Format 42 keeps all three, 37 and 38 lose the stencil bit, and 51
// has no depth buffer, so the target alone is cleared.
TEST_F(FrameTest, ClearViewClearsOnlyWhatTheViewsDepthFormatHas) {
    const struct {
        render::FormatId depth;
        DWORD flags;
    } cases[] = {
        {37, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},
        {38, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER},
        {42, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL},
        {51, D3DCLEAR_TARGET},
    };
    for (const auto& c : cases) {
        const int id = renderer->CreateView(second, enginetest::TestMode(c.depth));
        renderer->SetActiveView(id, true);
        Calls();
        renderer->ClearView(7, ColorValue{0.0f, 0.0f, 1.0f, 1.0f}, 0.5f, 3);
        EXPECT_EQ(CallsOf("Clear"), (std::vector<DeviceCall>{{"Clear", {0, 0, c.flags, 0xFF0000FFu, Arg(0.5f), 3}}}))
            << "depth " << c.depth;
        // The main view is made active before the other is destroyed, so each round starts with a
        // valid active view and a free id.
        renderer->SetActiveView(0, true);
        renderer->DestroyView(id);
    }
}

// Of the flags 0xFF the three defined clear bits remain, 7. The green channel is 0.5 * 255 =
// 127.5, cut to 127 = 0x7F; rounding up would send 0x80.
TEST_F(FrameTest, ClearSendsTheFlagsAndTheTruncatedColour) {
    renderer->Clear(0xFF, ColorValue{1.0f, 0.5f, 0.0f, 1.0f}, 1.0f, 0);
    EXPECT_EQ(CallsOf("Clear"), (std::vector<DeviceCall>{{"Clear", {0, 0, 7, 0xFFFF7F00u, Arg(1.0f), 0}}}));
}

// Blend factors 0 to 14 map to the Direct3D values one higher, and an index on either side of that
// range gives 0, which is no valid D3DBLEND value. For the tri-state, 0 and 3 both give 3.
TEST_F(FrameTest, BlendFactorsAndTriStates) {
    EXPECT_EQ(renderer->ToApiBlend(0), 1);
    EXPECT_EQ(renderer->ToApiBlend(14), 15);
    EXPECT_EQ(renderer->ToApiBlend(15), 0);
    EXPECT_EQ(renderer->ToApiBlend(-1), 0);
    EXPECT_EQ(renderer->ToApiTriState(0), 3);
    EXPECT_EQ(renderer->ToApiTriState(1), 1);
    EXPECT_EQ(renderer->ToApiTriState(2), 2);
    EXPECT_EQ(renderer->ToApiTriState(3), 3);
}

TEST_F(FrameTest, FogStatesGoThroughTheStateCache) {
    render::FogParameters fog;
    fog.Enable = true;
    fog.Color = 0xFF102030u;
    fog.FogMode = render::FogParameters::Linear;
    // With 1 the fog mode goes to the table state; with 0, further down, it goes to the vertex
    // state.
    fog.TableOrVertex = 1;
    fog.Start = 10.0f;
    fog.End = 100.0f;
    renderer->SetFog(fog);
    EXPECT_EQ(CallsOf("SetRenderState"), (std::vector<DeviceCall>{
                                             {"SetRenderState", {D3DRS_FOGENABLE, 1}},
                                             {"SetRenderState", {D3DRS_FOGCOLOR, 0xFF102030u}},
                                             {"SetRenderState", {D3DRS_FOGTABLEMODE, D3DFOG_LINEAR}},
                                             {"SetRenderState", {D3DRS_FOGSTART, Arg(10.0f)}},
                                             {"SetRenderState", {D3DRS_FOGEND, Arg(100.0f)}},
                                         }));
    EXPECT_TRUE(renderer->IsFogEnabled());

    // Enable and colour are as before, so the cache holds them back. The exponential mode needs a
    // density in place of the start and end distances, and range fog is sent because it changed.
    fog.FogMode = render::FogParameters::SquaredExponential;
    fog.TableOrVertex = 0;
    fog.RangeFog = true;
    fog.Density = 0.25f;
    renderer->SetFog(fog);
    EXPECT_EQ(CallsOf("SetRenderState"), (std::vector<DeviceCall>{
                                             {"SetRenderState", {D3DRS_RANGEFOGENABLE, 1}},
                                             {"SetRenderState", {D3DRS_FOGVERTEXMODE, D3DFOG_EXP2}},
                                             {"SetRenderState", {D3DRS_FOGDENSITY, Arg(0.25f)}},
                                         }));

    // Switching fog off sends the enable state alone. The new density of 0.5 is not sent while fog
    // is disabled.
    fog.Enable = false;
    fog.Density = 0.5f;
    renderer->SetFog(fog);
    EXPECT_EQ(CallsOf("SetRenderState"), (std::vector<DeviceCall>{{"SetRenderState", {D3DRS_FOGENABLE, 0}}}));
    EXPECT_FALSE(renderer->IsFogEnabled());
    renderer->EnableFog(true);
    // The second call repeats a value the cache already holds, so a single device call is counted
    // below.
    renderer->EnableFog(true);
    EXPECT_EQ(CallsOf("SetRenderState").size(), 1u);
    EXPECT_TRUE(renderer->IsFogEnabled());
}

TEST_F(FrameTest, RenderFrameDrawsInsideTheSceneAndUnbindsTexturesAfterIt) {
    // Stage 3 is bound beforehand to give the end of the frame something to unbind. The expected
    // order matters: the texture is released after EndScene, when drawing is over.
    renderer->GetStateManager().SetTexture(3, render::d3dRender::g_nullApiTexture);
    Calls();
    renderer->BeginFrame();
    renderer->RenderFrame();
    std::vector<DeviceCall> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "BeginScene");
    EXPECT_EQ(calls[1].method, "EndScene");
    EXPECT_EQ(calls[2], (DeviceCall{"SetTexture", {3, 0}}));
    // Stage 3 is already empty after the first frame, so a second one has nothing to unbind and
    // sends no SetTexture.
    renderer->RenderFrame();
    EXPECT_TRUE(CallsOf("SetTexture").empty());

    renderer->Present();
    EXPECT_EQ(CallsOf("Present").size(), 1u);
}

TEST_F(FrameTest, StencilAndColourWritesReset) {
    // Both states are first moved off their reset values; otherwise the state cache would swallow
    // the reset and no call would be recorded. The 15 expected below is the four colour channel
    // bits, 1 + 2 + 4 + 8.
    renderer->GetStateManager().SetRenderState(D3DRS_STENCILENABLE, TRUE);
    renderer->GetStateManager().SetRenderState(D3DRS_COLORWRITEENABLE, 1);
    Calls();
    renderer->ResetStencilAndColorWrite();
    EXPECT_EQ(CallsOf("SetRenderState"), (std::vector<DeviceCall>{{"SetRenderState", {D3DRS_STENCILENABLE, 0}},
                                                                  {"SetRenderState", {D3DRS_COLORWRITEENABLE, 15}}}));
}

// Each push saves the bound colour and depth surfaces, and each restore brings them back together
// with the matching viewport, last pushed first. The widths trace it: 64 for the view, 32, then 16
// x 8, back to 32 and back to 64.
TEST_F(FrameTest, RenderTargetsStackAndComeBackToTheView) {
    // Usage 2 makes a render target. The fifth field, the number of slices for a volume, holds the
    // depth format here: 42 gives this target a depth buffer of its own, 51 gives the next one
    // none.
    render::TexturePtr first(new render::Texture(render::TextureDesc{1, 2, 32, 32, 42, 1, 1}));
    // This local hides the fixture's window switcher of the same name for the rest of the test.
    render::TexturePtr second(new render::Texture(render::TextureDesc{1, 2, 16, 8, 51, 1, 1}));
    render::d3dRender::d3dView* view = renderer->GetActiveViewObject();
    IDirect3DSurface9* viewDepth = BoundDepth();
    ASSERT_EQ(viewDepth, view->GetDepthStencil());

    renderer->SetRenderTarget(first, render::TextureLayer{});
    EXPECT_EQ(renderer->GetViewport().Width, 32u);
    IDirect3DSurface9* firstColor = BoundTarget();
    ASSERT_NE(firstColor, view->GetBackBuffer());
    EXPECT_NE(BoundDepth(), viewDepth);
    // Counted while the target is bound and before the next push, so the same situation after the
    // restore must give the same number. A higher one would mean that the push leaked a reference.
    const ULONG firstRefs = References(firstColor);

    renderer->SetRenderTarget(second, render::TextureLayer{});
    EXPECT_EQ(renderer->GetRenderTargetDepth(), 2u);
    EXPECT_EQ(renderer->GetViewport().Height, 8u);
    EXPECT_EQ(BoundDepth(), nullptr);  // the second target has no depth buffer

    // A texture that is no render target pushes nothing.
    render::TexturePtr plain(new render::Texture(render::TextureDesc{1, 1, 4, 4, 1, 1, 1}));
    renderer->SetRenderTarget(plain, render::TextureLayer{});
    renderer->SetRenderTarget(render::TexturePtr(), render::TextureLayer{});
    EXPECT_EQ(renderer->GetRenderTargetDepth(), 2u);

    // Whatever is bound when the target is restored, the references taken at the push are dropped.
    device->SetRenderTarget(0, view->GetBackBuffer());
    const ULONG backBufferRefs = References(view->GetBackBuffer());
    renderer->RestoreRenderTarget();
    EXPECT_EQ(References(view->GetBackBuffer()), backBufferRefs);
    EXPECT_EQ(BoundTarget(), firstColor);
    EXPECT_EQ(References(firstColor), firstRefs);
    EXPECT_EQ(renderer->GetViewport().Width, 32u);

    renderer->RestoreRenderTarget();
    EXPECT_EQ(BoundTarget(), view->GetBackBuffer());
    EXPECT_EQ(BoundDepth(), viewDepth);
    EXPECT_EQ(renderer->GetViewport().Width, 64u);
    EXPECT_EQ(renderer->GetRenderTargetDepth(), 0u);
    renderer->RestoreRenderTarget();  // empty: nothing
    EXPECT_EQ(BoundTarget(), view->GetBackBuffer());
}

// BeginShadowMap pushes the shadow map as render target and takes the light as camera;
// EndShadowMap clears, draws what was queued and pops the target again. The loop runs this for
// both kinds of map, and the later steps reuse the state it leaves behind.
TEST_F(FrameTest, ShadowPassDrawsIntoTheShadowMapThroughTheLightsCamera) {
    render::DirLight sun;
    renderer->SetLight(&sun);
    // A map read from its float depth is cleared and written in its depth alone; one that keeps
    // its depths in its colour (no float depth textures) in both.
    for (const bool floatDepth : {true, false}) {
        SCOPED_TRACE(floatDepth ? "float depth" : "depths in the colour");
        if (!floatDepth) {
            // The format has to be refused before the map is created again, since the choice
            // between float depth and colour is made at creation.
            test::RefuseFormat(D3DFMT_D32F_LOCKABLE);
            renderer->GetShadowState().CreateShadowMap();
        }
        Calls();
        renderer->BeginShadowMap(render::TexturePtr());
        EXPECT_TRUE(renderer->IsInShadowPass());
        EXPECT_EQ(renderer->GetCamera(), static_cast<render::Camera*>(&sun));
        EXPECT_EQ(renderer->GetViewport().Width, 2048u);
        EXPECT_EQ(renderer->GetRenderTargetDepth(), 1u);
        DWORD colorWrite = 0;
        device->GetRenderState(D3DRS_COLORWRITEENABLE, &colorWrite);
        // A map read from its depth needs no colour, so all channels are masked off; the other
        // kind writes its depths there and needs all four.
        EXPECT_EQ(colorWrite, floatDepth ? 0u : 0xFu);

        // Cleared when it is drawn, once everything was queued.
        EXPECT_TRUE(CallsOf("Clear").empty());
        renderer->EndShadowMap();
        std::vector<DeviceCall> clears = CallsOf("Clear");
        ASSERT_EQ(clears.size(), 1u);
        EXPECT_EQ(clears[0].args[2], floatDepth ? DWORD(D3DCLEAR_ZBUFFER) : DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
        EXPECT_EQ(clears[0].args[3], 0xFFFFFFFFu);
        EXPECT_FALSE(renderer->IsInShadowPass());
        EXPECT_EQ(renderer->GetRenderTargetDepth(), 0u);
        EXPECT_EQ(renderer->GetViewport().Width, 64u);
        device->GetRenderState(D3DRS_COLORWRITEENABLE, &colorWrite);
        EXPECT_EQ(colorWrite, 0xFu);
    }

    renderer->SetLight(nullptr);
    renderer->BeginShadowMap(render::TexturePtr());
    EXPECT_EQ(renderer->GetCamera(), nullptr);
    renderer->EndShadowMap();

    // The same pass again leaves the map as it is: no clear, no scene.
    Calls();
    // This counts as the same pass because the light is still null and nothing was queued since
    // the one above.
    renderer->BeginShadowMap(render::TexturePtr());
    renderer->EndShadowMap();
    EXPECT_TRUE(CallsOf("Clear").empty());
    // A map that is no render target is not bound: the pass clears and draws nothing, least of
    // all the target bound before, and restores none.
    render::ShadowState& shadow = renderer->GetShadowState();
    shadow.ShadowMap.reset(new render::Texture(render::TextureDesc{1, 0, 4, 4, 1, 1, 1}));
    renderer->BeginShadowMap(render::TexturePtr());
    EXPECT_EQ(renderer->GetRenderTargetDepth(), 0u);
    renderer->EndShadowMap();
    EXPECT_EQ(renderer->GetViewport().Width, 64u);
    for (const DeviceCall& call : Calls()) {
        EXPECT_TRUE(call.method != "Clear" && call.method != "BeginScene" && call.method != "SetRenderTarget") << call;
    }

    // Turns clip coordinates from -1..1 into texture coordinates from 0..1. The y scale is
    // negative because clip y points up and texture v points down. The x offset adds half a texel
    // of the 2048 map to the centre: 0.5 + 0.000244 = 0.500244.
    const math::mat4x4& m = renderer->GetShadowState().TextureAdjust;
    EXPECT_FLOAT_EQ(m.m[1][1], -0.5f);
    EXPECT_FLOAT_EQ(m.m[3][0], 0.5f + 0.5f / 2048);
    EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
}

// The main view's back buffer belongs to the device, so a new size means a device reset, and the
// second view has to be valid again after it.
TEST_F(FrameTest, ResizingTheMainViewResetsTheDeviceToTheNewSize) {
    const int id = renderer->CreateView(second, enginetest::TestMode());
    renderer->ResizeView(0, 80, 60);
    EXPECT_TRUE(renderer->IsInitialized());
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_EQ(renderer->GetViews().Find(0)->GetFullViewport().Width, 80u);
    D3DSURFACE_DESC desc{};
    // The surface itself is asked for its size, as the viewport alone would not prove that the
    // buffer was made anew.
    renderer->GetViews().Find(0)->GetBackBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 80u);
    EXPECT_TRUE(renderer->GetViews().Find(id)->IsValid());

    renderer->ResizeView(id, 20, 10);
    renderer->GetViews().Find(id)->GetBackBuffer()->GetDesc(&desc);
    EXPECT_EQ(desc.Height, 10u);
    renderer->ResizeView(5, 1, 1);  // unknown: nothing
    EXPECT_TRUE(renderer->IsInitialized());
}

TEST_F(FrameTest, AViewThatCannotTakeItsNewSizeLeavesTheRestOfTheRendererRestored) {
    testsupport::TempDir dir;
    enginetest::LogCapture log(dir / "log.txt");
    // A render target stands for the objects that have to be given up around a reset and made
    // again. The raw pointer below stays valid as long as this texture lives.
    render::TexturePtr target(new render::Texture(render::TextureDesc{1, 2, 16, 16, 51, 1, 1}));
    auto* impl = dynamic_cast<render::d3dRender::d3dBaseTextureImpl*>(target->GetImpl().get());
    const int id = renderer->CreateView(second, enginetest::TestMode());
    renderer->ResizeView(id, 100000, 100000);  // more than the device can make
    EXPECT_NE(log.Contents().find("Reset failed, device still lost"), std::string::npos);
    EXPECT_FALSE(renderer->GetViews().Find(id)->IsValid());
    EXPECT_TRUE(renderer->IsInitialized());
    // The device itself was never lost: nothing would restore its objects later.
    EXPECT_FALSE(renderer->IsDeviceLost());
    // The target has its device texture again although one view failed, so a failing view does not
    // stop the restoring of the others.
    EXPECT_NE(impl->GetApiTexture(), nullptr);
    EXPECT_TRUE(renderer->GetViews().Find(0)->IsValid());
    EXPECT_TRUE(renderer->CheckDevice());
}

TEST_F(FrameTest, CameraSetsTheViewAndProjectionTransforms) {
    render::Camera camera;
    // Row 3, column 2, counted from zero, is the field _43 of a D3DMATRIX, where the z translation
    // sits.
    camera.View.m[3][2] = 5.0f;
    renderer->SetCamera(&camera);
    EXPECT_EQ(renderer->GetCamera(), &camera);
    std::vector<DeviceCall> transforms = CallsOf("SetTransform");
    ASSERT_EQ(transforms.size(), 2u);
    EXPECT_EQ(transforms[0].args[0], DWORD(D3DTS_VIEW));
    EXPECT_EQ(transforms[1].args[0], DWORD(D3DTS_PROJECTION));
    D3DMATRIX view{};
    device->GetTransform(D3DTS_VIEW, &view);
    EXPECT_FLOAT_EQ(view._43, 5.0f);
    // The renderer holds a plain pointer to the camera, which is a local here, so it is taken back
    // before the camera goes out of scope.
    renderer->SetCamera(nullptr);
    EXPECT_EQ(renderer->GetCamera(), nullptr);
}

TEST_F(FrameTest, SwapChainFailureIsACreateViewErrorAndNoView) {
    render::VideoMode mode = enginetest::TestMode();
    mode.Windowed = false;
    mode.ColorFormat = 2;  // no back-buffer format: refused outside windowed mode
    try {
        renderer->CreateView(second, mode);
        ADD_FAILURE() << "a view was made";
    } catch (const render::CreateViewError& error) {
        EXPECT_NE(error.GetMessage().find(L"Create Swap Chain Failed (ErrorCode="), std::wstring::npos);
    }
    EXPECT_EQ(renderer->GetViews().GetViews().size(), 1u);
    // The failed attempt used up no id: the next view still gets 1.
    EXPECT_EQ(renderer->CreateView(second, enginetest::TestMode()), 1);
}

}  // namespace
