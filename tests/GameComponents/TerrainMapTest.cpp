// A patch's terrain map on the device-less renderer: layer codes and the full table, the draw
// passes, repairs and remapping, texel lookups and painting, snapshots, the conversions of old
// records, and the map's layer container and blend noise.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Engine/TextureLock.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/LayerBlendEffectInstance.h"
#include "GameComponents/map/TerrainBrushes.h"
#include "GameComponents/map/TerrainMap.h"
#include "GroundTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using map::TerrainMap;
using Table = TerrainMap::LayerTable;
using math::vec3;

constexpr int kN = 16;         // texels a side
// The patch covers kN - 2 texels a side inside a border ring one texel wide, so a texel is 16 / 14
// = 1.143 units and patch coordinate 0 is the near edge of texel 1, not of texel 0.
constexpr float kPatch = 16.0f;

// Pairs are layer id first, code second: {5, 0} means that texels holding 0 show layer 5.
Table MakeTable(std::initializer_list<std::pair<const std::int32_t, std::uint8_t>> pairs) {
    Table table;
    table.Assign(pairs);
    return table;
}

// Widens the codes to int, because gtest prints an 8-bit value as a character and a failed
// comparison would be hard to read.
std::vector<std::pair<std::int32_t, int>> Entries(const Table& table) {
    std::vector<std::pair<std::int32_t, int>> out;
    for (const auto& [id, code] : table.ByKey()) out.emplace_back(id, code);
    return out;
}

// A kN x kN layer-map texture with the given code everywhere but at the texels listed.
render::TexturePtr LayerTexture(std::uint8_t fill, const std::map<std::pair<int, int>, std::uint8_t>& texels = {}) {
    render::TexturePtr texture(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, kN, kN, 1, 1, render::FormatX8}));
    const render::TextureLock lock(texture, render::LockWrite);
    for (int z = 0; z < kN; ++z)
        for (int x = 0; x < kN; ++x) *lock.Texel(x, z) = fill;
    // The exceptions go in after the fill, so they win over it. Keys are (x, z), the same order as
    // Texel takes.
    for (const auto& [at, code] : texels) *lock.Texel(at.first, at.second) = code;
    return texture;
}

// The colour is copied as a 32-bit word, so on a little-endian machine the alpha of 0xAARRGGBB is
// byte 3 of the texel. The version 0 test writes that byte directly.
render::TexturePtr ColorTexture(std::uint32_t fill) {
    render::TexturePtr texture(new render::Texture(
        render::TextureDesc{render::TexturePlain, render::UsageDynamic, kN, kN, 1, 1, render::FormatA8R8G8B8}));
    const render::TextureLock lock(texture, render::LockWrite);
    for (int z = 0; z < kN; ++z)
        for (int x = 0; x < kN; ++x) std::memcpy(lock.Texel(x, z), &fill, 4);
    return texture;
}

std::uint32_t ColorAt(const render::TexturePtr& texture, int x, int z) {
    const render::TextureLock lock(texture, render::LockRead);
    std::uint32_t c = 0;
    std::memcpy(&c, lock.Texel(x, z), 4);
    return c;
}

// Every texel of the layer map, as kept and as uploaded, is `code`.
void ExpectAllCodes(const TerrainMap& terrain, std::uint8_t code) {
    // An ASSERT leaves just this helper, not the calling test. It stops a wrong map from printing
    // up to 256 failures, but the caller runs on.
    const render::TextureLock lock(terrain.GetLayerMap(), render::LockRead);
    for (int z = 0; z < kN; ++z)
        for (int x = 0; x < kN; ++x) {
            ASSERT_EQ(terrain.GetCode(x, z), code) << x << "," << z;
            ASSERT_EQ(*lock.Texel(x, z), code) << x << "," << z;
        }
}

// Paints `id` where the texel centre lies at x >= from, recording what it was asked.
class HalfBrush : public map::LayerBrush {
public:
    // Code 200 is a placeholder no patch hands out here. A test that finds another code in Layers
    // afterwards knows that PaintLayerMap replaced it.
    HalfBrush(std::int32_t id, float from, bool region) : m_id(id), m_from(from), m_region(region) {
        Layers.Set(id, 200);  // the brush's own code, until the patch rewrites it
    }
    // Decides whether PaintLayerMap announces the area through SetRegion; with false, region has
    // to stay empty.
    bool HasRegion() const override { return m_region; }
    void SetRegion(float x0, float z0, float x1, float z1) override { region = {x0, z0, x1, z1}; }
    // The code comes in by reference with its present value, so leaving it alone means no change.
    // The lookup answers null once the patch has taken the layer out of the brush's table, and
    // then nothing is painted.
    void PaintTexel(std::uint8_t& code, const std::uint8_t*, float x, float z) override {
        ++calls;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        maxZ = std::max(maxZ, z);
        const std::uint8_t* mine = Layers.FindValue(m_id);
        if (mine && x >= m_from) code = *mine;
    }

    // Stays empty until SetRegion runs, which lets a test tell "not announced" from any real area.
    std::vector<float> region;
    int calls = 0;
    // The limits start beyond any coordinate used here, so the first texel replaces them.
    float minX = 1e9f, maxX = -1e9f, maxZ = -1e9f;

private:
    std::int32_t m_id;
    float m_from;
    bool m_region;
};

