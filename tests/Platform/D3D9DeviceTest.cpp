/*
 * Runs a Direct3D 9 device through loss and reset, reference counting, call logging, default
 * states, format queries and front buffer reads, comparing the returned codes, counts and pixels
 * with fixed expectations. Most tests work on the fixture's device; the format test makes its own
 * Direct3D object. Switches such as ReportLossAtNextTest, FailNextResets and RefuseFormat bring
 * about failures that would not occur by themselves. The steps within a test depend on each other:
 * a lost device has to report that it can be reset, and the application's default-pool resources
 * have to be released, before Reset succeeds.
 */
#include "D3D9Fixture.h"

#include <cstring>

using namespace d3d9test;
using d3d9::test::DeviceCall;

// Walks one device from working to lost, then to resettable, then back to working. The order of
// calls matters, because TestCooperativeLevel is what moves the state on and what Reset answers
// depends on that state.
TEST_F(D3D9Test, LostDeviceRefusesDefaultPoolUntilResetAndKeepsManagedContent) {
    // Two different texels let the end of the test tell apart content that survived, content that
    // was lost and content that was swapped.
    Ref<IDirect3DTexture9> managed(MakeTexture(2, 1, {0xFF112233u, 0xFF445566u}));
    Ref<IDirect3DTexture9> dynamic, target;
    Ref<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &buffer,
                                         nullptr),
              D3D_OK);
    // Set to a value other than the default, so that the check after the reset can show it went
    // back.
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);

    // The switch takes effect at the next TestCooperativeLevel, so the call below it is the one
    // that turns the device lost. The locks, Present and CreateTexture after it rely on that.
    test::ReportLossAtNextTest(device);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    D3DLOCKED_RECT locked;
    void* data;
    EXPECT_EQ(dynamic->LockRect(0, &locked, nullptr, 0), D3DERR_DEVICELOST);
    EXPECT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);  // dropped, not refused
    Ref<IDirect3DTexture9> refused;
    EXPECT_EQ(device->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &refused, nullptr),
              D3DERR_DEVICELOST);

    // A size other than the fixture's, so that the viewport read after the reset proves the new
    // parameters were taken.
    D3DPRESENT_PARAMETERS p = Parameters(32, 16);
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);  // not resettable yet
    // This second query is the one that makes the device resettable. The same Reset was answered
    // with D3DERR_DEVICELOST before it; after it, the leftover resources decide the result.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);  // default-pool resources still exist
    // Two of the three default-pool resources go first. The vertex buffer alone must still block
    // the reset, so each kind has to be counted, not just textures.
    dynamic.Reset();
    target.Reset();
    EXPECT_EQ(device->Reset(&p), D3DERR_INVALIDCALL);
    buffer.Reset();
    ASSERT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    // States are back to their defaults, the back buffer has the new size.
    DWORD fog = 1;
    // The variable starts at 1, so a call that wrote nothing would fail the check as well.
    device->GetRenderState(D3DRS_FOGENABLE, &fog);
    EXPECT_EQ(fog, 0u);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);
    EXPECT_EQ(viewport.Height, 16u);

    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t texels[2];
    // Eight bytes are the two 32-bit texels of the single row, so the pitch plays no part here.
    std::memcpy(texels, locked.pBits, 8);
    managed->UnlockRect(0);
    EXPECT_EQ(texels[0], 0xFF112233u);
    EXPECT_EQ(texels[1], 0xFF445566u);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, managed);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    // The picture must also reach the rasteriser, not just the lock. With two texels stretched
    // over 32 pixels, x = 3 samples at 3.5 / 32, about 0.11, in the left texel, and x = 28 at
    // about 0.89, in the right one.
    DrawRect(0, 0, 32, 16, 0xFFFFFFFF);
    EXPECT_EQ(Pixel(3, 8), 0xFF112233u);
    EXPECT_EQ(Pixel(28, 8), 0xFF445566u);
}

// Two failures are queued for three resets with the same parameters. A failed reset leaves a
// device that was working in need of a reset, and the third call, with the queue used up, brings
// it back.
TEST_F(D3D9Test, FailingResetsLeaveTheDeviceLost) {
    test::FailNextResets(device, 2, D3DERR_DEVICELOST);
    D3DPRESENT_PARAMETERS p = Parameters();
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&p), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
}

