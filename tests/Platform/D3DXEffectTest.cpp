/*
 * Compiles small effect sources held in strings and checks what the resulting effect reports,
 * stores and sends to the device. Compile gathers the result, effect and messages in a Compiled,
 * while MemoryInclude serves include files from a map. Some tests draw and probe pixels; another
 * installs RecordingStateManager and compares the calls as text. A pass runs as Begin, BeginPass,
 * an optional CommitChanges, EndPass, End, and the tests also check that calls out of this order
 * are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "D3D9Fixture.h"
#include "Platform/d3d9/d3dx/D3DXEffect.h"

namespace {

using namespace d3d9;
using d3d9test::D3D9Test;
using d3d9test::Ref;

struct Compiled {
    // Starts as a failure, so a Compiled that never went through Compile cannot be mistaken for a
    // success.
    HRESULT result = E_FAIL;
    Ref<ID3DXEffect> effect;
    std::string messages;
};

// Include files held in memory, as the renderer's handler reads them from "Effects/".
class MemoryInclude final : public ID3DXInclude {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> opened;
    HRESULT Open(D3DXINCLUDE_TYPE, const char* name, const void*, const void** data, UINT* bytes) override {
        // The name is recorded before the lookup, so requests for absent files are listed too.
        opened.push_back(name);
        const auto f = files.find(name);
        if (f == files.end()) return E_FAIL;
        *data = f->second.data();
        *bytes = static_cast<UINT>(f->second.size());
        // The pointer handed out refers to the string inside the map. It stays valid as long as
        // that entry is left alone, and Close has nothing to free.
        return S_OK;
    }
    HRESULT Close(const void*) override { return S_OK; }
};

// Every call an effect makes on its state manager, as text.
class RecordingStateManager final : public ID3DXEffectStateManager {
public:
    std::vector<std::string> calls;
    // Stands for the test's own reference. Release only counts down and deletes nothing, because
    // the object lives on the test's stack.
    ULONG references = 1;

    // Hands over the list and leaves it empty, so each check sees just the calls made since the
    // previous Take.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    // Joins the name and the numbers with spaces: render state 22 set to 3 becomes "RS 22 3".
    void Log(const std::string& call, std::initializer_list<std::uint64_t> args) {
        std::string text = call;
        for (std::uint64_t a : args) text += " " + std::to_string(a);
        calls.push_back(text);
    }

    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE s, const D3DMATRIX*) override { return Log("Transform", {s}), S_OK; }
    HRESULT SetMaterial(const D3DMATERIAL9*) override { return Log("Material", {}), S_OK; }
    HRESULT SetLight(DWORD i, const D3DLIGHT9*) override { return Log("Light", {i}), S_OK; }
    // BOOL is signed, and a braced list of unsigned 64-bit values would reject it without the
    // cast.
    HRESULT LightEnable(DWORD i, BOOL e) override { return Log("LightEnable", {i, std::uint64_t(e)}), S_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE s, DWORD v) override { return Log("RS", {s, v}), S_OK; }
    // The text tells whether a texture was bound or cleared but not which one, since pointers
    // differ from run to run.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* t) override {
        return Log(t ? "Texture" : "NoTexture", {stage}), S_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE t, DWORD v) override {
        return Log("TSS", {stage, t, v}), S_OK;
    }
    HRESULT SetSamplerState(DWORD s, D3DSAMPLERSTATETYPE t, DWORD v) override { return Log("SS", {s, t, v}), S_OK; }
    HRESULT SetNPatchMode(float) override { return Log("NPatch", {}), S_OK; }
    HRESULT SetFVF(DWORD f) override { return Log("FVF", {f}), S_OK; }
    HRESULT SetVertexShader(IDirect3DVertexShader9* s) override { return Log(s ? "VS" : "NoVS", {}), S_OK; }
    // Shader constants are accepted without being logged, here and in the five similar methods, so
    // the expected lists say nothing about them.
    HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return S_OK; }
    HRESULT SetVertexShaderConstantI(UINT, const int*, UINT) override { return S_OK; }
    HRESULT SetVertexShaderConstantB(UINT, const BOOL*, UINT) override { return S_OK; }
    HRESULT SetPixelShader(IDirect3DPixelShader9* s) override { return Log(s ? "PS" : "NoPS", {}), S_OK; }
    HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return S_OK; }
    HRESULT SetPixelShaderConstantI(UINT, const int*, UINT) override { return S_OK; }
    HRESULT SetPixelShaderConstantB(UINT, const BOOL*, UINT) override { return S_OK; }
};

class D3DXEffectTest : public D3D9Test {
protected:
    void Compile(Compiled& c, const std::string& source, const D3DXMACRO* macros = nullptr,
                 ID3DXInclude* include = nullptr) {
        Ref<ID3DXBuffer> errors;
        // The length is passed without the terminating zero. The effect pointer is written
        // straight into the Compiled.
        c.result = D3DXCreateEffect(device, source.data(), static_cast<UINT>(source.size()), macros, include, 0,
                                    nullptr, &c.effect, &errors);
        // The buffer is read whatever the result is, because warnings come with a successful
        // compile. It stays null when there is nothing to report.
        if (errors) c.messages.assign(static_cast<const char*>(errors->GetBufferPointer()));
    }

    // Clears to black and draws a quad over the whole target through pass 0 of the effect.
    HRESULT DrawScreenQuad(ID3DXEffect* effect) {
        // Four corners of three floats, 12 bytes each, which is the stride given to the draw.
        const float quad[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->SetFVF(D3DFVF_XYZ);
        device->BeginScene();
        UINT passes = 0;
        // With this flag End restores nothing, so the states of the pass remain on the device
        // after the draw.
        effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
        effect->BeginPass(0);
        // The result is kept so that the pass, the effect and the scene are still closed when the
        // draw fails.
        const HRESULT drawn = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, 12);
        effect->EndPass();
        effect->End();
        device->EndScene();
        return drawn;
    }
};

// Shared by effects that declare matWorld, vColor and sBase, since the shaders use these names
// without declaring them. The text is appended after the techniques, so a pass may name a shader
// block that comes later in the source. The position stands left of the matrix, as a row vector.
const char* const kShaders = R"(
    glsl VS {
        out vec2 vUV;
        void main() { gl_Position = inPosition * matWorld; vUV = inTexCoord0.xy; }
    }
    glsl PS {
        in vec2 vUV;
        void main() { d3d_FragColor = texture(sBase, vUV) * vColor; }
    }
)";

TEST_F(D3DXEffectTest, ReflectsParametersTechniquesAndPasses) {
    Compiled c;
    Compile(c, std::string(R"(
        float4x4 matWorld : WORLD;
        float4 vColor = {1, 1, 1, 1};
        texture tBase;
        sampler2D sBase = sampler_state { Texture = <tBase>; };
        technique TechDraw { pass P0 { VertexShader = VS; PixelShader = PS; } pass P1 { } }
        technique TechOther { pass { CullMode = None; } }
    )") + kShaders);
    ASSERT_EQ(c.result, D3D_OK) << c.messages;
    ID3DXEffect* e = c.effect.get();
    D3DXEFFECT_DESC desc;
    ASSERT_EQ(e->GetDesc(&desc), D3D_OK);
    // The sampler counts as a parameter beside the matrix, the vector and the texture, while the
    // shader blocks do not.
    EXPECT_EQ(desc.Parameters, 4u);
    EXPECT_EQ(desc.Techniques, 2u);

    D3DXPARAMETER_DESC p;
    ASSERT_EQ(e->GetParameterDesc(e->GetParameter(nullptr, 0), &p), D3D_OK);
    EXPECT_STREQ(p.Name, "matWorld");
    EXPECT_STREQ(p.Semantic, "WORLD");
    EXPECT_EQ(p.Class, D3DXPC_MATRIX_COLUMNS);
    // The effect declares the semantic as WORLD, so this lookup has to ignore case.
    EXPECT_EQ(e->GetParameterBySemantic(nullptr, "world"), e->GetParameter(nullptr, 0));
    ASSERT_EQ(e->GetParameterDesc("tBase", &p), D3D_OK);  // names serve as handles
    EXPECT_EQ(p.Type, D3DXPT_TEXTURE);
    EXPECT_EQ(p.Semantic, nullptr);
    // Valid indices are 0..3. An index past the end or an unknown name gives a null handle, and a
    // description asked for under an unknown name is refused.
    EXPECT_EQ(e->GetParameter(nullptr, 4), nullptr);
    EXPECT_EQ(e->GetParameterByName(nullptr, "missing"), nullptr);
    EXPECT_EQ(e->GetParameterDesc("missing", &p), D3DERR_INVALIDCALL);

    D3DXHANDLE other = e->GetTechniqueByName("TechOther");
    // Looking up by name and by index must yield the same handle, because callers compare handles
    // directly.
    ASSERT_EQ(other, e->GetTechnique(1));
    D3DXTECHNIQUE_DESC t;
    ASSERT_EQ(e->GetTechniqueDesc(e->GetTechnique(0), &t), D3D_OK);
    EXPECT_STREQ(t.Name, "TechDraw");
    EXPECT_EQ(t.Passes, 2u);
    D3DXPASS_DESC pass;
    ASSERT_EQ(e->GetPassDesc(e->GetPassByName(e->GetTechnique(0), "P1"), &pass), D3D_OK);
    EXPECT_STREQ(pass.Name, "P1");
    // TechOther has a single, unnamed pass, so index 1 is past its end.
    EXPECT_EQ(e->GetPass(other, 1), nullptr);
    // Technique handles are not parameters, and the first technique is current.
    EXPECT_EQ(e->GetParameterDesc(other, &p), D3DERR_INVALIDCALL);
    EXPECT_EQ(e->GetCurrentTechnique(), e->GetTechnique(0));
}

TEST_F(D3DXEffectTest, MatrixArraysTakeUpToTheirElements) {
    Compiled c;
    Compile(c, "float4x3 arrBones[3];\ntechnique T { pass { } }\n");
    ASSERT_EQ(c.result, D3D_OK) << c.messages;
    D3DXMATRIX bones[2]{};
    // Each element encodes its place: bone b holds 100 * (b + 1) + k at row k / 4, column k % 4.
    // For example, _43 of bones[1] is k = 14, hence 214.
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 16; ++k) bones[b].m[k / 4][k % 4] = static_cast<float>(100 * (b + 1) + k);
    // The pointers run in reverse, so element 0 of the parameter must come from bones[1]. This
    // shows that the pointers are followed instead of the matrices being read as one block.
    const D3DXMATRIX* pointers[2] = {&bones[1], &bones[0]};
    ASSERT_EQ(c.effect->SetMatrixPointerArray("arrBones", pointers, 2), D3D_OK);
    D3DXMATRIX back[3];
    ASSERT_EQ(c.effect->GetMatrixArray("arrBones", back, 3), D3D_OK);
    EXPECT_EQ(back[0]._11, 200.0f);
    EXPECT_EQ(back[0]._43, 214.0f);
    EXPECT_EQ(back[0]._44, 0.0f);  // a float4x3 has three columns
    EXPECT_EQ(back[1]._12, 101.0f);
    // Two matrices were given for three elements, so the last keeps its initial zero.
    EXPECT_EQ(back[2]._11, 0.0f);
    // A count beyond the array is cut to it.
    std::vector<D3DXMATRIX> many(8, bones[0]);
    // The vector holds 8 matrices, far fewer than the count claims. The count has to be limited to
    // the 3 array elements before anything is read, or the copy would run past the vector.
    EXPECT_EQ(c.effect->SetMatrixArray("arrBones", many.data(), 0x7FFFFFFF), D3D_OK);
    ASSERT_EQ(c.effect->GetMatrixArray("arrBones", back, 3), D3D_OK);
    EXPECT_EQ(back[2]._11, 100.0f);
}

TEST_F(D3DXEffectTest, ShadersReadArraysOfFloat4x3AsRowVectorProducts) {
    Compiled c;
    Compile(c, R"(
        float4x3 arrBones[2];
        float4 vColor = {0, 1, 0, 1};
        technique T { pass { CullMode = None; ZEnable = false; VertexShader = VS; PixelShader = PS; } }
        glsl VS { void main() { gl_Position = vec4(inPosition * arrBones[1], 1.0); } }
        glsl PS { void main() { d3d_FragColor = vColor; } }
    )");
    ASSERT_EQ(c.result, D3D_OK) << c.messages;
    // Bone 1 halves the quad and moves it right by half the screen.
    D3DXMATRIX bone{};
    // Row vectors keep the translation in the fourth row. The x range -1..1 becomes -0.5..0.5 and
    // then 0..1, the right half of the target, while y shrinks to -0.5..0.5.
    bone._11 = bone._22 = 0.5f;
    bone._33 = 1.0f;
    bone._41 = 0.5f;
    const D3DXMATRIX* pointers[2] = {&bone, &bone};
    ASSERT_EQ(c.effect->SetMatrixPointerArray("arrBones", pointers, 2), D3D_OK);
    ASSERT_EQ(DrawScreenQuad(c.effect), D3D_OK);
    // Covered: x 32..63, y 16..47.
    EXPECT_EQ(Pixel(40, 32), 0xFF00FF00u);
    EXPECT_EQ(Pixel(62, 20), 0xFF00FF00u);
    EXPECT_EQ(Pixel(28, 32), 0xFF000000u);
    EXPECT_EQ(Pixel(40, 12), 0xFF000000u);

    // The effect keeps working over a lost and reset device.
    test::ReportLossAtNextTest(device);
    // A lost device reports DEVICELOST first and DEVICENOTRESET once it can be reset. The effect
    // is told of the loss before Reset and of the recovery after it.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(c.effect->OnLostDevice(), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Reset takes a pointer to parameters that it may change, so it gets a local copy.
    D3DPRESENT_PARAMETERS parameters = Parameters();
    ASSERT_EQ(device->Reset(&parameters), D3D_OK);
    EXPECT_EQ(c.effect->OnResetDevice(), D3D_OK);
    const D3DXVECTOR4 red{1, 0, 0, 1};
    // Just the colour is set again. The quad must still appear in the same place, which shows that
    // the bone matrices survived the reset.
    c.effect->SetVector("vColor", &red);
    ASSERT_EQ(DrawScreenQuad(c.effect), D3D_OK);
    EXPECT_EQ(Pixel(40, 32), 0xFFFF0000u);
    EXPECT_EQ(Pixel(28, 32), 0xFF000000u);
}

TEST_F(D3DXEffectTest, ReturnsCompileErrorsAndWarningsAsText) {
    // The message is matched as a part of the text. For the undeclared name it stops after
    // "memory(6,", which shows that shader errors are reported at their line in the effect source,
    // while the rest of the wording is left open.
    struct Case {
        std::string source;
        const char* message;
    } cases[] = {
        {"float4 v = {1, 2};", "memory(1): error: initializer of 'v' has 2 values"},
        {"technique T {\n pass P {\n CullMode = None;\n", "memory(3): error: unexpected end of file in pass"},
        {"float4x4 matWorld;\nfloat4 vColor;\ntexture tBase;\nsampler2D sBase;\n"
         "technique T { pass { VertexShader = VS; PixelShader = PS; } }\n"
         "glsl VS { void main() { gl_Position = inPosition * matWorld * undeclaredThing; } }\n"
         "glsl PS { void main() { d3d_FragColor = vec4(1); } }\n",
         "memory(6,"},
        {"technique T { pass { VertexShader = VS; } }\nglsl VS { void main() { gl_Position = vec4(0); } }",
         "must set both a vertex and a pixel shader"},
        {"#include \"missing.fxh\"\n", "cannot open include file 'missing.fxh'"},
    };
    // The map stays empty, so opening missing.fxh fails and its error message can be checked.
    MemoryInclude include;
    for (const Case& c : cases) {
        Compiled r;
        Compile(r, c.source, nullptr, &include);
        EXPECT_EQ(r.result, E_FAIL) << c.source;
        // A failed compile must leave the effect pointer null.
        EXPECT_EQ(r.effect.get(), nullptr);
        EXPECT_NE(r.messages.find(c.message), std::string::npos) << c.source << "\n" << r.messages;
    }
    // Warnings come back with an effect that works.
    Compiled w;
    Compile(w, "#define A 1\n#define A 2\nfloat f = A;\ntechnique T { pass { } }\n");
    ASSERT_EQ(w.result, D3D_OK);
    EXPECT_NE(w.messages.find("memory(2): warning: macro 'A' redefined"), std::string::npos) << w.messages;
    float f = 0;
    EXPECT_EQ(w.effect->GetFloat("f", &f), D3D_OK);
    // The later definition of a redefined macro wins.
    EXPECT_EQ(f, 2.0f);
}

TEST_F(D3DXEffectTest, ReadsIncludesAndMacros) {
    MemoryInclude include;
    include.files["common.fxh"] = "#ifdef GRAPH_DETAIL_HIGH\nfloat4 arrLights[LIGHTS];\n#else\nfloat4 arrLights[1];\n#endif\n";
    // The list ends with a pair of null pointers. An empty definition is enough for #ifdef, and
    // LIGHTS becomes the array size 4.
    const D3DXMACRO macros[] = {{"GRAPH_DETAIL_HIGH", ""}, {"LIGHTS", "4"}, {nullptr, nullptr}};
    const std::string source = "#include \"common.fxh\"\ntechnique T { pass { } }\n";
    Compiled high;
    Compile(high, source, macros, &include);
    ASSERT_EQ(high.result, D3D_OK) << high.messages;
    D3DXPARAMETER_DESC p;
    ASSERT_EQ(high.effect->GetParameterDesc("arrLights", &p), D3D_OK);
    EXPECT_EQ(p.Elements, 4u);
    // The file is asked for once, under the name as written in the directive. This has to be
    // checked before the second compile, which uses the same handler and adds to the list.
    EXPECT_EQ(include.opened, std::vector<std::string>{"common.fxh"});

    // Without GRAPH_DETAIL_HIGH the #else branch applies, and LIGHTS is not needed.
    const D3DXMACRO normal[] = {{"GRAPH_DETAIL_NORMAL", ""}, {nullptr, nullptr}};
    Compiled other;
    Compile(other, source, normal, &include);
    ASSERT_EQ(other.result, D3D_OK) << other.messages;
    ASSERT_EQ(other.effect->GetParameterDesc("arrLights", &p), D3D_OK);
    EXPECT_EQ(p.Elements, 1u);
}

TEST_F(D3DXEffectTest, PassStatesGoThroughTheStateManager) {
    Compiled c;
    Compile(c, std::string(R"(
        float4x4 matWorld;
        float4 vColor = {1, 1, 1, 1};
        int iCull = 3;
        texture tBase;
        texture tOther;
        sampler2D sBase = sampler_state { Texture = <tBase>; MinFilter = Linear; AddressU = Clamp; };
        technique T {
            pass P0 {
                AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
                CullMode = <iCull>; FogStart = 0.5; ColorOp[1] = Modulate; Texture[3] = <tOther>;
                VertexShader = VS; PixelShader = PS;
            }
            pass P1 { ZWriteEnable = false; VertexShader = NULL; PixelShader = NULL; }
        }
    )") + kShaders);
    ASSERT_EQ(c.result, D3D_OK) << c.messages;
    ID3DXEffect* e = c.effect.get();
    RecordingStateManager manager;
    ASSERT_EQ(e->SetStateManager(&manager), D3D_OK);
    // One reference is the test's and one is taken by the effect.
    EXPECT_EQ(manager.references, 2u);
    Ref<IDirect3DTexture9> texture(MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    e->SetTexture("tBase", texture);

    EXPECT_EQ(e->BeginPass(0), D3DERR_INVALIDCALL);  // before Begin
    UINT passes = 0;
    ASSERT_EQ(e->Begin(&passes, D3DXFX_DONOTSAVESTATE | D3DXFX_DONOTSAVESHADERSTATE), D3D_OK);
    EXPECT_EQ(passes, 2u);
    // Begin is refused while the effect is already active, and BeginPass refuses index 2 because
    // the technique has two passes. Neither may touch the device state, as the empty list below
    // confirms.
    EXPECT_EQ(e->Begin(&passes, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(e->BeginPass(2), D3DERR_INVALIDCALL);
    EXPECT_TRUE(manager.Take().empty());
    ASSERT_EQ(e->BeginPass(0), D3D_OK);
    // States go out in source order, then the shaders, then the sampler that the pixel shader
    // reads. "RS 22 3" carries the value of iCull, FogStart travels as the bit pattern of its
    // float, and tOther has no texture yet, so stage 3 is cleared. The sampler gives "Texture 0"
    // followed by MinFilter and AddressU.
    EXPECT_EQ(manager.Take(), (std::vector<std::string>{
                                  "RS 27 1", "RS 19 5", "RS 20 6", "RS 22 3",
                                  "RS 36 " + std::to_string(FloatToDword(0.5f)), "TSS 1 1 4", "NoTexture 3", "VS",
                                  "PS", "Texture 0", "SS 0 6 2", "SS 0 1 3"}));
    // Only what depends on changed parameters goes out again at CommitChanges.
    e->SetInt("iCull", 1);
    // vColor is read by the pixel shader alone, so changing it adds no entry and the cull mode
    // stands by itself in the list.
    e->SetFloat("vColor", 0.5f);
    ASSERT_EQ(e->CommitChanges(), D3D_OK);
    EXPECT_EQ(manager.Take(), std::vector<std::string>{"RS 22 1"});
    e->SetTexture("tBase", nullptr);
    e->SetTexture("tOther", texture);
    e->CommitChanges();
    // The order follows the pass and not the setters: the state Texture[3] comes before the
    // sampler on stage 0, although tBase was changed first. The unchanged sampler states are not
    // sent again.
    EXPECT_EQ(manager.Take(), (std::vector<std::string>{"Texture 3", "NoTexture 0"}));
    ASSERT_EQ(e->EndPass(), D3D_OK);
    ASSERT_EQ(e->BeginPass(1), D3D_OK);
    EXPECT_EQ(manager.Take(), (std::vector<std::string>{"RS 14 0", "NoVS", "NoPS"}));
    e->EndPass();
    ASSERT_EQ(e->End(), D3D_OK);
    EXPECT_TRUE(manager.Take().empty());  // nothing saved, nothing restored
    // After End there is no active pass to commit to.
    EXPECT_EQ(e->CommitChanges(), D3DERR_INVALIDCALL);

    // Without the flags, End puts back what the device had before Begin.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    ASSERT_EQ(e->Begin(&passes, 0), D3D_OK);
    e->BeginPass(1);
    e->EndPass();
    // Drops the calls made by the pass itself, so that the next list holds only what End sends.
    manager.Take();
    e->End();
    const std::vector<std::string> restored = manager.Take();
    // The list is searched instead of compared whole, which leaves the order and the other
    // restored states open.
    EXPECT_NE(std::find(restored.begin(), restored.end(), "RS 14 1"), restored.end());
    // Blending is set by P0, which did not run this time, so End restores states beyond those of
    // the pass that was used. The value is 0 because the recording manager kept the earlier calls
    // from reaching the device.
    EXPECT_NE(std::find(restored.begin(), restored.end(), "RS 27 0"), restored.end());
    EXPECT_NE(std::find(restored.begin(), restored.end(), "NoVS"), restored.end());

    // The manager is destroyed before c, so the effect has to give up its reference here;
    // otherwise it would hold a pointer to a dead object.
    e->SetStateManager(nullptr);
    EXPECT_EQ(manager.references, 1u);
}

TEST_F(D3DXEffectTest, DrawsATexturedBlendedTriangleListWithAMatrix) {
    Compiled c;
    Compile(c, std::string(R"(
        float4x4 matWorld;
        float4 vColor = {1, 1, 1, 0.5};
        texture tBase;
        sampler2D sBase = sampler_state { Texture = <tBase>; MinFilter = Point; MagFilter = Point; MipFilter = None; };
        technique T {
            pass P0 {
                AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
                CullMode = None; ZEnable = false;
                VertexShader = VS; PixelShader = PS;
            }
        }
    )") + kShaders);
    ASSERT_EQ(c.result, D3D_OK) << c.messages;
    ID3DXEffect* e = c.effect.get();
    Ref<IDirect3DTexture9> texture(MakeTexture(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    ASSERT_EQ(e->SetTexture("tBase", texture), D3D_OK);
    // Half size, moved right by a quarter of the screen: row vectors, translation in the last row.
    D3DXMATRIX world{};
    // The x range becomes -0.5..0.5 plus 0.25, that is -0.25..0.75, or pixels 24 to 56 of 64. _44
    // must be 1 to keep w at 1 and let the translation take effect.
    world._11 = world._22 = 0.5f;
    world._33 = world._44 = 1.0f;
    world._41 = 0.25f;
    ASSERT_EQ(e->SetMatrix("matWorld", &world), D3D_OK);

    struct V {
        float x, y, z, u, v;
    };
    // Two separate triangles, so the shared corners are repeated: two triangles of three vertices
    // in list form.
    const V quad[6] = {{-1, 1, 0, 0, 0}, {1, 1, 0, 1, 0}, {-1, -1, 0, 0, 1},
                       {1, 1, 0, 1, 0},  {1, -1, 0, 1, 1}, {-1, -1, 0, 0, 1}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    UINT passes = 0;
    ASSERT_EQ(e->Begin(&passes, D3DXFX_DONOTSAVESTATE), D3D_OK);
    ASSERT_EQ(e->BeginPass(0), D3D_OK);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(V)), D3D_OK);
    e->EndPass();
    e->End();
    device->EndScene();

    // The quad covers x 24..55, y 16..47; each texel is blended half over the blue background.
    struct Probe {
        int x, y;
        std::uint32_t colour;
    } probes[] = {
        {20, 20, 0xFF0000FF}, {60, 30, 0xFF0000FF}, {30, 10, 0xFF0000FF}, {28, 20, 0xFF800080},
        {52, 20, 0xFF008080}, {28, 44, 0xFF0000FF}, {52, 44, 0xFF8080FF},
    };
    const std::vector<std::uint32_t> pixels = ReadBack();
    // A tolerance of 2 is allowed because half of 255 is 127.5 and may round either way.
    for (const Probe& p : probes)
        EXPECT_TRUE(d3d9test::Near(pixels[p.y * kWidth + p.x], p.colour, 2))
            << p.x << "," << p.y << ": " << std::hex << pixels[p.y * kWidth + p.x];

    // The integer 0 unbinds the texture.
    ASSERT_EQ(e->SetInt("tBase", 0), D3D_OK);
    // Starts at a value that is not null and is never dereferenced, so the null found below must
    // have been written by GetTexture.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    ASSERT_EQ(e->GetTexture("tBase", &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
}

}  // namespace