class TerrainMapTest : public maptest::GroundFixture {
protected:
    // Built on the fixture's container, which decides the layers that can be drawn: an id missing
    // there may have a code in the table but gets no slot in a pass.
    TerrainMap terrain{layers};
    testsupport::TempDir dir;
};

TEST_F(TerrainMapTest, ANewPatchHasOneLayerOneColourAndOnePass) {
    terrain.Reset(0);
    EXPECT_EQ(Entries(terrain.GetLayers()), (std::vector<std::pair<std::int32_t, int>>{{0, 0}}));
    ExpectAllCodes(terrain, 0);
    const render::TextureDesc layerMap = terrain.GetLayerMap()->GetImpl()->GetDescription();
    EXPECT_EQ(layerMap, (render::TextureDesc{render::TexturePlain, render::UsageDynamic, kN, kN, 1, 1, render::FormatX8}));
    EXPECT_EQ(terrain.GetColorMap()->GetImpl()->GetDescription().Format, render::FormatA8R8G8B8);
    EXPECT_EQ(ColorAt(terrain.GetColorMap(), 0, 0), 0x40808080u);
    EXPECT_EQ(ColorAt(terrain.GetColorMap(), kN - 1, kN - 1), 0x40808080u);
    ASSERT_EQ(terrain.GetPasses().size(), 1u);
    const map::LayerBlendEffectInstance& pass = *terrain.GetPasses()[0];
    EXPECT_EQ(pass.GetLayerCount(), 1);
    EXPECT_EQ(pass.GetLayer(0), layers.FindLayer(0));
    // Slot 0 carries the layer's code divided by 255, here 0. Slots without a layer hold 1.0,
    // which matches no layer, since the highest code handed out is 240.
    EXPECT_EQ((std::vector<float>{pass.GetLayerValue(0), pass.GetLayerValue(1), pass.GetLayerValue(2)}),
              (std::vector<float>{0.0f, 1.0f, 1.0f}));
    // The pass refers to the terrain's own textures, so it has to be pointed at the new ones
    // whenever a map is replaced.
    EXPECT_EQ(pass.GetDiffuseMap(), terrain.GetLayerMap());
    EXPECT_EQ(pass.GetColorMap(), terrain.GetColorMap());
}

