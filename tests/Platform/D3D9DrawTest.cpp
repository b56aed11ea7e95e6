/*
 * Draws small scenes into the fixture's 64 x 64 back buffer or a texture and compares pixels read
 * back from it, through the fixed-function pipeline and through GLSL shader pairs. The tests cover
 * clears, viewports, blending, render targets, draws from memory, instancing, uniforms and
 * fragment counts. Several of them change a single thing between draws, so that state carried over
 * from an earlier draw shows as a wrong colour. Positions are given either as screen pixels or in
 * clip space, where -1 to 1 spans the 64 pixels.
 */
#include "D3D9Fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "Platform/d3d9/ShaderCount.h"

using namespace d3d9test;

// Clear without rectangles is limited by the viewport, so the first, full clear has to come before
// the smaller viewport is set.
TEST_F(D3D9Test, ClearFillsTheViewportOnly) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL,
                            D3DCOLOR_XRGB(10, 20, 30), 1.0f, 0),
              D3D_OK);
    // Covers x from 8 to 23 and y from 4 to 11. The checks take its first and last pixel and then
    // the neighbours just above, below and to the right.
    D3DVIEWPORT9 viewport{8, 4, 16, 8, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&viewport), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(255, 0, 0), 1.0f, 0), D3D_OK);
    std::vector<std::uint32_t> pixels = ReadBack();
    EXPECT_EQ(pixels[4 * kWidth + 8], 0xFFFF0000u);
    EXPECT_EQ(pixels[11 * kWidth + 23], 0xFFFF0000u);
    EXPECT_EQ(pixels[3 * kWidth + 8], 0xFF0A141Eu);
    EXPECT_EQ(pixels[12 * kWidth + 23], 0xFF0A141Eu);
    EXPECT_EQ(pixels[4 * kWidth + 24], 0xFF0A141Eu);
}

TEST_F(D3D9Test, ViewportsMustLieInsideTheRenderTarget) {
    // A viewport and the result expected when it is set. The first case is the one that succeeds
    // and sets the full size; the later ones must leave it in place, so their order matters.
    struct Case {
        D3DVIEWPORT9 viewport;
        HRESULT result;
    } cases[] = {
        {{0, 0, kWidth, kHeight, 0.0f, 1.0f}, D3D_OK},
        {{1, 0, kWidth, kHeight, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
        {{0xFFFFFFFFu, 0, 2, 1, 0.0f, 1.0f}, D3DERR_INVALIDCALL},  // the sum wraps to 1
        {{0, 0xFFFFFFF0u, 1, 0x20, 0.0f, 1.0f}, D3DERR_INVALIDCALL},
        {{0, 0, 1, 1, 0.5f, 0.25f}, D3DERR_INVALIDCALL},
    };
    // GetViewport after each case shows that a refusal changes nothing. A range check that added X
    // and Width in 32 bits would let 0xFFFFFFFF + 2 = 1 through.
    for (const Case& c : cases) {
        EXPECT_EQ(device->SetViewport(&c.viewport), c.result) << c.viewport.X << "," << c.viewport.Y;
        D3DVIEWPORT9 now;
        ASSERT_EQ(device->GetViewport(&now), D3D_OK);
        EXPECT_EQ(now.X, 0u);
        EXPECT_EQ(now.Width, kWidth);
    }
}

// Checks the edge rule for screen coordinates: the left and top edges belong to the rectangle, the
// right and bottom edges do not.
TEST_F(D3D9Test, PretransformedRectangleCoversExactlyItsPixels) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->BeginScene();
    DrawRect(10, 20, 14, 23, D3DCOLOR_XRGB(0, 255, 0));
    device->EndScene();
    std::vector<std::uint32_t> pixels = ReadBack();
    // The scan reaches two pixels beyond the left and top edges and three beyond the others, so a
    // shift by one in any direction is caught. The 4 x 3 block is x 10 to 13 and y 20 to 22.
    for (int y = 18; y < 26; ++y)
        for (int x = 8; x < 17; ++x) {
            bool inside = x >= 10 && x < 14 && y >= 20 && y < 23;
            EXPECT_EQ(pixels[size_t(y) * kWidth + x], inside ? 0xFF00FF00u : 0xFF000000u) << x << "," << y;
        }
}

namespace {

// A unit square (0, 0)-(1, 1), y down, placed by matWorld on the pixels [16, 48) x [16, 48).
D3DMATRIX SquareToScreen() {
    // Maps (x, y, 0) to (x - 0.5, 0.5 - y, 0.5). On 64 pixels, corner (0, 0) becomes (-0.5, 0.5)
    // and lands at pixel 16, 16; corner (1, 1) lands at 48, 48. A depth of 0.5 lies inside
    // Direct3D's range of 0 to 1.
    D3DMATRIX m{};
    m._11 = 1.0f;
    m._22 = -1.0f;
    m._33 = 1.0f;
    m._44 = 1.0f;
    m._41 = -0.5f;  // Direct3D's translation row: the product is pos * matWorld
    m._42 = 0.5f;
    m._43 = 0.5f;
    return m;
}

// The fields follow the order a vertex format prescribes: position, colour, texture coordinates.
// That makes 12 + 4 + 8 = 24 bytes, and sizeof is passed as the stride, so padding or a reordered
// field would break the draws.
struct WorldVertex {  // D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1
    float x, y, z;
    D3DCOLOR color;
    float u, v;
};

// Both triangles run clockwise on the screen, which is the winding Direct3D's default culling
// keeps. The texture coordinates equal the positions, so the texture covers the square exactly
// once.
const WorldVertex kSquare[6] = {
    {0, 0, 0, 0xFFFFFFFF, 0, 0}, {1, 0, 0, 0xFFFFFFFF, 1, 0}, {0, 1, 0, 0xFFFFFFFF, 0, 1},
    {1, 0, 0, 0xFFFFFFFF, 1, 0}, {1, 1, 0, 0xFFFFFFFF, 1, 1}, {0, 1, 0, 0xFFFFFFFF, 0, 1},
};

// Four texels: red at half alpha, green, blue and white.
const std::vector<std::uint32_t> kQuadrants = {0x80FF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

// Inputs are found by name. The vector stands on the left of the product, as in Direct3D, so the
// translation in the matrix's last row is added to the position.
const char* const kTexturedVertexShader = R"(#version 330 core
in vec4 inPosition;
in vec4 inColor0;
in vec4 inTexCoord0;
uniform mat4 matWorld;
out vec4 color;
out vec2 uv;
void main() {
    gl_Position = vec4(inPosition.xyz, 1.0) * matWorld;
    color = inColor0;
    uv = inTexCoord0.xy;
}
)";

// It has no version line and does not declare d3d_FragColor, so the device has to provide both
// when it compiles the source.
const char* const kTexturedPixelShader = R"(
in vec4 color;
in vec2 uv;
uniform sampler2D tDiffuse;
void main() {
    d3d_FragColor = texture(tDiffuse, uv) * color;
}
)";

}  // namespace