// A refused Reset is not harmless: the device worked before the call and needs a successful Reset
// afterwards. Each set of parameters is judged by itself, so the good one still succeeds after two
// refusals.
TEST_F(D3D9Test, ResetRefusesParametersItCannotHonour) {
    D3DPRESENT_PARAMETERS fullScreen = Parameters();
    fullScreen.Windowed = FALSE;
    fullScreen.BackBufferFormat = D3DFMT_UNKNOWN;  // only windowed modes may take the desktop's
    fullScreen.FullScreen_RefreshRateInHz = 60;
    EXPECT_EQ(device->Reset(&fullScreen), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS windowed = Parameters();
    windowed.FullScreen_RefreshRateInHz = 60;  // windowed modes take no refresh rate
    EXPECT_EQ(device->Reset(&windowed), D3DERR_INVALIDCALL);
    D3DPRESENT_PARAMETERS good = Parameters();
    EXPECT_EQ(device->Reset(&good), D3D_OK);
}

// Parameters have to be checked before the old buffers are given up. The surface fetched here is
// held across both resets, so it shows whether the refused one touched it.
TEST_F(D3D9Test, ARefusedResetKeepsTheBackBufferUsable) {
    Ref<IDirect3DSurface9> backBuffer;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    D3DPRESENT_PARAMETERS bad = Parameters(32, 16);
    // Direct3D 9 allows at most three back buffers, so this count makes the otherwise usable 32 x
    // 16 parameters invalid.
    bad.BackBufferCount = 4;
    ASSERT_EQ(device->Reset(&bad), D3DERR_INVALIDCALL);
    D3DSURFACE_DESC desc;
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, kWidth);
    Ref<IDirect3DSurface9> target;
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    D3DVIEWPORT9 viewport{0, 0, 8, 8, 0.0f, 1.0f};
    // State can still be set while the device waits for a reset, and the render target is still
    // there to hold the viewport.
    EXPECT_EQ(device->SetViewport(&viewport), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    D3DPRESENT_PARAMETERS good = Parameters();
    // The test still holds the back buffer and the render target here. Unlike default-pool
    // resources that the application created, the device's own buffers do not block the reset.
    ASSERT_EQ(device->Reset(&good), D3D_OK);
    // The pointer from before the reset stays valid and describes the buffer as it is now, so
    // callers need not fetch it again.
    ASSERT_EQ(backBuffer->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, kWidth);
}

// A swap chain made by the application counts as a resource that must be gone before Reset, while
// the device's own chain does not.
TEST_F(D3D9Test, AdditionalSwapChainsBlockResetAndPresentHeadless) {
    D3DPRESENT_PARAMETERS p = Parameters(16, 16);
    p.EnableAutoDepthStencil = FALSE;
    Ref<IDirect3DSwapChain9> chain;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&p, &chain), D3D_OK);
    Ref<IDirect3DSurface9> back;
    ASSERT_EQ(chain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(device->SetRenderTarget(0, back), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1.0f, 0);
    // The last pixel of the 16 x 16 buffer shows that the clear covered the chain's whole size and
    // not the size of the main back buffer.
    EXPECT_EQ(Pixel(15, 15, back), 0xFF010203u);
    EXPECT_EQ(chain->Present(nullptr, nullptr, nullptr, nullptr, D3DPRESENT_DONOTWAIT), D3D_OK);

    Ref<IDirect3DSurface9> main;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &main);
    // The main buffer is bound again and the chain's buffer let go first, so that the refusal
    // below comes from the chain itself and not from a render target still in use.
    device->SetRenderTarget(0, main);
    back.Reset();
    D3DPRESENT_PARAMETERS reset = Parameters();
    EXPECT_EQ(device->Reset(&reset), D3DERR_INVALIDCALL);
    chain.Reset();
    main.Reset();
    EXPECT_EQ(device->Reset(&reset), D3D_OK);
}

