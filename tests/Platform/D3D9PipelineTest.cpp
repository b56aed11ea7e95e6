/*
 * Renders small scenes through a Direct3D 9 device, reads single pixels back and compares them
 * with colours worked out by hand. The alpha test and fog cases draw the same scene twice, once
 * with fixed-function stages and once with a GLSL shader pair, and expect the same result from
 * both. Start clears the targets and turns lighting off, so it has to run before a scene sets its
 * own states. Render states live on the device and carry over between draws, so scenes that share
 * a test switch off what would disturb the next one. The last case checks return codes of indexed
 * draws at the limits of their buffers.
 */
#include "D3D9Fixture.h"

#include <cmath>
#include <cstring>

using namespace d3d9test;

namespace {

// Pass-through pair for pre-transformed vertices: the device applies the alpha test and fog
// after it as it does after the fixed-function stages.
const char* const kScreenVertexShader = R"(#version 330 core
in vec4 inPosition;
in vec4 inColor0;
in vec4 inTexCoord0;
uniform vec4 vScreen;  // width, height
out vec4 color;
out vec2 uv;
void main() {
    gl_Position = vec4(inPosition.x / vScreen.x * 2.0 - 1.0, 1.0 - inPosition.y / vScreen.y * 2.0, inPosition.z, 1.0);
    color = inColor0;
    uv = inTexCoord0.xy;
}
)";

// The inputs color and uv must keep the names the vertex shader writes, or the pair won't link.
// d3d_FragColor is not declared here, so compilation relies on the device to provide it.
const char* const kModulatePixelShader = R"(
in vec4 color;
in vec2 uv;
uniform sampler2D tDiffuse;
void main() { d3d_FragColor = texture(tDiffuse, uv) * color; }
)";

class D3D9PipelineTest : public D3D9Test {
protected:
    // Passing false unbinds both shaders, which returns drawing to the fixed-function stages. The
    // pair is created on the first true call and kept in vs and ps for later calls. A failed
    // ASSERT_EQ leaves only this helper, not the test that called it.
    void UseShaders(bool shaders) {
        if (!shaders) {
            device->SetVertexShader(nullptr);
            device->SetPixelShader(nullptr);
            return;
        }
        if (!vs) {
            ASSERT_EQ(device->CreateVertexShaderGlsl(kScreenVertexShader, &vs, nullptr), D3D_OK);
            ASSERT_EQ(device->CreatePixelShaderGlsl(kModulatePixelShader, &ps, nullptr), D3D_OK);
        }
        device->SetVertexShader(vs);
        device->SetPixelShader(ps);
        // The vertex shader divides by these sizes to turn pixels into clip space: x at half the
        // width gives 0.5 * 2 - 1 = 0, and y is flipped because screen y grows downwards.
        float screen[4] = {float(kWidth), float(kHeight), 0, 0};
        device->SetUniformF(GetUniformId("vScreen"), screen, 4);
        // A sampler uniform holds a stage number, so 0 makes tDiffuse read the texture set with
        // SetTexture(0, ...).
        int stage = 0;
        device->SetUniformI(GetUniformId("tDiffuse"), &stage, 1);
    }

    // Depth is cleared to 1.0, the farthest value, and stencil to 0. Other render states are left
    // as they were.
    void Start(D3DCOLOR background = 0) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, background, 1.0f, 0);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
    }

    Ref<IDirect3DVertexShader9> vs;
    Ref<IDirect3DPixelShader9> ps;
};

}  // namespace

TEST_F(D3D9PipelineTest, AlphaTestDiscardsInBothPipelines) {
    // The texels differ only in alpha. Against the reference 0x80, the left one (0x40) fails the
    // greater-than test and leaves the blue background, while the right one (0xC0) passes and
    // shows red.
    Ref<IDirect3DTexture9> texture(MakeTexture(2, 1, {0x40FF0000u, 0xC0FF0000u}));
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "GLSL pair" : "fixed function");
        Start(D3DCOLOR_XRGB(0, 0, 255));
        UseShaders(shaders);
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHAREF, 0x80);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        DrawRect(0, 0, 64, 64, 0xFFFFFFFF);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
        EXPECT_EQ(Pixel(50, 10), 0xFFFF0000u);
    }
}

