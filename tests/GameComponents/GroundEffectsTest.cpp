// The effects of the ground over recording implementations: what the terrain, shadow
// generation, decal and spline effects and their instances set, in which order, at which
// detail, how their instances compare, their ranks, and that each effect file loads once.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Camera.h"
#include "Engine/EffectException.h"
#include "GameComponents/map/BumpDecalEffectInstance.h"
#include "GameComponents/map/DecalEffectInstance.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/SplineEffect.h"
#include "GameComponents/map/SplineEffectInstance.h"
#include "GameComponents/map/TerrainShadowGenEffect.h"
#include "GameComponents/map/TerrainShadowGenInstance.h"
#include "GroundTestSupport.h"

namespace {

using enginetest::Translation;
using maptest::Calls;

// The base constructor has run by the time this one starts, so the effect files are listed and
// g_renderer points at the recording renderer before a test body creates an instance. Instances
// local to a test body are also gone before the base destructor clears g_renderer.
class GroundEffectsTest : public maptest::GroundFixture {
protected:
    // The three matrices carry different translations, 9, 8 and 7, so a logged "matrix 8 0 0" can
    // only be the light's view projection and a mix-up shows in the log.
    GroundEffectsTest() {
        camera.Eye = math::vec3(1, 2, 3);
        camera.ViewProjection = Translation(9);
        sun.SetDirection(math::vec3(0, -1, 0));
        sun.Ambient = math::color4(0.25f, 0.5f, 0.75f, 1.0f);
        renderer.SetCamera(&camera);
        renderer.SetLight(&sun);
        // Held by reference: the assignments below must reach the renderer's own state, which the
        // effects read in Begin.
        render::ShadowState& shadow = renderer.GetShadowState();
        shadow.LightViewProjection = Translation(8);
        shadow.TextureProjection = Translation(7);
        shadow.DepthBias = 0.5f;
        shadow.ShadowMap.reset(new render::Texture());
        renderer.textures.Name(shadow.ShadowMap, "shadow");
    }

    // Hands over what was logged since the last call and leaves the log empty. Tests call it with
    // the result unused to drop the entries of their setup, so the next expectation sees only the
    // calls under test.
    Calls Take() { return renderer.log.Take(); }

    // Makes a new Texture for each name. Default textures share their data, so the separate object
    // is what lets the log tell "grass" from "noise".
    render::TexturePtr Named(const std::string& name) {
        render::TexturePtr texture(new render::Texture());
        renderer.textures.Name(texture, name);
        return texture;
    }