// Counts returned by AddRef and Release are part of what callers may rely on, so they are compared
// exactly.
TEST_F(D3D9Test, ReferenceCountsFollowDirect3D) {
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 2u);
    EXPECT_EQ(texture->Release(), 1u);

    // Level surfaces share the texture's count.
    IDirect3DSurface9* level = nullptr;
    // The level adds one to the shared count, making 2, so the AddRef below returns 3.
    // GetContainer adds one more, and once that and the level are released the texture is back at
    // 1.
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    EXPECT_EQ(texture->AddRef(), 3u);
    texture->Release();
    IDirect3DTexture9* container = nullptr;
    ASSERT_EQ(level->GetContainer(IID_IDirect3DTexture9, reinterpret_cast<void**>(&container)), D3D_OK);
    EXPECT_EQ(container, texture.get());
    container->Release();
    EXPECT_EQ(level->Release(), 1u);

    // A bound texture outlives its last reference until it is unbound.
    device->SetTexture(0, texture);
    // Kept for comparing addresses. After the Ref lets go, nothing but the binding to stage 0
    // keeps the object alive, so this pointer must not be used once the stage is cleared.
    IDirect3DTexture9* raw = texture.get();
    texture.Take(nullptr);
    IDirect3DBaseTexture9* bound = nullptr;
    ASSERT_EQ(device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, static_cast<IDirect3DBaseTexture9*>(raw));
    // Zero is right although the texture still exists: the binding keeps it alive without showing
    // in the count. GetTexture raised the count to 1 and this gives it back.
    EXPECT_EQ(bound->Release(), 0u);
    device->SetTexture(0, nullptr);

    // Resources keep their device alive.
    Ref<IDirect3DVertexBuffer9> buffer;
    ASSERT_EQ(device->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    IDirect3DDevice9* raw3d = device.get();
    EXPECT_EQ(raw3d->AddRef(), 3u);  // ours, the buffer's, this one
    raw3d->Release();
}

