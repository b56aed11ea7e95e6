// The water effect over a recording implementation (what its Begin and End set at each detail,
// the names it needs, its instance) and on the headless device (the bump gradient generated
// from a height image, and the shipped water textures it loads by default).

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "Engine/Camera.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/DirLight.h"
#include "Engine/EffectException.h"
#include "Engine/NamedEffectRecording.h"
#include "Engine/TextureLock.h"
#include "Engine/WaterEffect.h"
#include "Engine/WaterEffectInstance.h"
#include "Platform/d3d9/d3dx/ImageCodecs.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

using Calls = std::vector<std::string>;

// The technique and the parameters that the effect looks up. The order matters to the test that
// removes tBumpTex by its position.
const enginetest::EffectNames kWaterNames = {
    {L"TechDefault"},
    {L"matViewProj", L"matLightViewProj", L"matShadowTexProj", L"vLightDir", L"cLightDiffuse", L"cLightAmbient",
     L"vEyePos", L"tCubeEnvMap", L"tGradientTex", L"tBumpTex", L"tShadowMap", L"vBumpSpeed", L"vParams"}};

class WaterEffectTest : public testing::Test {
protected:
    WaterEffectTest() {
        poly::CreateVFS();
        // The names are registered under the effect's file before a test asks for the shared
        // effect, since loading looks them up.
        renderer.files[render::WaterEffect::kFile] = kWaterNames;
        render::g_renderer = &renderer;
        camera.Eye = math::vec3(1, 2, 3);
        // Distinct values make each source recognisable in the log: the 9 shows up in matViewProj,
        // the eye in vEyePos, and the depth bias of 0.25 as the fourth component of vEyePos.
        camera.ViewProjection = enginetest::Translation(9);
        sun.SetDirection(math::vec3(0, -1, 0));
        renderer.SetCamera(&camera);
        renderer.SetLight(&sun);
        renderer.GetShadowState().DepthBias = 0.25f;
    }
    // Clears the global before the renderer member is destroyed, so it never points to a dead
    // object.
    ~WaterEffectTest() override { render::g_renderer = nullptr; }

    enginetest::NamedEffectRenderer renderer;
    render::Camera camera;
    render::DirLight sun;
};

TEST_F(WaterEffectTest, BeginSetsTheFrameAndChoosesTheBumpByDetail) {
    const common::counted_ptr<render::WaterEffect> effect = render::WaterEffect::GetShared();
    enginetest::TextureNames& names = renderer.textures;
    // The gradient bump is generated and not loaded under its own file name, so it is given a name
    // by which the log can show it.
    names.Name(effect->GetBumpGradient(), "gradient bump");
    const Calls head = {"technique TechDefault",
                        "Begin",
                        "matViewProj = matrix 9 0 0",
                        "matLightViewProj = matrix 0 0 0",
                        "matShadowTexProj = matrix 0 0 0",
                        "tShadowMap = texture none",
                        "vEyePos = 1 2 3 0.25",
                        "vLightDir = 0 -1 0 0",
                        "cLightDiffuse = 0.75 0.75 0.75 0",
                        "cLightAmbient = 0.5 0.5 0.5 0"};
    const Calls tail = {"tGradientTex = texture WaterTextures/WaterDepthColor3.tga", "vBumpSpeed = 0.03 -0.01 -0.025 -0.005",
                        "vParams = 0 0.01 0.01 0"};
    struct Case {
        int detail;
        Calls bump;
    };
    // Low detail uses the plain bump texture and does not set the environment map at all. Normal
    // and high detail both bind the environment map and the generated gradient.
    const Case cases[] = {
        {render::Renderer::DetailLow, {"tBumpTex = texture WaterTextures/wasser.dds"}},
        {render::Renderer::DetailNormal,
         {"tCubeEnvMap = texture WaterTextures/oceanY.dds", "tBumpTex = texture gradient bump"}},
        {render::Renderer::DetailHigh,
         {"tCubeEnvMap = texture WaterTextures/oceanY.dds", "tBumpTex = texture gradient bump"}},
    };
    // Throws away what creating the effect has logged, so that the first comparison starts at
    // Begin.
    renderer.log.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        renderer.SetGraphDetail(c.detail);
        EXPECT_EQ(effect->Begin(), 1);
        Calls expected = head;
        expected.insert(expected.end(), c.bump.begin(), c.bump.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(renderer.log.Take(), expected);
    }
    // End writes the integer 0 to the shadow map parameter before it ends the effect, so the map
    // does not stay bound after the water is drawn.
    effect->End();
    EXPECT_EQ(renderer.log.Take(), (Calls{"tShadowMap = int 0", "End"}));
}