// The same textured, alpha-blended square through the fixed-function pipeline and through a GLSL
// pair must give the same pixels: a quadrant per texel, the red one half see-through.
TEST_F(D3D9Test, TexturedBlendedSquareMatchesThroughBothPipelines) {
    Ref<IDirect3DTexture9> texture(MakeTexture(2, 2, kQuadrants));
    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> ps;
    std::string log;
    // The log is printed with the failure, as the result code alone would not tell what the GLSL
    // compiler objected to.
    ASSERT_EQ(device->CreateVertexShaderGlsl(kTexturedVertexShader, &vs, &log), D3D_OK) << log;
    ASSERT_EQ(device->CreatePixelShaderGlsl(kTexturedPixelShader, &ps, &log), D3D_OK) << log;
    D3DMATRIX world = SquareToScreen();

    // Both passes draw the same vertices with the same states and start from a fresh clear, so a
    // difference between them comes from the pipeline.
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "GLSL pair" : "fixed function");
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, D3DCOLOR_XRGB(0, 0, 255), 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, texture);
        // Needed in the shader pass too: the vertex format tells the device how the bytes of a
        // vertex map to the shader's inputs.
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        if (shaders) {
            device->SetVertexShader(vs);
            device->SetPixelShader(ps);
            device->SetUniformF(GetUniformId("matWorld"), &world._11, 16);
            // A sampler uniform takes the number of a texture stage, here the one that SetTexture
            // filled above.
            int stage = 0;
            device->SetUniformI(GetUniformId("tDiffuse"), &stage, 1);
        } else {
            // The shaders have to be unset for the fixed-function stages to draw, and those take
            // the matrix from the world transform instead of a uniform.
            device->SetVertexShader(nullptr);
            device->SetPixelShader(nullptr);
            device->SetTransform(D3DTS_WORLD, &world);
        }
        device->BeginScene();
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kSquare, sizeof(WorldVertex)), D3D_OK);
        device->EndScene();
        // Every pixel: the square covers [16, 48) x [16, 48), one quadrant per texel.
        std::vector<std::uint32_t> pixels = ReadBack();
        int wrong = 0;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                std::uint32_t expected = 0xFF0000FFu;
                if (x >= 16 && x < 48 && y >= 16 && y < 48) {
                    // Texels are numbered row by row: 1 is added in the right half of the square
                    // and 2 in the lower half.
                    int texel = (y >= 32 ? 2 : 0) + (x >= 32 ? 1 : 0);
                    // The red texel has alpha 0x80, about 0.502. Over the blue background that
                    // leaves 255 * 0.502 = 128 of red and 255 * 0.498 = 127 of blue; the other
                    // texels are opaque and replace it.
                    expected = texel == 0 ? 0xFF80007Fu : kQuadrants[texel];
                }
                // The comparison allows for rounding in the blend. All wrong pixels are counted,
                // but the first five alone are reported, to keep a broken picture from flooding
                // the output.
                if (!Near(pixels[size_t(y) * kWidth + x], expected) && ++wrong <= 5)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << pixels[size_t(y) * kWidth + x];
            }
        EXPECT_EQ(wrong, 0);
    }
}