// Follows the device's count from the fixture's single reference to its destruction by the last
// child. From the point where the fixture's Ref is emptied, calls go through the raw pointer.
TEST_F(D3D9Test, ChildrenHoldTheDeviceUntilTheLastOfThemGoes) {
    // Reads a count without changing it. The object must have a reference or a child that keeps it
    // alive, since a Release that reaches zero could destroy it.
    auto refs = [](IUnknown* object) {
        object->AddRef();
        return object->Release();
    };
    IDirect3DDevice9* own = device.get();  // the test takes the fixture's reference over
    own->AddRef();
    // This empties the fixture's Ref and is not a device reset. The reference added above keeps
    // the device, leaving a count of exactly 1 as the base for the sums below.
    device.Reset();
    ASSERT_EQ(refs(own), 1u);
    const ULONG direct3DRefs = refs(d3d);  // the device holds one of them

    // The device's own objects count on it only while the application holds them, once each;
    // the back buffer shares its swap chain's count.
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* again = nullptr;
    IDirect3DSwapChain9* chain = nullptr;
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(own->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    EXPECT_EQ(refs(own), 2u);
    ASSERT_EQ(own->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &again), D3D_OK);
    ASSERT_EQ(own->GetSwapChain(0, &chain), D3D_OK);
    // Two GetBackBuffer calls and one GetSwapChain share one count, giving 3, while the device was
    // charged once for the group and stays at 2.
    EXPECT_EQ(refs(chain), 3u);
    EXPECT_EQ(refs(own), 2u);
    EXPECT_EQ(again->Release(), 2u);
    EXPECT_EQ(chain->Release(), 1u);
    ASSERT_EQ(own->GetDepthStencilSurface(&depth), D3D_OK);
    // Setting a vertex format gives the device a declaration to hand out, which the next call
    // fetches as one more child.
    ASSERT_EQ(own->SetFVF(kVertexFvf), D3D_OK);
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(own->GetVertexDeclaration(&declaration), D3D_OK);
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(own->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    // One reference of the test's own, plus one each for the swap chain group, the depth buffer,
    // the declaration and the texture.
    EXPECT_EQ(refs(own), 5u);

    // Releasing the last outside reference of the device leaves it to its children, usable.
    EXPECT_EQ(own->Release(), 4u);
    EXPECT_EQ(own->ColorFill(back, nullptr, 0xFF204060u), D3D_OK);
    IDirect3DDevice9* parent = nullptr;
    ASSERT_EQ(back->GetDevice(&parent), D3D_OK);
    EXPECT_EQ(parent, own);
    // GetDevice added a reference, making 5, so the release returns to the four held by the
    // children.
    EXPECT_EQ(parent->Release(), 4u);
    texture->Release();
    declaration->Release();
    depth->Release();
    // Just the back buffer is left by now, and it still keeps the device and so the device's
    // reference on Direct3D.
    EXPECT_EQ(refs(d3d), direct3DRefs);

    // The last child takes the device, and its hold on Direct3D, with it.
    EXPECT_EQ(back->Release(), 0u);
    // From here on the raw device pointer dangles; the count of the Direct3D object is the
    // evidence that the device was destroyed.
    EXPECT_EQ(refs(d3d), direct3DRefs - 1);
}

TEST_F(D3D9Test, CallLogRecordsWhatReachedTheDevice) {
    // Made before logging starts, so that creating and filling it adds no entries to the list
    // compared below.
    Ref<IDirect3DTexture9> texture(MakeTexture(1, 1, {0xFFFFFFFFu}));
    test::EnableCallLog(device, true);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTexture(2, texture);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    std::vector<DeviceCall> calls = test::TakeCallLog(device);
    // Order counts as well as content. Arguments of different types share one list, so the float
    // and the pointer go through Arg, and Clear's null rectangle list is expected as 0.
    std::vector<DeviceCall> expected = {
        {"SetRenderState", {D3DRS_ALPHABLENDENABLE, 1}},
        {"SetSamplerState", {1, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR}},
        {"SetTexture", {2, test::Arg(static_cast<IDirect3DBaseTexture9*>(texture.get()))}},
        {"Clear", {0, 0, D3DCLEAR_TARGET, 0xFF000000u, test::Arg(1.0f), 0}},
    };
    EXPECT_EQ(calls, expected);
    // Taking the log empties it, so a second take without calls in between returns nothing.
    EXPECT_TRUE(test::TakeCallLog(device).empty());
    test::EnableCallLog(device, false);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    EXPECT_TRUE(test::TakeCallLog(device).empty());
}

// Compares the whole table of render states, then one sample each of sampler states, texture stage
// states and the viewport.
TEST_F(D3D9Test, StatesStartAtDirect3DsDefaults) {
    DWORD value = 0;
    for (const RenderStateDefault& entry : kRenderStateDefaults) {
        device->GetRenderState(entry.state, &value);
        DWORD expected = entry.state == D3DRS_ZENABLE ? DWORD(D3DZB_TRUE) : entry.value;  // auto depth buffer
        EXPECT_EQ(value, expected) << "state " << entry.state;
    }
    device->GetSamplerState(3, D3DSAMP_ADDRESSV, &value);
    EXPECT_EQ(value, DWORD(D3DTADDRESS_WRAP));
    // Stage 1 is the one to ask: in Direct3D stage 0 starts enabled, and the later stages start
    // disabled.
    device->GetTextureStageState(1, D3DTSS_ALPHAOP, &value);
    EXPECT_EQ(value, DWORD(D3DTOP_DISABLE));
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, kWidth);
    EXPECT_EQ(viewport.MaxZ, 1.0f);
}

TEST(D3D9Direct3D, FormatTableAndCapabilities) {
    Ref<IDirect3D9> d3d;
    d3d.Take(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_TRUE(d3d);
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    // One question to CheckDeviceFormat and its answer. Usage 0 asks for plain use, so a depth
    // format is refused there. D3DOK_NOAUTOGEN is a success code: the texture can be made, but its
    // mip levels are not generated.
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT result;
    } cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3D_OK},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_DXT5, D3D_OK},
        {0, D3DRTYPE_VOLUMETEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_L8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_VOLUMETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DFMT_D24X8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_SURFACE, D3DFMT_D16, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_AUTOGENMIPMAP, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DOK_NOAUTOGEN},
        {0, D3DRTYPE_TEXTURE, D3DFMT_V8U8, D3D_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.result)
            << "format " << c.format << " usage " << c.usage;
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_L8),
              D3DERR_INVALIDCALL);  // not an adapter format

    // The table above found DXT1 available, so the changed answer comes from this switch.
    test::RefuseFormat(D3DFMT_DXT1);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1),
              D3DERR_NOTAVAILABLE);

    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_GE(caps.MaxSimultaneousTextures, 8u);
    EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), 3u);
    // The filter edits the capabilities on their way to the caller, so a program can be shown a
    // weaker adapter. The same two fields were checked unfiltered above.
    test::SetCapsFilter([](D3DCAPS9& c) {
        c.TextureCaps &= ~D3DPTEXTURECAPS_VOLUMEMAP;
        c.PixelShaderVersion = D3DPS_VERSION(1, 4);
    });
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP);
    EXPECT_EQ(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion), 1u);
    test::ClearSwitches();
    // With the switches cleared, DXT1 is available again as in the table.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT1), D3D_OK);

    // Without a display the adapter offers a fixed list of modes for the display formats.
    UINT modes = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    EXPECT_GT(modes, 0u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_DXT1), 0u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, &mode), D3D_OK);
    EXPECT_EQ(mode.Format, D3DFMT_R5G6B5);
    // Valid mode indices run from 0 to the count less one, so the count itself is the first that
    // must be refused.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, modes, &mode), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Test, RefusedFormatsMakeNoResources) {
    test::RefuseFormat(D3DFMT_A8R8G8B8);
    Ref<IDirect3DTexture9> texture;
    EXPECT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(texture.get(), nullptr);
}

