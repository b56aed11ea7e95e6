/*
 * Tests what happens to an effect after parsing: EffectValues holds the current parameter values,
 * and GenerateGlsl turns glsl blocks into complete shaders. Define produces the parsed effect for
 * both. The fixture builds fresh values from one set of parameters for each test, writes them
 * through one typed setter and often reads them back through another getter. Parameters are
 * addressed by their index in the definition, which the fixture looks up by name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/d3d9/d3dx/EffectParser.h"
#include "Platform/d3d9/d3dx/EffectPreprocessor.h"
#include "Platform/d3d9/d3dx/EffectValues.h"
#include "Platform/d3d9/d3dx/GlslGenerator.h"

namespace {

using namespace d3d9;
using namespace d3d9::d3dx;

// A compile error is not caught here and fails the calling test. The diagnostics come from the
// caller because the GLSL generator goes on using the same object.
EffectDefinition Define(const std::string& source, EffectDiagnostics& diagnostics) {
    EffectPreprocessor pp(diagnostics, nullptr);
    const PreprocessedSource pre = pp.Run(source);
    return EffectParser(pre, diagnostics).Parse();
}

// Only the reference count matters to the effect.
class CountedTexture final : public IDirect3DBaseTexture9 {
public:
    // Starts at 1 for the test's own reference. The texture lives on the stack, so Release just
    // counts and must not delete it.
    ULONG references = 1;
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
    DWORD SetPriority(DWORD) override { return 0; }
    DWORD GetPriority() override { return 0; }
    void PreLoad() override {}
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD SetLOD(DWORD) override { return 0; }
    DWORD GetLOD() override { return 0; }
    DWORD GetLevelCount() override { return 1; }
    HRESULT SetAutoGenFilterType(D3DTEXTUREFILTERTYPE) override { return E_NOTIMPL; }
    D3DTEXTUREFILTERTYPE GetAutoGenFilterType() override { return D3DTEXF_NONE; }
    void GenerateMipSubLevels() override {}
};

class EffectValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        definition = Define(R"(
            float4 vColor = {1, 2, 3, 4};
            float3 vEye;
            float4 arrFrames[8];
            float3x4 matBone;
            float4x4 matWorld;
            int2 arrPairs[3];
            int iCount = 7;
            float fScale;
            bool bOn;
            texture tBase;
        )", diagnostics);
        // The definition has to be parsed first, because the values are set up from its parameters
        // and their initial words.
        values = std::make_unique<EffectValues>(definition.parameters);
    }
    int Index(const char* name) const { return definition.FindParameter(name); }
    // Takes the length from the initial words, which cover every component of every array element
    // even without an initializer: arrFrames gives 8 x 4 = 32 floats.
    std::vector<float> Floats(const char* name) const {
        const int p = Index(name);
        std::vector<float> f(definition.parameters[p].initial.size());
        values->GetFloats(p, f.data(), static_cast<UINT>(f.size()));
        return f;
    }

    EffectDiagnostics diagnostics;
    EffectDefinition definition;
    // Declared last and so destroyed first, while the definition it was built from still exists.
    std::unique_ptr<EffectValues> values;
};

TEST_F(EffectValuesTest, ConvertsBetweenTheTypedSettersAndTheParameterType) {
    const float f = 2.75f;
    EXPECT_EQ(values->SetFloats(Index("iCount"), &f, 1), D3D_OK);
    INT i = 0;
    values->GetInts(Index("iCount"), &i, 1);
    EXPECT_EQ(i, 2);  // truncated, as a float-to-int cast

    const INT three = 3;
    values->SetInts(Index("fScale"), &three, 1);
    EXPECT_EQ(Floats("fScale"), std::vector<float>{3.0f});

    // Any BOOL other than zero counts as true and is stored as one, so 2 reads back as 1.0 from a
    // float and as 1 from a bool.
    const BOOL two = 2;
    values->SetBools(Index("fScale"), &two, 1);
    EXPECT_EQ(Floats("fScale"), std::vector<float>{1.0f});
    values->SetBools(Index("bOn"), &two, 1);
    EXPECT_EQ(values->Words(Index("bOn"))[0], 1u);

    // A vector setter takes as many components as the parameter has.
    const float v[4] = {1, 2, 3, 4};
    values->SetVectors(Index("vEye"), v, 1);
    EXPECT_EQ(Floats("vEye"), (std::vector<float>{1, 2, 3}));
    // Filled with 9 so that the check can tell a fourth component written as 0 from one left
    // untouched.
    float back[4] = {9, 9, 9, 9};
    values->GetVectors(Index("vEye"), back, 1);
    EXPECT_EQ(back[3], 0.0f);

    // Arrays take up to their element count; the flat setters fill row-major and packed.
    std::vector<float> many(4 * 10, 5.0f);
    // Ten vectors for eight elements is not an error: the first 32 floats are stored and the last
    // two vectors are ignored.
    EXPECT_EQ(values->SetVectors(Index("arrFrames"), many.data(), 10), D3D_OK);
    EXPECT_EQ(Floats("arrFrames"), std::vector<float>(32, 5.0f));
    const INT pairs[6] = {1, 2, 3, 4, 5, 6};
    values->SetInts(Index("arrPairs"), pairs, 6);
    // Elements are packed without padding, so the second number of the third int2 is word 2 x 2 +
    // 1 = 5.
    EXPECT_EQ(values->Words(Index("arrPairs"))[5], 6u);
    std::vector<float> twelve(12);
    for (int k = 0; k < 12; ++k) twelve[k] = static_cast<float>(k);
    values->SetFloats(Index("matBone"), twelve.data(), 12);
    EXPECT_EQ(Floats("matBone"), twelve);
}

TEST_F(EffectValuesTest, MatrixSettersTakeTheTopLeftRowsAndColumns) {
    // Each cell holds ten times its row plus its column, so a value tells where it came from: 23
    // is row 2, column 3.
    D3DMATRIX m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = static_cast<float>(10 * r + c);
    const D3DMATRIX* one = &m;
    ASSERT_EQ(values->SetMatrices(Index("matBone"), &one, 1, false), D3D_OK);
    // The 3 x 4 parameter takes the first three rows and drops the row that starts with 30.
    EXPECT_EQ(Floats("matBone"), (std::vector<float>{0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23}));
    values->SetMatrices(Index("matWorld"), &one, 1, true);
    D3DMATRIX back;
    // Stored transposed and read back without transposing, so row 0, column 1 holds 10, which came
    // from row 1, column 0.
    values->GetMatrices(Index("matWorld"), &back, 1, false);
    EXPECT_EQ(back.m[0][1], 10.0f);
    EXPECT_EQ(back.m[3][2], 23.0f);
    D3DMATRIX bone;
    values->GetMatrices(Index("matBone"), &bone, 1, false);
    EXPECT_EQ(bone.m[3][3], 0.0f);  // outside the 3 x 4 parameter

    const float v[4] = {};
    // A setter of the wrong kind is refused: a matrix for a vector, a vector for a matrix, numbers
    // for a texture.
    EXPECT_EQ(values->SetMatrices(Index("vColor"), &one, 1, false), D3DERR_INVALIDCALL);
    EXPECT_EQ(values->SetVectors(Index("matWorld"), v, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(values->SetFloats(Index("tBase"), v, 1), D3DERR_INVALIDCALL);
    // vColor takes 16 bytes, so 20 is refused as a whole instead of being cut short. The 8 bytes
    // that follow are accepted and replace just the first two components, which is why 3 and 4 are
    // left from the initializer.
    EXPECT_EQ(values->SetValue(Index("vColor"), v, 20), D3DERR_INVALIDCALL);
    EXPECT_EQ(values->SetValue(Index("vColor"), v, 8), D3D_OK);
    EXPECT_EQ(Floats("vColor"), (std::vector<float>{0, 0, 3, 4}));
}

TEST_F(EffectValuesTest, TexturesAreCountedAndTheIntegerZeroUnbindsThem) {
    CountedTexture texture;
    const int t = Index("tBase");
    // Clears the flags left from setup, so that the change seen below comes from SetTexture.
    values->ClearChanged();
    ASSERT_EQ(values->SetTexture(t, &texture), D3D_OK);
    // One reference belongs to the test and one to the values.
    EXPECT_EQ(texture.references, 2u);
    EXPECT_TRUE(values->Changed(t));
    EXPECT_EQ(values->Texture(t), &texture);

    const INT five = 5, zero = 0;
    // An integer other than 0 is refused and leaves the bound texture in place; 0 unbinds it and
    // releases its reference.
    EXPECT_EQ(values->SetInts(t, &five, 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(values->Texture(t), &texture);
    EXPECT_EQ(values->SetInts(t, &zero, 1), D3D_OK);
    EXPECT_EQ(values->Texture(t), nullptr);
    EXPECT_EQ(texture.references, 1u);

    values->SetTexture(t, &texture);
    values.reset();  // the values give their reference back
    EXPECT_EQ(texture.references, 1u);
}

TEST(GlslGenerator, DeclaresWhatTheCodeUses) {
    EffectDiagnostics diagnostics;
    const EffectDefinition effect = Define(R"(
        float4x4 matWorld;
        float3x4 matBone;
        float4 arrFrames[8];
        float unusedScale;
        int2 iPair;
        textureCUBE tSky;
        sampler sSky = sampler_state { Texture = <tSky>; };
        sampler2D sFlat;
        glsl { vec4 Shared() { return arrFrames[0]; } }
        glsl VS {
            void main() { gl_Position = vec4(vec3(inPosition.xyz) * matBone, 1.0) * matWorld + Shared(); }
        }
        glsl PS {
            void main() { d3d_FragColor = texture(sSky, vec3(iPair, 1)) + texture(sFlat, vec2(0)); }
        }
    )", diagnostics);
    const GlslShader vs = GenerateGlsl(effect, 0, ShaderStage::Vertex, 1, diagnostics);
    EXPECT_NE(vs.source.find("uniform mat4 matWorld;"), std::string::npos) << vs.source;
    // HLSL names rows first and GLSL names columns first, so a float3x4 is declared as mat4x3.
    EXPECT_NE(vs.source.find("uniform mat4x3 matBone;"), std::string::npos);
    EXPECT_NE(vs.source.find("uniform vec4 arrFrames[8];"), std::string::npos);
    EXPECT_NE(vs.source.find("layout(location = 0) in vec4 inPosition;"), std::string::npos);
    // Parameters and vertex inputs that the code does not mention are left out.
    EXPECT_EQ(vs.source.find("unusedScale"), std::string::npos);
    EXPECT_EQ(vs.source.find("inNormal"), std::string::npos);
    // These are parameter indices. arrFrames, index 2, is used by the shared block alone, so the
    // shared code has to be searched for names too.
    EXPECT_EQ(vs.uniforms, (std::vector<int>{0, 1, 2}));
    // The shared code and the block keep their lines of the effect file.
    EXPECT_NE(vs.source.find("#line 10 0\n"), std::string::npos);
    EXPECT_NE(vs.source.find("#line 11 0\n"), std::string::npos);

    const GlslShader ps = GenerateGlsl(effect, 1, ShaderStage::Pixel, 1, diagnostics);
    // sSky is declared as a plain sampler and gets its cube type from the texture assigned to it.
    // sFlat has no texture and takes the type from its own declaration.
    EXPECT_NE(ps.source.find("uniform samplerCube sSky;"), std::string::npos) << ps.source;
    EXPECT_NE(ps.source.find("uniform sampler2D sFlat;"), std::string::npos);
    EXPECT_NE(ps.source.find("uniform ivec2 iPair;"), std::string::npos);
    // Vertex attributes belong to the vertex stage, so the pixel shader must not declare them.
    EXPECT_EQ(ps.source.find(" in vec4 "), std::string::npos);
    EXPECT_EQ(ps.samplers, (std::vector<int>{6, 7}));

    // The number before the colon is the source given by the #line directives: 0 is the effect
    // file and 1 the generated declarations. The line and column are rewritten as well, so 0:12(5)
    // becomes memory(12,5).
    EXPECT_EQ(MapGlslLog("0:12(5): error: `x' undeclared\n1:3(1): warning: w\n", diagnostics),
              "memory(12,5): error: `x' undeclared\ngenerated declarations(3,1): warning: w\n");
}

}  // namespace
