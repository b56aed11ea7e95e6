/*
 * Builds, binds and frees the Direct3D 9 objects for drawing one textured quad. Create makes the
 * five objects on the device and copies in the generated texels and the constant corner and index
 * tables, Bind sets them as the device's current state, and Release, also run by the destructor,
 * drops them. Create has to succeed before Bind, and the draw call itself is left to the caller.
 */
#pragma once
// What the device benchmarks draw: a unit quad (corners (0, 0) to (1, 1), a position and one
// texture coordinate each, two triangles), a managed square A8R8G8B8 texture, a GLSL pair.

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/d3d9/d3d9.h"

namespace benchsupport {

// Each row is x, y, z, u, v, so the second corner lies at (1, 0, 0) and samples at (1, 0).
inline constexpr float kQuadCorners[4][5] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 1}, {1, 1, 0, 1, 1}};
// Both triangles wind the same way, so a cull mode keeps or drops them together.
inline constexpr d3d9::WORD kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
// Five 4-byte floats, the size of one row of kQuadCorners and of the vertex format Bind sets.
inline constexpr d3d9::UINT kQuadStride = 20;

// Places the quad by the 4 x 4 `matWorld` (Direct3D's rows) and hands its texture coordinate on.
inline constexpr const char* kQuadVertexShader = R"(#version 330 core
in vec4 inPosition;
in vec4 inTexCoord0;
uniform mat4 matWorld;
out vec2 uv;
void main() {
    gl_Position = vec4(inPosition.xyz, 1.0) * matWorld;
    uv = inTexCoord0.xy;
}
)";

// The texture's texels, rows from the top.
inline std::vector<std::uint32_t> QuadTexels(d3d9::UINT size) {
    std::vector<std::uint32_t> texels(size_t(size) * size);
    // The OR keeps alpha at 255 even when the product carries past 24 bits: texel 1 is 0xFF010203,
    // and texel 255, whose product is 0x010100FD, becomes 0xFF0100FD.
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | std::uint32_t(i * 0x010203);
    return texels;
}

struct TexturedQuad {
    d3d9::IDirect3DTexture9* texture = nullptr;
    d3d9::IDirect3DVertexBuffer9* vertices = nullptr;
    d3d9::IDirect3DIndexBuffer9* indices = nullptr;
    d3d9::IDirect3DVertexShader9* vs = nullptr;
    d3d9::IDirect3DPixelShader9* ps = nullptr;

    // Stops at the first failure and returns false; what was made by then stays in the members
    // until Release. The pointers are overwritten without being released, so they should be null
    // on entry.
    bool Create(d3d9::IDirect3DDevice9* device, d3d9::UINT textureSize, const char* vertexShader,
                const char* pixelShader) {
        using namespace d3d9;
        if (FAILED(device->CreateTexture(textureSize, textureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture,
                                         nullptr)) ||
            FAILED(device->CreateVertexBuffer(sizeof kQuadCorners, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &vertices,
                                              nullptr)) ||
            FAILED(device->CreateIndexBuffer(sizeof kQuadIndices, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                             &indices, nullptr)) ||
            FAILED(device->CreateVertexShaderGlsl(vertexShader, &vs, nullptr)) ||
            FAILED(device->CreatePixelShaderGlsl(pixelShader, &ps, nullptr)))
            return false;
        const std::vector<std::uint32_t> texels = QuadTexels(textureSize);
        D3DLOCKED_RECT locked;
        texture->LockRect(0, &locked, nullptr, 0);
        // Copied row by row because Pitch, the bytes from one row to the next, may be larger than
        // textureSize * 4.
        for (UINT row = 0; row < textureSize; ++row)
            std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(row) * locked.Pitch, &texels[size_t(row) * textureSize],
                        textureSize * 4);
        texture->UnlockRect(0);
        void* data;
        // A size of 0 locks the whole buffer.
        vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, kQuadCorners, sizeof kQuadCorners);
        vertices->Unlock();
        indices->Lock(0, 0, &data, 0);
        std::memcpy(data, kQuadIndices, sizeof kQuadIndices);
        indices->Unlock();
        return true;
    }

    // Binds the quad, its texture and its shaders for indexed draws.
    void Bind(d3d9::IDirect3DDevice9* device) const {
        using namespace d3d9;
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->SetStreamSource(0, vertices, 0, kQuadStride);
        device->SetIndices(indices);
        device->SetTexture(0, texture);
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
    }

    // Nulling the pointers lets this run again, as the destructor does after an explicit call,
    // without releasing anything twice.
    void Release() {
        using d3d9::IUnknown;
        for (IUnknown* object : {static_cast<IUnknown*>(ps), static_cast<IUnknown*>(vs),
                                 static_cast<IUnknown*>(indices), static_cast<IUnknown*>(vertices),
                                 static_cast<IUnknown*>(texture)})
            if (object)
                object->Release();
        texture = nullptr;
        vertices = nullptr;
        indices = nullptr;
        vs = nullptr;
        ps = nullptr;
    }

    ~TexturedQuad() { Release(); }
};

}  // namespace benchsupport