TEST_F(TerrainMapTest, ALookupReachesOneCodeOnlyWhereEveryTexelItCanReadHoldsIt) {
    // Code 8 everywhere but texel (10, 4), which holds 16; texel i spans [i, i + 1) / 16.
    terrain.SetTextures(LayerTexture(8, {{{10, 4}, 16}}), ColorTexture(TerrainMap::kNewColor));
    constexpr float t = 1.0f / kN;
    // The box is given in texture coordinates, where 1 is the whole map. The reach is in the same
    // units and widens the box before the texels are examined.
    struct Case {
        const char* what;
        float u0, v0, u1, v1, reach;
        bool one;
    };
    // The results fit one texel of margin on top of the reach. A box ending at 7.5 with reach 1.6
    // gets to 7.5 + 1.6 + 1 = 10.1, which is texel 10, the odd one. With reach 1.4 it gets to 9.9
    // and stops in texel 9. Reversed boxes, NaN and a negative reach are answered with false, the
    // answer that promises nothing.
    const Case cases[] = {
        {"far from the texel", 2 * t, 2 * t, 4 * t, 12 * t, 0.0f, true},
        {"a texel of margin short of it", 10.5f * t, 6.5f * t, 11 * t, 7 * t, 0.0f, true},
        {"within the margin", 10.5f * t, 5 * t, 11 * t, 5.5f * t, 0.0f, false},
        {"over it", 10.2f * t, 4.2f * t, 10.8f * t, 4.8f * t, 0.0f, false},
        {"moved onto it by the reach", 2 * t, 4.5f * t, 7.5f * t, 4.5f * t, 1.6f * t, false},
        {"the reach short of it", 2 * t, 4.5f * t, 7.5f * t, 4.5f * t, 1.4f * t, true},
        {"past the edges, clamped", -3.0f, -3.0f, 5 * t, 5 * t, 0.0f, true},
        {"past the edges onto it", 9.5f * t, -3.0f, 4.0f, 3 * t, 0.0f, false},
        {"a reversed box", 4 * t, 4 * t, 2 * t, 2 * t, 0.0f, false},
        {"not a number", std::nanf(""), 2 * t, 4 * t, 4 * t, 0.0f, false},
        {"a negative reach", 2 * t, 2 * t, 4 * t, 4 * t, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t code = 0;
        EXPECT_EQ(terrain.ReadsOneCode(c.u0, c.v0, c.u1, c.v1, c.reach, code), c.one);
        // The code is checked just for a positive answer; after a negative one the caller has no
        // single code to use.
        if (c.one) {
            EXPECT_EQ(code, 8);
        }
    }
}

TEST_F(TerrainMapTest, CodesAreSpacedByEightReuseGapsAndAFullTableRefuses) {
    for (std::int32_t id = 0; id < 3; ++id) {
        const TerrainMap::LayerEntry* entry = terrain.AddLayer(100 + id);
        // Guards the dereference below, as AddLayer answers null when the table is full.
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->second, id * 8);
    }
    // Codes 0 and 16 are taken, so the next layer gets the lowest free multiple of eight, 8, and
    // the one after it 24.
    terrain.SetLayerTable(MakeTable({{1, 0}, {2, 16}}));
    EXPECT_EQ(terrain.AddLayer(3)->second, 8);
    EXPECT_EQ(terrain.AddLayer(4)->second, 24);

    // Up to 31 layers; the 32nd gets no entry, and GetLayerCode answers false with code 0.
    terrain.Reset(0);
    // Reset has already given layer 0 code 0, so ids 1 to 30 take 8 to 240 and fill the table to
    // 31 entries.
    for (std::int32_t id = 1; id < 31; ++id) ASSERT_TRUE(terrain.AddLayer(id)) << id;
    EXPECT_EQ(terrain.GetLayerCount(), 31);
    EXPECT_EQ(terrain.GetLayers().ByKey().at(30), 240);
    EXPECT_EQ(terrain.AddLayer(31), nullptr);
    // The capture starts after the direct AddLayer, so the message found below must come from
    // GetLayerCode.
    testsupport::LogCapture log(dir / "log.txt");
    // Starts at a value that is no multiple of eight, to show that the refused call really writes
    // 0 and does not leave the argument alone.
    std::uint8_t code = 99;
    EXPECT_FALSE(terrain.GetLayerCode(31, code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(terrain.UsesLayer(31));
    EXPECT_NE(log.Contents().find("layer 31 not added"), std::string::npos);
    // A known id answers its code without adding.
    EXPECT_FALSE(terrain.GetLayerCode(7, code));
    // GetLayerCode returns whether it added a layer, so its false covers both a refusal and a
    // known id. What differs is the code: 7 x 8 = 56 here, 0 above.
    EXPECT_EQ(code, 56);
}

TEST_F(TerrainMapTest, PassesTakeThreeKnownLayersEachAndAreReusedInOrder) {
    terrain.Reset(0);
    std::uint8_t code = 0;
    EXPECT_TRUE(terrain.GetLayerCode(42, code));  // unknown to the container
    // Layer 0 has code 0 and 42 has just taken 8, so layers 1 to 6 get 16 to 56.
    for (std::int32_t id = 1; id < 7; ++id) EXPECT_TRUE(terrain.GetLayerCode(id, code));
    // Seven of the eight layers are known to the container, which makes passes of 3, 3 and 1. The
    // passes follow GetLayerCode without a rebuild being asked for.
    ASSERT_EQ(terrain.GetPasses().size(), 3u);
    const std::vector<int> counts = {terrain.GetPasses()[0]->GetLayerCount(), terrain.GetPasses()[1]->GetLayerCount(),
                                     terrain.GetPasses()[2]->GetLayerCount()};
    EXPECT_EQ(counts, (std::vector<int>{3, 3, 1}));
    // Ascending ids; layer 42 (code 8) takes no slot.
    const map::LayerBlendEffectInstance& second = *terrain.GetPasses()[1];
    // Slots go by id and not by code: layers 0, 1 and 2 fill the first pass, so the second opens
    // with layer 3.
    EXPECT_EQ(second.GetLayer(0), layers.FindLayer(3));
    EXPECT_FLOAT_EQ(second.GetLayerValue(0), 32.0f / 255.0f);  // layer 42 took code 8
    EXPECT_EQ(terrain.GetPasses()[2]->GetLayer(0), layers.FindLayer(6));
    EXPECT_EQ(terrain.GetPasses()[2]->GetLayerValue(1), 1.0f);

    std::vector<std::wstring> names;
    terrain.GetLayerNames(names);
    // Unlike the passes, the names include the unknown layer, under a substitute name that shows
    // its id.
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(names.front(), L"Layer 0");
    EXPECT_EQ(names.back(), L"Invalid Layer 42");

    // Two layers are left: the first pass object is kept, the others are deleted.
    const map::LayerBlendEffectInstance* first = terrain.GetPasses()[0].get();
    // The ids and the codes run in opposite order here. Layer 1 must come first with 8 / 255
    // although layer 5 holds the lower code.
    terrain.SetLayerTable(MakeTable({{1, 8}, {5, 0}}));
    terrain.RebuildLayerInstances();
    ASSERT_EQ(terrain.GetPasses().size(), 1u);
    // Compares addresses: a rebuild refills the pass objects it has before it drops the surplus,
    // so a pointer to the first pass stays valid.
    EXPECT_EQ(terrain.GetPasses()[0].get(), first);
    EXPECT_EQ(first->GetLayerCount(), 2);
    EXPECT_FLOAT_EQ(first->GetLayerValue(0), 8.0f / 255.0f);
    EXPECT_EQ(first->GetLayerValue(2), 1.0f);

    // Only unknown layers: no pass at all.
    terrain.SetLayerTable(MakeTable({{42, 0}}));
    terrain.RebuildLayerInstances();
    EXPECT_TRUE(terrain.GetPasses().empty());
}

TEST_F(TerrainMapTest, ValidationRepairsUnknownCodesAndDropsUnusedLayers) {
    // Three situations in one map: code 0 is known and used, code 200 is used by two texels but is
    // in no table, and code 8 of layer 9 is in the table but on no texel.
    terrain.SetTextures(LayerTexture(0, {{{3, 4}, 200}, {{5, 6}, 200}}), ColorTexture(0x40808080u));
    terrain.SetLayerTable(MakeTable({{5, 0}, {9, 8}}));
    testsupport::LogCapture log(dir / "log.txt");
    terrain.ValidateLayers();
    ExpectAllCodes(terrain, 0);
    // One message per repaired texel, not one per unknown code: two texels held 200.
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "Invalid layer changed to layer 5"), 2u);
    EXPECT_EQ(Entries(terrain.GetLayers()), (std::vector<std::pair<std::int32_t, int>>{{5, 0}}));
    EXPECT_EQ(terrain.GetPasses().size(), 1u);

    // Without any layer there is nothing to repair to: the codes stay.
    terrain.SetTextures(LayerTexture(200), ColorTexture(0));
    terrain.SetLayerTable(Table());
    terrain.ValidateLayers();
    // Validation leaves the unknown code in place, and with an empty table there is no layer to
    // draw, hence no pass.
    EXPECT_EQ(terrain.GetCode(0, 0), 200);
    EXPECT_TRUE(terrain.GetPasses().empty());
}

