// What a relief patch hands the map's render cache and the renderer, and what a decal cut takes
// from its meshes, on the device-less renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Engine/WaterDesc.h"
#include "GameComponents/map/Decal.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/TerrainBrushes.h"
#include "GameComponents/map/MapRenderCache.h"
#include "GameComponents/MapDrawRecording.h"
#include "ModifierTestSupport.h"
#include "ReliefTestSupport.h"
#include "support/TempDir.h"
#include "support/WarFogSourceStub.h"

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
        // A fog over the whole map: the passes draw with the fog's read unless a test clears it.
        fog.Texture.reset(new render::Texture(L"Maps/fog.dds"));
        recorder.SetWarFogSource(&fog);
        cache = std::make_unique<map::MapRenderCache>(map::GameMap::Instance(), render::WaterDesc());
    }
    ~ReliefDraw() override {
        cache.reset();
        recorder.SetWarFogSource(nullptr);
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

    // Bumpy ground, so that the relief keeps many small triangles.
    static std::unique_ptr<ReliefPatch> Bumpy() {
        auto patch = relieftest::MakePatch(
            0, 0, [](float x, float z) { return 10.0f + 4.0f * std::sin(x * 0.4f) * std::cos(z * 0.3f); });
        patch->TerrainMap.Reset(3);
        patch->Tessellate(0.0f, 64.0f);
        patch->RebuildMesh();
        return patch;
    }
    // The patch's relief in a fresh render cache, its runs split for the reach.
    void Fill(ReliefPatch& patch, float reach) {
        cache->BlendReach = reach;
        cache->Reset();
        patch.FillRenderCache(*cache);
        cache->Finish();
    }
    // What the patch queues.
    std::vector<maptest::QueuedDraw> Rendered(ReliefPatch& patch) {
        recorder.draws.clear();
        patch.Render();
        return recorder.draws;
    }

    std::vector<maptest::QueuedDraw> Drawn() {
        recorder.draws.clear();
        cache->Draw();
        return recorder.draws;
    }

    testsupport::TempDir dir;
    QueueRecorder recorder;
    testsupport::WarFogSourceStub fog;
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

    // One layer everywhere: the whole copy at once, by the pass or that layer's solid pass.
    recorder.draws.clear();
    patch->Render();
    std::uint8_t code = 99;
    ASSERT_FALSE(patch->TerrainMap.GetLayerCode(3, code));
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].mesh, patch->CacheChunk);
    EXPECT_EQ(recorder.draws[0].subset.StartIndex, patch->CacheSubset.StartIndex);
    EXPECT_EQ(recorder.draws[0].subset.PrimitiveCount, triangles);
    EXPECT_TRUE(recorder.draws[0].instance == patch->TerrainMap.GetSolidPass(code) ||
                recorder.draws[0].instance == patch->TerrainMap.GetPasses()[0].get());
    recorder.draws.clear();
    patch->SetOverlayEffect(cache->GetWhiteColouring());
    patch->RenderPasses(0x21);
    ASSERT_EQ(recorder.draws.size(), 1u);
    EXPECT_EQ(recorder.draws[0].instance, cache->GetWhiteColouring());
    EXPECT_EQ(recorder.draws[0].subset.PrimitiveCount, triangles);
}

// Paints layer `id` where the texel centre lies at x >= from.
class PaintFrom : public map::LayerBrush {
public:
    PaintFrom(std::int32_t id, float from) : m_id(id), m_from(from) { Layers.Set(id, 200); }
    bool HasRegion() const override { return false; }
    void SetRegion(float, float, float, float) override {}
    void PaintTexel(std::uint8_t& code, const std::uint8_t*, float x, float) override {
        if (x >= m_from) code = *Layers.FindValue(m_id);
    }

private:
    std::int32_t m_id;
    float m_from;
};

