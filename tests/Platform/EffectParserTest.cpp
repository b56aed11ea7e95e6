/*
 * Runs effect source text through the preprocessor and the parser and checks the resulting
 * EffectDefinition, or the error text when the source is bad. The tests go through Parse, which
 * turns a compile error into a flag, so that a test can print the messages. Parameters, textures
 * and shaders refer to each other by index in declaration order. Adding or moving a declaration in
 * one of the source strings therefore shifts the numbers expected below it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Platform/d3d9/d3dx/EffectParser.h"
#include "Platform/d3d9/d3dx/EffectPreprocessor.h"

namespace {

using namespace d3d9;
using namespace d3d9::d3dx;

// When failed is set, effect is still the default one, because the parser threw before its result
// was assigned. The messages are filled in either way and may hold warnings.
struct Parsed {
    EffectDefinition effect;
    std::string messages;
    bool failed = false;
};

// Both stages write to one diagnostics object, and the text is copied after the try block so that
// it survives a failure in either. There is no include source here. An exception other than
// EffectCompileError is not caught and fails the calling test.
Parsed Parse(const std::string& source) {
    EffectDiagnostics diagnostics;
    Parsed r;
    try {
        EffectPreprocessor pp(diagnostics, nullptr);
        const PreprocessedSource pre = pp.Run(source);
        r.effect = EffectParser(pre, diagnostics).Parse();
    } catch (const EffectCompileError&) {
        r.failed = true;
    }
    r.messages = diagnostics.Text();
    return r;
}

// Parameter values are kept as 32-bit words, so a float has to be read back by its bits. A numeric
// cast would turn the word 0x3F000000 into about a billion instead of 0.5, and memcpy avoids the
// undefined behaviour of a pointer cast.
float AsFloat(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

TEST(EffectParser, ReflectsParametersAsD3DXReportsThem) {
    const Parsed p = Parse(R"(
        float4x4 matWorld : WORLD;
        row_major float4x4 matRows;
        float4 arrFrames[8];
        float3 vEye;
        float3x4 matBone;
        int2 arrPairs[3];
        float fScale;
        bool bOn;
        float1 one;
        texture tPlain;
        texture2D tFlat;
        textureCUBE tCube;
        texture3D tVolume;
        sampler2D sFlat = sampler_state { Texture = <tFlat>; };
        string sName = "x";
        matrix<float, 2, 3> matSmall;
        vector<int, 3> vInts;
    )");
    ASSERT_FALSE(p.failed) << p.messages;
    struct Row {
        const char* name;
        D3DXPARAMETER_CLASS cls;
        D3DXPARAMETER_TYPE type;
        // elements is 0 for a parameter that is not an array, but counts as one in the size.
        // Numeric types take four bytes per component: arrFrames is 1 row x 4 columns x 8 elements
        // x 4 bytes = 128, and matSmall is 2 x 3 x 4 = 24. Each object listed here reports 4
        // bytes.
        unsigned rows, columns, elements, bytes;
    } rows[] = {
        {"matWorld", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 4, 4, 0, 64},
        {"matRows", D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4, 4, 0, 64},
        {"arrFrames", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 4, 8, 128},
        {"vEye", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 3, 0, 12},
        {"matBone", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 3, 4, 0, 48},
        {"arrPairs", D3DXPC_VECTOR, D3DXPT_INT, 1, 2, 3, 24},
        {"fScale", D3DXPC_SCALAR, D3DXPT_FLOAT, 1, 1, 0, 4},
        {"bOn", D3DXPC_SCALAR, D3DXPT_BOOL, 1, 1, 0, 4},
        {"one", D3DXPC_VECTOR, D3DXPT_FLOAT, 1, 1, 0, 4},
        {"tPlain", D3DXPC_OBJECT, D3DXPT_TEXTURE, 1, 1, 0, 4},
        {"tFlat", D3DXPC_OBJECT, D3DXPT_TEXTURE2D, 1, 1, 0, 4},
        {"tCube", D3DXPC_OBJECT, D3DXPT_TEXTURECUBE, 1, 1, 0, 4},
        {"tVolume", D3DXPC_OBJECT, D3DXPT_TEXTURE3D, 1, 1, 0, 4},
        {"sFlat", D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1, 1, 0, 4},
        {"sName", D3DXPC_OBJECT, D3DXPT_STRING, 1, 1, 0, 4},
        {"matSmall", D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 2, 3, 0, 24},
        {"vInts", D3DXPC_VECTOR, D3DXPT_INT, 1, 3, 0, 12},
    };
    // This has to stop the test on a mismatch, since the loop indexes both lists with the same
    // counter.
    ASSERT_EQ(p.effect.parameters.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const ParameterDefinition& d = p.effect.parameters[i];
        const Row& r = rows[i];
        EXPECT_EQ(d.name, r.name);
        // The class cannot be told from the size: float and float1 are both 1 x 1 with 4 bytes,
        // yet the first is a scalar and the second a vector.
        EXPECT_EQ(d.parameterClass, r.cls) << r.name;
        EXPECT_EQ(d.type, r.type) << r.name;
        EXPECT_EQ(d.rows, r.rows) << r.name;
        EXPECT_EQ(d.columns, r.columns) << r.name;
        EXPECT_EQ(d.elements, r.elements) << r.name;
        EXPECT_EQ(d.bytes, r.bytes) << r.name;
    }
    EXPECT_EQ(p.effect.parameters[0].semantic, "WORLD");
    // Parameter 13 is sFlat, and its Texture entry is resolved to the index of tFlat, which is 10.
    EXPECT_EQ(p.effect.parameters[13].samplerTexture, 10);
    EXPECT_EQ(p.effect.parameters[14].stringValue, "x");
}

TEST(EffectParser, ReadsInitializersAndAnnotations) {
    const Parsed p = Parse(R"(
        float4 vColor < string UIName = "Colour"; float UIMin = 0; > = {1, 0.5, -2, 1.0f / 4};
        float3 vSplat = 2;
        int2 arrPairs[2] = {{1, 2}, {3, -4}};
        bool bFlags[2] = {true, false};
        float2x2 matSmall = float2x2(1, 2, 3, 4);
        float4 arrCtor[2] = {float4(1, 2, 3, 4), float2(5, 6), 7, 8};
        int iTrunc = 2.75;
        float fA = 1, fB = 2;
    )");
    ASSERT_FALSE(p.failed) << p.messages;
    const auto& ps = p.effect.parameters;
    // Eight statements give nine parameters because the last one declares both fA and fB. The
    // annotations of vColor do not appear as parameters.
    ASSERT_EQ(ps.size(), 9u);
    EXPECT_EQ(ps[0].annotations, 2u);
    EXPECT_EQ(AsFloat(ps[0].initial[1]), 0.5f);
    EXPECT_EQ(AsFloat(ps[0].initial[2]), -2.0f);
    // The initializer is an expression worked out while parsing: 1.0f / 4 is stored as 0.25.
    EXPECT_EQ(AsFloat(ps[0].initial[3]), 0.25f);
    // A single value is spread over the whole vector, so 2 becomes 2, 2, 2.
    for (std::uint32_t w : ps[1].initial) EXPECT_EQ(AsFloat(w), 2.0f);
    // Nested braces are flattened into one list of words, and a negative int is stored as its
    // two's complement pattern.
    EXPECT_EQ(ps[2].initial, (std::vector<std::uint32_t>{1, 2, 3, static_cast<std::uint32_t>(-4)}));
    EXPECT_EQ(ps[3].initial, (std::vector<std::uint32_t>{1, 0}));
    // Constructor values stay in the order written, row by row, so word 2 is the first value of
    // the second row.
    EXPECT_EQ(AsFloat(ps[4].initial[2]), 3.0f);
    // Constructors and plain numbers can be mixed. float4 fills words 0 to 3 and float2 words 4
    // and 5, which leaves word 6 for the 7.
    EXPECT_EQ(AsFloat(ps[5].initial[6]), 7.0f);
    // A fraction given to an int is cut off, not rounded: 2.75 becomes 2.
    EXPECT_EQ(ps[6].initial[0], 2u);
    EXPECT_EQ(ps[7].name, "fA");
    EXPECT_EQ(ps[8].name, "fB");
    EXPECT_EQ(AsFloat(ps[8].initial[0]), 2.0f);
}

TEST(EffectParser, ReadsTechniquesPassesAndStates) {
    const Parsed p = Parse(R"(
        float fRef = 0.5;
        int iCull = 3;
        texture tBase;
        sampler sBase = sampler_state {
            Texture = (tBase); MinFilter = Linear; AddressU = D3DTADDRESS_CLAMP;
            BorderColor = {1, 0, 0, 1};
        };
        technique TechDraw < int Order = 1; > {
            pass P0 {
                AlphaBlendEnable = true;
                SrcBlend = SrcAlpha;
                DestBlend = INVSRCALPHA;
                CullMode = <iCull>;
                AlphaRef = 128;
                FogStart = 0.25;
                ColorWriteEnable = Red | Green | 8;
                ColorOp[1] = Modulate;
                MinFilter[2] = Point;
                Texture[0] = <tBase>;
                VertexShader = VS;
                PixelShader = NULL;
            }
            pass { ZEnable = false; FogEnd = fRef; }
        }
        technique { pass {} }
        glsl { float shared_helper() { return 1.0; } }
        glsl VS { void main() { gl_Position = vec4(0); } }
    )");
    ASSERT_FALSE(p.failed) << p.messages;
    ASSERT_EQ(p.effect.techniques.size(), 2u);
    const TechniqueDefinition& t = p.effect.techniques[0];
    EXPECT_EQ(t.name, "TechDraw");
    EXPECT_EQ(t.annotations, 1u);
    ASSERT_EQ(t.passes.size(), 2u);
    const auto& s = t.passes[0].states;
    ASSERT_EQ(s.size(), 12u);
    // A literal holds a list of values because states such as BorderColor take several. Using at()
    // makes a state without a literal fail the test with an exception instead of reading past the
    // end.
    auto literal = [](const StateAssignment& a) { return a.literal.values.at(0); };
    // The code is Direct3D's own number for the render state, here the one for AlphaBlendEnable.
    EXPECT_EQ(s[0].state->code, 27u);
    EXPECT_EQ(literal(s[0]), 1.0);
    EXPECT_EQ(s[1].state->code, 19u);
    EXPECT_EQ(literal(s[1]), 5.0);
    // Value names are matched without regard to case: SrcAlpha gives 5 and INVSRCALPHA gives 6.
    EXPECT_EQ(literal(s[2]), 6.0);
    EXPECT_EQ(s[3].source, StateAssignment::Parameter);
    // The state keeps a reference to iCull, parameter 1, instead of its present value 3.
    EXPECT_EQ(s[3].parameter, 1);
    EXPECT_EQ(literal(s[4]), 128.0);
    // A value written with a fraction has to stay marked as such, or 0.25 could be taken for an
    // integer state value.
    EXPECT_FALSE(s[5].literal.integral);
    // Named flags and plain numbers can be combined: Red is 1 and Green is 2, so 1 | 2 | 8 = 11.
    EXPECT_EQ(literal(s[6]), 11.0);
    EXPECT_EQ(s[7].state->space, StateSpace::TextureStage);
    // The number in brackets selects the texture stage or sampler and is kept apart from the
    // state's code.
    EXPECT_EQ(s[7].index, 1u);
    EXPECT_EQ(literal(s[7]), 4.0);
    EXPECT_EQ(s[8].state->space, StateSpace::Sampler);
    EXPECT_EQ(s[8].index, 2u);
    EXPECT_EQ(s[9].state->space, StateSpace::Texture);
    EXPECT_EQ(s[9].parameter, 2);
    EXPECT_EQ(s[10].source, StateAssignment::Shader);
    // The pass names VS before its block appears in the source, so shader names may refer forward.
    // The unnamed glsl block goes to sharedCode and takes no shader index, which makes VS shader
    // 0.
    EXPECT_EQ(s[10].shader, 0);
    // NULL is recorded as an assignment of its own, which differs from a pass that leaves the
    // shader out.
    EXPECT_EQ(s[11].source, StateAssignment::Null);
    // A bare name refers to a parameter just as one in angle brackets does.
    EXPECT_EQ(t.passes[1].states[1].source, StateAssignment::Parameter);
    EXPECT_TRUE(p.effect.techniques[1].name.empty());

    const ParameterDefinition& sampler = p.effect.parameters[3];
    EXPECT_EQ(sampler.samplerTexture, 2);
    // Texture is stored in samplerTexture and not as a state, so of the four entries MinFilter,
    // AddressU and BorderColor remain.
    ASSERT_EQ(sampler.samplerStates.size(), 3u);
    // The full Direct3D name D3DTADDRESS_CLAMP is accepted as a value and gives 3.
    EXPECT_EQ(literal(sampler.samplerStates[1]), 3.0);
    EXPECT_EQ(sampler.samplerStates[2].literal.values.size(), 4u);

    ASSERT_EQ(p.effect.sharedCode.size(), 1u);
    ASSERT_EQ(p.effect.shaders.size(), 1u);
    EXPECT_EQ(p.effect.shaders[0].name, "VS");
    EXPECT_NE(p.effect.shaders[0].code.find("gl_Position = vec4(0);"), std::string::npos);
}

TEST(EffectParser, RefusesBadSourceWithItsLine) {
    // The source is a std::string because some cases are built at run time. The message may be
    // just a part of the expected text, so a case spells out the file and line where these matter.
    struct Case {
        std::string source;
        const char* message;
    } cases[] = {
        {"technique T {\n pass P {\n ZEnable = true;\n", "memory(3): error: unexpected end of file in pass"},
        {"technique T { pass P { } ", "unexpected end of file in technique"},
        {"glsl VS { void main() {\n", "memory(1): error: unterminated glsl block"},
        {"sampler s = sampler_state { MinFilter = Linear;", "unexpected end of file in sampler_state"},
        {"float4 v = {1, 2};", "initializer of 'v' has 2 values, 4 expected"},
        {"float a;\nfloat a;", "memory(2): error: redefinition of 'a'"},
        {"float4 f(float4 x) { return x; }", "functions are not supported"},
        {"struct S { float a; };", "'struct' is not supported"},
        {"static const float k = 1;", "'static' globals are not supported"},
        {"foo x;", "unknown type 'foo'"},
        {"float a[0];", "array size must be an integer from 1 to 65536"},
        {"float a[100000];", "array size must be an integer from 1 to 65536"},
        {"technique T { pass P { Bogus = 1; } }", "unknown state 'Bogus'"},
        {"technique T { pass P { SrcBlend = Sideways; } }", "'Sideways' is not a parameter"},
        {"technique T { pass P { CullMode[2] = None; } }", "state 'CullMode' takes no index"},
        {"technique T { pass P { VertexShader = Missing; } }", "'Missing' is not a glsl block"},
        {"technique T { pass P { VertexShader = compile vs_2_0 main(); } }", "'compile' is not supported"},
        {"float4 v; technique T { pass P { AlphaRef = <v>; } }", "cannot be assigned to state 'AlphaRef'"},
        {"float f; technique T { pass P { Texture[0] = <f>; } }", "cannot be assigned to state 'Texture'"},
        {"texture t = 1;", "a texture parameter takes no initializer"},
        {"float f = 1 / 0;", "division by zero"},
        {"float f = \"text\";", "unexpected 'text' in a value"},
        {"technique T {} technique T {}", "redefinition of technique 'T'"},
        {"float 3x;", "bad number '3x'"},
        // Runaway nesting ends with an error, not with the stack.
        {"float f = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";", "nested too deeply"},
        {"float f = " + std::string(100000, '-') + "1;", "nested too deeply"},
        {"float4 v[2] = " + std::string(100000, '{') + "1", "nested too deeply"},
        {"#if " + std::string(100000, '(') + "1" + std::string(100000, ')') + "\n#endif\n", "nested too deeply"},
        // So do declarations whose arrays together would take gigabytes.
        {[] {
             std::string many;
             for (int i = 0; i < 1000; ++i) many += "float4x4 m" + std::to_string(i) + "[65536];\n";
             return many;
         }(),
         "memory(17): error: the parameters of the effect take more than 64 MiB"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.source);
        // The source is cut to 80 characters in the output because the nesting cases run to more
        // than 100,000.
        EXPECT_TRUE(p.failed) << c.source.substr(0, 80);
        EXPECT_NE(p.messages.find(c.message), std::string::npos) << c.source.substr(0, 80) << "\n" << p.messages;
    }
}

}  // namespace