TEST_F(TerrainMapTest, LookupsFindTheTexelUnderAPatchPointAndClampAtTheEdges) {
    // Layer 1 at texel (1, 1), layer 2 at (n - 1, n - 1), layer 3 at (0, 0), layer 4 elsewhere;
    // code 40 is in no table.
    terrain.SetTextures(LayerTexture(32, {{{1, 1}, 8}, {{kN - 1, kN - 1}, 16}, {{0, 0}, 24}, {{7, 7}, 40}}),
                        ColorTexture(0));
    terrain.SetLayerTable(MakeTable({{1, 8}, {2, 16}, {3, 24}, {4, 32}}));
    // A point maps to texel floor(x / texel) + 1, the 1 being the border ring. At 3.5 texels that
    // is floor(3.5) + 1 = 4, and at 6.5 texels it is 7, the texel with the unknown code 40.
    const float texel = kPatch / (kN - 2);
    struct Case {
        vec3 at;
        std::int32_t id;
    };
    const Case cases[] = {
        {vec3(0, 0, 0), 1},                      // texel (1, 1)
        {vec3(kPatch, 0, kPatch), 2},            // texel (n - 1, n - 1)
        {vec3(-0.01f, 0, -0.01f), 3},            // the border ring outside the patch
        {vec3(-500, 0, -500), 3},                // far outside: clamped to texel 0
        {vec3(kPatch + 500, 0, kPatch + 500), 2},  // clamped to texel n - 1
        {vec3(texel * 0.99f, 0, texel * 0.99f), 1},
        {vec3(texel * 3.5f, 0, texel * 3.5f), 4},
        {vec3(texel * 6.5f, 0, texel * 6.5f), -1},  // a code the table does not know
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain.GetLayerIdAt(c.at), c.id) << c.at.x;
    }
    // A map that never had Reset or SetTextures called must answer -1 as well, not read a missing
    // texture.
    EXPECT_EQ(TerrainMap(layers).GetLayerIdAt(vec3()), -1);  // no layer map yet
}