TEST_F(ReliefDraw, TrianglesWhoseLookupReachesOneLayerDrawAloneUntilTheTerrainMapChanges) {
    auto patch = Bumpy();
    ASSERT_GT(patch->Relief.Indices.GetCount() / 3, 100);
    PaintFrom brush(4, 64.0f);
    const math::box whole = relieftest::PatchBox(0, 0);
    ASSERT_TRUE(patch->TerrainMap.PaintLayerMap(patch->Origin, whole, brush));
    const map::TerrainMap& terrain = patch->TerrainMap;
    ASSERT_EQ(terrain.GetPasses().size(), 1u);
    map::LayerBlendEffectInstance& pass = *terrain.GetPasses()[0];
    const std::int32_t triangles = patch->Relief.Indices.GetCount() / 3;
    const auto fill = [&](float reach) {
        Fill(*patch, reach);
        return Rendered(*patch);
    };
    map::TerrainMap::BlendParams params;
    const auto* vertices = reinterpret_cast<const map::ModifierVertex*>(patch->Relief.Vertices.GetData());
    // The one code every texel the lookup of triangle t can reach holds, or 256.
    const auto codeOf = [&](std::int32_t t, float reach) {
        const std::uint16_t* at = patch->Relief.Indices.GetData() + t * 3;
        const math::vec2 a = vertices[at[0]].TexCoord, b = vertices[at[1]].TexCoord, c = vertices[at[2]].TexCoord;
        std::uint8_t code = 0;
        return terrain.ReadsOneCode(std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
                                    std::max({a.y, b.y, c.y}), reach, code)
                   ? std::int32_t{code}
                   : 256;
    };
    // No reach, a quarter of a texel of the patch and past the whole patch: the relief is drawn
    // in mesh order, each triangle once, by the pass or by the solid pass of the one code its
    // lookup can reach.
    for (const float reach : {0.0f, 0.25f / 16.0f, 2.0f}) {
        SCOPED_TRACE(reach);
        params.BlendScale = reach;
        pass.SetBlendParams(params);
        const std::vector<maptest::QueuedDraw> draws = fill(reach);
        std::int32_t next = patch->CacheSubset.StartIndex;
        int alone = 0;
        for (const maptest::QueuedDraw& draw : draws) {
            EXPECT_EQ(draw.mesh, patch->CacheChunk);
            EXPECT_EQ(draw.subset.StartIndex, next);
            EXPECT_EQ(draw.subset.StartVertex, patch->CacheSubset.StartVertex);
            ASSERT_GT(draw.subset.PrimitiveCount, 0);
            const std::int32_t first = (draw.subset.StartIndex - patch->CacheSubset.StartIndex) / 3;
            for (std::int32_t t = first; t < first + draw.subset.PrimitiveCount && draw.instance != &pass; ++t) {
                const std::int32_t code = codeOf(t, reach);
                ASSERT_LT(code, 256) << t;
                ASSERT_EQ(draw.instance, terrain.GetSolidPass(static_cast<std::uint8_t>(code))) << t;
            }
            alone += draw.instance != &pass;
            next += draw.subset.PrimitiveCount * 3;
        }
        EXPECT_EQ(next, patch->CacheSubset.StartIndex + triangles * 3);
        EXPECT_EQ(alone > 0, reach < 1.0f);
    }
    params.BlendScale = 0.0f;
    pass.SetBlendParams(params);
    EXPECT_GT(fill(0.0f).size(), 2u);  // runs of each layer alone and of the border

    // The whole relief once per pass when the lookup reaches further than the split allowed for,
    // and when the terrain map changed since the split; split again by the next fill.
    const auto whole_per_pass = [&] {
        const std::vector<maptest::QueuedDraw> draws = Rendered(*patch);
        return draws.size() == 1 && draws[0].instance == &pass && draws[0].subset.PrimitiveCount == triangles;
    };
    params.BlendScale = 0.1f;
    pass.SetBlendParams(params);
    EXPECT_TRUE(whole_per_pass());
    params.BlendScale = 0.0f;
    pass.SetBlendParams(params);
    EXPECT_FALSE(whole_per_pass());
    PaintFrom more(4, 32.0f);
    ASSERT_TRUE(patch->TerrainMap.PaintLayerMap(patch->Origin, whole, more));
    EXPECT_TRUE(whole_per_pass());
    EXPECT_GT(fill(0.0f).size(), 2u);
}

TEST_F(ReliefDraw, ADrawWhoseTrianglesLieWhereTheFogIsClearTakesItsPassesTwinWithoutTheFogRead) {
    auto patch = Bumpy();
    PaintFrom brush(4, 64.0f);
    ASSERT_TRUE(patch->TerrainMap.PaintLayerMap(patch->Origin, relieftest::PatchBox(0, 0), brush));
    Fill(*patch, 0.0f);
    ASSERT_GT(patch->LayerRuns.size(), 2u);
    map::LayerBlendEffectInstance& pass = *patch->TerrainMap.GetPasses()[0];
    const auto* vertices = reinterpret_cast<const map::ModifierVertex*>(patch->Relief.Vertices.GetData());
    const std::uint16_t* indices = patch->Relief.Indices.GetData();
    // What a draw's triangles span, from the relief itself.
    const auto spans = [&](const maptest::QueuedDraw& draw) {
        const std::int32_t first = (draw.subset.StartIndex - patch->CacheSubset.StartIndex) / 3;
        float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (std::int32_t i = first * 3; i < (first + draw.subset.PrimitiveCount) * 3; ++i) {
            const vec3& p = vertices[indices[i]].Position;
            box[0] = std::min(box[0], p.x), box[1] = std::min(box[1], p.z);
            box[2] = std::max(box[2], p.x), box[3] = std::max(box[3], p.z);
        }
        return std::vector<float>(box, box + 4);
    };
    const std::vector<maptest::QueuedDraw> fogged = Rendered(*patch);
    // Clear in the patch's western half: exactly the draws whose triangles lie there take the
    // twins, the same parts of the relief in the same order.
    const float clear[4] = {-1.0f, -1.0f, 64.0f, 129.0f};
    std::copy(clear, clear + 4, fog.Clear);
    const std::vector<maptest::QueuedDraw> half = Rendered(*patch);
    ASSERT_EQ(half.size(), fogged.size());
    int twins = 0;
    for (std::size_t i = 0; i < half.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(half[i].subset, fogged[i].subset);
        auto* plain = static_cast<map::LayerBlendEffectInstance*>(fogged[i].instance);
        ASSERT_TRUE(plain == &pass || plain->IsSolid());
        const std::vector<float> box = spans(half[i]);
        const bool inside = box[0] >= clear[0] && box[1] >= clear[1] && box[2] <= clear[2] && box[3] <= clear[3];
        EXPECT_EQ(half[i].instance, inside ? &plain->InSightTwin() : plain);
        twins += inside;
    }
    EXPECT_GT(twins, 0);
    EXPECT_LT(twins, static_cast<int>(half.size()));
    // No fog texture at all reads as clear everywhere.
    fog.Texture.reset();
    for (const maptest::QueuedDraw& draw : Rendered(*patch)) {
        EXPECT_NE(draw.instance, &pass);
    }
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
