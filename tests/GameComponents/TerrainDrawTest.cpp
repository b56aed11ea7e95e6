// The ground on the headless Direct3D renderer: the shipped effect files compile at every
// detail with the names their effects look up, a flat patch shows each of its layers where the
// layer map holds the layer's code (a pass of one, two or three layers as the three-layer
// technique draws it, and a layer's solid pass as the passes draw it wherever the layer lookup
// reaches that layer alone), models shade it and are shaded where the sun's shadow map
// says (an opaque subset drawn, and its shadow, without the alpha test; the same shadow whether
// the map keeps its depths as a float depth texture or in a float colour), a decal cut into it draws
// over it through the render cache, the ground drawn after the models gives the picture of the
// ground drawn before them, and the blend noise builds its mip chain on the device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "BaseComponents/VIBuffers/FVF.h"
#include "D3D9Fixture.h"
#include "Engine/Camera.h"
#include "Engine/D3DRendererFixture.h"
#include "Engine/DirLight.h"
#include "Engine/TextureLock.h"
#include "Engine/WaterDesc.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"
#include "GameComponents/map/BumpDecalEffectInstance.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/DecalEffectInstance.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/map/SplineEffectInstance.h"
#include "GameComponents/map/TerrainBrushes.h"
#include "GameComponents/map/TerrainMap.h"
#include "GameComponents/map/TerrainShadowGenInstance.h"
#include "GameComponents/map/ViewCache.h"
#include "GameComponents/models/Mesh.h"
#include "GameComponents/models/Model.h"
#include "GameComponents/models/ModelCheck.h"
#include "GameComponents/models/ModelInstance.h"
#include "GameComponents/models/ModelEffectInstance.h"
#include "GameComponents/models/ModelVertices.h"
#include "GroundTestSupport.h"

namespace {

constexpr std::uint32_t kReliefFVF = geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX1;

struct ReliefVertex {
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(ReliefVertex) == 32);

// A 4 x 4 texture of one colour.
render::TexturePtr Solid(std::uint32_t argb) {
    render::TexturePtr texture(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, 4, 4, 1, 1, render::FormatA8R8G8B8}));
    const render::TextureLock lock(texture, render::LockWrite);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) std::memcpy(lock.Texel(x, y), &argb, 4);
    return texture;
}

// Paints its layer where the texel centre lies at x >= 8.
class RightHalf : public map::LayerBrush {
public:
    explicit RightHalf(std::int32_t id) : m_id(id) { Layers.Set(id, 0); }
    bool HasRegion() const override { return false; }
    void SetRegion(float, float, float, float) override {}
    void PaintTexel(std::uint8_t& code, const std::uint8_t*, float x, float) override {
        if (x >= 8.0f) code = *Layers.FindValue(m_id);
    }

private:
    std::int32_t m_id;
};

// The brush over the whole 16 x 16 patch; whether it changed a texel.
bool PaintPatch(map::TerrainMap& terrain, map::LayerBrush& brush) {
    return terrain.PaintLayerMap(math::vec3(), math::box(math::vec3(8, 0, 8), math::vec3(8, 1, 8)), brush);
}

// The decal cut into the ground and the render cache holding it alone.
void CutIntoCache(map::MapRenderCache& cache, map::Decal& decal, const render::Mesh& ground) {
    map::DecalCutter cutter(decal);
    cutter.CutMesh(ground);
    cutter.Finish();
    common::GrowArray<map::Decal> decals;
    decals.PushBack(&decal);
    cache.Reset();
    cache.SortDecals(decals);
    cache.Finish();
}

// A horizontal square from (0, y, 0) to (x1, y, z1) as the relief mesh has it: its texture
// coordinates are those of the layer map, inside its border ring.
render::Mesh Quad(float x1, float z1, float y) {
    const map::MapInfo& info = map::MapInfo::Instance();
    render::Mesh mesh;
    mesh.Reset(kReliefFVF, geometry::PrimitiveTriangleList, 4, 6);
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{0.0f, z1}, std::pair{x1, z1}, std::pair{x1, 0.0f}}) {
        const ReliefVertex v{{x, y, z}, {0, 1, 0}, {x * info.TexCoordPerUnit + info.TexelSize,
                                                    z * info.TexCoordPerUnit + info.TexelSize}};
        mesh.Vertices.Append(&v);
    }
    for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) mesh.Indices.PushBack(i);
    mesh.ResetSubset();
    mesh.CreateRenderMesh(0);
    return mesh;
}

// A model of one frame on one bone: a horizontal square from (0, y, 0) to (16, y, z1) with the
// texture, its coordinates across the square when `mapped` (else all 0).
models::ModelPtr SquareModel(const wchar_t* name, float z1, float y, bool mapped, render::TexturePtr texture) {
    models::ModelPtr model(new models::Model(name));
    model->RootBone = new models::Bone();
    model->BoneCount = 1;
    model->Frames.resize(1);
    render::Mesh square;
    square.Reset(models::kSkinVertexFVF, geometry::PrimitiveTriangleList, 4, 6);
    for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, std::pair{0.0f, z1}, std::pair{16.0f, z1}, std::pair{16.0f, 0.0f}}) {
        const models::SkinVertex v{{x, y, z, 0}, {0, 1, 0}, {mapped ? x / 16 : 0, mapped ? z / 16 : 0}};
        square.Vertices.Append(&v);
    }
    for (std::uint16_t i : {0, 1, 2, 0, 2, 3}) square.Indices.PushBack(i);
    square.ResetSubset();
    square.CreateRenderMesh(0);
    model->Meshes.push_back(square);
    models::Subset subset;
    subset.GeometryMeshSubset = model->Meshes[0].Subset;
    subset.FrameCount = 1;
    subset.BonePalette = {0};
    subset.SetTexture(std::move(texture));
    model->Subsets.push_back(subset);
    models::CheckModel(*model);
    return model;
}