TEST_F(TerrainMapTest, PaintingCoversTheAreasTexelsUpToTheFarEdge) {
    terrain.Reset(0);
    // An origin away from zero, with different x and z, shows that areas and brush coordinates are
    // in world space and that the two axes are not swapped.
    const vec3 origin(100, 0, 200);
    const float texel = kPatch / (kN - 2);
    {
        // The right half of the patch, reaching past its far edge: texel columns 8 to n - 1.
        HalfBrush brush(3, origin.x + 8.0f, true);
        // A box is a centre and half extents, so this one runs from 8 to 16 in x and from 0 to 16
        // in z, relative to the origin.
        const math::box area(vec3(origin.x + 12, 0, origin.z + 8), vec3(4, 1, 8));
        // True means that at least one texel changed. The call also adds the brush's layer to the
        // table and brings the passes up to date, as checked below.
        EXPECT_TRUE(terrain.PaintLayerMap(origin, area, brush));
        // The brush now paints with this patch's code for layer 3.
        EXPECT_EQ(Entries(brush.Layers), (std::vector<std::pair<std::int32_t, int>>{{3, 8}}));
        EXPECT_EQ(Entries(terrain.GetLayers()), (std::vector<std::pair<std::int32_t, int>>{{0, 0}, {3, 8}}));
        EXPECT_EQ(terrain.GetPasses()[0]->GetLayerCount(), 2);
        // The centre of texel i lies at (i - 0.5) x texel from the origin, because texel 0 is
        // outside the patch. For the last column that is 14.5 x 1.143 = 16.57, beyond the patch
        // edge at 16: the border ring is painted too.
        EXPECT_NEAR(brush.maxX, origin.x + (kN - 1 - 0.5f) * texel, 1e-3f);
        EXPECT_NEAR(brush.maxZ, origin.z + (kN - 1 - 0.5f) * texel, 1e-3f);
        ASSERT_EQ(brush.region.size(), 4u);
        // The region's far side is taken one past the last texel, at index 16: 15.5 x 1.143 =
        // 17.71 from the origin.
        EXPECT_NEAR(brush.region[2], origin.x + (kN - 0.5f) * texel, 1e-3f);  // x1 = n
        // Reads the uploaded texture, not the kept codes. The lock ends with the block, before the
        // terrain is used again.
        const render::TextureLock lock(terrain.GetLayerMap(), render::LockRead);
        EXPECT_EQ(*lock.Texel(kN - 1, kN - 1), 8);
        EXPECT_EQ(*lock.Texel(kN - 1, 0), 8);
        // The centre of column 7 is at 6.5 x 1.143 = 7.43, short of the brush's limit at 8, while
        // column 8 at 8.57 is past it.
        EXPECT_EQ(*lock.Texel(7, 5), 0);
    }
    // Lookups take points relative to the patch, without the origin: 15 falls in texel 14, which
    // was painted, and 2 in texel 2, which was not.
    EXPECT_EQ(terrain.GetLayerIdAt(vec3(15, 0, 3)), 3);
    EXPECT_EQ(terrain.GetLayerIdAt(vec3(2, 0, 3)), 0);
    {
        // Painting the same again changes nothing.
        HalfBrush brush(3, origin.x + 8.0f, false);
        EXPECT_FALSE(terrain.PaintLayerMap(origin, math::box(vec3(origin.x + 12, 0, origin.z + 8), vec3(4, 1, 8)), brush));
        EXPECT_TRUE(brush.region.empty());
        // The brush was asked and gave the codes already there, so the false above comes from
        // comparing texels and not from skipping the area.
        EXPECT_GT(brush.calls, 0);
    }
    // Areas to the left, to the right and beyond the far z edge of the patch.
    for (const math::box& outside : {math::box(vec3(origin.x - 50, 0, origin.z + 8), vec3(4, 1, 4)),
                                     math::box(vec3(origin.x + 80, 0, origin.z + 8), vec3(4, 1, 4)),
                                     math::box(vec3(origin.x + 8, 0, origin.z + 99), vec3(4, 1, 4))}) {
        HalfBrush brush(5, 0.0f, true);
        EXPECT_FALSE(terrain.PaintLayerMap(origin, outside, brush));
        EXPECT_EQ(brush.calls, 0);
        EXPECT_TRUE(brush.region.empty());
        // An area that misses the patch must be turned away before the brush's layers are added.
        // Otherwise each stroke would use up codes in the tables of neighbouring patches, which
        // hold 31 at most.
        EXPECT_FALSE(terrain.UsesLayer(5));
    }
}

TEST_F(TerrainMapTest, ABrushLayerTheFullTableRefusesIsNotPainted) {
    terrain.Reset(0);
    // Together with layer 0 from Reset this makes 31 entries, so layer 7 finds no free code.
    for (std::int32_t id = 1; id < 31; ++id) terrain.AddLayer(100 + id);
    // The limit lies far to the left, so this brush would paint every texel it was asked for if it
    // still had a code.
    HalfBrush brush(7, -1e9f, false);
    EXPECT_FALSE(terrain.PaintLayerMap(vec3(), math::box(vec3(8, 0, 8), vec3(8, 1, 8)), brush));
    // The refused layer is removed from the brush's table instead of keeping the foreign code 200,
    // which would otherwise end up in the map.
    EXPECT_TRUE(brush.Layers.Empty());
    ExpectAllCodes(terrain, 0);
}

class StampBrush : public map::ColorBrush {
public:
    // The last two pointers are the stroke's mark and the stroke's stored colour for the texel.
    // They are used here without a check, so PaintColorBlend has to pass valid ones even when
    // there is no stroke.
    void PaintColor(std::uint32_t& color, const std::uint32_t* texel, float, float, std::uint32_t* first,
                    std::uint32_t* second) override {
        ++calls;
        // Recolours a texel that still has the starting colour and repeats any other, so a second
        // run over the same area changes nothing.
        color = *texel == 0x40808080u ? 0xFF112233u : *texel;
        *first += 1;
        lastSecond = *second;
    }
    int calls = 0;
    std::uint32_t lastSecond = 0;
};

TEST_F(TerrainMapTest, ColourPaintingWritesChangesOrEveryTexelOfAStroke) {
    terrain.Reset(0);
    // The centre is the patch corner, so half of the box lies outside and is cut off; two texels
    // each way give the four calls expected below.
    const math::box corner(vec3(0, 0, 0), vec3(1.5f, 1, 1.5f));  // texels 0 and 1 each way
    StampBrush brush;
    EXPECT_TRUE(terrain.PaintColorBlend(vec3(), corner, brush, nullptr));
    EXPECT_EQ(brush.calls, 4);
    EXPECT_EQ(ColorAt(terrain.GetColorMap(), 1, 1), 0xFF112233u);
    EXPECT_EQ(ColorAt(terrain.GetColorMap(), 2, 1), 0x40808080u);
    // The brush now returns the colours it finds, and without a stroke a run that changes nothing
    // answers false.
    EXPECT_FALSE(terrain.PaintColorBlend(vec3(), corner, brush, nullptr));

    // A stroke starts as a copy of the present colours with all marks at zero. Both arrays are
    // indexed x + z * Width.
    const std::unique_ptr<TerrainMap::ColorArray> stroke = terrain.CreateColorImage();
    ASSERT_EQ(stroke->Width, kN);
    EXPECT_EQ(stroke->Marks, std::vector<std::uint32_t>(kN * kN, 0));
    EXPECT_EQ(stroke->Colors[1 + 1 * kN], 0xFF112233u);
    // The same brush over the same area answered false a moment ago. With a stroke, every texel
    // covered is written, so the answer is true even though no colour differs.
    EXPECT_TRUE(terrain.PaintColorBlend(vec3(), corner, brush, stroke.get()));
    EXPECT_EQ(stroke->Marks[1 + 1 * kN], 1u);
    // The second pointer shows the colour stored when the stroke began, which lets a brush blend
    // from the original and not from its own earlier result.
    EXPECT_EQ(brush.lastSecond, 0xFF112233u);
    EXPECT_FALSE(terrain.PaintColorBlend(vec3(), math::box(vec3(90, 0, 0), vec3(1, 1, 1)), brush, stroke.get()));
    TerrainMap::ColorArray small;
    // The stroke's size has to match the map, or its arrays would be indexed out of range; a
    // mismatch throws.
    small.Width = small.Height = 2;
    EXPECT_THROW(terrain.PaintColorBlend(vec3(), corner, brush, &small), common::failure);
}