// A device compiles nothing when made: the fixed-function stages' program is built by the first
// draw without shaders, once, so that a program that draws only through shaders never waits for it.
TEST_F(D3D9Test, TheFixedFunctionProgramIsBuiltByTheFirstDrawWithoutShaders) {
    // Empties the fixture's Ref and does not reset the device, so the count taken next has no part
    // of the new device in it.
    device.Reset();
    const std::uint64_t before = d3d9::CompiledShaderCount();
    D3DPRESENT_PARAMETERS p = Parameters();
    ASSERT_EQ(d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                &device),
              D3D_OK);
    EXPECT_EQ(CompiledShaderCount(), before);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->BeginScene();
    DrawRect(8, 8, 16, 16, D3DCOLOR_XRGB(255, 0, 0));
    // Taken between the two draws: compared with the count before, it shows that the first draw
    // built the program, and compared with the final count, that the second added nothing.
    const std::uint64_t first = d3d9::CompiledShaderCount();
    DrawRect(24, 24, 32, 32, D3DCOLOR_XRGB(0, 255, 0));
    device->EndScene();
    // Two shaders, one for each stage of the program.
    EXPECT_EQ(first, before + 2);
    EXPECT_EQ(CompiledShaderCount(), first);
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(26, 26), 0xFF00FF00u);
}

TEST_F(D3D9Test, ShaderCompileErrorsComeBackAsText) {
    Ref<IDirect3DPixelShader9> ps;
    std::string log;
    // The undefined name stands on the second line of the source. Text that the device puts in
    // front of the source must not shift the number reported.
    EXPECT_EQ(device->CreatePixelShaderGlsl("void main() {\n  d3d_FragColor = undefinedThing;\n}\n", &ps, &log),
              E_FAIL);
    EXPECT_EQ(ps.get(), nullptr);
    EXPECT_NE(log.find("undefinedThing"), std::string::npos) << log;
    // The source's own line numbers: the error is on line 2.
    EXPECT_NE(log.find(":2("), std::string::npos) << log;
}

// No pixel shader is set, and the fixed-function stages do not fill in for the missing half of a
// pair.
TEST_F(D3D9Test, DrawWithOnlyOneShaderIsRefused) {
    Ref<IDirect3DVertexShader9> vs;
    ASSERT_EQ(device->CreateVertexShaderGlsl(kTexturedVertexShader, &vs, nullptr), D3D_OK);
    device->SetVertexShader(vs);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, kSquare, sizeof(WorldVertex)), D3DERR_INVALIDCALL);
}

TEST_F(D3D9Test, RenderTargetTextureIsDrawnIntoThenSampled) {
    Ref<IDirect3DTexture9> target;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target,
                                    nullptr),
              D3D_OK);
    Ref<IDirect3DSurface9> surface, backBuffer, depth;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), D3D_OK);
    // The back buffer and depth surface are fetched before they are replaced, since the test needs
    // them to bind both again later.
    device->GetRenderTarget(0, &backBuffer);
    device->GetDepthStencilSurface(&depth);

    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderTarget(0, surface);
    device->SetDepthStencilSurface(nullptr);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 32u);  // setting a target resets the viewport to it
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 255, 0), 1.0f, 0);
    // Fills the left half of the 32 x 32 target, so x = 3 must read red and x = 20 must keep the
    // green of the clear.
    DrawRect(0, 0, 16, 32, D3DCOLOR_XRGB(255, 0, 0));
    EXPECT_EQ(Pixel(3, 30, surface), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 1, surface), 0xFF00FF00u);

    // Binding the back buffer again also sets the viewport back to its full size, which the clear
    // and the large rectangle below rely on. The texture is not bound for sampling until it has
    // stopped being the target.
    device->SetRenderTarget(0, backBuffer);
    device->SetDepthStencilSurface(depth);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetTexture(0, target);
    // The texture is enlarged to twice its size, so column 5 samples the red half at about 2.75
    // and column 50 the green half at about 25.
    DrawRect(0, 0, 64, 64, 0xFFFFFFFF);
    device->SetTexture(0, nullptr);
    std::vector<std::uint32_t> pixels = ReadBack();
    EXPECT_EQ(pixels[10 * kWidth + 5], 0xFFFF0000u);
    EXPECT_EQ(pixels[60 * kWidth + 50], 0xFF00FF00u);
}

