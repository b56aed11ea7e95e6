#pragma once
// The Direct3D renderer as the global renderer on a headless device: a memory window with the
// keyboard focus, the built fonts and the effects of Media, waits that do not wait, and the
// device's call log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Platform/d3d9/Testing.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/WindowInput.h"
#include "support/MemoryWindows.h"

namespace enginetest {

inline win32::HWND FakeWindow(std::uintptr_t n) { return reinterpret_cast<win32::HWND>(n); }

// A 64 x 48 windowed X8R8G8B8 mode with the depth format `depth`.
inline render::VideoMode TestMode(render::FormatId depth = 42, std::int32_t width = 64, std::int32_t height = 48) {
    return render::VideoMode(width, height, 1, 3, render::VideoMode::SwapDiscard, true, depth, 60);
}

// The device's back buffer's pixels as 0xFFRRGGBB, rows from the top.
inline std::vector<std::uint32_t> BackBufferPixels(d3d9::IDirect3DDevice9* device) {
    render::d3dRender::ComPtr<d3d9::IDirect3DSurface9> back, copy;
    EXPECT_EQ(device->GetBackBuffer(0, 0, d3d9::D3DBACKBUFFER_TYPE_MONO, back.Put()), d3d9::D3D_OK);
    d3d9::D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, d3d9::D3DPOOL_SYSTEMMEM,
                                                  copy.Put(), nullptr),
              d3d9::D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(back.Get(), copy.Get()), d3d9::D3D_OK);
    d3d9::D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, d3d9::D3DLOCK_READONLY), d3d9::D3D_OK);
    std::vector<std::uint32_t> pixels(std::size_t(desc.Width) * desc.Height);
    for (d3d9::UINT y = 0; y < desc.Height; ++y)
        for (d3d9::UINT x = 0; x < desc.Width; ++x)
            pixels[y * desc.Width + x] =
                0xFF000000u | static_cast<const std::uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x];
    copy->UnlockRect();
    return pixels;
}

class D3DRendererTest : public testing::Test {
protected:
    D3DRendererTest() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Fonts"));
        poly::GetVFS().Mount(L"Effects/", Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Effects"));
        win32::SetSleepHandler([this](win32::DWORD ms) { slept += ms; });
        win32::SetFocus(mainWindow.GetWindow());
    }

    ~D3DRendererTest() override {
        delete renderer;
        render::g_renderer = nullptr;
        win32::SetSleepHandler({});
        d3d9::test::ClearSwitches();
    }

    // Makes `made` (or a plain renderer) the global renderer and initialises it.
    void Start(render::d3dRender::d3dRenderer* made = nullptr, const render::VideoMode& mode = TestMode()) {
        renderer = made ? made : new render::d3dRender::d3dRenderer();
        render::g_renderer = renderer;
        renderer->Init(mainWindow, mode);
        device = renderer->GetDevice();
        d3d9::test::EnableCallLog(device, true);
    }

    std::vector<d3d9::test::DeviceCall> Calls() { return d3d9::test::TakeCallLog(device); }

    std::vector<d3d9::test::DeviceCall> CallsOf(const std::string& method) {
        std::vector<d3d9::test::DeviceCall> found;
        for (d3d9::test::DeviceCall& call : Calls())
            if (call.method == method)
                found.push_back(std::move(call));
        return found;
    }

    d3d9::IDirect3DSurface9* BoundTarget() {
        render::d3dRender::ComPtr<d3d9::IDirect3DSurface9> target;
        device->GetRenderTarget(0, target.Put());
        return target.Get();
    }

    d3d9::IDirect3DSurface9* BoundDepth() {
        render::d3dRender::ComPtr<d3d9::IDirect3DSurface9> depth;
        if (d3d9::FAILED(device->GetDepthStencilSurface(depth.Put())))
            return nullptr;
        return depth.Get();
    }

    // "Effects/" becomes `folder`, holding copies of the shipped effects besides what a test
    // writes there; call it before Start.
    void UseEffectsFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Effects"))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        poly::GetVFS().Mount(L"Effects/", Folder(folder));
    }

    // Clears to black, draws the queued frame and reads it back.
    std::vector<std::uint32_t> DrawFrame() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        renderer->RenderFrame();
        return BackBufferPixels();
    }

    // The back buffer's pixels as 0xFFRRGGBB, rows from the top.
    std::vector<std::uint32_t> BackBufferPixels() { return enginetest::BackBufferPixels(device); }

    testsupport::MemoryWindows windows;
    render::WindowModeSwitcher mainWindow{FakeWindow(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    d3d9::IDirect3DDevice9* device = nullptr;
    win32::DWORD slept = 0;
};

}  // namespace enginetest
