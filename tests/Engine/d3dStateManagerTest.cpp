/*
 * Drives the Direct3D state cache against a test device that logs its calls, and checks which sets
 * are passed on and which are dropped because the cached value already matches. The fixture
 * attaches the manager to the device first and turns the log on afterwards; a test then sets
 * states and reads the log through Sent or CallsOf. Reading empties the log, so a count covers the
 * calls since the reading before it. The last test uses a manager that never had a device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "D3DTestDevice.h"
#include "Engine/d3dRenderer/d3dStateManager.h"

namespace {

using namespace d3d9;
using render::d3dRender::d3dStateManager;
using test::DeviceCall;

class StateManagerTest : public enginetest::D3DDeviceTest {
protected:
    void SetUp() override {
        D3DDeviceTest::SetUp();
        manager.Init(device);
        // Logging starts after Init, so the defaults written by Init are not in the log and a test
        // begins at zero calls.
        test::EnableCallLog(device, true);
    }

    size_t Sent() { return test::TakeCallLog(device).size(); }

    d3dStateManager manager;
};

TEST_F(StateManagerTest, InitWritesEveryDefaultStraightToTheDevice) {
    D3DCAPS9 caps{};
    device->GetDeviceCaps(&caps);
    d3dStateManager fresh;
    fresh.Init(device);
    std::vector<DeviceCall> calls = test::TakeCallLog(device);
    size_t renderStates = 0, samplerStates = 0, stageStates = 0;
    for (const DeviceCall& call : calls) {
        // A comparison adds 1 when it holds, so one pass sorts the calls into three counters.
        renderStates += call.method == "SetRenderState";
        samplerStates += call.method == "SetSamplerState";
        stageStates += call.method == "SetTextureStageState";
    }
    EXPECT_EQ(renderStates, 103u);
    // These totals scale with the device's caps: with 8 blend stages, for example, 18 * 8 = 144
    // stage writes are due.
    EXPECT_EQ(samplerStates, 13u * caps.MaxSimultaneousTextures);
    EXPECT_EQ(stageStates, 18u * caps.MaxTextureBlendStages);
    // The three kinds make up the whole log, so Init sends no texture, stream or other binding.
    EXPECT_EQ(calls.size(), renderStates + samplerStates + stageStates);
    EXPECT_NE(std::find(calls.begin(), calls.end(), DeviceCall{"SetRenderState", {D3DRS_ZENABLE, D3DZB_TRUE}}),
              calls.end());
    EXPECT_EQ(fresh.GetRenderState(D3DRS_ZENABLE), DWORD(D3DZB_TRUE));
    EXPECT_EQ(fresh.GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
}

TEST_F(StateManagerTest, PointSizeMaxFallsBackTo64ForDevicesWithoutLargePoints) {
    // Init reads the point size from the caps: a reported 1.0 gives a default of 64.0, while 256.0
    // is taken as it is.
    test::SetCapsFilter([](D3DCAPS9& caps) { caps.MaxPointSize = 1.0f; });
    d3dStateManager small;
    small.Init(device);
    // Float states travel as the bits of the float, so the cached word is 0x42800000 and not the
    // integer 64.
    EXPECT_EQ(small.GetRenderState(D3DRS_POINTSIZE_MAX), FloatToDword(64.0f));
    std::vector<DeviceCall> sent = CallsOf("SetRenderState");
    EXPECT_NE(std::find(sent.begin(), sent.end(),
                        DeviceCall{"SetRenderState", {D3DRS_POINTSIZE_MAX, FloatToDword(64.0f)}}),
              sent.end());

    test::SetCapsFilter([](D3DCAPS9& caps) { caps.MaxPointSize = 256.0f; });
    small.Init(device);
    EXPECT_EQ(small.GetRenderState(D3DRS_POINTSIZE_MAX), FloatToDword(256.0f));
}

TEST_F(StateManagerTest, OnlyChangedStatesReachTheDevice) {
    EXPECT_EQ(manager.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    // The repeat still returns D3D_OK, although it stops at the cache.
    EXPECT_EQ(manager.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3D_OK);
    EXPECT_EQ(CallsOf("SetRenderState"),
              (std::vector<DeviceCall>{{"SetRenderState", {D3DRS_ALPHABLENDENABLE, 1}}}));
    manager.SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    EXPECT_EQ(Sent(), 1u);
    EXPECT_EQ(manager.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);

    // The cached defaults count as set.
    manager.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // The default depends on the stage: MODULATE is dropped here on stage 0 but sent further down
    // on stage 1, whose default is DISABLE.
    manager.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    manager.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    manager.SetTexture(0, nullptr);
    EXPECT_EQ(Sent(), 0u);
    manager.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    manager.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    manager.SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    EXPECT_EQ(Sent(), 2u);

    // Samplers beyond the cache are forwarded every time.
    manager.SetSamplerState(12, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    manager.SetSamplerState(12, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    EXPECT_EQ(Sent(), 2u);
}

// The device takes its vertex layout from either a format or a declaration. If setting one left
// the other cached, going back to it would be dropped as unchanged and draws would use the wrong
// layout.
TEST_F(StateManagerTest, VertexFormatAndDeclarationForgetEachOther) {
    IDirect3DVertexDeclaration9* declaration = nullptr;
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);

    manager.SetFVF(D3DFVF_XYZ);
    manager.SetFVF(D3DFVF_XYZ);
    EXPECT_EQ(CallsOf("SetFVF").size(), 1u);
    manager.SetVertexDeclaration(declaration);
    manager.SetVertexDeclaration(declaration);
    EXPECT_EQ(CallsOf("SetVertexDeclaration").size(), 1u);
    EXPECT_EQ(manager.GetFVF(), 0u);
    manager.SetFVF(D3DFVF_XYZ);  // the format cache was forgotten
    EXPECT_EQ(CallsOf("SetFVF").size(), 1u);
    EXPECT_EQ(manager.GetVertexDeclaration(), nullptr);
    manager.SetVertexDeclaration(declaration);  // and so was the declaration
    EXPECT_EQ(CallsOf("SetVertexDeclaration").size(), 1u);
    declaration->Release();
}

TEST_F(StateManagerTest, StreamsCompareBufferOffsetAndStrideAndAreForgottenAfterDrawsFromMemory) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(256, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(64, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);

    manager.SetStreamSource(0, buffer, 0, 16);
    manager.SetStreamSource(0, buffer, 0, 16);
    manager.SetIndices(indices);
    manager.SetIndices(indices);
    EXPECT_EQ(Sent(), 2u);
    // Buffer, offset and stride are compared together and per stream, so changing any one of them
    // sends the call again.
    manager.SetStreamSource(0, buffer, 32, 16);  // another offset
    manager.SetStreamSource(0, buffer, 32, 12);  // another stride
    manager.SetStreamSource(1, buffer, 32, 12);  // another stream
    EXPECT_EQ(Sent(), 3u);

    // Draws from user memory unset stream 0 and the indices in Direct3D 9. Only those two are
    // forgotten: of the next three repeated sets, the one for stream 1 is still dropped.
    manager.ForgetStreamZeroAndIndices();
    manager.SetStreamSource(0, buffer, 32, 12);
    manager.SetStreamSource(1, buffer, 32, 12);
    manager.SetIndices(indices);
    EXPECT_EQ(Sent(), 2u);

    // Init forgets the bindings too.
    manager.Init(device);
    // Throws away the defaults that Init has just written to the log.
    test::TakeCallLog(device);
    manager.SetStreamSource(0, buffer, 32, 12);
    EXPECT_EQ(Sent(), 1u);

    manager.SetStreamSource(0, nullptr, 0, 0);
    manager.SetIndices(nullptr);
    buffer->Release();
    indices->Release();
}

TEST_F(StateManagerTest, EffectPassesGoThroughTheCache) {
    const std::string source = R"(
        technique T { pass P0 { AlphaBlendEnable = true; SrcBlend = SrcAlpha; CullMode = None; } }
    )";
    ID3DXEffect* effect = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr, &effect,
                               nullptr),
              D3D_OK);
    ASSERT_EQ(effect->SetStateManager(&manager), D3D_OK);
    for (int frame = 0; frame < 2; ++frame) {
        UINT passes = 0;
        // Without D3DXFX_DONOTSAVESTATE, End would put the earlier states back, and the second
        // frame could not rely on those of the first.
        ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
        manager.SetActiveEffect(effect);
        effect->BeginPass(0);
        manager.CommitChanges();
        effect->EndPass();
        effect->End();
        manager.SetActiveEffect(nullptr);
        manager.CommitChanges();  // nothing to commit without an active effect
        EXPECT_EQ(CallsOf("SetRenderState").size(), frame == 0 ? 3u : 0u) << "frame " << frame;
    }
    EXPECT_EQ(manager.GetRenderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
    effect->SetStateManager(nullptr);
    effect->Release();
}

TEST(StateManagerWithoutDevice, RefusesSetsAndKeepsNothing) {
    d3dStateManager manager;
    EXPECT_EQ(manager.SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), D3DERR_INVALIDCALL);
    EXPECT_EQ(manager.GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(manager.SetTexture(0, nullptr), D3DERR_INVALIDCALL);
    // Starts non-null so that the check below shows QueryInterface clearing the pointer when it
    // fails.
    void* object = &manager;
    EXPECT_EQ(manager.QueryInterface(IID_IUnknown, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(manager.AddRef(), 0u);
    EXPECT_EQ(manager.Release(), 0u);
}

}  // namespace