// Two layers: 1 red, 2 green.
void RedAndGreen(map::TerrainLayerContainer& layers) {
    for (const auto& [id, colour] : {std::pair{1, 0xFFFF0000u}, std::pair{2, 0xFF00FF00u}}) {
        map::TerrainLayer layer;
        layer.LayerId = id;
        layer.DetailTexture = Solid(colour);
        layers.Layers.push_back(layer);
    }
    layers.RebuildIndex();
}

class TerrainDrawTest : public enginetest::D3DRendererTest {
protected:
    TerrainDrawTest() {
        Start();
        maptest::UseSmallPatches();
        // World x 0 to 16 across the screen, z 0 to 16 up it, all at depth 0.5.
        camera.ViewProjection = math::mat4x4(1 / 8.0f, 0, 0, 0, 0, 0, 0, 0, 0, 1 / 8.0f, 0, 0, -1, -1, 0.5f, 1);
        sun.SetDirection(math::vec3(0, -1, 0));
        sun.Ambient = math::color4(0, 0, 0, 0);
        sun.Diffuse = math::color4(1, 1, 1, 0);
        renderer->SetCamera(&camera);
        renderer->SetLight(&sun);
    }

    // A quarter of the sun's light that no shadow takes away, so that shadowed ground shows.
    void LightForShadows() {
        sun.Ambient = math::color4(0.25f, 0.25f, 0.25f, 0);
        sun.Diffuse = math::color4(0.75f, 0.75f, 0.75f, 0);
    }

    // The same view with depth falling 1/64 a unit of height, so that ground and models can meet
    // at a tie or lie in front of each other; red and green layers on a terrain map of `size`.
    void DepthByHeight(map::TerrainLayerContainer& layers, map::TerrainMap& terrain, std::int32_t size) {
        camera.ViewProjection = math::mat4x4(1 / 8.0f, 0, 0, 0, 0, 0, -1 / 64.0f, 0, 0, 1 / 8.0f, 0, 0, -1, -1, 0.5f, 1);
        renderer->SetCamera(&camera);
        RedAndGreen(layers);
        terrain.Reset(size);
    }

    render::Camera camera;
    render::DirLight sun;
};

TEST_F(TerrainDrawTest, TheEffectFilesCompileAtEveryDetailWithTheNamesTheEffectsLookUp) {
    for (int detail : {render::Renderer::DetailLow, render::Renderer::DetailNormal, render::Renderer::DetailHigh}) {
        SCOPED_TRACE(detail);
        renderer->SetGraphDetail(detail);
        renderer->ReloadEffects();
        const map::LayerBlendEffectInstance pass;
        map::TerrainShadowGenInstance shadow;
        const map::DecalEffectInstance decal;
        const map::BumpDecalEffectInstance bump;
        const map::SplineEffectInstance spline;
        const render::EffectImplPtr& terrain = pass.GetEffect()->GetImpl();
        EXPECT_EQ(terrain->GetParameterInfo(L"vLayers").Type, render::ParameterFloat3);
        EXPECT_EQ(terrain->GetParameterInfo(L"matLayer2").Type, render::ParameterFloat4x4);
        EXPECT_EQ(terrain->GetParameterInfo(L"tDiffuseMap").Type, render::ParameterTexture);
        EXPECT_EQ(terrain->GetParameterInfo(L"vParams").Type, render::ParameterFloat4);
        EXPECT_EQ(decal.GetEffect()->GetImpl()->GetParameterInfo(L"vEyePos").Type, render::ParameterFloat3);
        EXPECT_EQ(spline.GetEffect()->GetImpl()->GetParameterInfo(L"vLightDir").Type, render::ParameterFloat4);
    }
}

TEST_F(TerrainDrawTest, AFlatPatchShowsEachLayerWhereTheLayerMapHoldsItsCode) {
    map::TerrainLayerContainer layers;
    RedAndGreen(layers);
    map::TerrainMap terrain(layers);
    terrain.Reset(1);
    RightHalf brush(2);
    ASSERT_TRUE(PaintPatch(terrain, brush));
    ASSERT_EQ(terrain.GetPasses().size(), 1u);
    ASSERT_EQ(terrain.GetPasses()[0]->GetLayerCount(), 2);

    const render::Mesh mesh = Quad(16, 16, 0);
    for (const auto& pass : terrain.GetPasses()) renderer->QueueMesh(mesh.GetRenderMesh(), &mesh.Subset, pass.get());
    const std::vector<std::uint32_t> pixels = DrawFrame();

    // 64 x 48 pixels: layer 1 (red) left of x = 8, layer 2 (green) right of it; the colour map
    // leaves both as they are.
    for (int y : {4, 24, 44}) {
        EXPECT_EQ(pixels[std::size_t(y) * 64 + 4], 0xFFFF0000u) << y;
        EXPECT_EQ(pixels[std::size_t(y) * 64 + 28], 0xFFFF0000u) << y;
        EXPECT_EQ(pixels[std::size_t(y) * 64 + 36], 0xFF00FF00u) << y;
        EXPECT_EQ(pixels[std::size_t(y) * 64 + 60], 0xFF00FF00u) << y;
    }

    // Half the light and a darker tint on the right.
    sun.Diffuse = math::color4(0.5f, 0.5f, 0.5f, 0);
    terrain.FillColorMap(0x40404040u);
    for (const auto& pass : terrain.GetPasses()) renderer->QueueMesh(mesh.GetRenderMesh(), &mesh.Subset, pass.get());
    const std::vector<std::uint32_t> dim = DrawFrame();
    EXPECT_TRUE(d3d9test::Near(dim[24 * 64 + 4], 0xFF400000u)) << std::hex << dim[24 * 64 + 4];
    EXPECT_TRUE(d3d9test::Near(dim[24 * 64 + 60], 0xFF004000u)) << std::hex << dim[24 * 64 + 60];
}