    // The renderer is given the addresses of these two, so they live in the fixture and outlast
    // each test body.
    render::Camera camera;
    render::DirLight sun;
};

// The block that the terrain, decal and spline effects all log straight after "Begin", in this
// order. 0.0009765625 is 1/1024, so it does not follow the MapSize of 64 that the fixture puts
// into MapInfo.
const Calls kViewAndShadow = {"InvMapSize = float 0.0009765625", "WarFogTexture = texture none",
                              "matViewProj = matrix 9 0 0",      "matLightViewProj = matrix 8 0 0",
                              "matShadowTexProj = matrix 7 0 0", "tShadowMap = texture shadow"};
// The sun as decals and splines get it, with four components each; the 0.5 after the direction
// matches the DepthBias of the fixture. The terrain takes three components and has that 0.5 in
// vParams instead.
const Calls kSun = {"vLightDir = 0 -1 0 0.5", "cLightAmbient = 0.25 0.5 0.75 1", "cLightDiffuse = 0.75 0.75 0.75 0"};

// Concatenates the parts in the order given, so an expected log can put the shared blocks between
// the calls of one effect.
Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(GroundEffectsTest, TheTerrainEffectSetsTheFrameAndEachPassItsLayers) {
    map::LayerBlendEffectInstance pass;
    map::TerrainMap::BlendParams blend;
    blend.BlendTexture = Named("noise");
    blend.BlendScale = 0.125f;
    pass.SetBlendParams(blend);
    Take();
    EXPECT_EQ(pass.GetEffect()->Begin(), 1);
    // The technique has to be chosen before Begin, and the parameters follow it. In vParams the
    // last value is the BlendScale of 0.125 set above.
    EXPECT_EQ(Take(), Join({{"technique TechLayerBlend", "Begin"},
                            kViewAndShadow,
                            {"tBlendMap = texture noise", "vParams = 0 0 0.5 0.125", "vLightDir = 0 -1 0",
                             "cLightAmbient = 0.25 0.5 0.75", "cLightDiffuse = 0.75 0.75 0.75"}}));
    pass.GetEffect()->End();
    // The shadow map is released before the effect ends. The parentheses around Calls{...} are
    // needed because the preprocessor would otherwise split the macro's arguments at the commas
    // inside the braces.
    EXPECT_EQ(Take(), (Calls{"tShadowMap = texture none", "End"}));

    // A new pass: no layer, every value 1.
    pass.CommitPass(0);
    // No matLayer entry appears here: a slot without a layer gets its texture cleared but no
    // matrix.
    EXPECT_EQ(Take(), (Calls{"tLayerTex0 = texture none", "tLayerTex1 = texture none", "tLayerTex2 = texture none",
                             "tDiffuseMap = texture none", "tColorMap = texture none", "vLayers = 1 1 1"}));
    // One layer of code 16: its matrix and texture, the other slots unbound.
    map::TerrainLayer* layer = layers.FindLayer(3);
    layer->DetailTexture = Named("grass");
    layer->Scale = 1.0f;
    layer->UpdateMatrix();
    // The code is passed as a fraction of 255: 16 / 255 = 0.0627451, the first value of vLayers
    // below. The two unused slots keep their 1.
    pass.SetLayer(0, layer, 16.0f / 255.0f);
    pass.SetLayerCount(1);
    pass.SetDiffuseMap(Named("layer map"));
    pass.SetColorMap(Named("colours"));
    pass.Apply();
    EXPECT_EQ(Take(), (Calls{"matLayer0 = matrix 0 0 0", "tLayerTex0 = texture grass", "tLayerTex1 = texture none",
                             "tLayerTex2 = texture none", "tDiffuseMap = texture layer map", "tColorMap = texture colours",
                             "vLayers = 0.0627451 1 1"}));
    // A colour map of one colour: that colour as the tint.
    pass.SetPlainTint(0x40FF8000u);
    pass.Apply();
    // The tint is the last value that Apply sets, after vLayers, so back() is enough to see
    // whether it was written.
    EXPECT_EQ(Take().back(), "vTint = 1 0.501961 0 0.25098");
    pass.SetPlainTint(std::nullopt);
    pass.Apply();
    EXPECT_EQ(Take().back(), "vLayers = 0.0627451 1 1");

    // With shadows off, or during a shadow pass, no shadow map is bound.
    renderer.GetShadowState().ShadowsEnabled = false;
    pass.GetEffect()->Begin();
    const Calls calls = Take();
    // Entry 7 follows the technique, "Begin" and the first five entries of kViewAndShadow. A call
    // added to or removed from that block moves this index.
    EXPECT_EQ(calls[7], "tShadowMap = texture none");
}

TEST_F(GroundEffectsTest, TheShadowGenerationSetsOnlyTheLightAndNeverBindsTheShadowMap) {
    map::TerrainShadowGenInstance first, second;
    Take();
    first.GetEffect()->Begin();
    EXPECT_EQ(Take(), (Calls{"technique TechShadowGen", "Begin", "matLightViewProj = matrix 8 0 0",
                             "tShadowMap = texture none"}));
    first.Apply();
    first.CommitPass(0);
    // All parameters of shadow generation are set in Begin; an instance adds nothing of its own to
    // a draw.
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(first.Equals(0, first));
    EXPECT_FALSE(first.Equals(0, second));
    // The blend and the shadow generation share the terrain's file.
    map::LayerBlendEffectInstance pass;
    // Three instances of two different effects exist by now, yet the file was loaded once.
    EXPECT_EQ(renderer.loads[L"Effects/terrain"], 1);
    EXPECT_NE(pass.GetEffect(), first.GetEffect());
}

TEST_F(GroundEffectsTest, DecalsDrawBumpOnlyAboveLowDetail) {
    map::DecalEffectInstance plain;
    map::BumpDecalEffectInstance bump;
    plain.BaseTexture = Named("scorch");
    bump.BaseTexture = Named("crater");
    bump.BumpTexture = Named("crater bump");
    // Serves for the plain decal at all three details and for the bump decal at low detail, where
    // it falls back to the simple technique and leaves out vEyePos.
    const Calls simpleBegin = Join({{"technique TechDrawSimple", "Begin"}, kViewAndShadow, kSun});
    struct Case {
        int detail;
        Calls bumpBegin;
        Calls bumpApply;
    };
    const Case cases[] = {
        {render::Renderer::DetailLow, simpleBegin, {"tBaseTexture = texture crater"}},
        {render::Renderer::DetailNormal,
         Join({{"technique TechDrawBump", "Begin"}, kViewAndShadow, kSun, {"vEyePos = 1 2 3"}}),
         {"tBaseTexture = texture crater", "tBumpTexture = texture crater bump"}},
        {render::Renderer::DetailHigh,
         Join({{"technique TechDrawBump", "Begin"}, kViewAndShadow, kSun, {"vEyePos = 1 2 3"}}),
         {"tBaseTexture = texture crater", "tBumpTexture = texture crater bump"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // The detail changes after both effects exist, so the expectations hold only if the
        // technique is picked at each Begin and not once at construction.
        renderer.SetGraphDetail(c.detail);
        Take();
        plain.GetEffect()->Begin();
        EXPECT_EQ(Take(), simpleBegin);
        plain.CommitPass(0);
        EXPECT_EQ(Take(), (Calls{"tBaseTexture = texture scorch"}));
        bump.GetEffect()->Begin();
        EXPECT_EQ(Take(), c.bumpBegin);
        bump.CommitPass(0);
        EXPECT_EQ(Take(), c.bumpApply);
        // Textures are set for level 0 only; another level leaves the log empty.
        bump.CommitPass(1);
        EXPECT_TRUE(Take().empty());
    }
    bump.GetEffect()->End();
    EXPECT_EQ(Take(), (Calls{"tShadowMap = texture none", "End"}));
    EXPECT_EQ(renderer.loads[L"Effects/decals"], 1);
    EXPECT_EQ(renderer.GetResourceRegistry()->Find(L"DecalEffect"), plain.GetEffect().get());
    EXPECT_EQ(renderer.GetResourceRegistry()->Find(L"BumpDecalEffect"), bump.GetEffect().get());
}

TEST_F(GroundEffectsTest, DecalAndSplineBatchesMergeWhenTheirTexturesAreTheSame) {
    const render::TexturePtr a = Named("a"), b = Named("b");
    // A different handle from a but with the same data: instances must compare the data, not the
    // pointers, to merge here.
    const render::TexturePtr sameData(new render::Texture());  // shares the default data with a and b
    map::DecalEffectInstance p1, p2;
    map::BumpDecalEffectInstance b1, b2;
    map::SplineEffectInstance s1, s2;
    struct Case {
        const char* what;
        render::TexturePtr base1, base2, bump1, bump2;
        int level;
        bool plain, bump, spline;
    };
    const render::TexturePtr file1(new render::Texture(L"Decals/x.dds")), file2(new render::Texture(L"Decals/y.dds"));
    const Case cases[] = {
        {"one base texture", file1, file1, nullptr, nullptr, 0, true, true, true},
        {"different base textures", file1, file2, nullptr, nullptr, 0, false, false, false},
        {"two handles of one texture's data", a, sameData, nullptr, nullptr, 0, true, true, true},
        {"same base, different bumps", file1, file1, file1, file2, 0, true, false, true},
        {"same base, both bumps null", file1, file1, nullptr, nullptr, 0, true, true, true},
        {"any other level", file1, file1, nullptr, nullptr, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One row drives all three kinds. Splines have no bump texture, so their expected result
        // equals that of the plain decal in every row, while the bump decal also needs matching
        // bumps, two nulls counting as a match.
        p1.BaseTexture = b1.BaseTexture = s1.BaseTexture = c.base1;
        p2.BaseTexture = b2.BaseTexture = s2.BaseTexture = c.base2;
        b1.BumpTexture = c.bump1;
        b2.BumpTexture = c.bump2;
        EXPECT_EQ(p1.Equals(c.level, p2), c.plain);
        EXPECT_EQ(b1.Equals(c.level, b2), c.bump);
        EXPECT_EQ(s1.Equals(c.level, s2), c.spline);
    }
    // Terrain passes never merge.
    map::LayerBlendEffectInstance pass;
    // Not even a pass compared with itself is equal, unlike a shadow generation instance, which
    // equals itself.
    EXPECT_FALSE(pass.Equals(0, pass));
    EXPECT_EQ(pass.GetQueueKind(0), render::EffectInstance::QueueEachMesh);
}

TEST_F(GroundEffectsTest, SplinesSetTheFrameOnceAndTheFogAndTextureEachDraw) {
    map::SplineEffectInstance spline;
    spline.BaseTexture = Named("rails");
    Take();
    spline.GetEffect()->Begin();
    EXPECT_EQ(Take(), Join({{"technique TechDefault", "Begin"}, kViewAndShadow, kSun}));
    EXPECT_EQ(spline.CommitPass(0), 0);
    // The map size and fog are set again although Begin has just set them, so each draw repeats
    // them along with its texture.
    EXPECT_EQ(Take(), (Calls{"InvMapSize = float 0.0009765625", "WarFogTexture = texture none",
                             "tBaseTexture = texture rails"}));
    // CommitPass returns the level it was given, also for a level at which it sets nothing.
    EXPECT_EQ(spline.CommitPass(2), 2);
    EXPECT_TRUE(Take().empty());
    spline.GetEffect()->End();
    EXPECT_EQ(Take(), (Calls{"tShadowMap = texture none", "End"}));
}

// The ground draws after the opaque models and before the water: splines, terrain, decals.
TEST_F(GroundEffectsTest, TheRanksOrderSplinesTerrainDecalsAfterTheModelsAndShadowGenerationFirst) {
    const map::SplineEffectInstance spline;
    const map::LayerBlendEffectInstance pass;
    const map::DecalEffectInstance decal;
    const map::BumpDecalEffectInstance bump;
    const map::TerrainShadowGenInstance shadow;
    // Lower keys come first: 30 for shadow generation, then 220, 225 and 230. The two decal
    // effects share 230.
    EXPECT_EQ((std::vector<int>{spline.GetEffect()->GetOrderKey(), pass.GetEffect()->GetOrderKey(),
                                decal.GetEffect()->GetOrderKey(), bump.GetEffect()->GetOrderKey(),
                                shadow.GetEffect()->GetOrderKey()}),
              (std::vector<int>{220, 225, 230, 230, 30}));
    // A second instance takes the registered effect and loads nothing.
    const map::LayerBlendEffectInstance again;
    EXPECT_EQ(again.GetEffect(), pass.GetEffect());
    EXPECT_EQ(renderer.loads[L"Effects/terrain"], 1);
    EXPECT_EQ(renderer.loads[L"Effects/splines"], 1);
}

TEST_F(GroundEffectsTest, AnEffectFileWithoutANameFailsTheInstance) {
    struct Case {
        std::wstring file;
        std::wstring missing;
        bool technique;
    };
    // Names are looked up at construction, not at first use: a plain decal does not set vEyePos
    // when it draws, yet it fails without it.
    const Case cases[] = {{L"Effects/terrain", L"tColorMap", false},
                          {L"Effects/terrain", L"TechLayerBlend", true},
                          {L"Effects/decals", L"vEyePos", false},
                          {L"Effects/splines", L"InvMapSize", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(enginetest::Narrow(c.missing));
        // A new renderer for each case has no effect registered yet, so the instance must load the
        // file, and the copied lists start complete again with just one name to take out.
        enginetest::NamedEffectRenderer broken;
        broken.files = renderer.files;
        std::vector<std::wstring>& names =
            c.technique ? broken.files[c.file].techniques : broken.files[c.file].parameters;
        // The name must be in the list: find would otherwise return end(), which erase does not
        // accept.
        names.erase(std::find(names.begin(), names.end(), c.missing));
        // Instances take no renderer argument and reach it through this global. It must point back
        // at the fixture's renderer before broken is destroyed at the end of the iteration;
        // EXPECT_THROW does not leave the function on failure, so the reset below is reached.
        render::g_renderer = &broken;
        if (c.file == L"Effects/terrain") {
            EXPECT_THROW(map::LayerBlendEffectInstance(), render::EffectException);
        } else if (c.file == L"Effects/decals") {
            EXPECT_THROW(map::DecalEffectInstance(), render::EffectException);
        } else {
            EXPECT_THROW(map::SplineEffectInstance(), render::EffectException);
        }
        render::g_renderer = &renderer;
    }
}

}  // namespace