TEST_F(TerrainMapTest, SnapshotsRestoreTheLayersAndColoursTheyHold) {
    terrain.Reset(0);
    std::string layerSnapshot, colorSnapshot;
    terrain.SaveLayerData(layerSnapshot);
    terrain.SaveColorData(colorSnapshot);

    // The limit 0 leaves out column 0, whose centre is at -0.57; the rest of the map is enough to
    // make the restore visible.
    HalfBrush brush(4, 0.0f, false);
    terrain.PaintLayerMap(vec3(), math::box(vec3(8, 0, 8), vec3(8, 1, 8)), brush);
    terrain.FillColorMap(0x12345678u);
    // Makes sure there is something to undo, or the checks after loading would pass without any
    // restore.
    ASSERT_TRUE(terrain.UsesLayer(4));

    terrain.LoadLayerData(layerSnapshot);
    EXPECT_EQ(Entries(terrain.GetLayers()), (std::vector<std::pair<std::int32_t, int>>{{0, 0}}));
    ExpectAllCodes(terrain, 0);
    EXPECT_EQ(terrain.GetLayerIdAt(vec3(8, 0, 8)), 0);
    EXPECT_EQ(terrain.GetPasses().size(), 1u);
    // After loading, the pass must refer to the terrain's present layer map, or it would go on
    // drawing the painted one. The same is checked for the colour map below.
    EXPECT_EQ(terrain.GetPasses()[0]->GetDiffuseMap(), terrain.GetLayerMap());
    terrain.LoadColorData(colorSnapshot);
    EXPECT_EQ(ColorAt(terrain.GetColorMap(), 5, 5), 0x40808080u);
    EXPECT_EQ(terrain.GetPasses()[0]->GetColorMap(), terrain.GetColorMap());

    // A corrupt snapshot throws and changes nothing.
    const render::TexturePtr before = terrain.GetLayerMap();
    // Half a snapshot may start out readable, so the load has to finish reading before it replaces
    // anything. The unchanged texture pointer below shows that it does.
    EXPECT_ANY_THROW(terrain.LoadLayerData(layerSnapshot.substr(0, layerSnapshot.size() / 2)));
    EXPECT_ANY_THROW(terrain.LoadColorData("garbage"));
    EXPECT_EQ(terrain.GetLayerMap(), before);
    EXPECT_EQ(ColorAt(terrain.GetColorMap(), 5, 5), 0x40808080u);
}

TEST_F(TerrainMapTest, OldRecordsAreConvertedToTheCurrentForm) {
    // Version 0: one 32-bit texture whose alpha holds the codes; then the alpha and RGB shifts.
    render::TexturePtr old = ColorTexture(0x08AABBCCu);
    {
        // Byte 3 is the alpha, which holds the code in this form. The lock is confined to the
        // block so that it is released before the texture is handed over.
        const render::TextureLock lock(old, render::LockWrite);
        lock.Texel(2, 3)[3] = 16;
    }
    // A version 0 record has no colour map of its own; the upgrade has to create one.
    terrain.SetTextures(old, render::TexturePtr());
    terrain.SetLayerTable(MakeTable({{1, 8}, {2, 16}}));
    // The steps run from the oldest form to the newest, and each expects the result of the one
    // before it: the colour steps need the map that the first one makes.
    terrain.UpgradeFromVersion0();
    terrain.UpgradeColorAlpha();
    terrain.UpgradeColorRange();
    EXPECT_NE(terrain.GetLayerMap(), old);
    EXPECT_EQ(terrain.GetLayerMap()->GetImpl()->GetDescription().Format, render::FormatX8);
    EXPECT_EQ(terrain.GetCode(0, 0), 8);
    EXPECT_EQ(terrain.GetCode(2, 3), 16);
    EXPECT_EQ(terrain.GetLayerIdAt(vec3(1, 0, 1)), 1);
    // The old RGB is not carried over. Halving 0xAA would give 0x55, yet 0x7F is expected in every
    // channel.
    for (const auto& [x, z] : {std::pair{0, 0}, std::pair{kN - 1, 7}}) {
        EXPECT_EQ(ColorAt(terrain.GetColorMap(), x, z), 0x3F7F7F7Fu);
    }

    // Version 2 only halves RGB.
    TerrainMap second(layers);
    // 0x80 and 0x81 both become 0x40, so the halving drops the lowest bit; the alpha of 0x40 is
    // left as it was.
    second.SetTextures(LayerTexture(0), ColorTexture(0x40808081u));
    second.UpgradeColorRange();
    EXPECT_EQ(ColorAt(second.GetColorMap(), 3, 3), 0x40404040u);
}