TEST_F(D3D9PipelineTest, TableFogBlendsByDepthInBothPipelines) {
    Ref<IDirect3DTexture9> white(MakeTexture(1, 1, {0xFFFFFFFFu}));
    for (bool shaders : {false, true}) {
        SCOPED_TRACE(shaders ? "GLSL pair" : "fixed function");
        Start();
        UseShaders(shaders);
        device->SetTexture(0, white);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGCOLOR, D3DCOLOR_XRGB(0, 0, 255));
        // Render states are DWORDs, so the float limits travel as converted values. Linear fog
        // keeps (end - depth) / (end - start) of the colour: (1 - 0.5) / 1 = 0.5, hence about 0x80
        // each of red and blue.
        device->SetRenderState(D3DRS_FOGSTART, FloatToDword(0.0f));
        device->SetRenderState(D3DRS_FOGEND, FloatToDword(1.0f));
        DrawRect(0, 0, 64, 64, D3DCOLOR_XRGB(255, 0, 0));  // at depth 0.5: half fog
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        EXPECT_TRUE(Near(Pixel(30, 30), 0xFF800080u)) << std::hex << Pixel(30, 30);
    }
}

TEST_F(D3D9PipelineTest, DirectionalLightShadesByTheNormal) {
    struct LitVertex {
        float x, y, z, nx, ny, nz;
    };
    // Two squares facing the viewer, the right one tilted by 60 degrees.
    const float s = std::sin(1.0471976f), c = std::cos(1.0471976f);
    // Only the normals tilt; all positions stay flat at z 0.5, so any difference in shade comes
    // from the normals alone.
    const LitVertex quads[12] = {
        {-0.8f, 0.4f, 0.5f, 0, 0, -1}, {-0.1f, 0.4f, 0.5f, 0, 0, -1}, {-0.8f, -0.4f, 0.5f, 0, 0, -1},
        {-0.1f, 0.4f, 0.5f, 0, 0, -1}, {-0.1f, -0.4f, 0.5f, 0, 0, -1}, {-0.8f, -0.4f, 0.5f, 0, 0, -1},
        {0.1f, 0.4f, 0.5f, s, 0, -c},  {0.8f, 0.4f, 0.5f, s, 0, -c},  {0.1f, -0.4f, 0.5f, s, 0, -c},
        {0.8f, 0.4f, 0.5f, s, 0, -c},  {0.8f, -0.4f, 0.5f, s, 0, -c},  {0.1f, -0.4f, 0.5f, s, 0, -c},
    };
    Start();
    // Has to follow Start, which turns lighting off.
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, D3DCOLOR_XRGB(0, 0, 64));
    D3DMATERIAL9 material{};
    material.Diffuse = {1, 0, 0, 1};
    material.Ambient = {0, 0, 1, 1};
    device->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    // The light shines along +z and the left normals point to -z, so their cosine is 1 and red is
    // 0.5, about 0x80. On the right the cosine is c = 0.5, which gives 0.25, about 0x40. Ambient
    // adds blue 64 (0x40) to both.
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    // The vertices carry no colour, so the material supplies it.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, quads, sizeof(LitVertex)), D3D_OK);
    EXPECT_TRUE(Near(Pixel(16, 32), 0xFF800040u)) << std::hex << Pixel(16, 32);  // full light plus ambient
    EXPECT_TRUE(Near(Pixel(48, 32), 0xFF400040u)) << std::hex << Pixel(48, 32);  // cos 60 of it
    device->LightEnable(0, FALSE);
    // Depth is not cleared here. The second draw lies at the same depth as the first and still
    // passes the default less-or-equal comparison.
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 4, quads, sizeof(LitVertex));
    EXPECT_TRUE(Near(Pixel(16, 32), 0xFF000040u)) << std::hex << Pixel(16, 32);  // ambient alone
}

