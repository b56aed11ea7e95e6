// The renderer's effect files of Media/Effects, compiled by the effect compiler on the headless
// device: the parameters and techniques the effect classes look up, and what they draw.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "Platform/d3d9/d3dx/D3DXEffect.h"

namespace {

using namespace d3d9;
using d3d9test::D3D9Test;
using d3d9test::Ref;

// Ends in a slash because file and include names are appended to it directly.
const std::string kEffects = std::string(VHT_SOURCE_DIR) + "/Media/Effects/";

// A file that cannot be opened gives an empty string, which Compile turns into a failure. Binary
// mode keeps the bytes as they are on disk.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Includes come from Media/Effects itself, as the renderer reads them from "Effects/".
class EffectsFolder final : public ID3DXInclude {
public:
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override {
        std::ifstream in(kEffects + name, std::ios::binary);
        // ReadText would turn a missing include into an empty text, so the file is tried first and
        // its absence reaches the compiler as an error.
        if (!in) return E_FAIL;
        m_files.push_back(ReadText(kEffects + name));
        *data = m_files.back().data();
        *bytes = static_cast<UINT>(m_files.back().size());
        return S_OK;
    }
    // Frees nothing, since the texts belong to m_files and go with the includer.
    HRESULT Close(const void*) override { return S_OK; }

private:
    std::vector<std::string> m_files;
};

// The shape a parameter must have after compiling. Rows and columns are compared for matrices and
// vectors only; the 0, 0 of the texture entries is not looked at.
struct Expected {
    const char* name;
    D3DXPARAMETER_CLASS parameterClass;
    D3DXPARAMETER_TYPE type;
    UINT rows, columns;
};

// `technique` is the name expected of the file's first technique. Parameters the file has beyond
// the listed ones are not reported.
struct EffectFile {
    const char* file;
    const char* technique;
    std::vector<Expected> parameters;
};

const EffectFile kFiles[] = {
    {"Coloring.fx",
     "TechColoring",
     {{"matWorld", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
      {"matViewProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
      {"vColor", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"vParams", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}}},
    {"vertexcolor.fx",
     "TechVertexColor",
     {{"vParams", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"matWorld", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
      {"matViewProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4}}},
    {"groundmarks.fx", "TechGroundMarks", {{"matViewProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4}}},
    {"Water.fx",
     "TechDefault",
     {{"matViewProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
      {"matLightViewProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
      {"matShadowTexProj", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4},
      {"vLightDir", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"cLightDiffuse", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"cLightAmbient", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"vEyePos", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"tCubeEnvMap", D3DXPC_OBJECT, D3DXPT_TEXTURECUBE, 0, 0},
      {"tGradientTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"tBumpTex", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"tShadowMap", D3DXPC_OBJECT, D3DXPT_TEXTURE, 0, 0},
      {"vBumpSpeed", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4},
      {"vParams", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4}}},
};

class EffectFilesTest : public D3D9Test {
protected:
    // Compiles the file with the graphics-detail macro `detail`; fails the test on any message.
    void Compile(const std::string& file, const char* detail = "GRAPH_DETAIL_NORMAL") {
        const std::string source = ReadText(kEffects + file);
        ASSERT_FALSE(source.empty()) << file;
        // The detail name is defined without a value, and the pair of nulls ends the list.
        const D3DXMACRO macros[] = {{detail, nullptr}, {nullptr, nullptr}};
        EffectsFolder includes;
        Ref<ID3DXBuffer> errors;
        const HRESULT result = D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()), macros,
                                                &includes, 0, nullptr, &effect, &errors);
        const std::string messages = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "";
        // A fatal assertion returns from this method only, not from the test, so callers look at
        // `effect` before they use it.
        ASSERT_EQ(result, D3D_OK) << file << " (" << detail << "):\n" << messages;
        EXPECT_EQ(messages, "") << file << " (" << detail << ")";
    }

    // Draws a triangle list straight from memory with the effect's single pass. Parameters must be
    // set before the call, because nothing is committed again inside the pass, and the caller
    // keeps the scene open. `positions` may point to vertices with more than a position, as `fvf`
    // and the stride in bytes describe the layout: 12 for three floats, 16 with a colour added.
    void Draw(const float* positions, UINT triangles, DWORD fvf, UINT stride) {
        UINT passes = 0;
        // With these flags End does not restore the device's earlier states, so what a pass sets
        // is still in force at the next draw.
        ASSERT_EQ(effect->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE), D3D_OK);
        // Only pass 0 is drawn below, so an effect with more passes has to stop here rather than
        // be drawn in part.
        ASSERT_EQ(passes, 1u);
        ASSERT_EQ(effect->BeginPass(0), D3D_OK);
        device->SetFVF(fvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, positions, stride), D3D_OK);
        effect->EndPass();
        effect->End();
    }

    Ref<ID3DXEffect> effect;
};

// Four files at three details make twelve compiles. The trace names the file and detail, since the
// assertions inside are the same for all of them.
TEST_F(EffectFilesTest, EveryFileCompilesAtEveryDetailWithTheParametersAndTechniqueItsEffectLooksUp) {
    for (const EffectFile& f : kFiles) {
        for (const char* detail : {"GRAPH_DETAIL_LOW", "GRAPH_DETAIL_NORMAL", "GRAPH_DETAIL_HIGH"}) {
            SCOPED_TRACE(std::string(f.file) + " " + detail);
            Compile(f.file, detail);
            if (!effect) continue;
            D3DXTECHNIQUE_DESC technique;
            ASSERT_EQ(effect->GetTechniqueDesc(effect->GetTechnique(0), &technique), D3D_OK);
            EXPECT_STREQ(technique.Name, f.technique);
            for (const Expected& e : f.parameters) {
                D3DXPARAMETER_DESC p;
                // D3DX accepts a parameter's name where it takes a handle, so no separate lookup
                // is needed.
                ASSERT_EQ(effect->GetParameterDesc(e.name, &p), D3D_OK) << e.name;
                EXPECT_EQ(p.Class, e.parameterClass) << e.name;
                EXPECT_EQ(p.Type, e.type) << e.name;
                if (e.parameterClass != D3DXPC_OBJECT) {
                    EXPECT_EQ(p.Rows, e.rows) << e.name;
                    EXPECT_EQ(p.Columns, e.columns) << e.name;
                }
                // Zero elements means that the parameter is not an array.
                EXPECT_EQ(p.Elements, 0u) << e.name;
            }
        }
    }
}

// Two triangles covering the left half of the screen in clip space; `clockwise` on the screen or
// the other way round, at depth z.
std::vector<float> LeftHalf(bool clockwise, float z) {
    // Six vertices of three floats each. The triangles run (-1, 1), (0, 1), (-1, -1) and (0, 1),
    // (0, -1), (-1, -1), which is clockwise with y pointing up.
    std::vector<float> cw = {-1, 1, z, 0, 1, z, -1, -1, z, 0, 1, z, 0, -1, z, -1, -1, z};
    // Exchanging the second and third vertex of a triangle reverses its winding: floats 3 to 5
    // with 6 to 8 in the first triangle, 12 to 14 with 15 to 17 in the second.
    if (!clockwise)
        for (int t = 0; t < 2; ++t)
            for (int k = 0; k < 3; ++k) std::swap(cw[t * 9 + 3 + k], cw[t * 9 + 6 + k]);
    return cw;
}

// The cases show the roles in vParams: x picks the cull mode, y and z are both 0 where the depth
// test is off, and w turns blending on. Red is drawn over a blue quad, so blue at the left pixel
// means that red was culled or hidden.
TEST_F(EffectFilesTest, ColoringFollowsTheDrawingStateInVParams) {
    struct Case {
        const char* what;
        D3DXVECTOR4 params;
        bool clockwise;
        float z;  // in front of (0.25) or behind (0.75) the quad already drawn at 0.5
        std::uint32_t expected;
    };
    // vColor is half-transparent red over a blue background.
    const Case cases[] = {
        {"default state draws clockwise faces opaque", {3, 1, 1, 0}, true, 0.25f, 0xFFFF0000u},
        {"default state drops counter-clockwise faces", {3, 1, 1, 0}, false, 0.25f, 0xFF0000FFu},
        {"cull mode 2 drops clockwise faces", {2, 1, 1, 0}, true, 0.25f, 0xFF0000FFu},
        {"cull mode 2 draws counter-clockwise faces", {2, 1, 1, 0}, false, 0.25f, 0xFFFF0000u},
        {"cull mode 1 draws both", {1, 1, 1, 0}, false, 0.25f, 0xFFFF0000u},
        {"the depth test hides what lies behind", {3, 1, 1, 0}, true, 0.75f, 0xFF0000FFu},
        {"without the depth test it draws over", {3, 0, 0, 0}, true, 0.75f, 0xFFFF0000u},
        {"the alpha flag blends", {3, 1, 1, 1}, true, 0.25f, 0xFF800080u},
    };
    Compile("Coloring.fx");
    ASSERT_TRUE(effect);
    const D3DXMATRIX identity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    // The alpha of 0.5 shows only in the blending case: half red plus half blue is 127.5 in each
    // channel, expected as 0x80. Elsewhere red must come out at full strength.
    const D3DXVECTOR4 red{1, 0, 0, 0.5f};
    // Parameter values stay with the effect between draws, so the matrices are set once for all
    // cases.
    ASSERT_EQ(effect->SetMatrix("matWorld", &identity), D3D_OK);
    ASSERT_EQ(effect->SetMatrix("matViewProj", &identity), D3D_OK);
    ASSERT_EQ(effect->SetVector("vColor", &red), D3D_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from black and depth 1.0, so nothing of the case before can affect the
        // blue quad or the result.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        // The blue quad at depth 0.5 that the tests draw over.
        const D3DXVECTOR4 blue{0, 0, 1, 1}, opaque{1, 1, 1, 0};
        effect->SetVector("vColor", &blue);
        effect->SetVector("vParams", &opaque);
        // This quad is counter-clockwise and gets through because its cull mode is 1. The depth it
        // leaves, 0.5, is what red is tested against: 0.25 passes and 0.75 fails.
        Draw(LeftHalf(false, 0.5f).data(), 2, D3DFVF_XYZ, 12);
        effect->SetVector("vColor", &red);
        effect->SetVector("vParams", &c.params);
        Draw(LeftHalf(c.clockwise, c.z).data(), 2, D3DFVF_XYZ, 12);
        device->EndScene();
        EXPECT_TRUE(d3d9test::Near(Pixel(16, 32), c.expected)) << std::hex << Pixel(16, 32);
        // The right half must keep the clear colour, since neither quad reaches past x = 0.
        EXPECT_EQ(Pixel(48, 32), 0xFF000000u);
    }
}

TEST_F(EffectFilesTest, VertexColorDrawsEachVertexsColourThroughTheWorldMatrix) {
    Compile("vertexcolor.fx");
    ASSERT_TRUE(effect);
    // The world matrix moves the left half to the right half.
    const D3DXMATRIX move{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}}};
    const D3DXMATRIX identity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    ASSERT_EQ(effect->SetMatrix("matWorld", &move), D3D_OK);
    // vParams is not set in this test, so the draw runs with the value the effect has after
    // compiling.
    ASSERT_EQ(effect->SetMatrix("matViewProj", &identity), D3D_OK);
    // The member order must match D3DFVF_XYZ | D3DFVF_DIFFUSE: three floats, then the colour, 16
    // bytes together.
    struct V {
        float x, y, z;
        D3DCOLOR color;
    };
    const std::vector<float> p = LeftHalf(true, 0.5f);
    std::vector<V> vertices;
    for (int i = 0; i < 6; ++i) vertices.push_back({p[i * 3], p[i * 3 + 1], p[i * 3 + 2], 0xFF00FF00u});
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    device->BeginScene();
    Draw(reinterpret_cast<const float*>(vertices.data()), 2, D3DFVF_XYZ | D3DFVF_DIFFUSE, sizeof(V));
    device->EndScene();
    EXPECT_EQ(Pixel(48, 32), 0xFF00FF00u);
    // Black on the left shows that the quad was moved and not drawn at its original place.
    EXPECT_EQ(Pixel(16, 32), 0xFF000000u);
}

TEST_F(EffectFilesTest, GroundMarksDrawTheVertexColourOpaqueOnBothFacesHiddenBehindWhatIsNearer) {
    struct Case {
        const char* what;
        bool clockwise;
        float z;  // in front of (0.25) or behind (0.75) the quad already drawn at 0.5
        std::uint32_t expected;
    };
    // Half-transparent red vertices over a blue quad the same effect drew, the blending that
    // draws before it in a frame left set.
    const Case cases[] = {
        {"clockwise faces draw opaque", true, 0.25f, 0xFFFF0000u},
        {"so do counter-clockwise ones", false, 0.25f, 0xFFFF0000u},
        {"the depth the quad wrote hides what lies behind", true, 0.75f, 0xFF0000FFu},
    };
    Compile("groundmarks.fx");
    ASSERT_TRUE(effect);
    const D3DXMATRIX identity{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
    ASSERT_EQ(effect->SetMatrix("matViewProj", &identity), D3D_OK);
    // These factors would mix the half-transparent red with the blue to about 0xFF800080 if the
    // pass blended. The expected pure red therefore shows that the effect draws opaque even with
    // them set.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    struct V {
        float x, y, z;
        D3DCOLOR color;
    };
    // Takes three floats per vertex, so the 18 floats of LeftHalf become six vertices of one
    // colour.
    const auto coloured = [](const std::vector<float>& p, D3DCOLOR color) {
        std::vector<V> vertices;
        for (std::size_t i = 0; i < p.size(); i += 3) vertices.push_back({p[i], p[i + 1], p[i + 2], color});
        return vertices;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        // Counter-clockwise as well, so the effect must already draw such faces for the blue to
        // appear. The depth written here is what hides red in the third case.
        const std::vector<V> blue = coloured(LeftHalf(false, 0.5f), 0xFF0000FFu);
        Draw(reinterpret_cast<const float*>(blue.data()), 2, D3DFVF_XYZ | D3DFVF_DIFFUSE, sizeof(V));
        const std::vector<V> red = coloured(LeftHalf(c.clockwise, c.z), 0x80FF0000u);
        Draw(reinterpret_cast<const float*>(red.data()), 2, D3DFVF_XYZ | D3DFVF_DIFFUSE, sizeof(V));
        device->EndScene();
        // Opaque colours at full strength need no rounding, so the pixels are compared exactly.
        EXPECT_EQ(Pixel(16, 32), c.expected) << std::hex << Pixel(16, 32);
        EXPECT_EQ(Pixel(48, 32), 0xFF000000u);
    }
}

}  // namespace