TEST_F(TerrainMapTest, RemappingTranslatesCodesAndDropsWhatTheMappingDoesNotName) {
    // Texel (1, 1) shows layer 2, texel (2, 2) layer 3 and the rest layer 1; layer 4 has a code
    // but no texel.
    terrain.SetTextures(LayerTexture(0, {{{1, 1}, 8}, {{2, 2}, 16}}), ColorTexture(0));
    terrain.SetLayerTable(MakeTable({{1, 0}, {2, 8}, {3, 16}, {4, 24}}));
    // 1 and 2 become 7; 4 is named but unused; 3 is not named.
    EXPECT_TRUE(terrain.RemapLayers({{1, 7}, {2, 7}, {4, 9}}));
    // Layers 1 and 2 merge into a single entry for 7. The texel of the unnamed layer 3 ends with
    // 7's code as well, and layer 9 does not appear because no texel would use it.
    EXPECT_EQ(Entries(terrain.GetLayers()), (std::vector<std::pair<std::int32_t, int>>{{7, 0}}));
    ExpectAllCodes(terrain, 0);
    EXPECT_EQ(terrain.GetPasses().size(), 1u);

    // Starts with an entry of its own, so that equality proves a full replacement and not a merge.
    Table copy = MakeTable({{99, 99}});
    terrain.CopyLayerTable(copy);
    EXPECT_EQ(copy, terrain.GetLayers());
}

TEST(TerrainLayer, TheMatrixScalesThenTurnsAgainstTheRotation) {
    map::TerrainLayer layer;
    EXPECT_EQ(layer.Name, L"Layer 0");
    EXPECT_EQ(layer.TerrainId, 7);
    EXPECT_FLOAT_EQ(layer.GetMatrix().m[0][0], 0.1f);
    layer.Scale = 2.0f;
    layer.Rotation = 1.5707964f;
    // Scale and Rotation are plain fields, so changing them leaves the matrix stale until this
    // call.
    layer.UpdateMatrix();
    // Row vectors: (1, 0, 0) becomes 2 x (cos -r, 0, -sin -r) = (0, 0, 2).
    const math::mat4x4& m = layer.GetMatrix();
    EXPECT_NEAR(m.m[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(m.m[0][2], 2.0f, 1e-6f);
    // The third row is 2 x (sin -r, 0, cos -r), which is (-2, 0, 0) for a quarter turn.
    EXPECT_NEAR(m.m[2][0], -2.0f, 1e-6f);
    EXPECT_NEAR(m.m[1][1], 2.0f, 1e-6f);
    const map::TerrainLayer copy = layer;
    EXPECT_TRUE(copy.GetMatrix().Equals(m));
}

TEST(TerrainLayerContainer, TheIndexFollowsTheListAndALaterDuplicateWins) {
    map::TerrainLayerContainer container;
    // Id 4 comes twice, with another id between, so the index has to choose between "a" and "c".
    for (const auto& [id, name] : {std::pair{4, L"a"}, std::pair{9, L"b"}, std::pair{4, L"c"}}) {
        map::TerrainLayer layer;
        layer.LayerId = id;
        layer.Name = name;
        container.Layers.push_back(layer);
    }
    EXPECT_EQ(container.FindLayer(4), nullptr);  // not indexed before RebuildIndex
    container.RebuildIndex();
    EXPECT_EQ(container.FindLayer(4)->Name, L"c");
    EXPECT_EQ(container.FindLayer(9)->Name, L"b");
    EXPECT_EQ(container.FindLayer(5), nullptr);
    // Clear has to empty both the list and the index, or FindLayer would still answer for layers
    // that are gone.
    container.Clear();
    EXPECT_TRUE(container.Layers.empty());
    EXPECT_EQ(container.FindLayer(9), nullptr);
}

class BlendNoiseTest : public maptest::GroundFixture {
protected:
    testsupport::TempDir dir;
};

TEST_F(BlendNoiseTest, TheNoiseIsTheSameEveryRunAndItsScaleFollowsThePatch) {
    const auto build = [](std::int32_t width) {
        TerrainMap::BlendParams params;
        params.Width = width;
        params.Radius = 2.0f;
        params.BuildTexture(kPatch, kN);
        return params;
    };
    // The second texture of a size is copied from what the first drew, past one of another size.
    const TerrainMap::BlendParams a = build(8), other = build(16), b = build(8);
    ASSERT_TRUE(other.BlendTexture);
    // With the numbers filled in: 14 x 2 / (16 x 16) = 0.109375. The factor 14 / 16 allows for the
    // border ring, as the patch covers kN - 2 of the kN texels.
    EXPECT_FLOAT_EQ(a.BlendScale, (kN - 2) * 2.0f / (kN * kPatch));
    ASSERT_TRUE(a.BlendTexture && b.BlendTexture);
    EXPECT_EQ(a.BlendTexture->GetImpl()->GetDescription().Format, render::FormatV8U8);
    const render::TextureLock la(a.BlendTexture, render::LockRead), lb(b.BlendTexture, render::LockRead);
    ASSERT_EQ(la.Width(), 8);
    // Without this check a texture of one constant value would pass all the comparisons below.
    bool varied = false;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(std::memcmp(la.Texel(x, y), lb.Texel(x, y), 2), 0);
            for (int c = 0; c < 2; ++c) {
                // The two bytes of a V8U8 texel are signed, so they are converted before
                // comparing; read as unsigned, the lower limit would test nothing.
                const int v = std::int8_t(la.Texel(x, y)[c]);
                EXPECT_GE(v, -127);  // clamped, never wrapped to -128
                varied = varied || v != std::int8_t(la.Texel(0, 0)[0]);
            }
        }
    EXPECT_TRUE(varied);
    // Every level of the chain the renderer made alike, each the truncated average of its
    // parent's four texels.
    const std::int32_t levels = a.BlendTexture->GetImpl()->GetDescription().MipLevels;
    ASSERT_GE(levels, 1);
    ASSERT_EQ(b.BlendTexture->GetImpl()->GetDescription().MipLevels, levels);
    // Level d is compared with its parent d - 1, so the loop starts at 1; for a base of 8 the
    // widths go 4, 2, 1.
    for (std::int32_t d = 1; d < levels; ++d) {
        SCOPED_TRACE(d);
        const render::TextureLock pa(a.BlendTexture, render::LockRead, render::TextureLayer{d - 1, 0, 0});
        const render::TextureLock ca(a.BlendTexture, render::LockRead, render::TextureLayer{d, 0, 0});
        const render::TextureLock cb(b.BlendTexture, render::LockRead, render::TextureLayer{d, 0, 0});
        ASSERT_EQ(ca.Width(), 8 >> d);
        for (int y = 0; y < ca.Height(); ++y)
            for (int x = 0; x < ca.Width(); ++x) {
                EXPECT_EQ(std::memcmp(ca.Texel(x, y), cb.Texel(x, y), 2), 0);
                const int sum = std::int8_t(pa.Texel(2 * x, 2 * y)[1]) + std::int8_t(pa.Texel(2 * x + 1, 2 * y)[1]) +
                                std::int8_t(pa.Texel(2 * x, 2 * y + 1)[1]) + std::int8_t(pa.Texel(2 * x + 1, 2 * y + 1)[1]);
                // Integer division truncates toward zero, so a sum of -7 gives -1 and not -2. A
                // build that rounds or shifts would differ for negative values.
                EXPECT_EQ(std::int8_t(ca.Texel(x, y)[1]), sum / 4);
            }
    }

    testsupport::LogCapture log(dir / "log.txt");
    // Zero, negative and too large a width are each refused with one message and leave the texture
    // pointer empty.
    for (std::int32_t width : {0, -3, 100000}) {
        const TerrainMap::BlendParams refused = build(width);
        EXPECT_FALSE(refused.BlendTexture) << width;
    }
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "No blend texture"), 3u);
}