TEST_F(D3D9PipelineTest, StencilScissorAndDepthTests) {
    // Stencil: mark a square without colour, then colour only where it is marked.
    Start();
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_REPLACE);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    // With colour writes masked, this draw changes no pixel colour but still replaces the stencil
    // value 0 with 1 inside the square.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    DrawRect(8, 8, 24, 24, 0xFFFFFFFF);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // Now the stencil is only read: pixels holding 1 pass, and those still at the cleared 0 are
    // rejected.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    DrawRect(0, 0, 64, 64, D3DCOLOR_XRGB(0, 255, 0));
    device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    EXPECT_EQ(Pixel(8, 8), 0xFF00FF00u);
    EXPECT_EQ(Pixel(24, 24), 0xFF000000u);

    // Scissor: only inside the rectangle.
    Start();
    // Right and bottom are exclusive, so (47, 43) is the last pixel drawn, and column 48 and row
    // 44 stay black.
    RECT scissor{40, 40, 48, 44};
    device->SetScissorRect(&scissor);
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
    DrawRect(0, 0, 64, 64, D3DCOLOR_XRGB(255, 0, 0));
    // Clear also respects the scissor rectangle, so the test must be off before the next Start.
    device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    EXPECT_EQ(Pixel(40, 40), 0xFFFF0000u);
    EXPECT_EQ(Pixel(47, 43), 0xFFFF0000u);
    EXPECT_EQ(Pixel(48, 43), 0xFF000000u);
    EXPECT_EQ(Pixel(40, 44), 0xFF000000u);

    // Depth: the nearer square wins whatever the order; without writes nothing is kept.
    Start();
    Vertex nearSquare[6], farSquare[6];
    auto square = [](Vertex* v, float z, D3DCOLOR color) {
        // Direct3D 9 puts pixel centres at whole coordinates, so edges from -0.5 to 31.5 cover
        // exactly pixels 0 to 31. Both triangles run clockwise on screen, which default culling
        // keeps.
        const float corners[6][2] = {{-0.5f, -0.5f}, {31.5f, -0.5f}, {-0.5f, 31.5f},
                                     {31.5f, -0.5f}, {31.5f, 31.5f}, {-0.5f, 31.5f}};
        for (int i = 0; i < 6; ++i)
            v[i] = Vertex{corners[i][0], corners[i][1], z, 1.0f, color, 0, 0};
    };
    square(nearSquare, 0.25f, D3DCOLOR_XRGB(255, 0, 0));
    square(farSquare, 0.75f, D3DCOLOR_XRGB(0, 0, 255));
    device->SetFVF(kVertexFvf);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, nearSquare, sizeof(Vertex));
    // Depth 0.75 is not less than or equal to the stored 0.25, so red remains.
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, farSquare, sizeof(Vertex));
    EXPECT_EQ(Pixel(10, 10), 0xFFFF0000u);
    // With the comparison reversed, 0.75 > 0.25 passes and the farther square paints blue over
    // red.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, farSquare, sizeof(Vertex));
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, nearSquare, sizeof(Vertex));
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);  // the depth buffer still holds 0.25
}

TEST_F(D3D9PipelineTest, IndexedDrawsStayInsideTheirBuffers) {
    Ref<IDirect3DVertexBuffer9> vertices;
    Ref<IDirect3DIndexBuffer9> indices;
    ASSERT_EQ(device->CreateVertexBuffer(3 * sizeof(Vertex), 0, kVertexFvf, D3DPOOL_SYSTEMMEM, &vertices, nullptr),
              D3D_OK);
    // Six bytes hold exactly three 16-bit indices, enough for one triangle.
    ASSERT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), D3D_OK);
    void* data;
    // Offset and size 0 lock the whole buffer.
    vertices->Lock(0, 0, &data, 0);
    const Vertex triangle[3] = {{-0.5f, -0.5f, 0.5f, 1, 0xFFFF0000u, 0, 0},
                                {63.5f, -0.5f, 0.5f, 1, 0xFFFF0000u, 0, 0},
                                {-0.5f, 63.5f, 0.5f, 1, 0xFFFF0000u, 0, 0}};
    std::memcpy(data, triangle, sizeof(triangle));
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    const WORD wild[3] = {0, 1, 60000};  // a bad model: an index far past the vertices
    std::memcpy(data, wild, sizeof(wild));
    indices->Unlock();
    Start();
    device->SetFVF(kVertexFvf);
    device->SetStreamSource(0, vertices, 0, sizeof(Vertex));
    device->SetIndices(indices);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK);  // from system memory
    EXPECT_EQ(Pixel(2, 2), 0xFFFF0000u);
    // One triangle from index 0 reads entries 0 to 2, which fits the buffer, so the call is
    // expected to succeed although the value 60000 names no vertex.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3D_OK);
    // Starting at index 1 would need entries 1 to 3, one past the end; two triangles from index 0
    // would need six entries. Both are refused.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 1, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 2), D3DERR_INVALIDCALL);
    device->SetIndices(nullptr);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL);
}
