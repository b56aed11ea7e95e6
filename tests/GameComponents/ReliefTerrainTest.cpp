/*
 * Checks which terrain type and layer a relief patch reports at a point, and what painting,
 * snapshots and layer table calls do to its terrain map. Most tests start from a flat patch of one
 * layer, change one thing and read the result back through the point queries. The marks matter as
 * much as the values: each test clears Modified, and where needed DirtyBits, before the step it
 * examines. The last test counts the debug lines that reach the fixture's renderer.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "GameComponents/map/TerrainBrushes.h"
#include "GameComponents/map/TerrainType.h"
#include "ModifierTestSupport.h"
#include "ReliefTestSupport.h"

namespace {

using ReliefTerrain = relieftest::ReliefFixture;
using map::ReliefPatch;
using math::box;
using math::vec3;
using relieftest::MakePatch;

// Paints layer `id` wherever it is asked.
class LayerPaint : public map::LayerBrush {
public:
    // Registers the layer under code 200, but PaintTexel looks the code up again for each texel,
    // so it follows a table whose codes have been changed since. A layer missing from the table
    // leaves the texel as it was.
    explicit LayerPaint(std::int32_t id) : m_id(id) { Layers.Set(id, 200); }
    bool HasRegion() const override { return false; }
    void SetRegion(float, float, float, float) override {}
    void PaintTexel(std::uint8_t& code, const std::uint8_t*, float, float) override {
        if (const std::uint8_t* mine = Layers.FindValue(m_id)) {
            code = *mine;
        }
    }

private:
    std::int32_t m_id;
};

class Tint : public map::ColorBrush {
public:
    void PaintColor(std::uint32_t& color, const std::uint32_t*, float, float, std::uint32_t*, std::uint32_t*) override {
        color = 0xFF102030u;
    }
};

// Samples come first, then the trees, then the mesh, in the order in which each builds on the one
// before. Spline decks that a test adds later are not part of this tessellation.
std::unique_ptr<ReliefPatch> FlatPatch(float height, std::int32_t layer) {
    auto patch = std::make_unique<ReliefPatch>(1);
    patch->SetBounds(relieftest::PatchBox(0.0f, 0.0f));
    patch->InitFlat(height, layer);
    patch->Tessellate(8.0f, 64.0f);
    patch->RebuildMesh();
    return patch;
}

// The highest of sea, ground and deck decides the type. Over ground at -10, a deck at -2 is still
// under the sea at 0 and gives water, while a deck at 2 rises above it and gives the deck's own
// type.
TEST_F(ReliefTerrain, TypeComesFromTheSeaTheTopSplineOrTheLayer) {
    struct Case {
        const char* name;
        float ground;
        std::int32_t layer;
        float deck;  // a spline deck over x 40..60 at this height; none when NaN
        vec3 point;
        // A layer's type is looked up in the map, so it differs from the layer's id: layer 3 gives
        // type 4. A layer that the map does not know gives 0.
        std::int32_t type;
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"layer", 10.0f, 3, none, vec3(50, 0, 50), 4},
        {"below the sea", -5.0f, 3, none, vec3(50, 0, 50), map::TerrainWater},
        {"deck above", 10.0f, 3, 20.0f, vec3(50, 0, 50), 6},
        {"beside the deck", 10.0f, 3, 20.0f, vec3(80, 0, 50), 4},
        {"deck under the ground", 10.0f, 3, 5.0f, vec3(50, 0, 50), 4},
        {"deck under the sea", -10.0f, 3, -2.0f, vec3(50, 0, 50), map::TerrainWater},
        {"deck over the sea", -10.0f, 3, 2.0f, vec3(50, 0, 50), 6},
        {"layer the map lacks", 10.0f, 42, none, vec3(50, 0, 50), 0},
        {"off the patch", 10.0f, 3, none, vec3(-50, 0, 50), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto patch = FlatPatch(c.ground, c.layer);
        // Only NaN differs from itself, so a deck is added just where the case names a height.
        if (c.deck == c.deck) {
            patch->Modifiers.Modifiers.push_back(modifiertest::Quad(40, 0, 60, 128, c.deck, 6));
        }
        EXPECT_EQ(patch->GetTerrainType(c.point), c.type);
        float low = 0, high = 0, depth = 0;
        vec3 normal;
        std::int32_t type = -1;
        // The cell query must agree with the point query on the type.
        patch->GetCellInfo(c.point.x, c.point.z, 1.0f, low, high, normal, depth, type);
        EXPECT_EQ(type, c.type);
    }
    EXPECT_EQ(ReliefPatch().GetTerrainType(vec3(1, 0, 1)), 0);  // no samples
}

TEST_F(ReliefTerrain, LayerIdIsTheTerrainMapsAboveTheSea) {
    EXPECT_EQ(FlatPatch(10.0f, 3)->GetLayerIdAt(vec3(20, 0, 30)), 3);
    EXPECT_EQ(FlatPatch(-5.0f, 3)->GetLayerIdAt(vec3(20, 0, 30)), -1);
    EXPECT_EQ(ReliefPatch().GetLayerIdAt(vec3(20, 0, 30)), -1);
    // A slope into the sea: the sample height decides, not the tessellation.
    auto slope = MakePatch(0.0f, 0.0f, [](float x, float) { return x - 64.0f; });
    slope->TerrainMap.Reset(2);
    // The ground is at 70 - 64 = 6 here and at 58 - 64 = -6 in the next check, on either side of
    // the sea. This patch has samples but no trees or mesh.
    EXPECT_EQ(slope->GetLayerIdAt(vec3(70, 0, 5)), 2);
    EXPECT_EQ(slope->GetLayerIdAt(vec3(58, 0, 5)), -1);
}

TEST_F(ReliefTerrain, PaintingAndSnapshotsMarkTheTerrainMapChanged) {
    auto patch = FlatPatch(10.0f, 3);
    // Clears the marks and puts a grid in place, so that each step shows what it alone sets or
    // drops.
    const auto reset = [&] {
        patch->DirtyBits = 0;
        patch->Modified = false;
        patch->PrecomputedHeights.Resize(129 * 129);
    };
    reset();
    LayerPaint paint(5);
    EXPECT_FALSE(patch->PaintLayerMap(box(vec3(500, 0, 500), vec3(4, 4, 4)), paint));
    EXPECT_EQ(patch->DirtyBits, 0u);
    EXPECT_FALSE(patch->Modified);
    EXPECT_TRUE(patch->PaintLayerMap(box(vec3(30, 0, 30), vec3(4, 4, 4)), paint));
    EXPECT_EQ(patch->DirtyBits, ReliefPatch::TerrainMapChanged);
    EXPECT_TRUE(patch->Modified);
    EXPECT_EQ(patch->PrecomputedHeights.GetSize(), 0);  // the ground types changed
    EXPECT_EQ(patch->GetLayerIdAt(vec3(30, 0, 30)), 5);
    EXPECT_EQ(patch->GetTerrainType(vec3(30, 0, 30)), 6);
    EXPECT_EQ(patch->GetLayerCount(), 2);

    reset();
    Tint tint;
    EXPECT_TRUE(patch->PaintColorBlend(box(vec3(30, 0, 30), vec3(4, 4, 4)), tint, nullptr));
    EXPECT_EQ(patch->DirtyBits, ReliefPatch::TerrainMapChanged);
    EXPECT_TRUE(patch->Modified);
    // Colours have no bearing on heights or ground types, so the grid survives, unlike after
    // painting layers.
    EXPECT_EQ(patch->PrecomputedHeights.GetSize(), 129 * 129);

    std::string layers;
    std::string colours;
    patch->GetData(ReliefPatch::LayerData, layers);
    patch->GetData(ReliefPatch::ColorData, colours);
    EXPECT_FALSE(layers.empty());
    EXPECT_FALSE(colours.empty());
    // Layer 7 covers this patch until the snapshot replaces the whole map: afterwards the ids are
    // the source's, 5 where it was painted and 3 elsewhere, two layers in all.
    auto other = FlatPatch(10.0f, 7);
    other->DirtyBits = 0;
    other->Modified = false;
    other->SetData(ReliefPatch::LayerData, layers);
    EXPECT_EQ(other->GetLayerIdAt(vec3(30, 0, 30)), 5);
    EXPECT_EQ(other->GetLayerIdAt(vec3(100, 0, 100)), 3);
    EXPECT_EQ(other->DirtyBits, ReliefPatch::TerrainMapChanged);
    EXPECT_TRUE(other->Modified);
    // Colours saved under ColorData can be loaded under ColorDataAlt and are then found under
    // ColorData again.
    other->SetData(ReliefPatch::ColorDataAlt, colours);
    ASSERT_NE(other->CreateColorImage(ReliefPatch::ColorData), nullptr);
    EXPECT_EQ(other->CreateColorImage(ReliefPatch::LayerData), nullptr);

    std::vector<std::wstring> names;
    other->GetLayerNames(names);
    EXPECT_EQ(names.size(), 2u);
    map::LayerTable table;
    other->CopyLayerTable(table);
    EXPECT_NE(table.FindValue(5), nullptr);
}

TEST_F(ReliefTerrain, LayerTableQueriesMarkThePatchModified) {
    auto patch = FlatPatch(10.0f, 3);
    patch->Modified = false;
    EXPECT_FALSE(patch->UsesLayer(4));
    EXPECT_FALSE(patch->Modified);
    // A yes from UsesLayer also sets Modified, while a no leaves it alone, so this query is not
    // free of side effects.
    EXPECT_TRUE(patch->UsesLayer(3));
    EXPECT_TRUE(patch->Modified);
    patch->Modified = false;
    EXPECT_TRUE(patch->RemapLayers({{3, 8}}));
    EXPECT_TRUE(patch->Modified);
    EXPECT_EQ(patch->GetLayerIdAt(vec3(30, 0, 30)), 8);
    unsigned char code = 0xFF;
    // Asking for the code of a layer that the table lacks adds it, which takes the count from 1 to
    // 2.
    EXPECT_TRUE(patch->GetLayerCode(9, code));
    EXPECT_EQ(patch->GetLayerCount(), 2);
    patch->ClearTerrainMap();
    EXPECT_EQ(patch->GetLayerCount(), 0);
}

TEST_F(ReliefTerrain, DebugPassDrawsTheNormalsOfReliefAndSplineMeshes) {
    auto patch = FlatPatch(10.0f, 3);
    patch->Modifiers.Modifiers.push_back(modifiertest::Quad(40, 0, 60, 128, 20.0f, 6));
    patch->RenderPasses(0x40);  // without the pass bit nothing is drawn
    EXPECT_TRUE(renderer.lines.empty());
    patch->RenderPasses(0x41);
    // Four vertices of the flat relief and four of the deck give one line each. The surfaces are
    // level, so each line rises 2 units straight up from its vertex.
    ASSERT_EQ(renderer.lines.size(), 4u + 4u);
    for (const auto& line : renderer.lines) {
        EXPECT_NEAR(line.b.y - line.a.y, 2.0f, 1e-5f);
        EXPECT_EQ(line.a.x, line.b.x);
    }
    // Without a cached chunk the layer and overlay passes draw nothing.
    patch->RenderPasses(0x31);
    // The recorded lines are not cleared in between, so a count still at 8 means that this call
    // added none.
    EXPECT_EQ(renderer.lines.size(), 8u);
}

}  // namespace