// Drawing from memory replaces stream 0 and the index buffer for good, so a caller that goes on
// with its own buffers has to bind them again.
TEST_F(D3D9Test, DrawsFromMemoryUnbindStreamZeroAndIndices) {
    Ref<IDirect3DVertexBuffer9> buffer;
    Ref<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(device->CreateVertexBuffer(6 * sizeof(Vertex), 0, kVertexFvf, D3DPOOL_MANAGED, &buffer, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    // Both are bound beforehand so that the nulls found at the end come from the draw. Their
    // contents are not filled in, and the draw must not read them.
    device->SetStreamSource(0, buffer, 0, sizeof(Vertex));
    device->SetIndices(indices);

    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(kVertexFvf);
    // Direct3D 9 puts pixel centres at whole coordinates, so the edges at 1.5 and 5.5 take in
    // pixels 2 to 5 and leave out 6.
    const Vertex corners[4] = {{1.5f, 1.5f, 0.5f, 1, 0xFFFF00FF, 0, 0}, {5.5f, 1.5f, 0.5f, 1, 0xFFFF00FF, 0, 0},
                               {1.5f, 5.5f, 0.5f, 1, 0xFFFF00FF, 0, 0}, {5.5f, 5.5f, 0.5f, 1, 0xFFFF00FF, 0, 0}};
    const WORD quad[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, quad, D3DFMT_INDEX16, corners, sizeof(Vertex)),
              D3D_OK);
    EXPECT_EQ(Pixel(3, 3), 0xFFFF00FFu);
    EXPECT_EQ(Pixel(6, 3), 0xFF000000u);

    // The outputs start as something other than null and zero, so the checks fail if the getter
    // leaves them alone.
    IDirect3DVertexBuffer9* stream = buffer;
    UINT offset = 1, stride = 1;
    ASSERT_EQ(device->GetStreamSource(0, &stream, &offset, &stride), D3D_OK);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(stride, 0u);
    IDirect3DIndexBuffer9* bound = indices;
    ASSERT_EQ(device->GetIndices(&bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}

namespace {

// The square's corners are already in clip space, so the record's offset is added directly and no
// matrix is involved.
const char* const kInstanceVertexShader = R"(#version 330 core
in vec4 inPosition;
in vec4 inTexCoord1;  // the instance: offset in xy, red and green in zw
out vec4 color;
void main() {
    gl_Position = vec4(inPosition.xy + inTexCoord1.xy, 0.5, 1.0);
    color = vec4(inTexCoord1.zw, 0.0, 1.0);
}
)";

const char* const kColorPixelShader = R"(
in vec4 color;
void main() { d3d_FragColor = color; }
)";

}  // namespace

// Instances the game's way (one draw per instance, the record picked by the offset of a stride-0
// stream) and Direct3D's way (stream frequencies) give the same three squares.
TEST_F(D3D9Test, InstancedSquaresReadTheirRecord) {
    // Each side is 0.25 in clip space, which is 8 pixels on 64. The corners run upper left, upper
    // right, lower left, lower right.
    const float square[4][3] = {{-0.125f, 0.125f, 0}, {0.125f, 0.125f, 0}, {-0.125f, -0.125f, 0}, {0.125f, -0.125f, 0}};
    const WORD indices[6] = {0, 1, 2, 1, 3, 2};
    // Four floats, 16 bytes, per instance. The squares sit on a diagonal in red, green and yellow,
    // so a record used twice or skipped shows in place and colour.
    const float records[3][4] = {{-0.5f, 0.5f, 1, 0}, {0.0f, 0.0f, 0, 1}, {0.5f, -0.5f, 1, 1}};
    Ref<IDirect3DVertexBuffer9> mesh, instances;
    Ref<IDirect3DIndexBuffer9> ib;
    void* data;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof(square), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &mesh, nullptr), D3D_OK);
    // A size of 0 locks the whole buffer.
    mesh->Lock(0, 0, &data, 0);
    std::memcpy(data, square, sizeof(square));
    mesh->Unlock();
    ASSERT_EQ(device->CreateVertexBuffer(sizeof(records), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT,
                                         &instances, nullptr),
              D3D_OK);
    instances->Lock(0, 0, &data, D3DLOCK_DISCARD);
    std::memcpy(data, records, sizeof(records));
    instances->Unlock();
    ASSERT_EQ(device->CreateIndexBuffer(sizeof(indices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices, sizeof(indices));
    ib->Unlock();

    // Stream 0 carries the three position floats and stream 1 the record, as texture coordinate
    // set 1. That is the input the vertex shader reads as inTexCoord1.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {1, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
        D3DDECL_END(),
    };
    Ref<IDirect3DVertexDeclaration9> declaration;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), D3D_OK);
    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> ps;
    ASSERT_EQ(device->CreateVertexShaderGlsl(kInstanceVertexShader, &vs, nullptr), D3D_OK);
    ASSERT_EQ(device->CreatePixelShaderGlsl(kColorPixelShader, &ps, nullptr), D3D_OK);
    ASSERT_EQ(device->LinkShaders(vs, ps, nullptr), D3D_OK);

    // Frequencies with one instance per draw still read the stream once per instance.
    enum Mode { Stride0, Frequencies, FrequenciesOneByOne };
    for (Mode mode : {Stride0, Frequencies, FrequenciesOneByOne}) {
        SCOPED_TRACE(mode == Stride0 ? "stride-0 stream" : mode == Frequencies ? "stream frequencies" : "one by one");
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
        device->SetVertexDeclaration(declaration);
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        device->SetStreamSource(0, mesh, 0, 12);
        device->SetIndices(ib);
        if (mode == Frequencies) {
            // Asks for three instances of the indexed mesh, while stream 1 moves on by one record
            // per instance. A single draw call then gives all three squares.
            device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3);
            device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
            device->SetStreamSource(1, instances, 0, 16);
            ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
        } else {
            if (mode == FrequenciesOneByOne) {
                device->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 1);
                device->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1);
            }
            for (UINT i = 0; i < 3; ++i) {
                // The byte offset picks the record. With stride 0 all four vertices read the same
                // bytes; with stride 16 it is the instance frequency that keeps them from moving
                // on to the next record at each vertex.
                device->SetStreamSource(1, instances, i * 16, mode == Stride0 ? 0 : 16);
                ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
            }
        }
        // Frequencies are device state that outlasts the draw, so both streams go back to 1, the
        // value for ordinary drawing.
        device->SetStreamSourceFreq(0, 1);
        device->SetStreamSourceFreq(1, 1);
        std::vector<std::uint32_t> pixels = ReadBack();
        auto at = [&](int x, int y) { return pixels[size_t(y) * kWidth + x]; };
        // Clip position (-0.5, 0.5) is pixel (16, 16) on 64. The last two points, on the other
        // diagonal, must stay black, which catches a mirrored offset.
        EXPECT_EQ(at(16, 16), 0xFFFF0000u);  // instance 0 around NDC (-0.5, 0.5)
        EXPECT_EQ(at(32, 32), 0xFF00FF00u);
        EXPECT_EQ(at(48, 48), 0xFFFFFF00u);
        EXPECT_EQ(at(48, 16), 0xFF000000u);
        EXPECT_EQ(at(16, 48), 0xFF000000u);
    }
}

