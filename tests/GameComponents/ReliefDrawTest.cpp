// What a relief patch hands the map's render cache and the renderer, and what a decal cut takes
// from its meshes, on the device-less renderer.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/WaterDesc.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/MapDrawRecording.h"
#include "ModifierTestSupport.h"
#include "ReliefTestSupport.h"
#include "support/TempDir.h"

namespace {

using map::ReliefPatch;
using math::vec3;

class QueueRecorder : public enginetest::NamedEffectRenderer {
public:
    void QueueMesh(render::MeshPtr mesh, const geometry::MeshSubset* subset,
                   render::EffectInstance* instance) override {
        draws.push_back({std::move(mesh), *subset, instance});
    }

    std::vector<maptest::QueuedDraw> draws;
};

class ReliefDraw : public relieftest::ReliefFixture {
protected:
    ReliefDraw() {
        poly::CreateVFS();
        recorder.files = renderer.files;
        render::g_renderer = &recorder;
        cache = std::make_unique<map::MapRenderCache>(map::GameMap::Instance(), render::WaterDesc());
    }
    ~ReliefDraw() override {
        cache.reset();
        render::g_renderer = nullptr;
    }

    // Ground rising along x from 10 below the sea to 10 above it, two layers and a spline quad.
    std::unique_ptr<ReliefPatch> Shore() {
        auto patch = relieftest::MakePatch(0, 0, [](float x, float) { return x / 6.4f - 10.0f; });
        patch->TerrainMap.Reset(3);
        patch->Modifiers.Modifiers.push_back(modifiertest::Quad(40, 0, 60, 128, 20.0f, 6));
        patch->Tessellate(0.0f, 64.0f);
        patch->RebuildMesh();
        return patch;
    }

    std::vector<maptest::QueuedDraw> Drawn() {
        recorder.draws.clear();
        cache->Draw();
        return recorder.draws;
    }

    testsupport::TempDir dir;
    QueueRecorder recorder;
    std::unique_ptr<map::MapRenderCache> cache;
};

TEST_F(ReliefDraw, FillingTheCacheCopiesReliefWaterAndSplinesAndRenderDrawsTheCopy) {
    auto patch = Shore();
    ASSERT_TRUE(patch->HasOcean);
    ASSERT_GT(patch->Water.Indices.GetCount(), 0);
    const std::int32_t vertices = patch->Relief.Vertices.GetCount();
    const std::int32_t triangles = patch->Relief.Indices.GetCount() / 3;

    cache->Reset();
    patch->FillRenderCache(*cache);
    cache->Finish();
    ASSERT_TRUE(patch->CacheChunk);
    EXPECT_EQ(patch->CacheSubset.VertexCount, vertices);
    EXPECT_EQ(patch->CacheSubset.PrimitiveCount, triangles);
    const auto copied = maptest::VerticesOf<map::ModifierVertex>(maptest::AsRenderMesh(patch->CacheChunk), vertices,
                                                                 patch->CacheSubset.StartVertex);
    for (std::int32_t i = 0; i < vertices; ++i) {
        ASSERT_EQ(copied[static_cast<std::size_t>(i)].Position, relieftest::VertexPosition(patch->Relief, i)) << i;
    }
    // The cache draws the water and the spline quad itself; the relief is the patch's to draw.
    const std::vector<maptest::QueuedDraw> cached = Drawn();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[0].subset.PrimitiveCount, patch->Water.Indices.GetCount() / 3);
    EXPECT_EQ(cached[1].subset.PrimitiveCount, 2);

    recorder.draws.clear();
    patch->Render();
    const std::size_t passes = patch->TerrainMap.GetPasses().size();
    ASSERT_GE(passes, 1u);
    ASSERT_EQ(recorder.draws.size(), passes);
    for (std::size_t k = 0; k < passes; ++k) {
        EXPECT_EQ(recorder.draws[k].mesh, patch->CacheChunk);
        EXPECT_EQ(recorder.draws[k].subset.StartIndex, patch->CacheSubset.StartIndex);
        EXPECT_EQ(recorder.draws[k].instance, patch->TerrainMap.GetPasses()[k].get());
    }
    recorder.draws.clear();
    patch->SetOverlayEffect(cache->GetWhiteColouring());
    patch->RenderPasses(0x21);
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].instance, cache->GetWhiteColouring());
    EXPECT_EQ(recorder.draws[0].subset.PrimitiveCount, triangles);
}

TEST_F(ReliefDraw, DryPatchAddsNoWaterAndARefusedReliefLeavesNoChunk) {
    auto patch = relieftest::MakePatch(0, 0, [](float, float) { return 12.0f; });
    patch->TerrainMap.Reset(3);
    patch->Tessellate(8.0f, 64.0f);
    patch->RebuildMesh();
    ASSERT_FALSE(patch->HasOcean);
    cache->Reset();
    patch->FillRenderCache(*cache);
    cache->Finish();
    ASSERT_TRUE(patch->CacheChunk);
    EXPECT_TRUE(Drawn().empty());

    // A relief grown past the buffer (as a cut can make it) is refused: the old chunk goes too,
    // and nothing is drawn from it.
    const map::ModifierVertex v{vec3(0, 12, 0), vec3(0, 1, 0), math::vec2(0, 0)};
    while (patch->Relief.Vertices.GetCount() <= map::MapRenderCache::PatchVertices) {
        patch->Relief.Vertices.Append(&v);
    }
    cache->Reset();
    patch->FillRenderCache(*cache);
    cache->Finish();
    EXPECT_FALSE(patch->CacheChunk);
    recorder.draws.clear();
    patch->RenderPasses(0x11);
    EXPECT_TRUE(recorder.draws.empty());
}

TEST_F(ReliefDraw, DecalCutTakesTheReliefAndEverySplineMesh) {
    auto patch = relieftest::MakePatch(0, 0, [](float, float) { return 12.0f; });
    patch->Modifiers.Modifiers.push_back(modifiertest::Quad(40, 0, 60, 128, 20.0f, 6));
    patch->Tessellate(8.0f, 64.0f);
    patch->RebuildMesh();
    const map::DecalDesc desc;
    map::Decal decal(&desc);
    decal.Position = vec3(50, 12, 64);
    decal.Size = math::vec2(40, 8);  // from x 30 to 70: across the spline quad's 40 to 60
    map::DecalCutter cutter(decal);
    patch->CutDecal(cutter);
    cutter.Finish();
    ASSERT_GT(decal.GetVertexCount(), 0);
    bool onRelief = false;
    bool onSpline = false;
    const auto* out = reinterpret_cast<const map::DecalVertex*>(decal.Mesh.Vertices.GetData());
    for (std::int32_t i = 0; i < decal.GetVertexCount(); ++i) {
        const vec3& p = out[i].Position;
        EXPECT_GE(p.x, 30.0f - 1e-3f);
        EXPECT_LE(p.x, 70.0f + 1e-3f);
        EXPECT_GE(p.z, 60.0f - 1e-3f);
        EXPECT_LE(p.z, 68.0f + 1e-3f);
        onRelief = onRelief || std::abs(p.y - (12.0f + map::DecalCutter::Lift)) < 1e-2f;
        if (std::abs(p.y - (20.0f + map::DecalCutter::Lift)) < 1e-4f) {
            onSpline = true;
            EXPECT_GE(p.x, 40.0f - 1e-3f);
            EXPECT_LE(p.x, 60.0f + 1e-3f);
        }
    }
    EXPECT_TRUE(onRelief);
    EXPECT_TRUE(onSpline);
}

}  // namespace
