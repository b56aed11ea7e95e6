/*
 * Gives device tests a small windowed Direct3D 9 device, made anew for each test, and reads back
 * single pixels of image files. SetUp fills the two pointers, the test body uses them, and
 * TearDown releases them and calls ClearSwitches. The pixel helper needs only a device and hands
 * the image's info back through a reference.
 */
#pragma once
// A headless Direct3D device on Mesa for the tests of the renderer's device-side classes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/Testing.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3d9/d3dx/d3dx.h"
#include "support/TempDir.h"

namespace enginetest {

// The image file's size and kind, and its pixel at (x, y) decoded to A8R8G8B8 on `device`.
inline std::uint32_t ImageFilePixel(d3d9::IDirect3DDevice9* device, const std::filesystem::path& file, int x, int y,
                                    d3d9::D3DXIMAGE_INFO& info) {
    using namespace d3d9;
    const std::string bytes = testsupport::ReadFileBytes(file);
    // The first load goes into a 1x1 surface just to fill `info`, whose width and height then size
    // the surface for the full decode. D3DX_FILTER_NONE does no scaling, so the second surface
    // must match the image for x and y to be image coordinates.
    render::d3dRender::ComPtr<IDirect3DSurface9> probe, decoded;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(1, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, probe.Put(), nullptr),
              D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(probe.Get(), nullptr, nullptr, bytes.data(), UINT(bytes.size()), nullptr,
                                              D3DX_FILTER_NONE, 0, &info),
              D3D_OK)
        << file;
    EXPECT_EQ(device->CreateOffscreenPlainSurface(info.Width, info.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                  decoded.Put(), nullptr),
              D3D_OK);
    EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(decoded.Get(), nullptr, nullptr, bytes.data(), UINT(bytes.size()),
                                              nullptr, D3DX_FILTER_NONE, 0, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(decoded->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Pitch is in bytes and can exceed width * 4, so rows are stepped by it: with a pitch of 128,
    // pixel (3, 2) is element 2 * 128 / 4 + 3 = 67.
    const std::uint32_t pixel = static_cast<const std::uint32_t*>(locked.pBits)[y * locked.Pitch / 4 + x];
    decoded->UnlockRect();
    // Alpha is forced to 0xFF, so callers compare colour only: 0x00102030 comes back as
    // 0xFF102030.
    return pixel | 0xFF000000u;
}

class D3DDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        d3d = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        d3d9::D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = 32;
        p.BackBufferHeight = 32;
        p.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = d3d9::D3DSWAPEFFECT_DISCARD;
        p.Windowed = d3d9::TRUE;
        p.EnableAutoDepthStencil = d3d9::TRUE;
        p.AutoDepthStencilFormat = d3d9::D3DFMT_D24S8;
        p.PresentationInterval = d3d9::D3DPRESENT_INTERVAL_IMMEDIATE;
        ASSERT_EQ(d3d->CreateDevice(d3d9::D3DADAPTER_DEFAULT, d3d9::D3DDEVTYPE_HAL, nullptr,
                                    d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
                  d3d9::D3D_OK);
    }

    // Runs even when an assertion in SetUp failed, so either pointer can still be null. The device
    // goes before the object that created it.
    void TearDown() override {
        if (device)
            device->Release();
        if (d3d)
            d3d->Release();
        d3d9::test::ClearSwitches();
    }

    // The logged calls of one method.
    std::vector<d3d9::test::DeviceCall> CallsOf(const char* method) {
        // Matching entries keep the log's order and are moved out of the list TakeCallLog
        // returned; the rest of that list is dropped.
        std::vector<d3d9::test::DeviceCall> found;
        for (d3d9::test::DeviceCall& call : d3d9::test::TakeCallLog(device))
            if (call.method == method)
                found.push_back(std::move(call));
        return found;
    }

    d3d9::IDirect3D9* d3d = nullptr;
    d3d9::IDirect3DDevice9* device = nullptr;
};

}  // namespace enginetest