// Paints layers 1 to n in strips of equal width across x.
class Strips : public map::LayerBrush {
public:
    explicit Strips(int n) : m_n(n) {
        for (int id = 1; id <= n; ++id) Layers.Set(id, static_cast<std::uint8_t>(id));
    }
    bool HasRegion() const override { return false; }
    void SetRegion(float, float, float, float) override {}
    void PaintTexel(std::uint8_t& code, const std::uint8_t*, float x, float) override {
        const int strip = std::clamp(static_cast<int>(x * static_cast<float>(m_n) / 16.0f), 0, m_n - 1);
        code = *Layers.FindValue(strip + 1);
    }

private:
    int m_n;
};

TEST_F(TerrainDrawTest, PassesOfOneTwoOrThreeLayersDrawAsTheThreeLayerTechniqueDraws) {
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu};
    map::TerrainLayerContainer layers;
    for (int id = 1; id <= 5; ++id) {
        map::TerrainLayer layer;
        layer.LayerId = id;
        layer.DetailTexture = Solid(colours[id - 1]);
        layers.Layers.push_back(layer);
    }
    layers.RebuildIndex();
    const render::Mesh mesh = Quad(16, 16, 0);
    // Five layers make passes of three and two layers, four of three and one: the technique
    // changes within the frame.
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        map::TerrainMap terrain(layers);
        terrain.Reset(1);
        Strips brush(n);
        // One strip of layer 1 changes nothing.
        EXPECT_EQ(PaintPatch(terrain, brush), n > 1);
        ASSERT_EQ(terrain.GetPasses().size(), n > 3 ? 2u : 1u);
        EXPECT_EQ(terrain.GetPasses().back()->GetLayerCount(), n > 3 ? n - 3 : n);
        for (const auto& pass : terrain.GetPasses()) renderer->QueueMesh(mesh.GetRenderMesh(), &mesh.Subset, pass.get());
        const std::vector<std::uint32_t> pixels = DrawFrame();
        // 64 x 48 pixels: each strip's middle shows its layer.
        for (int strip = 0; strip < n; ++strip) {
            const std::size_t x = static_cast<std::size_t>((strip * 2 + 1) * 32 / n);
            EXPECT_EQ(pixels[24 * 64 + x], colours[strip]) << strip;
        }
        // The same passes through the technique that reads all three layers' textures.
        for (const auto& pass : terrain.GetPasses()) {
            pass->SetLayerCount(3);
            renderer->QueueMesh(mesh.GetRenderMesh(), &mesh.Subset, pass.get());
        }
        EXPECT_EQ(DrawFrame(), pixels);
    }
}

// Paints one colour wherever it is applied.
class OneColour : public map::ColorBrush {
public:
    explicit OneColour(std::uint32_t colour) : m_colour(colour) {}
    void PaintColor(std::uint32_t& color, const std::uint32_t*, float, float, std::uint32_t*, std::uint32_t*) override {
        color = m_colour;
    }

private:
    std::uint32_t m_colour;
};

TEST_F(TerrainDrawTest, APatchWhoseColourMapHoldsOneColourDrawsAsTheMapReadWould) {
    map::TerrainLayerContainer layers;
    for (const auto& [id, colour] : {std::pair{1, 0xFF9F6B3Du}, std::pair{2, 0xFF2A81E7u}}) {
        map::TerrainLayer layer;
        layer.LayerId = id;
        layer.DetailTexture = Solid(colour);
        layers.Layers.push_back(layer);
    }
    layers.RebuildIndex();
    map::TerrainMap terrain(layers);
    terrain.Reset(1);
    RightHalf brush(2);
    ASSERT_TRUE(PaintPatch(terrain, brush));
    map::LayerBlendEffectInstance& pass = *terrain.GetPasses()[0];
    sun.Ambient = math::color4(0.2f, 0.3f, 0.1f, 0);
    sun.Diffuse = math::color4(0.7f, 0.6f, 0.9f, 0);
    const render::Mesh mesh = Quad(16, 16, 0);
    const auto draw = [&] {
        renderer->QueueMesh(mesh.GetRenderMesh(), &mesh.Subset, &pass);
        return DrawFrame();
    };
    // One and two layers; each colour drawn as a plain tint and read from the map.
    for (const std::uint32_t colour : {map::TerrainMap::kNewColor, 0x2BC8375Au, 0x7F01FEA0u, 0x00000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(colour);
        terrain.FillColorMap(colour);
        EXPECT_TRUE(pass.HasPlainTint());
        for (const int count : {2, 1}) {
            pass.SetLayerCount(count);
            pass.SetPlainTint(colour);
            const std::vector<std::uint32_t> plain = draw();
            pass.SetPlainTint(std::nullopt);
            EXPECT_EQ(draw(), plain) << count;
        }
        pass.SetLayerCount(2);
    }

    // Whether the map holds one colour follows every change of it.
    OneColour other(0xFF112233u);
    const math::box texel(math::vec3(8, 0, 8), math::vec3(0.1f, 1, 0.1f));
    struct Step {
        const char* what;
        std::function<void()> change;
        bool plain;
    };
    std::string painted;
    const Step steps[] = {
        {"a new patch", [&] { terrain.Reset(1); }, true},
        {"one texel painted", [&] { EXPECT_TRUE(terrain.PaintColorBlend(math::vec3(), texel, other, nullptr)); }, false},
        {"filled", [&] { terrain.FillColorMap(0xFF112233u); }, true},
        {"painted its own colour", [&] { terrain.PaintColorBlend(math::vec3(), texel, other, nullptr); }, true},
        {"ranges upgraded", [&] { terrain.UpgradeColorRange(); }, true},
        {"a painted map's snapshot loaded",
         [&] {
             OneColour third(0xFF445566u);
             terrain.PaintColorBlend(math::vec3(), texel, third, nullptr);
             terrain.SaveColorData(painted);
             terrain.FillColorMap(0xFF445566u);
             ASSERT_TRUE(terrain.GetPasses()[0]->HasPlainTint());
             terrain.LoadColorData(painted);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        ASSERT_FALSE(terrain.GetPasses().empty());
        EXPECT_EQ(terrain.GetPasses()[0]->HasPlainTint(), step.plain);
    }
}

// A 4 x 4 texture whose texels all differ, so that where it is read from shows.
render::TexturePtr Pattern(std::uint32_t seed) {
    render::TexturePtr texture(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, 4, 4, 1, 1, render::FormatA8R8G8B8}));
    const render::TextureLock lock(texture, render::LockWrite);
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x) {
            const std::uint32_t argb = 0xFF000000u | ((seed * 70u) % 256u) << 16 | (x * 60u + 20u) << 8 | (y * 70u + 10u);
            std::memcpy(lock.Texel(int(x), int(y)), &argb, 4);
        }
    return texture;
}

