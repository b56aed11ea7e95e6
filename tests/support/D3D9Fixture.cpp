/*
 * Gives each test a fresh device, and the means to draw with it and read the result back as 32-bit
 * pixels. The drawing and reading helpers work through the shared device, so SetUp has to succeed
 * first. A test can draw with DrawRect, then compare ReadBack or Pixel exactly, or through Near
 * where blending or filtering shifts the values a little.
 */
#include "D3D9Fixture.h"

#include <cstdlib>
#include <cstring>

namespace d3d9test {

void D3D9Test::SetUp() {
    d3d.Take(Direct3DCreate9(D3D_SDK_VERSION));
    ASSERT_TRUE(d3d);
    D3DPRESENT_PARAMETERS p = Parameters();
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                &device),
              D3D_OK);
}

void D3D9Test::TearDown() {
    // Runs even when an assertion in SetUp failed; Reset accepts an empty holder.
    device.Reset();
    d3d.Reset();
    test::ClearSwitches();
}

D3DPRESENT_PARAMETERS D3D9Test::Parameters(UINT width, UINT height) const {
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

std::vector<std::uint32_t> D3D9Test::ReadBack(IDirect3DSurface9* target) {
    Ref<IDirect3DSurface9> backBuffer;
    if (!target) {
        EXPECT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
        // Only borrowed: backBuffer keeps the reference until the function returns.
        target = backBuffer;
    }
    D3DSURFACE_DESC desc;
    target->GetDesc(&desc);
    Ref<IDirect3DSurface9> copy;
    // GetRenderTargetData needs a system-memory surface of the target's own size and format.
    EXPECT_EQ(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                                  nullptr),
              D3D_OK);
    EXPECT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    std::vector<std::uint32_t> pixels(size_t(desc.Width) * desc.Height);
    // Copied row by row because Pitch may be larger than the 4 bytes per pixel of a row. The
    // target's format must have 32 bits per pixel.
    for (UINT y = 0; y < desc.Height; ++y)
        std::memcpy(&pixels[size_t(y) * desc.Width], static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch,
                    desc.Width * 4);
    copy->UnlockRect();
    // The X byte has no defined content, so it is set to opaque: 0x00FF0000 reads as 0xFFFF0000.
    if (desc.Format == D3DFMT_X8R8G8B8)
        for (std::uint32_t& p : pixels)
            p |= 0xFF000000u;
    return pixels;
}

std::uint32_t D3D9Test::Pixel(int x, int y, IDirect3DSurface9* target) {
    D3DSURFACE_DESC desc{};
    Ref<IDirect3DSurface9> backBuffer;
    if (!target) {
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
        target = backBuffer;
    }
    target->GetDesc(&desc);
    // Copies the whole target for one pixel; use ReadBack once to check many. x and y must lie
    // inside the target.
    return ReadBack(target)[size_t(y) * desc.Width + size_t(x)];
}

void D3D9Test::DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0, float v0, float u1,
                        float v1) {
    // Direct3D 9 pixel centres sit on integer coordinates: edges half a pixel before them.
    x0 -= 0.5f;
    // For example, 0 to 2 becomes -0.5 to 1.5, which covers the centres 0 and 1 and not 2.
    y0 -= 0.5f;
    x1 -= 0.5f;
    y1 -= 0.5f;
    // Both triangles run clockwise on screen, so the default culling of counter-clockwise faces
    // keeps them.
    Vertex vertices[6] = {
        {x0, y0, 0.5f, 1.0f, color, u0, v0}, {x1, y0, 0.5f, 1.0f, color, u1, v0}, {x0, y1, 0.5f, 1.0f, color, u0, v1},
        {x1, y0, 0.5f, 1.0f, color, u1, v0}, {x1, y1, 0.5f, 1.0f, color, u1, v1}, {x0, y1, 0.5f, 1.0f, color, u0, v1},
    };
    ASSERT_EQ(device->SetFVF(kVertexFvf), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(Vertex)), D3D_OK);
}

// The caller owns the returned reference and has to release it, for instance through a Ref.
IDirect3DTexture9* D3D9Test::MakeTexture(UINT width, UINT height, const std::vector<std::uint32_t>& pixels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < height; ++y)
        std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch, &pixels[size_t(y) * width], width * 4);
    texture->UnlockRect(0);
    return texture;
}

// Compares the four bytes separately, alpha included, with the tolerance itself still allowed: at
// 2, channels 0x80 and 0x7E match, 0x80 and 0x7D do not.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

}  // namespace d3d9test
