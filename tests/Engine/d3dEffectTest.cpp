// Direct3D effects on the headless renderer: the parameter and technique tables, look-ups,
// includes from "Effects/", compiler messages, failures, reloads and the renderer's macros.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "D3DRendererFixture.h"
#include "Engine/EffectException.h"
#include "Engine/Texture.h"
#include "Engine/d3dRenderer/d3dEffect.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"
#include "Platform/win32/DebugOutput.h"
#include "Platform/win32/MessageBox.h"

namespace {

using render::d3dRender::d3dEffect;

// The renderer over a folder of its own as "Effects/", holding the shipped effects and those a
// test writes.
class d3dEffectTest : public enginetest::D3DRendererTest {
protected:
    d3dEffectTest() : log(dir / "log.txt") {
        // The folder is in place before Start(), so anything loaded from "Effects/" from then on
        // comes from it.
        UseEffectsFolder(dir / "Effects");
        Start();
    }

    void Write(const std::string& name, const std::string& text) { dir.Write("Effects/" + name, text); }

    // Names go without the extension: "Effects/table" loads table.fx. The result is null if the
    // implementation is not a d3dEffect, and it keeps its own reference after `impl` is gone.
    // Exceptions from the load pass on to the test.
    common::counted_ptr<d3dEffect> Load(const std::wstring& name) {
        render::EffectImplPtr impl = renderer->LoadEffectImpl(name);
        return common::counted_ptr<d3dEffect>(dynamic_cast<d3dEffect*>(impl.get()));
    }

    // Draws a quad over the whole view with the effect's current technique; the colour at the
    // view's middle.
    std::uint32_t DrawTheView(d3dEffect& effect) {
        const math::mat4x4 identity;
        // GetParameterIndex() throws for an unknown name, so this helper needs an effect that
        // declares matViewProj.
        effect.SetMatrix(effect.GetParameterIndex(L"matViewProj"), identity);
        // Cleared to opaque black, so an effect that does not begin reads as 0xFF000000 and not as
        // the colour of an earlier draw.
        device->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        // Begin() returns the number of passes, 1 for both techniques in kShaders, and 0 when it
        // is refused; in that case there is nothing to end.
        if (effect.Begin() == 1) {
            effect.BeginPass(0);
            // Four corners in clip space, which the identity matrix leaves where they are. As a
            // strip they make 2 triangles, and three floats a vertex give the stride of 12.
            const float quad[] = {-1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0};
            renderer->GetStateManager().SetFVF(d3d9::D3DFVF_XYZ);
            renderer->CommitActiveEffect();
            device->DrawPrimitiveUP(d3d9::D3DPT_TRIANGLESTRIP, 2, quad, 12);
            effect.EndPass();
            effect.End();
        }
        device->EndScene();
        // With rows of 64 pixels, index 24 * 64 + 32 = 1568 is column 32 of row 24.
        return BackBufferPixels()[24 * 64 + 32];
    }

    // Must stay declared before `log`: members are built in the order of declaration, and the
    // log's file lies in this folder.
    testsupport::TempDir dir;
    enginetest::LogCapture log;
};

// The pixel shader returns vColor unchanged, so the colour drawn is the parameter's value. The
// text is appended after a test's declarations, because the shaders use matViewProj and vColor.
// With culling and depth off, the quad is drawn whatever its winding or the depth buffer.
const char* const kShaders = R"(
glsl VS { void main() { gl_Position = inPosition * matViewProj; } }
glsl PS { void main() { d3d_FragColor = vColor; } }
technique TechMain { pass P0 { CullMode = None; ZEnable = false; VertexShader = VS; PixelShader = PS; } }
technique techOther { pass P0 { } }
)";