TEST_F(TerrainDrawTest, ALayersSolidPassDrawsItAsThePassesDoWhereTheLookupReachesNoOtherLayer) {
    map::TerrainLayerContainer layers;
    for (const std::int32_t id : {1, 2}) {
        map::TerrainLayer layer;
        layer.LayerId = id;
        layer.Scale = 0.2f * static_cast<float>(id) + 0.1f;
        layer.Rotation = 0.4f * static_cast<float>(id);
        layer.UpdateMatrix();
        layer.DetailTexture = Pattern(static_cast<std::uint32_t>(id));
        layers.Layers.push_back(layer);
    }
    layers.RebuildIndex();
    map::TerrainMap terrain(layers);
    terrain.Reset(1);
    RightHalf brush(2);
    ASSERT_TRUE(PaintPatch(terrain, brush));
    map::TerrainMap::BlendParams params;
    params.Width = 64;
    params.BuildTexture(16.0f, terrain.GetWidth());
    ASSERT_GT(params.BlendScale, 0.0f);
    map::LayerBlendEffectInstance& pass = *terrain.GetPasses()[0];
    pass.SetBlendParams(params);
    sun.Ambient = math::color4(0.2f, 0.3f, 0.1f, 0);
    sun.Diffuse = math::color4(0.7f, 0.6f, 0.9f, 0);
    const map::MapInfo& info = map::MapInfo::Instance();
    const render::Mesh mesh = Quad(16, 16, 0);
    const auto draw = [&](map::LayerBlendEffectInstance* with) {
        renderer->QueueMesh(mesh.GetRenderMesh(), &mesh.Subset, with);
        return DrawFrame();
    };
    OneColour other(0xFF5A3C21u);
    const math::box corner(math::vec3(0.5f, 0, 15.5f), math::vec3(0.1f, 1, 0.1f));
    // The colour map of one colour (a plain tint), then read with one texel painted.
    for (const bool painted : {false, true}) {
        SCOPED_TRACE(painted);
        if (painted) {
            ASSERT_TRUE(terrain.PaintColorBlend(math::vec3(), corner, other, nullptr));
        }
        ASSERT_EQ(pass.HasPlainTint(), !painted);
        const std::vector<std::uint32_t> passes = draw(&pass);
        for (const std::int32_t id : {1, 2}) {
            SCOPED_TRACE(id);
            std::uint8_t code = 0;
            ASSERT_FALSE(terrain.GetLayerCode(id, code));
            map::LayerBlendEffectInstance* solid = terrain.GetSolidPass(code);
            ASSERT_NE(solid, nullptr);
            EXPECT_EQ(solid->HasPlainTint(), !painted);
            const std::vector<std::uint32_t> alone = draw(solid);
            // 64 x 48 pixels over x 0 to 16 and z 16 down to 0.
            int compared = 0;
            int otherwise = 0;
            for (int py = 0; py < 48; ++py)
                for (int px = 0; px < 64; ++px) {
                    const float u = (static_cast<float>(px) + 0.5f) / 4.0f * info.TexCoordPerUnit + info.TexelSize;
                    const float v = (16.0f - (static_cast<float>(py) + 0.5f) / 3.0f) * info.TexCoordPerUnit + info.TexelSize;
                    const std::size_t i = static_cast<std::size_t>(py) * 64 + static_cast<std::size_t>(px);
                    std::uint8_t at = 0;
                    if (terrain.ReadsOneCode(u, v, u, v, params.BlendScale, at) && at == code) {
                        ++compared;
                        EXPECT_EQ(alone[i], passes[i]) << px << "," << py;
                    } else if (alone[i] != passes[i]) {
                        ++otherwise;
                    }
                }
            EXPECT_GT(compared, 600);
            EXPECT_GT(otherwise, 600);  // the solid pass draws its layer where the other lies too
        }
    }
}

TEST_F(TerrainDrawTest, GroundUnderAShadowCasterKeepsOnlyTheAmbientLight) {
    map::TerrainLayerContainer layers;
    RedAndGreen(layers);
    map::TerrainMap terrain(layers);
    terrain.Reset(1);
    LightForShadows();
    sun.FitShadowCamera(math::vec3(8, 0, 8), 16, 16, 20);

    // A square 5 units above the quarter x < 8, z < 8 of the patch casts its shadow there.
    const render::Mesh caster = Quad(8, 8, 5);
    map::TerrainShadowGenInstance shadow;
    renderer->BeginShadowMap(render::TexturePtr());
    renderer->QueueMesh(caster.GetRenderMesh(), &caster.Subset, &shadow);
    renderer->EndShadowMap();
    renderer->SetCamera(&camera);

    const render::Mesh ground = Quad(16, 16, 0);
    renderer->QueueMesh(ground.GetRenderMesh(), &ground.Subset, terrain.GetPasses()[0].get());
    const std::vector<std::uint32_t> pixels = DrawFrame();
    // Screen rows run from z = 16 at the top to z = 0 at the bottom.
    EXPECT_TRUE(d3d9test::Near(pixels[40 * 64 + 16], 0xFF400000u)) << std::hex << pixels[40 * 64 + 16];
    EXPECT_EQ(pixels[40 * 64 + 48], 0xFFFF0000u);
    EXPECT_EQ(pixels[8 * 64 + 16], 0xFFFF0000u);
    EXPECT_EQ(pixels[8 * 64 + 48], 0xFFFF0000u);
}