namespace {

// Takes positions as clip space, so the vertex data alone decides which part of the target is
// covered.
const char* const kPositionVertexShader = R"(#version 330 core
in vec4 inPosition;
void main() { gl_Position = vec4(inPosition.xyz, 1.0); }
)";

const char* const kUniformPixelShader = R"(
uniform vec4 vColor;
void main() { d3d_FragColor = vColor; }
)";

const char* const kBluePixelShader = R"(
void main() { d3d_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }
)";

// The corners of a quadrant of the target in clip space: upper left, upper right, lower left,
// lower right. Indices {0, 1, 2} cover its upper-left half, {1, 3, 2} the other.
void Quadrant(float left, float top, float* out) {
    // Twelve floats are written, so the caller has to give room for that many. A quadrant is 1
    // wide and 1 high in clip space: left -1 and top 1 give pixels 0 to 31 both ways.
    const float corners[4][3] = {{left, top, 0.5f}, {left + 1, top, 0.5f}, {left, top - 1, 0.5f}, {left + 1, top - 1, 0.5f}};
    std::memcpy(out, corners, sizeof corners);
}

// The size must not exceed the buffer. A failed ASSERT ends this function alone and not the test
// that called it, so the caller has to look for a fatal failure if it depends on the data.
template <class Buffer>
void Fill(Buffer* buffer, const void* bytes, size_t size) {
    void* data;
    ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
    std::memcpy(data, bytes, size);
    buffer->Unlock();
}