TEST_F(WaterEffectTest, TheShadowMapIsBoundOutsideTheShadowPassAndTheDescriptionReplacesTheTextures) {
    const common::counted_ptr<render::WaterEffect> effect = render::WaterEffect::GetShared();
    render::ShadowState& state = renderer.GetShadowState();
    state.ShadowMap.reset(new render::Texture());
    renderer.textures.Name(state.ShadowMap, "shadow map");
    // Runs a whole Begin and picks out its first shadow map call. An empty result means that Begin
    // left the parameter alone, which differs from binding no texture.
    const auto shadowBinding = [&] {
        renderer.log.Take();
        effect->Begin();
        for (const std::string& call : renderer.log.Take())
            if (call.rfind("tShadowMap", 0) == 0) return call;
        return std::string();
    };
    EXPECT_EQ(shadowBinding(), "tShadowMap = texture shadow map");
    // While the shadow map is being rendered it cannot also be sampled, so Begin binds none even
    // though the state still holds the map.
    renderer.BeginShadowMap(render::TexturePtr());
    EXPECT_EQ(shadowBinding(), "tShadowMap = texture none");
    renderer.EndShadowMap();

    render::WaterDesc lake;
    lake.Gradient = L"Maps/lake.tga";
    lake.BumpSpeeds = math::vec4(1, 2, 3, 4);
    lake.BumpScales = math::vec2(0.5f, 0.25f);
    // A description replaces the gradient, the speeds and the scales on the existing effect and
    // takes effect at the next Begin. The scales fill the two middle components of vParams, giving
    // 0 0.5 0.25 0.
    effect->SetTextures(lake);
    renderer.log.Take();
    effect->Begin();
    const Calls calls = renderer.log.Take();
    // Guards the iterator arithmetic below, which needs at least three calls.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(Calls(calls.end() - 3, calls.end()),
              (Calls{"tGradientTex = texture Maps/lake.tga", "vBumpSpeed = 1 2 3 4", "vParams = 0 0.5 0.25 0"}));
}

TEST_F(WaterEffectTest, OneEffectServesEveryInstanceWhileOneLives) {
    {
        render::WaterEffectInstance first;
        render::WaterEffectInstance second;
        EXPECT_EQ(first.GetEffect(), second.GetEffect());
        EXPECT_EQ(renderer.loads[render::WaterEffect::kFile], 1);
        // The registry finds the shared effect by name but does not keep it alive: once both
        // instances leave this block, the lookup gives null.
        EXPECT_EQ(renderer.GetResourceRegistry()->Find(L"WaterEffect"), first.GetEffect().get());
        EXPECT_EQ(first.GetEffect()->GetOrderKey(), 500);
        // Every water mesh is a node of its own, and the effect's Begin sets all there is.
        for (int level = 0; level < 4; ++level) {
            EXPECT_EQ(first.GetQueueKind(level), render::EffectInstance::QueueEachMesh);
            EXPECT_TRUE(first.Equals(level, second));
        }
        // Neither Apply nor CommitPass may send anything to the effect, so meshes drawn one after
        // another need no state of their own.
        renderer.log.Take();
        first.Apply();
        first.CommitPass(0);
        EXPECT_TRUE(renderer.log.Take().empty());
    }
    EXPECT_EQ(renderer.GetResourceRegistry()->Find(L"WaterEffect"), nullptr);
}

TEST_F(WaterEffectTest, AMissingNameFailsTheEffect) {
    enginetest::EffectNames names = kWaterNames;
    // Position 9 counts from zero in the parameter list above; inserting a name before it would
    // make this remove another one.
    names.parameters.erase(names.parameters.begin() + 9);  // tBumpTex
    renderer.files[render::WaterEffect::kFile] = names;
    EXPECT_THROW(render::WaterEffect::GetShared(), render::EffectException);
    // A load that fails must leave no entry behind, or a later request would find a broken effect.
    EXPECT_EQ(renderer.GetResourceRegistry()->Find(L"WaterEffect"), nullptr);
}

// Height images on the headless device.
class BumpTextureTest : public enginetest::D3DRendererTest {
protected:
    // The temporary folder is a member and so exists before this body mounts it. Files written
    // later by a test are then reached through the Heights/ prefix.
    BumpTextureTest() {
        poly::GetVFS().Mount(L"Heights/", enginetest::Folder(dir.Path()));
        Start();
    }

    // A grey image whose first byte per texel is the given height, rows from the top.
    void WriteHeights(const std::string& file, const std::vector<std::vector<int>>& rows) {
        d3d9::d3dx::Image image;
        // The width comes from the first row, so the rows must all have the same length and there
        // must be at least one.
        ASSERT_TRUE(image.Allocate(d3d9::d3dx::ImageKind::Plain, d3d9::D3DFMT_X8R8G8B8, d3d9::UINT(rows[0].size()),
                                   d3d9::UINT(rows.size()), 1, 1));
        // Writes the height to the three color bytes of each 4-byte texel and leaves the fourth
        // alone. Rows are placed by the surface's pitch, which may be larger than 4 times the
        // width.
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                for (int c = 0; c < 3; ++c)
                    image.Surface(0, 0).bytes[y * image.Surface(0, 0).rowPitch + x * 4 + std::size_t(c)] =
                        std::uint8_t(rows[y][x]);
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(d3d9::d3dx::EncodeImageFile(d3d9::D3DXIFF_BMP, image, bytes, error)) << error;
        // The string is only a byte container here; it is built from a range, so zero bytes in the
        // image do not cut it short.
        dir.Write(file, std::string(bytes.begin(), bytes.end()));
    }