TEST_F(d3dEffectTest, TablesGiveEachParametersTypeCodeAndElementCount) {
    Write("table.fx", std::string(R"(
float4x4 matViewProj;
float4 vColor = {0, 1, 0, 1};
float4 arrVectors[8];
float3 vOne;
float3x4 matThree;
int2 arrPairs[3];
float fScale;
bool bFlag;
int iCount;
float2 vUV;
float4x4 arrBones[4];
texture tBase;
)") + kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/table");
    ASSERT_TRUE(effect);
    // A count of 0 means a single value, otherwise it is the number of elements, 8 for arrVectors.
    // float3x4 and int2 are reported as their scalars: 3 * 4 = 12 floats for matThree, 2 * 3 = 6
    // ints for arrPairs.
    struct Row {
        const wchar_t* name;
        std::int32_t type, count;
    };
    const Row rows[] = {
        {L"matViewProj", render::ParameterFloat4x4, 0}, {L"vColor", render::ParameterFloat4, 0},
        {L"arrVectors", render::ParameterFloat4, 8},    {L"vOne", render::ParameterFloat3, 0},
        {L"matThree", render::ParameterFloat, 12},      {L"arrPairs", render::ParameterInt, 6},
        {L"fScale", render::ParameterFloat, 0},         {L"bFlag", render::ParameterBool, 0},
        {L"iCount", render::ParameterInt, 0},           {L"vUV", render::ParameterFloat2, 0},
        {L"arrBones", render::ParameterFloat4x4, 4},    {L"tBase", render::ParameterTexture, 0},
    };
    std::vector<std::wstring> names;
    effect->GetParameterNames(names);
    // Fatal, because the loop below reads `names` by the index of the row.
    ASSERT_EQ(names.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Copying wide characters into a narrow string works here because the names are plain
        // ASCII.
        SCOPED_TRACE(std::string(rows[i].name, rows[i].name + std::wcslen(rows[i].name)));
        EXPECT_EQ(names[i], rows[i].name);
        const render::EffectParameterInfo& info = effect->GetParameterInfo(rows[i].name);
        EXPECT_EQ(info.Type, rows[i].type);
        EXPECT_EQ(info.Count, rows[i].count);
        // A parameter's index is its place among the declarations, so moving a line in an effect
        // changes the indices.
        EXPECT_EQ(effect->GetParameterIndex(rows[i].name), static_cast<int>(i));
    }
    // The vector still holds the parameter names. Finding just the two techniques afterwards shows
    // that the call replaces the contents and does not append.
    effect->GetTechniqueNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"TechMain", L"techOther"}));
}

TEST_F(d3dEffectTest, LookUpsIgnoreCaseAndNameTheEffectWhenTheyFail) {
    Write("lookup.fx", std::string("float4x4 matViewProj;\nfloat4 vColor;\n") + kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/lookup");
    EXPECT_EQ(effect->GetParameterIndex(L"MATVIEWPROJ"), 0);
    EXPECT_TRUE(effect->HasParameter(L"vcolor"));
    // HasParameter() answers false where GetParameterIndex() throws, so it is the one to use for
    // optional parameters.
    EXPECT_FALSE(effect->HasParameter(L"vColour"));
    EXPECT_EQ(effect->GetTechniqueIndex(L"TECHOTHER"), 1);
    // Only EffectException is turned into text; an exception of another type leaves the lambda and
    // fails the test.
    auto failure = [](auto&& call) -> std::wstring {
        try {
            call();
        } catch (const render::EffectException& e) {
            return e.GetMessage();
        }
        return L"no failure";
    };
    EXPECT_EQ(failure([&] { effect->GetParameterIndex(L"vColour"); }),
              L"Error in effect Effects/lookup.fx\n Parameter vColour not found");
    // The name must appear as written. If it were taken for a format string, the "%s" in it would
    // be expanded.
    EXPECT_EQ(failure([&] { effect->GetParameterInfo(L"x%s"); }),
              L"Error in effect Effects/lookup.fx\n Parameter x%s not found");
    EXPECT_EQ(failure([&] { effect->GetTechniqueIndex(L"TechShadow"); }),
              L"Error in effect Effects/lookup.fx\n Technique TechShadow not found");
}

TEST_F(d3dEffectTest, OneEffectPerFileInTheEffectTable) {
    const render::EffectImplPtr first = renderer->LoadEffectImpl(L"Effects/Coloring");
    // The count is compared with this one, so references held elsewhere do not matter. The second
    // load may add just one, the one in `second`.
    const int references = first->RefCount();
    const render::EffectImplPtr second = renderer->LoadEffectImpl(L"Effects/Coloring");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->RefCount(), references + 1);
    // The table's key includes the extension, though the load was asked for without it. The table
    // deals in BasicManagedResource pointers, hence the cast before comparing.
    EXPECT_EQ(renderer->GetEffectRegistry()->Find(L"Effects/Coloring.fx"),
              dynamic_cast<render::BasicManagedResource*>(first.get()));
    EXPECT_EQ(first->GetEffectName(), L"Effects/Coloring.fx");
}