// The upper-left quadrant as a buffer of positions, and the indices of its two triangles.
void MakeUpperLeftQuadrant(IDirect3DDevice9* device, Ref<IDirect3DVertexBuffer9>& vertices,
                           Ref<IDirect3DIndexBuffer9>& indices) {
    float quad[12];
    Quadrant(-1, 1, quad);
    const WORD whole[6] = {0, 1, 2, 1, 3, 2};
    ASSERT_EQ(device->CreateVertexBuffer(sizeof quad, 0, 0, D3DPOOL_MANAGED, &vertices, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof whole, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    Fill(vertices.get(), quad, sizeof quad);
    Fill(indices.get(), whole, sizeof whole);
}

}  // namespace

// Draws keep what is unchanged since the last one; every kind of change between two draws must
// still reach the second, whatever the first left behind in GL.
TEST_F(D3D9Test, ChangesBetweenDrawsReachTheNextDraw) {
    float twoQuadrants[24], upperRight[12], lowerLeft[12];
    Quadrant(-1, 1, twoQuadrants);       // upper left, then
    Quadrant(0, 0, twoQuadrants + 12);  // lower right, 48 bytes on
    Quadrant(0, 1, upperRight);
    Quadrant(-1, 0, lowerLeft);
    // Both lists have six indices, so they can be swapped without changing the draw call. The
    // second names the same triangle twice and leaves the lower-right half of a quadrant empty.
    const WORD whole[6] = {0, 1, 2, 1, 3, 2}, half[6] = {0, 1, 2, 0, 1, 2};
    Ref<IDirect3DVertexBuffer9> quads, other, fresh;
    Ref<IDirect3DIndexBuffer9> wholeIndices, halfIndices, freshIndices;
    ASSERT_EQ(device->CreateVertexBuffer(sizeof twoQuadrants, 0, 0, D3DPOOL_MANAGED, &quads, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateVertexBuffer(sizeof upperRight, 0, 0, D3DPOOL_MANAGED, &other, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &wholeIndices, nullptr), D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &halfIndices, nullptr), D3D_OK);
    Fill(quads.get(), twoQuadrants, sizeof twoQuadrants);
    Fill(other.get(), upperRight, sizeof upperRight);
    Fill(wholeIndices.get(), whole, sizeof whole);
    Fill(halfIndices.get(), half, sizeof half);
    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> colored, blue;
    ASSERT_EQ(device->CreateVertexShaderGlsl(kPositionVertexShader, &vs, nullptr), D3D_OK);
    ASSERT_EQ(device->CreatePixelShaderGlsl(kUniformPixelShader, &colored, nullptr), D3D_OK);
    ASSERT_EQ(device->CreatePixelShaderGlsl(kBluePixelShader, &blue, nullptr), D3D_OK);
    const UniformId color = GetUniformId("vColor");
    auto setColor = [&](float r, float g, float b) {
        const float value[4] = {r, g, b, 1};
        device->SetUniformF(color, value, 4);
    };
    // The arguments never change, so a difference between two of these draws can come from device
    // state alone.
    auto draw = [&] { ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK); };

    // The steps clear colour and not depth, so with depth testing off what an earlier draw left
    // there cannot affect a later one.
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ);
    device->SetVertexShader(vs);
    device->SetPixelShader(colored);
    device->SetStreamSource(0, quads, 0, 12);
    device->SetIndices(wholeIndices);
    setColor(1, 0, 0);

    // Points in each half of each quadrant.
    enum Point { UL1, UL2, UR1, UR2, LL1, LL2, LR1, LR2, kPoints };
    // Within a quadrant of 32 x 32 pixels the diagonal runs where x + y is 32: offset (8, 8) is in
    // the upper-left triangle and (26, 26) in the other.
    const int at[kPoints][2] = {{8, 8}, {26, 26}, {40, 8}, {58, 26}, {8, 40}, {26, 58}, {40, 40}, {58, 58}};
    const std::uint32_t black = 0xFF000000u, red = 0xFFFF0000u, green = 0xFF00FF00u, blueColor = 0xFF0000FFu,
                        yellow = 0xFFFFFF00u, white = 0xFFFFFFFFu;
    // Each step draws once after its change; the points it lights change, every other point
    // keeps what the step began with (black after a clear). Steps without a clear change
    // nothing but what the draw after them needs to send again.
    struct Step {
        const char* change;
        bool clear;
        std::function<void()> apply;
        std::vector<std::pair<Point, std::uint32_t>> lit;
    };
    // The steps build on each other. Shaders, buffers, indices and colour stay as the previous
    // step left them, so moving or removing a step changes what the later ones should light. The
    // offset of 48 bytes, for instance, is four vertices of 12 bytes, which skips to the
    // lower-right quadrant.
    const Step steps[] = {
        {"first draw", true, [] {}, {{UL1, red}, {UL2, red}}},
        {"a uniform", false, [&] { setColor(0, 1, 0); }, {{UL1, green}, {UL2, green}}},
        {"a stream offset", true, [&] { device->SetStreamSource(0, quads, 48, 12); }, {{LR1, green}, {LR2, green}}},
        {"a stream buffer", true, [&] { device->SetStreamSource(0, other, 0, 12); }, {{UR1, green}, {UR2, green}}},
        {"the indices", true, [&] { device->SetIndices(halfIndices); }, {{UR1, green}}},
        {"the pixel shader", true, [&] { device->SetPixelShader(blue); }, {{UR1, blueColor}}},
        {"a uniform set while another program drew", false,
         [&] {
             // The colour changes and is drawn with while the blue shader, which does not use it,
             // is active. On switching back, the first program must get yellow and not the green
             // it last drew with. UR2 stays black because the half index list is still bound.
             setColor(1, 1, 0);
             draw();
             device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
             device->SetPixelShader(colored);
         },
         {{UR1, yellow}, {UR2, black}}},
        {"buffers made where bound ones were released", true,
         [&] {
             // The last draw used the two buffers released here, and no draw comes between their
             // release and the creation of new ones. New objects may get the same addresses or
             // names, so a device that recognised buffers by those would wrongly take them for
             // unchanged.
             device->SetStreamSource(0, quads, 0, 12);
             device->SetIndices(wholeIndices);
             other.Reset();
             halfIndices.Reset();
             ASSERT_EQ(device->CreateVertexBuffer(sizeof lowerLeft, 0, 0, D3DPOOL_MANAGED, &fresh, nullptr), D3D_OK);
             ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &freshIndices, nullptr),
                       D3D_OK);
             Fill(fresh.get(), lowerLeft, sizeof lowerLeft);
             Fill(freshIndices.get(), whole, sizeof whole);
             device->SetStreamSource(0, fresh, 0, 12);
             device->SetIndices(freshIndices);
         },
         {{LL1, yellow}, {LL2, yellow}}},
        {"a draw from memory", true,
         [&] {
             // Twelve floats on is the lower-right quadrant, which this draw lights. It also
             // unbinds stream 0 and the indices, so both are set again for the step's own draw,
             // which lights the lower-left one.
             ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 4, 2, whole, D3DFMT_INDEX16,
                                                      twoQuadrants + 12, 12),
                       D3D_OK);
             device->SetStreamSource(0, fresh, 0, 12);
             device->SetIndices(freshIndices);
         },
         {{LL1, yellow}, {LL2, yellow}, {LR1, yellow}, {LR2, yellow}}},
        {"the built-in program after shaders", true,
         [&] {
             // The vertices carry no colour and lighting is off, so the fixed-function stages draw
             // them white.
             device->SetRenderState(D3DRS_LIGHTING, FALSE);
             device->SetVertexShader(nullptr);
             device->SetPixelShader(nullptr);
         },
         {{LL1, white}, {LL2, white}}},
        {"a transform of the built-in program", false,
         [&] {
             // Moves the square by 1 in clip space, from the lower-left quadrant to the
             // lower-right. The old one stays white because this step does not clear.
             D3DMATRIX right{};
             right._11 = right._22 = right._33 = right._44 = 1.0f;
             right._41 = 1.0f;
             device->SetTransform(D3DTS_WORLD, &right);
         },
         {{LR1, white}, {LR2, white}}},
    };
    std::vector<std::uint32_t> before = ReadBack();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.clear) {
            device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
            // The clear colour is 0, but pixels read back with full alpha, so the expectation is
            // opaque black.
            std::fill(before.begin(), before.end(), black);
        }
        step.apply();
        draw();
        const std::vector<std::uint32_t> pixels = ReadBack();
        for (int p = 0; p < kPoints; ++p) {
            const size_t at_p = size_t(at[p][1]) * kWidth + size_t(at[p][0]);
            // Points the step does not list must look as they did before, which catches draws that
            // cover too much as well as too little.
            std::uint32_t expected = before[at_p];
            for (const auto& [point, lit] : step.lit)
                if (point == p)
                    expected = lit;
            EXPECT_EQ(pixels[at_p], expected) << "point " << p;
        }
        // The picture actually read becomes the next baseline, so one wrong step does not make the
        // following ones fail for the same reason.
        before = pixels;
    }

    // What decides whether a draw may go ahead is looked at again after a change.
    device->SetPixelShader(colored);
    // The built-in program's steps left the vertex shader unset, so the pixel shader now stands
    // alone and the draw is refused. Setting the vertex shader again completes the pair; removing
    // stream 0 then takes away what it reads.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
    device->SetVertexShader(vs);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    device->SetStreamSource(0, nullptr, 0, 0);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3DERR_INVALIDCALL);
}

