#pragma once
// A headless device on Mesa for drawing tests, and helpers to read its pixels back.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/d3d9/Testing.h"
#include "Platform/d3d9/d3d9.h"

namespace d3d9test {

using namespace d3d9;

// Releases a COM-style object when the holder goes.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : m_object(object) {}
    ~Ref() { Reset(); }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    T** operator&() {
        Reset();
        return &m_object;
    }
    T* operator->() const { return m_object; }
    T* get() const { return m_object; }
    operator T*() const { return m_object; }
    void Reset() {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
    }
    void Take(T* object) {
        Reset();
        m_object = object;
    }

private:
    T* m_object = nullptr;
};

struct Vertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class D3D9Test : public ::testing::Test {
protected:
    static constexpr UINT kWidth = 64, kHeight = 64;

    void SetUp() override;
    void TearDown() override;

    D3DPRESENT_PARAMETERS Parameters(UINT width = kWidth, UINT height = kHeight) const;

    // Pixels of a render target (the back buffer by default) as 0xAARRGGBB, rows from the top.
    std::vector<std::uint32_t> ReadBack(IDirect3DSurface9* target = nullptr);
    std::uint32_t Pixel(int x, int y, IDirect3DSurface9* target = nullptr);

    // A screen-space rectangle [x0, x1) x [y0, y1) of two triangles, drawn from memory.
    void DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float u0 = 0, float v0 = 0, float u1 = 1,
                  float v1 = 1);

    // A managed A8R8G8B8 texture filled with `pixels` (rows from the top).
    IDirect3DTexture9* MakeTexture(UINT width, UINT height, const std::vector<std::uint32_t>& pixels);

    Ref<IDirect3D9> d3d;
    Ref<IDirect3DDevice9> device;
};

// Channel distance, for comparisons with filtered or blended results.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance = 2);

}  // namespace d3d9test