TEST_F(D3D9Test, FrontBufferDataShowsThePresentedPictureThroughTheGammaRamp) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 100, 0), 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    D3DGAMMARAMP ramp;
    // Multiplying by 257 spreads 8 bits over 16, so 255 becomes 65535. The ramp is inverted: entry
    // 200 holds 55 * 257 = 0x3737, which reads back as 0x37.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD((255 - i) * 257);
    // Set after Present, so the ramp has to be applied to a picture that has already been
    // presented.
    device->SetGammaRamp(0, D3DSGR_NO_CALIBRATION, &ramp);
    D3DGAMMARAMP stored;
    device->GetGammaRamp(0, &stored);
    EXPECT_EQ(std::memcmp(&stored, &ramp, sizeof(ramp)), 0);
    Ref<IDirect3DSurface9> front;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &front, nullptr),
              D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, front), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(front->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::uint32_t pixel;
    std::memcpy(&pixel, locked.pBits, 4);
    front->UnlockRect();
    EXPECT_EQ(pixel, 0xFF379BFFu);  // 255 - 200, 255 - 100, 255 - 0
}

TEST_F(D3D9Test, FrontBufferDataFillsAMipLevelRowByRowAtItsOwnPitch) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(10, 20, 30), 1.0f, 0);
    // One row high, so the second clear colours row 1 alone and leaves rows 0 and 2 in the first
    // colour. A copy at the wrong pitch would put the stripe elsewhere.
    D3DVIEWPORT9 row{0, 1, kWidth, 1, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&row), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(200, 100, 0), 1.0f, 0);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Level 1 of a texture twice the size: its rows are half as far apart as level 0's.
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(device->CreateTexture(kWidth * 2, kHeight * 2, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &texture,
                                    nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> level;
    ASSERT_EQ(texture->GetSurfaceLevel(1, &level), D3D_OK);
    ASSERT_EQ(device->GetFrontBufferData(0, level), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(level->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Four bytes per pixel of the level's own width; level 0, twice as wide, would have twice this
    // pitch.
    EXPECT_EQ(locked.Pitch, INT(kWidth * 4));
    std::uint32_t rows[3];
    for (int y = 0; y < 3; ++y)
        std::memcpy(&rows[y], static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, 4);
    level->UnlockRect();
    EXPECT_EQ(rows[0], 0xFF0A141Eu);
    EXPECT_EQ(rows[1], 0xFFC86400u);
    EXPECT_EQ(rows[2], 0xFF0A141Eu);
}

TEST_F(D3D9Test, HardwareCursorTakesA32BitSurface) {
    Ref<IDirect3DSurface9> cursor, wrong;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &cursor, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateOffscreenPlainSurface(32, 32, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &wrong, nullptr), D3D_OK);
    EXPECT_EQ(device->SetCursorProperties(3, 4, cursor), D3D_OK);
    EXPECT_EQ(device->SetCursorProperties(3, 4, wrong), D3DERR_INVALIDCALL);
    // The hot spot has to lie in the image, whose columns run from 0 to 31.
    EXPECT_EQ(device->SetCursorProperties(32, 0, cursor), D3DERR_INVALIDCALL);
    // ShowCursor returns the visibility before the call: hidden at first, then shown.
    EXPECT_EQ(device->ShowCursor(TRUE), FALSE);
    EXPECT_EQ(device->ShowCursor(FALSE), TRUE);
}