// A value shorter than the one held writes over its first elements: a program that drew the
// value written over takes only those, one that missed a change takes the whole value.
TEST_F(D3D9Test, AShorterUniformValueWritesOverTheFirstElementsOnly) {
    Ref<IDirect3DVertexBuffer9> vertices;
    Ref<IDirect3DIndexBuffer9> indices;
    MakeUpperLeftQuadrant(device, vertices, indices);
    // An ASSERT that fails inside the helper returns from the helper alone, so the test has to
    // stop itself here before it draws with missing buffers.
    ASSERT_FALSE(HasFatalFailure());
    // Red from the first element, green from the second; the other program the other way round.
    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> first, second;
    ASSERT_EQ(device->CreateVertexShaderGlsl(kPositionVertexShader, &vs, nullptr), D3D_OK);
    ASSERT_EQ(device->CreatePixelShaderGlsl(
                  "uniform vec4 vPair[2];\nvoid main() { d3d_FragColor = vec4(vPair[0].x, vPair[1].x, 0.0, 1.0); }\n",
                  &first, nullptr),
              D3D_OK);
    ASSERT_EQ(device->CreatePixelShaderGlsl(
                  "uniform vec4 vPair[2];\nvoid main() { d3d_FragColor = vec4(vPair[1].x, vPair[0].x, 0.0, 1.0); }\n",
                  &second, nullptr),
              D3D_OK);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ);
    device->SetVertexShader(vs);
    device->SetStreamSource(0, vertices, 0, 12);
    device->SetIndices(indices);
    const UniformId pair = GetUniformId("vPair");
    // Sets: each the first element's x and, for a whole value, the second's.
    struct Case {
        const char* what;
        std::vector<std::vector<float>> sets;
        IDirect3DPixelShader9* shader;
        std::uint32_t color;
    };
    // Run in order on one shared value. In the third case the program last drew with (0, 1);
    // sending it just the last write would leave that 1 and give green, where the value held is
    // (0, 0) and gives black. The second program has not drawn before the last case, so it needs
    // both elements.
    const Case cases[] = {
        {"a whole value", {{1, 1}}, first, 0xFFFFFF00u},
        {"the first element over the value drawn", {{0}}, first, 0xFF00FF00u},
        {"a whole value, then its first element, before a draw", {{1, 0}, {0}}, first, 0xFF000000u},
        {"the first element, for a program that took nothing yet", {{1}}, second, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::vector<float>& set : c.sets) {
            const float value[8] = {set[0], 0, 0, 0, set.size() > 1 ? set[1] : 0.0f, 0, 0, 0};
            // The count is in floats: 8 for both elements of the array, 4 for the first one, which
            // leaves the second as it was.
            device->SetUniformF(pair, value, set.size() > 1 ? 8 : 4);
        }
        device->SetPixelShader(c.shader);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
        EXPECT_EQ(ReadBack()[8 * kWidth + 8], c.color);
    }
}