    testsupport::TempDir dir;
};

TEST_F(BumpTextureTest, TheGradientIsHalfTheWrappedCentralDifferences) {
    // Only the top row varies along x, and the rows differ in height, so the two directions can be
    // checked separately.
    WriteHeights("ramp.bmp", {{0, 50, 100, 150}, {10, 10, 10, 10}, {30, 30, 30, 30}});
    const render::TexturePtr bump = render::GenerateBumpTexture(L"Heights/ramp.bmp");
    ASSERT_TRUE(bump && bump->GetImpl());
    const render::TextureDesc description = bump->GetImpl()->GetDescription();
    EXPECT_EQ(description.Format, render::FormatV8U8);
    EXPECT_EQ(description.Usage, render::UsageDynamic);
    const render::TextureLock lock(bump, render::LockRead);
    ASSERT_EQ(lock.Width(), 4);
    ASSERT_EQ(lock.Height(), 3);
    // The format stores signed bytes, so a texel has to go through int8_t: a stored 206 means -50.
    const auto u = [&](int x, int y) { return int(std::int8_t(lock.Texel(x, y)[0])); };
    const auto v = [&](int x, int y) { return int(std::int8_t(lock.Texel(x, y)[1])); };
    // The horizontal value is (left - right) / 2 with wrapping at the edges. At x = 0 the left
    // neighbour is the last texel, so (150 - 50) / 2 = 50; at x = 1 it is (0 - 100) / 2 = -50.
    EXPECT_EQ((std::vector<int>{u(0, 0), u(1, 0), u(2, 0), u(3, 0)}), (std::vector<int>{50, -50, -50, 50}));
    EXPECT_EQ((std::vector<int>{u(0, 1), u(3, 2)}), (std::vector<int>{0, 0}));
    // Row 1 lies between rows 0 and 2; row 0 wraps to row 2 above it.
    EXPECT_EQ((std::vector<int>{v(0, 1), v(1, 1), v(2, 1), v(3, 1)}), (std::vector<int>{-15, 10, 35, 60}));
    // The vertical value is (above - below) / 2. For row 1 at x = 0 this gives (0 - 30) / 2 = -15;
    // for row 0 the wrapped row 2 counts as the one above.
    EXPECT_EQ((std::vector<int>{v(0, 0), v(3, 0)}), (std::vector<int>{(30 - 10) / 2, (30 - 10) / 2}));
}

TEST_F(BumpTextureTest, AnImageThatCannotBeReadGivesNoTexture) {
    const render::TexturePtr bump = render::GenerateBumpTexture(L"Heights/missing.bmp");
    // A failed read gives a texture object without an implementation, not a null pointer, so
    // callers have to test GetImpl as well.
    ASSERT_TRUE(bump);
    EXPECT_FALSE(bump->GetImpl());
}

TEST_F(BumpTextureTest, TheShippedWaterTexturesLoadAsTheEffectNeedsThem) {
    testsupport::MountShippedFolders({L"WaterTextures/"});
    const common::counted_ptr<render::WaterEffect> effect = render::WaterEffect::GetShared();
    // A failed expectation does not stop the test, so a missing texture yields a default
    // description instead of a null access, and the remaining checks still run.
    const auto description = [](const render::TexturePtr& texture) {
        EXPECT_TRUE(texture && texture->GetImpl());
        return texture && texture->GetImpl() ? texture->GetImpl()->GetDescription() : render::TextureDesc();
    };
    EXPECT_EQ(description(effect->GetReflection()).Type, render::TextureCube);
    EXPECT_EQ(description(effect->GetGradient()).Type, render::TexturePlain);
    // The plain bump must have the same signed two-channel format as the generated one, as both
    // are bound to tBumpTex.
    EXPECT_EQ(description(effect->GetPlainBump()).Format, render::FormatV8U8);
    const render::TextureDesc bump = description(effect->GetBumpGradient());
    EXPECT_EQ(bump.Format, render::FormatV8U8);
    EXPECT_EQ(bump.Width, 64);
    // The swells give the gradient some slope somewhere.
    const render::TextureLock lock(effect->GetBumpGradient(), render::LockRead);
    // A flat height image would give zeros everywhere and still pass the format and size checks.
    // The largest horizontal slope over all texels therefore has to exceed 2.
    int steepest = 0;
    for (int y = 0; y < lock.Height(); ++y)
        for (int x = 0; x < lock.Width(); ++x) steepest = std::max(steepest, std::abs(int(std::int8_t(lock.Texel(x, y)[0]))));
    EXPECT_GT(steepest, 2);
}

}  // namespace