TEST_F(d3dEffectTest, IncludesAreReadFromTheEffectsFolderWhoeverIncludesThem) {
    Write("shared.fxh", "float4 vColor = {1, 0, 0, 1};\n");
    // There are two files of this name. Only this one declares vColor, which the shaders need, so
    // picking the one beside user.fx would break the compile as well.
    Write("sub/shared.fxh", "float4 vWrong;\n");
    Write("sub/user.fx", std::string("#include \"shared.fxh\"\nfloat4x4 matViewProj;\n") + kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/sub/user");
    EXPECT_TRUE(effect->HasParameter(L"vColor"));
    EXPECT_FALSE(effect->HasParameter(L"vWrong"));

    Write("broken.fx", std::string("#include \"missing.fxh\"\n") + kShaders);
    try {
        Load(L"Effects/broken");
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        const std::wstring text = e.GetMessage();
        // rfind with position 0 tests for a prefix. The message opens with the source position,
        // whose number changes with edits to that source, so the check stops at the bracket and
        // goes on after it.
        EXPECT_EQ(text.rfind(L"Common/Engine/d3dEffect(", 0), 0u) << text;
        EXPECT_NE(text.find(L"): Error opening effect include file Effects/missing.fxh ("), std::wstring::npos) << text;
    }
    // A load that fails must leave no entry behind, or a later load could be handed the broken
    // effect.
    EXPECT_EQ(renderer->GetEffectRegistry()->Find(L"Effects/broken.fx"), nullptr);
}

TEST_F(d3dEffectTest, CompilerMessagesAreLoggedAndOnlyAFirstFailureThrows) {
    // Defining SIZE twice makes the compiler complain but does not stop it, so the load succeeds
    // and the message goes to the log, under the same heading as an error.
    Write("warned.fx", std::string("#define SIZE 1\n#define SIZE 2\nfloat4x4 matViewProj;\nfloat4 vColor;\n") + kShaders);
    EXPECT_TRUE(Load(L"Effects/warned"));
    const std::string logged = log.Contents();
    EXPECT_NE(logged.find("Error occured while compiling effect:\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("redefined"), std::string::npos) << logged;

    // The missing semicolon after vColor makes this one fail. 80004005 in the message is E_FAIL,
    // the result of the creation call.
    Write("bad.fx", "float4 vColor\ntechnique T { pass P { } }\n");
    try {
        Load(L"Effects/bad");
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Error creating effect Effects/bad.fx (80004005)");
    }

    std::vector<win32::MessageBoxRecord> boxes;
    // The observer refers to the local `boxes`, so it is removed again before the test ends.
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& r) { boxes.push_back(r); });
    try {
        Load(L"Effects/absent");
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        // Only the start is compared; what follows the bracket describes the failure to open the
        // file and is left open.
        EXPECT_EQ(e.GetMessage().rfind(L"error loading effect \"Effects/absent.fx\"(", 0), 0u) << e.GetMessage();
    }
    win32::SetMessageBoxObserver({});
    // The failure is told where it is handled (the entry point's box), not twice.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(d3dEffectTest, AReloadThatNoLongerCompilesKeepsThePreviousEffect) {
    Write("reload.fx", std::string("float4x4 matViewProj;\nfloat4 vColor = {0, 1, 0, 1};\n") + kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/reload");
    // Kept for comparison only, to tell whether the reload replaced the compiled effect.
    d3d9::ID3DXEffect* compiled = effect->GetApiEffect();
    Write("reload.fx", "float4 vColor = {1, 0, 0, 1}\n technique {");
    renderer->ReloadEffects();
    EXPECT_EQ(effect->GetApiEffect(), compiled);
    // In the broken text vColor comes first and would have index 0. Index 1 shows that the tables,
    // too, are those of the last good compile.
    EXPECT_EQ(effect->GetParameterIndex(L"vColor"), 1);

    // It still draws: green over the whole view.
    effect->SetTechnique(0);
    EXPECT_EQ(DrawTheView(*effect), 0xFF00FF00u);

    // A reload that compiles again rebuilds the tables.
    Write("reload.fx", std::string("float4 vColor;\nfloat4x4 matViewProj;\n") + kShaders);
    renderer->ReloadEffects();
    // After a successful reload the compiled effect is another object and indices may have moved,
    // here vColor from 1 to 0. Code that keeps either across a reload has to fetch it again.
    EXPECT_NE(effect->GetApiEffect(), compiled);
    EXPECT_EQ(effect->GetParameterIndex(L"vColor"), 0);
}

TEST_F(d3dEffectTest, SettersWidenAndPadAsTheirParametersNeed) {
    Write("setters.fx", std::string("float4x4 matViewProj;\nfloat4 vColor;\nbool arrFlags[3];\nfloat3 arrPoints[2];\n") +
                            kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/setters");
    d3d9::ID3DXEffect* api = effect->GetApiEffect();
    const int color = effect->GetParameterIndex(L"vColor");
    // Fills all four components first, so that z and w can only read 0 below if SetVector2()
    // writes them.
    effect->SetVector(color, math::vec4(9, 9, 9, 9));
    effect->SetVector2(color, math::vec2(1, 2));
    d3d9::D3DXVECTOR4 back{};
    api->GetVector("vColor", &back);
    EXPECT_EQ(back.x, 1.0f);
    EXPECT_EQ(back.y, 2.0f);
    EXPECT_EQ(back.z, 0.0f);
    EXPECT_EQ(back.w, 0.0f);
    effect->SetVector3(color, math::vec3(3, 4, 5));
    api->GetVector("vColor", &back);
    EXPECT_EQ(back.z, 5.0f);
    EXPECT_EQ(back.w, 0.0f);

    // One byte per flag, while a BOOL takes four, so the setter has to widen each element and
    // cannot pass the memory on. Any value but 0, such as the 2, counts as true.
    const std::uint8_t bytes[3] = {0, 1, 2};
    effect->SetBoolArray(effect->GetParameterIndex(L"arrFlags"), bytes);
    // Filled with 7 so that the 0 expected in flags[0] must come from the effect.
    d3d9::BOOL flags[3] = {7, 7, 7};
    api->GetBoolArray("arrFlags", flags, 3);
    EXPECT_EQ(flags[0], 0);
    EXPECT_NE(flags[1], 0);
    EXPECT_NE(flags[2], 0);

    const math::vec3 points[2] = {{1, 2, 3}, {4, 5, 6}};
    effect->SetVector3Array(effect->GetParameterIndex(L"arrPoints"), points);
    // Read back as 2 * 3 = 6 floats without gaps: values[3] is the x of the second point and
    // values[5] its z. Padding each point to four floats would shift them.
    float values[6] = {};
    api->GetFloatArray("arrPoints", values, 6);
    EXPECT_EQ(values[3], 4.0f);
    EXPECT_EQ(values[5], 6.0f);
}

TEST_F(d3dEffectTest, ABeginTheEffectRefusesDrawsNothingAndLeavesNoActiveEffect) {
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/Coloring");
    ASSERT_EQ(effect->Begin(), 1);
    // A successful Begin() makes the effect the state manager's active one; the refusal below has
    // to take that back.
    EXPECT_EQ(renderer->GetStateManager().GetActiveEffect(), effect->GetApiEffect());
    std::wstring traced;
    win32::SetDebugOutputSink([&](const std::wstring& text) { traced += text; });
    // Begin() does not throw on failure: it returns 0, writes the code to the debug output and
    // clears the active effect. 8876086C is D3DERR_INVALIDCALL.
    EXPECT_EQ(effect->Begin(), 0);  // begun already
    win32::SetDebugOutputSink({});
    EXPECT_EQ(renderer->GetStateManager().GetActiveEffect(), nullptr);
    EXPECT_EQ(traced, L"Failed to begin effect (errorcode=8876086C)\n");
    // Closes the first Begin(), which is still open; the refused one needs no End().
    effect->End();
}

TEST_F(d3dEffectTest, TheGraphicsDetailReachesEffectsThroughTheMacrosAtTheirReload) {
    // fLowOnly exists only while GRAPH_DETAIL_HIGH is undefined, so its presence tells which
    // macros the effect was compiled with.
    Write("detail.fx", std::string("float4x4 matViewProj;\n#ifdef GRAPH_DETAIL_HIGH\nfloat4 vColor;\n#else\n"
                                   "float4 vColor;\nfloat fLowOnly;\n#endif\n") +
                           kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/detail");
    EXPECT_TRUE(effect->HasParameter(L"fLowOnly"));  // detail 1 from construction
    const d3d9::D3DXMACRO* macros = renderer->GetEffectMacroArray();
    ASSERT_NE(macros, nullptr);
    EXPECT_STREQ(macros[0].Name, "GRAPH_DETAIL_NORMAL");
    EXPECT_EQ(macros[0].Definition, nullptr);
    // The array ends at an entry with a null name, as D3DX expects of a macro list.
    EXPECT_EQ(macros[1].Name, nullptr);

    renderer->SetGraphDetail(2);
    EXPECT_TRUE(effect->HasParameter(L"fLowOnly"));  // compiled with the old macros until reloaded
    renderer->ReloadEffects();
    EXPECT_FALSE(effect->HasParameter(L"fLowOnly"));

    renderer->SetEffectMacro(L"SIZE", L"4");
    // Fetched again because the list has grown: SIZE takes the place of the old end, entry 1, and
    // the end moves to entry 2. A pointer from before the change should not be relied on.
    macros = renderer->GetEffectMacroArray();
    EXPECT_STREQ(macros[1].Name, "SIZE");
    EXPECT_STREQ(macros[1].Definition, "4");
    EXPECT_EQ(macros[2].Definition, nullptr);
}

TEST_F(d3dEffectTest, ADefaultPoolTextureAnEffectHoldsDoesNotBlockTheDeviceReset) {
    Write("targets.fx", std::string("float4x4 matViewProj;\nfloat4 vColor;\ntexture tTarget;\ntexture tPlain;\n") +
                            kShaders);
    const common::counted_ptr<d3dEffect> effect = Load(L"Effects/targets");
    render::TexturePtr target(new render::Texture(render::TextureDesc{1, 2, 16, 16, 51, 1, 1}));
    render::TexturePtr plain(new render::Texture(render::TextureDesc{1, 0, 4, 4, 1, 1, 1}));
    const int targetParameter = effect->GetParameterIndex(L"tTarget");
    const int plainParameter = effect->GetParameterIndex(L"tPlain");
    effect->SetTexture(targetParameter, target);
    effect->SetTexture(plainParameter, plain);
    // Asks the compiled effect itself what it holds. GetTexture() adds a reference, which the
    // ComPtr drops on return; keeping it would hold up the reset in this very test. The returned
    // pointer is good for comparing only.
    auto bound = [&](const char* name) {
        d3d9::ID3DXEffect* api = effect->GetApiEffect();
        render::d3dRender::ComPtr<d3d9::IDirect3DBaseTexture9> texture;
        api->GetTexture(api->GetParameterByName(nullptr, name), texture.Put());
        return texture.Get();
    };
    auto* plainImpl = dynamic_cast<render::d3dRender::d3dBaseTextureImpl*>(plain->GetImpl().get());
    ASSERT_EQ(bound("tPlain"), plainImpl->GetApiTexture());

    // An effect keeps a reference to each texture set on it, and Direct3D 9 does not reset a
    // device while a default-pool resource is alive. The effect therefore has to drop the target's
    // texture during CheckDevice(), which deals with the loss and the reset in one call.
    d3d9::test::ReportLossAtNextTest(device, 1);
    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_FALSE(renderer->IsDeviceLost());
    EXPECT_EQ(device->TestCooperativeLevel(), d3d9::D3D_OK);
    // The render target's old texture left the effect; the managed one stays bound.
    EXPECT_EQ(bound("tTarget"), nullptr);
    EXPECT_EQ(bound("tPlain"), plainImpl->GetApiTexture());
}

// An effect its users dropped stays compiled for the device, through a reset; by the end of the
// next frame it holds no texture and has the file's values and first technique again, and the
// next load hands it out so, as a fresh load of the file would make it. Macros that change make
// it compile again.
TEST_F(d3dEffectTest, AnEffectItsUsersDroppedIsKeptForTheNextLoadAsIfFresh) {
    Write("kept.fx", std::string("float4x4 matViewProj;\nfloat4 vColor = {0, 1, 0, 1};\ntexture tPlain;\n"
                                 "#ifdef GRAPH_DETAIL_HIGH\nfloat fHighOnly;\n#endif\n") +
                         kShaders);
    common::counted_ptr<d3dEffect> effect = Load(L"Effects/kept");
    // An address to compare with, not a reference, so it does not count as a user of the effect.
    const d3dEffect* const first = effect.get();
    // Used below after the last reference is dropped, which works only because the renderer keeps
    // the compiled effect.
    d3d9::ID3DXEffect* api = effect->GetApiEffect();
    // A copy of the counters, against which later loads are checked for fresh compiles.
    const auto made = renderer->GetCreations();
    const math::vec4 red(1, 0, 0, 1);
    effect->SetVector(effect->GetParameterIndex(L"vColor"), red);
    render::TexturePtr plain(new render::Texture(render::TextureDesc{1, 0, 4, 4, 1, 1, 1}));
    effect->SetTexture(effect->GetParameterIndex(L"tPlain"), plain);
    // Red replaced the file's green, so the values really were changed before the effect is
    // dropped.
    ASSERT_EQ(DrawTheView(*effect), 0xFFFF0000u);
    // Technique 1 is selected so that the return to the first one can be seen further down.
    effect->SetTechnique(1);
    effect.reset();
    plain.reset();
    auto bound = [api] {
        render::d3dRender::ComPtr<d3d9::IDirect3DBaseTexture9> texture;
        api->GetTexture(api->GetParameterByName(nullptr, "tPlain"), texture.Put());
        return texture.Get();
    };
    // Dropping the effect does not clean it at once: the texture stays bound until the frame is
    // rendered.
    ASSERT_NE(bound(), nullptr);

    // The clean-up happens within the frame: texture, technique and values all go back to what the
    // file gives.
    renderer->RenderFrame();
    EXPECT_EQ(bound(), nullptr);
    EXPECT_EQ(api->GetCurrentTechnique(), api->GetTechnique(0));
    d3d9::D3DXVECTOR4 colour{};
    api->GetVector(api->GetParameterByName(nullptr, "vColor"), &colour);
    EXPECT_EQ(colour.x, 0.0f);
    EXPECT_EQ(colour.y, 1.0f);

    d3d9::test::ReportLossAtNextTest(device, 1);
    EXPECT_TRUE(renderer->CheckDevice());
    effect = Load(L"Effects/kept");
    EXPECT_EQ(effect.get(), first);
    // Equal counts show that neither the reset nor the second load compiled the effect or made its
    // shaders again.
    EXPECT_EQ(renderer->GetCreations().effects, made.effects);
    EXPECT_EQ(renderer->GetCreations().shaders, made.shaders);
    EXPECT_EQ(DrawTheView(*effect), 0xFF00FF00u);

    // Held while the macros change, it is the one handed out, as before; dropped, it is not.
    renderer->SetGraphDetail(2);
    // The macros no longer fit, but while somebody holds the effect everyone gets the same object.
    // Picking up the new macros would take a reload.
    EXPECT_EQ(Load(L"Effects/kept").get(), first);
    effect.reset();
    effect = Load(L"Effects/kept");
    // The new compile is proved by the counter and not by the address, as a new object may be
    // given the memory of the old one.
    EXPECT_EQ(renderer->GetCreations().effects, made.effects + 1);
    EXPECT_TRUE(effect->HasParameter(L"fHighOnly"));
    EXPECT_EQ(DrawTheView(*effect), 0xFF00FF00u);
}

}  // namespace