// A frame's draws are handed to the rasteriser in runs: draws on either side of a hand-over keep
// their order and their states. Two hundred draws add up under blending, then, unblended, the last
// of two hundred colours is what stays.
TEST_F(D3D9Test, ManyDrawsKeepTheirOrderAndStatesAcrossHandOvers) {
    Ref<IDirect3DVertexBuffer9> vertices;
    Ref<IDirect3DIndexBuffer9> indices;
    MakeUpperLeftQuadrant(device, vertices, indices);
    ASSERT_FALSE(HasFatalFailure());
    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> colored;
    ASSERT_EQ(device->CreateVertexShaderGlsl(kPositionVertexShader, &vs, nullptr), D3D_OK);
    ASSERT_EQ(device->CreatePixelShaderGlsl(kUniformPixelShader, &colored, nullptr), D3D_OK);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ);
    device->SetVertexShader(vs);
    device->SetPixelShader(colored);
    device->SetStreamSource(0, vertices, 0, 12);
    device->SetIndices(indices);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    const UniformId color = GetUniformId("vColor");
    constexpr int kDraws = 200;
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // One step of an 8-bit channel. Adding it 200 times gives exactly 200, or 0xC8, so a single
    // lost or repeated draw changes the result.
    const float step[4] = {1.0f / 255.0f, 0, 0, 0};
    for (int i = 0; i < kDraws; ++i) {
        device->SetUniformF(color, step, 4);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    }
    EXPECT_EQ(ReadBack()[8 * kWidth + 8], 0xFFC80000u);  // 200 steps of red
    // With blending off the draws replace each other, so order now decides the result instead of
    // the number of draws.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    for (int i = 0; i < kDraws; ++i) {
        const float green[4] = {0, static_cast<float>(i) / 255.0f, 0, 1};
        device->SetUniformF(color, green, 4);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    }
    const std::vector<std::uint32_t> pixels = ReadBack();
    // The last draw has i = 199, which is 0xC7 of green, and no red is left from the blended part.
    // The second pixel lies outside the quadrant and keeps the clear colour.
    EXPECT_EQ(pixels[8 * kWidth + 8], 0xFF00C700u);
    EXPECT_EQ(pixels[40 * kWidth + 40], 0xFF000000u);
}

// Compares two measures: the fragments that pass the depth test within one draw, and the pixels
// whose depth has been written since the clear.
TEST_F(D3D9Test, FragmentCountsTellTheDepthPassesAndTheDepthTellsThePixelsDrawn) {
    test::FragmentCounts counts(device);
    // The counts come from queries that a driver may not offer; without them there is nothing to
    // compare.
    if (!counts.Ok()) {
        GTEST_SKIP() << "no pipeline statistics";
    }
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->BeginScene();
    // Every rectangle lies at one depth: the second of a pair ties with the first.
    struct Case {
        float x0, x1;
        D3DCMPFUNC func;
        std::uint64_t passed, drawn;
    } cases[] = {
        {0, 16, D3DCMP_LESSEQUAL, 256, 256},  // on the clear
        {0, 16, D3DCMP_LESSEQUAL, 256, 256},  // the tie passes
        {0, 16, D3DCMP_LESS, 0, 256},         // the tie fails
        {8, 24, D3DCMP_LESS, 128, 384},       // only where nothing was drawn
    };
    for (const Case& c : cases) {
        device->SetRenderState(D3DRS_ZFUNC, c.func);
        // Begin and End enclose the draw alone, so that clears and reads stay out of the counts.
        counts.Begin();
        DrawRect(c.x0, 0, c.x1, 16, D3DCOLOR_XRGB(0, 255, 0));
        counts.End();
        const test::FragmentCounts::Counts sums = counts.Take();
        EXPECT_EQ(sums.Passed, c.passed) << c.x0 << " " << c.func;
        // Just a lower bound: the hardware may reject fragments before or after shading them, so
        // the number shaded is not fixed, but each one that passes was shaded.
        EXPECT_GE(sums.Shaded, sums.Passed) << c.x0 << " " << c.func;
        EXPECT_EQ(test::CountDepthPixelsDrawn(device), c.drawn) << c.x0 << " " << c.func;
    }
    device->EndScene();
}
