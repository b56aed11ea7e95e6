#pragma once
// The Direct3D renderer as the global renderer on a headless device: a memory window with the
// keyboard focus, the built fonts, waits that do not wait, and the device's call log.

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

class D3DRendererTest : public testing::Test {
protected:
    D3DRendererTest() {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Fonts"));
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

    testsupport::MemoryWindows windows;
    render::WindowModeSwitcher mainWindow{FakeWindow(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    d3d9::IDirect3DDevice9* device = nullptr;
    win32::DWORD slept = 0;
};

}  // namespace enginetest