TEST_F(TerrainDrawTest, AModelIsShadowedOnlyWhereACasterLiesBetweenItAndTheSun) {
    LightForShadows();
    sun.FitShadowCamera(math::vec3(8, 0, 8), 16, 16, 20);

    // Two casters in the shadow map: one below the model (x < 8, z < 8), which must not darken
    // it, and one above it (x >= 8, z < 8), which must.
    const render::Mesh below = Quad(8, 8, -5);
    render::Mesh above = Quad(8, 8, 5);
    for (std::int32_t i = 0; i < above.Vertices.GetCount(); ++i)
        reinterpret_cast<ReliefVertex*>(above.Vertices.GetVertex(i))->position[0] += 8;
    above.CreateRenderMesh(0);
    map::TerrainShadowGenInstance shadow;
    renderer->BeginShadowMap(render::TexturePtr());
    renderer->QueueMesh(below.GetRenderMesh(), &below.Subset, &shadow);
    renderer->QueueMesh(above.GetRenderMesh(), &above.Subset, &shadow);
    renderer->EndShadowMap();
    renderer->SetCamera(&camera);

    // A white horizontal square of one frame on one bone over the whole patch, at height 0.
    const models::ModelPtr model = SquareModel(L"ground.mdl", 16, 0, false, Solid(0xFFFFFFFFu));
    models::ModelInstance object;
    object.SetModel(model, -1);
    object.Render();

    const std::vector<std::uint32_t> pixels = DrawFrame();
    EXPECT_EQ(pixels[40 * 64 + 16], 0xFFFFFFFFu) << std::hex << pixels[40 * 64 + 16];
    EXPECT_TRUE(d3d9test::Near(pixels[40 * 64 + 48], 0xFF404040u)) << std::hex << pixels[40 * 64 + 48];
    EXPECT_EQ(pixels[8 * 64 + 16], 0xFFFFFFFFu) << std::hex << pixels[8 * 64 + 16];
}

// A 4 x 4 texture: columns 0 and 1 of alpha `left`, 2 and 3 of alpha `right`, white.
render::TexturePtr Halves(std::uint8_t left, std::uint8_t right, render::FormatId format = render::FormatA8R8G8B8) {
    render::TexturePtr texture(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, 4, 4, 1, 1, format}));
    const render::TextureLock lock(texture, render::LockWrite);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t argb = 0x00FFFFFFu | std::uint32_t(x < 2 ? left : right) << 24;
            std::memcpy(lock.Texel(x, y), &argb, 4);
        }
    return texture;
}

// A 4 x 4 texture of three levels, white but for its last level of `last`.
render::TexturePtr WhiteUntilTheLastLevel(std::uint32_t last) {
    render::TexturePtr texture(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, 4, 4, 1, 3, render::FormatA8R8G8B8}));
    for (int level = 0; level < 3; ++level) {
        const render::TextureLock lock(texture, render::LockWrite, render::TextureLayer{level, 0, 0});
        const std::uint32_t argb = level == 2 ? last : 0xFFFFFFFFu;
        for (int y = 0; y < lock.Height(); ++y)
            for (int x = 0; x < lock.Width(); ++x) std::memcpy(lock.Texel(x, y), &argb, 4);
    }
    return texture;
}