TEST_F(BlendNoiseTest, TheMapHoldsItsTerrainResourcesUntilItIsCleared) {
    map::GameMap gameMap;
    EXPECT_FLOAT_EQ(gameMap.BlendParameters.Radius, 1.0f);
    EXPECT_EQ(gameMap.BlendParameters.Width, 512);
    EXPECT_FALSE(gameMap.BlendParameters.BlendTexture);
    EXPECT_FALSE(gameMap.LayerBlend);
    EXPECT_EQ(gameMap.Water.Reflection, L"WaterTextures/oceanY.dds");

    gameMap.CreateRenderResources();
    ASSERT_TRUE(gameMap.LayerBlend && gameMap.ShadowGen);
    EXPECT_EQ(gameMap.LayerBlend->GetEffect()->GetOrderKey(), map::GroundEffect::kTerrainRank);
    EXPECT_EQ(gameMap.ShadowGen->GetEffect()->GetOrderKey(), 30);
    // Uses the map's own Radius of 1, so the expected scale is 14 / 256, half of what the noise
    // test gets with Radius 2.
    gameMap.InitBlendParams();
    ASSERT_TRUE(gameMap.BlendParameters.BlendTexture);
    EXPECT_FLOAT_EQ(gameMap.BlendParameters.BlendScale, (kN - 2) / (kN * kPatch));
    map::TerrainLayer layer;
    layer.LayerId = 3;
    gameMap.Layers.Layers.push_back(layer);
    gameMap.Layers.RebuildIndex();
    // Changed from its default, so that the check after Clear shows the default coming back and
    // not merely surviving.
    gameMap.Water.Gradient = L"Maps/lake.tga";

    gameMap.Clear();
    EXPECT_FALSE(gameMap.LayerBlend);
    EXPECT_FALSE(gameMap.ShadowGen);
    EXPECT_FALSE(gameMap.BlendParameters.BlendTexture);
    EXPECT_TRUE(gameMap.Layers.Layers.empty());
    EXPECT_EQ(gameMap.Layers.FindLayer(3), nullptr);
    EXPECT_EQ(gameMap.Water.Gradient, L"WaterTextures/WaterDepthColor3.tga");
    // The terrain effect was loaded a single time over creating, using and clearing the resources.
    EXPECT_EQ(renderer.loads[L"Effects/terrain"], 1);
}

}  // namespace