TEST_F(TerrainDrawTest, AModelSubsetIsOpaqueWhenNoTexelOfItsTextureFallsUnderTheAlphaTest) {
    struct Case {
        const char* what;
        render::TexturePtr texture;
        bool opaque;
    };
    const render::TexturePtr mipped = WhiteUntilTheLastLevel(0x7FFFFFFFu);
    const Case cases[] = {
        {"every alpha 255", Halves(255, 255), true},
        {"alpha 128, one half", Halves(128, 255), true},
        {"alpha 127 in two columns", Halves(127, 255), false},
        {"a format without alpha", Halves(0, 0, render::FormatX8R8G8B8), true},
        {"a last level under one half", mipped, false},
        {"no texture", render::TexturePtr(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        models::Subset subset;
        subset.SetTexture(c.texture);
        EXPECT_EQ(subset.HasOpaqueTexture(), c.opaque);
        EXPECT_EQ(models::CreateModelEffectInstance(subset)->GetEffect()->GetName(),
                  c.opaque ? L"MSkinOpaque" : L"MSkin");
    }
    // The answer follows the texture the subset holds.
    models::Subset subset;
    subset.SetTexture(Halves(255, 255));
    ASSERT_TRUE(subset.HasOpaqueTexture());
    subset.Material.Texture = Halves(0, 255);
    EXPECT_FALSE(subset.HasOpaqueTexture());
}

TEST_F(TerrainDrawTest, AModelsShadowFallsWhereItsTextureIsOpaqueWhetherTheShadowPassReadsItOrNot) {
    map::TerrainLayerContainer layers;
    RedAndGreen(layers);
    map::TerrainMap terrain(layers);
    terrain.Reset(1);
    LightForShadows();
    const render::Mesh ground = Quad(16, 16, 0);
    // A square 5 units above the strip z < 8 of the patch, its texture across x: opaque, cut on
    // the left, or without alpha whatever its texels' fourth byte holds.
    struct Case {
        const char* what;
        render::TexturePtr texture;
        bool cutLeft;
    };
    const Case cases[] = {{"opaque", Halves(255, 255), false},
                          {"cut on the left", Halves(0, 255), true},
                          {"no alpha", Halves(0, 0, render::FormatX8R8G8B8), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool cutLeft = c.cutLeft;
        sun.FitShadowCamera(math::vec3(8, 0, 8), 16, 16, 20);
        const models::ModelPtr model = SquareModel(L"caster.mdl", 8, 5, true, c.texture);
        models::ModelInstance caster;
        caster.SetModel(model, -1);
        EXPECT_EQ(caster.State.Effects[0]->GetEffect()->GetName(), cutLeft ? L"MSkin" : L"MSkinOpaque");

        renderer->BeginShadowMap(render::TexturePtr());
        caster.Render();
        renderer->EndShadowMap();
        renderer->SetCamera(&camera);
        renderer->QueueMesh(ground.GetRenderMesh(), &ground.Subset, terrain.GetPasses()[0].get());
        const std::vector<std::uint32_t> pixels = DrawFrame();
        // Rows 24 to 48 hold z < 8; x 4 reads the texture's left half, x 12 its right half.
        EXPECT_EQ(pixels[40 * 64 + 16], cutLeft ? 0xFFFF0000u : 0xFF400000u) << std::hex << pixels[40 * 64 + 16];
        EXPECT_TRUE(d3d9test::Near(pixels[40 * 64 + 48], 0xFF400000u)) << std::hex << pixels[40 * 64 + 48];
        EXPECT_EQ(pixels[8 * 64 + 48], 0xFFFF0000u);
    }
}

TEST_F(TerrainDrawTest, TheGroundReadsTheSameShadowFromAFloatDepthMapAsFromAMapOfDepthsInItsColour) {
    map::TerrainLayerContainer layers;
    RedAndGreen(layers);
    map::TerrainMap terrain(layers);
    terrain.Reset(1);
    LightForShadows();
    const render::Mesh ground = Quad(16, 16, 0);
    // A square tilted across x through the ground: under it for x < 8, above it beyond, so that
    // where the shadow starts hangs on the depths the map keeps, against the bias.
    render::Mesh caster = Quad(16, 16, 0);
    for (std::int32_t i = 0; i < caster.Vertices.GetCount(); ++i) {
        float* position = reinterpret_cast<ReliefVertex*>(caster.Vertices.GetVertex(i))->position;
        position[1] = (position[0] - 8) * 0.25f;
    }
    caster.CreateRenderMesh(0);
    map::TerrainShadowGenInstance shadow;
    const auto frame = [&] {
        sun.FitShadowCamera(math::vec3(8, 0, 8), 16, 16, 20);
        renderer->BeginShadowMap(render::TexturePtr());
        renderer->QueueMesh(caster.GetRenderMesh(), &caster.Subset, &shadow);
        renderer->EndShadowMap();
        renderer->SetCamera(&camera);
        renderer->QueueMesh(ground.GetRenderMesh(), &ground.Subset, terrain.GetPasses()[0].get());
        return DrawFrame();
    };
    const auto readFromDepth = [&] {
        const render::TextureImplPtr impl = renderer->GetShadowState().GetShadowMap()->GetImpl();
        return dynamic_cast<render::d3dRender::d3dBaseTextureImpl&>(*impl).IsReadFromDepth();
    };
    const std::vector<std::uint32_t> fromDepth = frame();
    ASSERT_TRUE(readFromDepth());
    // Both lit and shadowed ground in the picture.
    EXPECT_EQ(fromDepth[32 * 64 + 8], 0xFFFF0000u) << std::hex << fromDepth[32 * 64 + 8];
    EXPECT_TRUE(d3d9test::Near(fromDepth[32 * 64 + 56], 0xFF400000u)) << std::hex << fromDepth[32 * 64 + 56];

    // Without float depth textures the pass writes each pixel's depth into a float colour.
    d3d9::test::RefuseFormat(d3d9::D3DFMT_D32F_LOCKABLE);
    renderer->GetShadowState().CreateShadowMap();
    const std::vector<std::uint32_t> fromColour = frame();
    ASSERT_FALSE(readFromDepth());
    EXPECT_EQ(fromColour, fromDepth);
}

TEST_F(TerrainDrawTest, AModelDrawsWhereItsTextureIsNotCutWhetherItsEffectTestsTheAlphaOrNot) {
    // A square over the whole screen, its texture across x; the back buffer is black.
    struct Case {
        const char* what;
        render::TexturePtr texture;
        bool opaque;
        std::uint32_t left;
    };
    const Case cases[] = {{"opaque", Halves(255, 255), true, 0xFFFFFFFFu},
                          {"alpha 128 on the left", Halves(128, 255), true, 0xFFFFFFFFu},
                          {"cut on the left", Halves(0, 255), false, 0xFF000000u},
                          {"no alpha", Halves(0, 0, render::FormatX8R8G8B8), true, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const models::ModelPtr model = SquareModel(L"drawn.mdl", 16, 0, true, c.texture);
        models::ModelInstance object;
        object.SetModel(model, -1);
        EXPECT_EQ(object.State.Effects[0]->GetEffect()->GetName(), c.opaque ? L"MSkinOpaque" : L"MSkin");
        object.Render();
        const std::vector<std::uint32_t> pixels = DrawFrame();
        // x 4 reads the texture's left half, x 12 its right half.
        EXPECT_EQ(pixels[32 * 64 + 16], c.left) << std::hex << pixels[32 * 64 + 16];
        EXPECT_EQ(pixels[32 * 64 + 48], 0xFFFFFFFFu) << std::hex << pixels[32 * 64 + 48];
    }
}

TEST_F(TerrainDrawTest, ASubsetWhoseDamageTextureIsWhiteDrawsItsDamageAsTheTextureReadWould) {
    // White in level 0 but grey in the last level: read, and white where the square's pixels read it.
    const render::TexturePtr greyLast = WhiteUntilTheLastLevel(0xFF808080u);
    struct Case {
        const char* what;
        render::TexturePtr damage;
        bool white;
    };
    const Case cases[] = {
        {"white", Solid(0xFFFFFFFFu), true},
        {"white with alpha 0", Solid(0x00FFFFFFu), true},
        {"white without alpha", Halves(0, 0, render::FormatX8R8G8B8), true},
        {"blue a little under white", Solid(0xFFFFFFFEu), false},
        {"a last level grey", greyLast, false},
        {"no texture", render::TexturePtr(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        models::Subset subset;
        subset.SetTexture(Halves(255, 255));
        subset.SetDamageTexture(c.damage);
        EXPECT_EQ(subset.HasWhiteDamageTexture(), c.white);
        EXPECT_EQ(models::CreateModelEffectInstance(subset)->GetEffect()->GetName(),
                  c.white ? L"MSkinOpaqueWhiteDamage" : L"MSkinOpaque");
        subset.SetTexture(Halves(0, 255));
        EXPECT_EQ(models::CreateModelEffectInstance(subset)->GetEffect()->GetName(),
                  c.white ? L"MSkinWhiteDamage" : L"MSkin");
    }

    // A fully damaged square over the whole screen, opaque or cut on the left, drawn with the white
    // damage texture (not read) and with the one whose read level is white: the same pixels.
    sun.Ambient = math::color4(0.2f, 0.3f, 0.1f, 0);
    sun.Diffuse = math::color4(0.7f, 0.6f, 0.9f, 0);
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut);
        std::vector<std::uint32_t> pictures[2];
        for (int read = 0; read < 2; ++read) {
            const render::TexturePtr base = Solid(cut ? 0x009F6B3Du : 0xFF9F6B3Du);
            if (cut) {
                const render::TextureLock lock(base, render::LockWrite);
                for (int y = 0; y < 4; ++y)
                    for (int x = 2; x < 4; ++x) lock.Texel(x, y)[3] = 0xFF;
            }
            const models::ModelPtr model = SquareModel(L"damaged.mdl", 16, 0, true, base);
            model->Subsets[0].SetDamageTexture(read ? greyLast : Solid(0xFFFFFFFFu));
            models::ModelInstance object;
            object.SetModel(model, -1);
            ASSERT_EQ(object.State.Effects[0]->GetEffect()->GetName(),
                      std::wstring(cut ? L"MSkin" : L"MSkinOpaque") + (read ? L"" : L"WhiteDamage"));
            object.State.Frames[0].Damage = 1.0f;
            object.State.Effects[0]->UpdateFrameParams(object.State);
            object.Render();
            pictures[read] = DrawFrame();
        }
        EXPECT_EQ(pictures[0], pictures[1]);
        // The damage darkens the base to 0.35 of it: 0x9F6B3D x 0.35 x (0.2 + 0.7, 0.3 + 0.6, 0.1 + 0.9).
        EXPECT_TRUE(d3d9test::Near(pictures[0][32 * 64 + 48], 0xFF322115u)) << std::hex << pictures[0][32 * 64 + 48];
        EXPECT_EQ(pictures[0][32 * 64 + 16], cut ? 0xFF000000u : pictures[0][32 * 64 + 48]);
    }
}

TEST_F(TerrainDrawTest, ADecalCutIntoTheGroundDrawsItsImageThroughTheRenderCache) {
    map::GameMap gameMap;
    map::MapRenderCache cache(gameMap, render::WaterDesc());
    // An 8 x 8 red mark in the middle of the patch, over ground drawn green.
    map::DecalDesc desc;
    desc.BaseTexture = Solid(0xFFFF0000u);
    map::Decal decal(&desc);
    decal.Position = math::vec3(8, 0, 8);
    decal.Size = math::vec2(8, 8);
    const render::Mesh ground = Quad(16, 16, 0);
    CutIntoCache(cache, decal, ground);

    map::TerrainLayerContainer layers;
    RedAndGreen(layers);
    map::TerrainMap terrain(layers);
    terrain.Reset(2);
    renderer->QueueMesh(ground.GetRenderMesh(), &ground.Subset, terrain.GetPasses()[0].get());
    cache.Draw();
    const std::vector<std::uint32_t> pixels = DrawFrame();
    // 4 pixels to a unit: the mark covers x 16 to 48 and rows 12 to 36.
    EXPECT_EQ(pixels[24 * 64 + 32], 0xFFFF0000u) << std::hex << pixels[24 * 64 + 32];
    EXPECT_EQ(pixels[14 * 64 + 18], 0xFFFF0000u) << std::hex << pixels[14 * 64 + 18];
    EXPECT_EQ(pixels[24 * 64 + 8], 0xFF00FF00u) << std::hex << pixels[24 * 64 + 8];
    EXPECT_EQ(pixels[40 * 64 + 32], 0xFF00FF00u) << std::hex << pixels[40 * 64 + 32];
}

// The ground draws after the opaque models, its depth laid first and its colour drawn only where
// it came strictly nearer (see GroundEffect): every pixel as when the ground was drawn first and
// the models over it. Depth falls with height here, so that the ground and a model can meet at a
// tie, lie behind or in front of each other; the decal lies on the ground and never on a model.
TEST_F(TerrainDrawTest, TheGroundDrawnAfterTheModelsGivesThePictureOfTheGroundDrawnBeforeThem) {
    map::TerrainLayerContainer layers;
    map::TerrainMap terrain(layers);
    DepthByHeight(layers, terrain, 2);
    map::GameMap gameMap;
    map::ViewCache view(nullptr);
    map::DecalDesc desc;
    desc.BaseTexture = Solid(0xFFFF0000u);

    constexpr std::uint32_t kGround = 0xFF00FF00u, kModel = 0xFFFFFFFFu, kDecal = 0xFFFF0000u;
    struct Case {
        const char* what;
        float groundY;
        float modelY;
        bool decal;
        // Expected: the model and the decal over each other, the decal alone, the model alone.
        std::uint32_t both, decalAlone, modelAlone;
    };
    const Case cases[] = {
        {"a tie: the model", 0, 0, false, kModel, kGround, kModel},
        {"the model nearer", 0, 1, false, kModel, kGround, kModel},
        {"the ground nearer", 1, 0, false, kGround, kGround, kGround},
        {"a decal under a model at a tie", 0, 0, true, kModel, kDecal, kModel},
        {"a decal under a nearer model", 0, 1, true, kModel, kDecal, kModel},
        {"a decal on ground in front of the model", 1, 0, true, kDecal, kDecal, kGround},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const render::Mesh ground = Quad(16, 16, c.groundY);
        map::Decal decal(&desc);
        decal.Position = math::vec3(8, c.groundY, 8);
        decal.Size = math::vec2(8, 8);
        map::MapRenderCache cache(gameMap, render::WaterDesc());
        if (c.decal) {
            CutIntoCache(cache, decal, ground);
        }
        // A white square over z 0 to 8 (the lower half of the screen).
        const models::ModelPtr model = SquareModel(L"square.mdl", 8, c.modelY, false, Solid(0xFFFFFFFFu));
        models::ModelInstance object;
        object.SetModel(model, -1);

        // The frame's ground clears the stencil; the frame before left it marked everywhere.
        gameMap.Render(view);
        object.Render();
        renderer->QueueMesh(ground.GetRenderMesh(), &ground.Subset, terrain.GetPasses()[0].get());
        if (c.decal) {
            cache.Draw();
        }
        const std::vector<std::uint32_t> pixels = DrawFrame();
        // The decal covers x 16 to 48 and rows 12 to 36, the model rows 24 to 48.
        EXPECT_EQ(pixels[30 * 64 + 32], c.both) << std::hex << pixels[30 * 64 + 32];
        EXPECT_EQ(pixels[16 * 64 + 32], c.decal ? c.decalAlone : kGround) << std::hex << pixels[16 * 64 + 32];
        EXPECT_EQ(pixels[40 * 64 + 8], c.modelAlone) << std::hex << pixels[40 * 64 + 8];
        EXPECT_EQ(pixels[8 * 64 + 8], kGround) << std::hex << pixels[8 * 64 + 8];
    }
}

// A layer map holding a code that no pass draws leaves that ground undrawn, so a model behind
// it shows there: its passes lay their depth only where they draw colour.
TEST_F(TerrainDrawTest, GroundThatNoPassDrawsLaysNoDepthBeforeAModelBehindIt) {
    map::TerrainLayerContainer layers;
    map::TerrainMap terrain(layers);
    DepthByHeight(layers, terrain, 1);
    EXPECT_FALSE(terrain.HoldsCodeWithoutPass());
    RightHalf known(2);
    ASSERT_TRUE(PaintPatch(terrain, known));
    EXPECT_FALSE(terrain.HoldsCodeWithoutPass());
    // Layer 7 is in no container: the right half's code gets no pass.
    RightHalf unknown(7);
    ASSERT_TRUE(PaintPatch(terrain, unknown));
    ASSERT_TRUE(terrain.HoldsCodeWithoutPass());

    const render::Mesh ground = Quad(16, 16, 1);
    const models::ModelPtr model = SquareModel(L"square.mdl", 8, 0, false, Solid(0xFFFFFFFFu));
    models::ModelInstance object;
    object.SetModel(model, -1);
    map::GameMap gameMap;
    map::ViewCache view(nullptr);
    gameMap.Render(view);
    object.Render();
    for (const auto& pass : terrain.GetPasses()) {
        pass->SetCut(terrain.HoldsCodeWithoutPass());
        renderer->QueueMesh(ground.GetRenderMesh(), &ground.Subset, pass.get());
    }
    const std::vector<std::uint32_t> pixels = DrawFrame();
    EXPECT_EQ(pixels[40 * 64 + 8], 0xFFFF0000u) << std::hex << pixels[40 * 64 + 8];
    EXPECT_EQ(pixels[40 * 64 + 56], 0xFFFFFFFFu) << std::hex << pixels[40 * 64 + 56];
    EXPECT_EQ(pixels[8 * 64 + 56], 0xFF000000u) << std::hex << pixels[8 * 64 + 56];
}

TEST_F(TerrainDrawTest, TheBlendNoiseHasAFullChainOfTruncatedAverages) {
    map::TerrainMap::BlendParams params;
    params.Width = 64;
    params.BuildTexture(16.0f, 16);
    ASSERT_TRUE(params.BlendTexture && params.BlendTexture->GetImpl());
    const render::TextureDesc description = params.BlendTexture->GetImpl()->GetDescription();
    EXPECT_EQ(description.Format, render::FormatV8U8);
    ASSERT_EQ(description.MipLevels, 7);  // 64 down to 1
    for (int level = 0; level + 1 < description.MipLevels; ++level) {
        SCOPED_TRACE(level);
        const render::TextureLock parent(params.BlendTexture, render::LockRead, render::TextureLayer{level, 0, 0});
        const render::TextureLock child(params.BlendTexture, render::LockRead, render::TextureLayer{level + 1, 0, 0});
        ASSERT_EQ(child.Width(), parent.Width() / 2);
        for (int y = 0; y < child.Height(); ++y)
            for (int x = 0; x < child.Width(); ++x)
                for (int c = 0; c < 2; ++c) {
                    const auto at = [&](int px, int py) { return int(std::int8_t(parent.Texel(px, py)[c])); };
                    const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
                    ASSERT_EQ(int(std::int8_t(child.Texel(x, y)[c])), sum / 4) << x << "," << y;
                }
    }
}

}  // namespace
