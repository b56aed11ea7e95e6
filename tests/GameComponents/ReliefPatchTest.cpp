/*
 * Checks a relief patch's height samples, its tessellated mesh and its precomputed height grid
 * against values worked out by hand or reached by a second route through the patch. A typical test
 * sets the map with UseMap, builds a patch from a height function, then calls Tessellate and
 * RebuildMesh before it asks for heights or ray hits, since those answers come from the trees or
 * the mesh. The map settings are one shared instance, so they must be in place before a patch is
 * made. Edits are judged both by the new heights and by the marks they leave: Modified, DirtyBits
 * and a dropped grid.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/map/HeightBrush.h"
#include "GameComponents/map/HeightSource.h"
#include "GameComponents/map/OceanPatch.h"
#include "ModifierTestSupport.h"
#include "ReliefTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using ReliefHeights = relieftest::ReliefFixture;
using ReliefIntersections = relieftest::ReliefFixture;

using map::ReliefPatch;
using math::box;
using math::vec3;
using relieftest::kCells;
using relieftest::kDetail;
using relieftest::kPatchSize;
using relieftest::MakePatch;
using relieftest::UseMap;

// Raises every sample it is asked about by `step`, recording where it was asked.
class RaiseBrush : public map::HeightBrush {
public:
    // A step of 0 gives back the same height, which lets a test tell "asked" from "changed";
    // countsUnchanged then decides whether such a visit still counts as an edit.
    RaiseBrush(float step, bool countsUnchanged) : m_step(step), m_counts(countsUnchanged) {}
    float GetNewHeight(float height, float x, float z) override {
        points.emplace_back(x, 0.0f, z);
        return height + m_step;
    }
    bool CountsUnchanged() const override { return m_counts; }
    std::vector<vec3> points;

private:
    float m_step;
    bool m_counts;
};

// Answers one height from fromX on and declines below it. With fromX = 1e9 it declines at every
// point of a patch, so a computed grid holds just the patch's own ground.
class ConstantSource : public map::HeightSource {
public:
    ConstantSource(float height, float fromX) : m_height(height), m_fromX(fromX) {}
    bool GetHeight(float x, float /*z*/, float& height) const override {
        // Declining leaves `height` as the caller had it. The comparison is strict, so x equal to
        // fromX is answered; the grid test relies on that for its sample at x = 100.
        if (x < m_fromX) {
            return false;
        }
        height = m_height;
        return true;
    }

private:
    float m_height;
    float m_fromX;
};

// Heights are stored as 16-bit codes over -100..100, so one step is 200 / 65535, about 0.003. 150
// clamps to the last code and -150 to the first, and 0.01 lands three whole steps above the
// sea-level code. A sample exactly at that code counts as water.
TEST_F(ReliefHeights, EncodingClampsAndTheSeaLevelSampleIsUnderWater) {
    const map::MapInfo& info = UseMap();
    struct Case {
        float height;
        std::uint16_t code;
        std::uint8_t water;
        // The top of the range lies 5 above the highest sample, so ground clamped to 100 reports
        // 105.
        float low;   // GetHeightRange
        float high;
    };
    // Coding and decoding can shift a height by part of a step, so the expected values near the
    // sea go through the same conversion.
    const float sea = info.CodeToHeight(info.SeaLevelCode);
    const Case cases[] = {
        {150.0f, 65535, 0, 100.0f, 105.0f},
        {-150.0f, 0, 1, -100.0f, 5.0f},  // all below the sea: the top is the sea level + 5
        {0.0f, info.SeaLevelCode, 1, sea, 5.0f},
        {0.01f, static_cast<std::uint16_t>(info.SeaLevelCode + 3), 0, info.CodeToHeight(info.SeaLevelCode + 3),
         info.CodeToHeight(info.SeaLevelCode + 3) + 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ReliefPatch patch(1);
        patch.InitFlat(c.height, 0);
        EXPECT_EQ(patch.Heights.Data[0], c.code);
        // The first and last samples belong to the border ring around the patch, which InitFlat
        // has to fill as well.
        EXPECT_EQ(patch.Heights.Data[patch.Heights.Data.GetSize() - 1], c.code);
        EXPECT_EQ(patch.Heights.Water.WaterMap[17], c.water);
        EXPECT_EQ(patch.HasOcean, c.water == 1);
        EXPECT_TRUE(patch.DirtyBits & ReliefPatch::MeshDirty);
        float low = 0.0f;
        float high = 0.0f;
        patch.GetHeightRange(low, high);
        EXPECT_FLOAT_EQ(low, c.low);
        EXPECT_FLOAT_EQ(high, c.high);
    }
    // A patch without samples answers zeros and false.
    ReliefPatch empty;
    // Starting from 1 shows that the zeros are written by the call and not left over.
    float low = 1.0f;
    float high = 1.0f;
    empty.GetHeightRange(low, high);
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 0.0f);
    float h = 0.0f;
    EXPECT_FALSE(empty.GetPrecomputedHeight(vec3(1, 0, 1), h));
    EXPECT_EQ(empty.GetMeshHeight(1.0f, 1.0f), 0.0f);
}

TEST_F(ReliefHeights, PrecomputedGridIsBilinearAndFlatOnItsLastLine) {
    UseMap();
    auto patch = MakePatch(-128.0f, 256.0f, [](float, float) { return 0.0f; });
    float h = 0.0f;
    EXPECT_FALSE(patch->GetPrecomputedHeight(vec3(-100.0f, 0.0f, 300.0f), h));
    // The grid has one value per unit of length, 128 + 1 lines each way with x running fastest,
    // whatever the spacing of the height samples.
    const std::int32_t width = 129;
    patch->PrecomputedHeights.Resize(width * width);
    for (std::int32_t z = 0; z < width; ++z) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Linear in x but quadratic in z, so that interpolation shows: halfway between rows 20
            // and 21 a bilinear read gives (4.00 + 4.41) / 2 = 4.205, where the formula itself
            // would give 4.2025. The tolerance of 1e-4 tells the two apart.
            patch->PrecomputedHeights[static_cast<std::size_t>(x + z * width)] =
                static_cast<float>(x) * 0.5f + static_cast<float>(z * z) * 0.01f;
        }
    }
    struct Case {
        float x, z;  // local
        float expected;
    };
    const Case cases[] = {
        {10.0f, 20.0f, 5.0f + 4.0f},
        {10.5f, 20.0f, 5.25f + 4.0f},
        {10.0f, 20.5f, 5.0f + 0.5f * (4.0f + 4.41f)},
        {128.0f, 3.0f, 64.0f + 0.09f},      // the last line: fraction 0 in x
        {128.0f, 128.0f, 64.0f + 163.84f},  // the far corner
        {200.0f, 300.0f, 64.0f + 163.84f},  // beyond it, clamped
    };
    for (const Case& c : cases) {
        // The query takes world positions, so the patch's corner at (-128, 256) is added: local
        // (10, 20) is asked as (-118, 276). The y of 50 has no part in the answer.
        ASSERT_TRUE(patch->GetPrecomputedHeight(vec3(c.x - 128.0f, 50.0f, c.z + 256.0f), h));
        EXPECT_NEAR(h, c.expected, 1e-4f) << c.x << ", " << c.z;
    }
}

// The fast query reads a grid the patch made or adopted; one written from outside without
// AdoptPrecomputedHeights goes the clamped way. Both must answer alike, and no writer may
// leave the fast one reading a grid that is gone or of another size.
TEST_F(ReliefHeights, PrecomputedQueriesFollowEveryWriterOfTheGrid) {
    UseMap();
    // Neighbouring values differ irregularly, so a read from a wrong cell or with a wrong weight
    // shows in the result.
    const auto fill = [](ReliefPatch& patch, std::int32_t width, float scale) {
        patch.PrecomputedHeights.Resize(static_cast<std::uint32_t>(width * width));
        for (std::int32_t i = 0; i < width * width; ++i) {
            patch.PrecomputedHeights[static_cast<std::size_t>(i)] =
                scale * std::sin(static_cast<float>(i) * 0.37f) + static_cast<float>(i % 7);
        }
    };
    auto adopted = MakePatch(0.0f, 0.0f, [](float, float) { return 0.0f; });
    auto written = MakePatch(0.0f, 0.0f, [](float, float) { return 0.0f; });
    fill(*adopted, 129, 3.0f);
    // This call is the one difference between the two patches; size and values of their grids are
    // the same.
    adopted->AdoptPrecomputedHeights();
    fill(*written, 129, 3.0f);
    // Picks the places where clamping matters: both signs of zero, points below 0 and beyond 128,
    // the last line and cell, and a NaN, for which every ordered comparison is false.
    const float points[][2] = {{10.25f, 20.75f}, {0.0f, 0.0f},     {-0.0f, 5.5f},   {5.5f, -0.0f},
                               {-0.5f, 7.25f},   {127.99f, 3.5f},  {128.0f, 3.5f},  {3.5f, 127.99f},
                               {127.5f, 127.5f}, {128.0f, 128.0f}, {300.0f, -40.0f}, {std::nanf(""), 2.0f}};
    for (const auto& [x, z] : points) {
        // The two start values differ, so the comparison fails if the queries return true without
        // writing.
        float fast = -1.0f;
        float clamped = -2.0f;
        ASSERT_TRUE(adopted->GetPrecomputedHeight(vec3(x, 0, z), fast)) << x << ", " << z;
        ASSERT_TRUE(written->GetPrecomputedHeight(vec3(x, 0, z), clamped)) << x << ", " << z;
        // Bits are compared because a NaN never equals itself while +0 equals -0: a float
        // comparison would reject two equal NaNs and miss a difference in the sign of zero.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(fast), std::bit_cast<std::uint32_t>(clamped)) << x << ", " << z;
    }

    const vec3 inside(10.5f, 0.0f, 20.5f);
    float h = 0.0f;
    adopted->ClearPrecomputedHeights();
    EXPECT_FALSE(adopted->GetPrecomputedHeight(inside, h));
    // A grid of another map's size, loaded after one of the right size: no answer, adopted or not.
    math::vec2 range(0.0f, 0.0f);
    // First the patch makes its own 129 x 129 grid, then the fill shrinks it to 65 x 65. A query
    // that still trusted the old size could index up to 128 + 128 * 129 = 16640 in an array of
    // 4225 values.
    adopted->Tessellate(0.0f, 64.0f);
    adopted->ComputePrecomputedHeights(ConstantSource(0, 1e9f), range);
    fill(*adopted, 65, 1.0f);
    EXPECT_FALSE(adopted->GetPrecomputedHeight(inside, h));
    adopted->AdoptPrecomputedHeights();
    EXPECT_FALSE(adopted->GetPrecomputedHeight(inside, h));
    // Heights edited (the grid dropped) and computed again: the new ground, not the old grid.
    adopted->InitFlat(40.0f, 0);
    EXPECT_FALSE(adopted->GetPrecomputedHeight(inside, h));
    adopted->Tessellate(0.0f, 64.0f);
    adopted->ComputePrecomputedHeights(ConstantSource(0, 1e9f), range);
    ASSERT_TRUE(adopted->GetPrecomputedHeight(inside, h));
    // The tolerance leaves room for the rounding of 40 to a height code.
    EXPECT_NEAR(h, 40.0f, 0.01f);
}

TEST_F(ReliefHeights, BaseHeightFollowsTheTrianglesAndFallsBackToTheMeshWithALogLine) {
    UseMap();
    testsupport::TempDir dir;
    // The capture has to exist before the first query, because the messages looked for at the end
    // are logged along the way.
    testsupport::LogCapture log(dir.Path() / "log.txt");
    // A ridge: the tessellated surface is not the bilinear one between the coarse corners.
    auto patch = MakePatch(0.0f, 0.0f, [](float x, float z) { return std::abs(x - z) < 6.0f ? 20.0f : 0.0f; });
    float h = 0.0f;
    EXPECT_FALSE(patch->GetBaseHeight(vec3(10, 0, 10), h));  // no trees and no mesh yet
    patch->Tessellate(0.0f, 64.0f);
    patch->RebuildMesh();
    // Each point is answered by GetBaseHeight, by the mesh lookup and by a vertical ray, and the
    // three must agree, also on the patch's corner (128, 0) and between samples at (0.5, 127.5).
    for (const vec3& p : {vec3(10, 0, 10), vec3(31, 0, 77), vec3(128, 0, 0), vec3(0.5f, 0, 127.5f)}) {
        ASSERT_TRUE(patch->GetBaseHeight(p, h)) << p.x << ", " << p.z;
        EXPECT_FLOAT_EQ(h, patch->GetMeshHeight(p.x, p.z));
        vec3 hit;
        ASSERT_TRUE(patch->IntersectRay(math::ray(vec3(p.x, 500, p.z), math::AxisNegY), hit, 1));
        EXPECT_NEAR(hit.y, h, 1e-3f);
    }
    // On the ridge the finest triangles reach the samples.
    ASSERT_TRUE(patch->GetBaseHeight(vec3(64, 0, 64), h));
    EXPECT_NEAR(h, 20.0f, 0.01f);
    float spline = 0.0f;
    EXPECT_FALSE(patch->GetSplineHeight(vec3(64, 0, 64), spline));
    // No spline covers the point, so the ground height falls back to the base height and exact
    // equality can be asked for.
    ASSERT_TRUE(patch->GetGroundHeight(vec3(64, 0, 64), spline));
    EXPECT_EQ(spline, h);

    EXPECT_FALSE(patch->GetBaseHeight(vec3(-5, 0, 10), h));  // outside the patch
    EXPECT_EQ(patch->GetMeshHeight(-5.0f, 10.0f), 0.0f);

    // Without trees the mesh answers.
    ReliefPatch loaded;
    // Only the mesh moves over. The trees stay behind in `patch`, which gives up its mesh here and
    // is not queried again.
    loaded.Relief.Swap(patch->Relief);
    ASSERT_TRUE(loaded.GetBaseHeight(vec3(64, 0, 64), h));
    EXPECT_NEAR(h, 20.0f, 0.01f);
    const std::string text = log.Contents();
    // Both messages are matched letter for letter as spelled here, so rewording them in the patch
    // makes this test fail.
    EXPECT_NE(text.find("ReliefPatch::GetBaseHeight used on non editing patch"), std::string::npos);
    EXPECT_NE(text.find("ReleifPatch::GetBaseHeight Not found intersect with triangles"), std::string::npos);
}

// Depth is measured down from the sea at 0 and never goes negative: ground at -7 has a depth of 7,
// ground at 12.5 a depth of 0.
TEST_F(ReliefHeights, CellInfoOnFlatGroundAndWherePointsHaveNoGround) {
    UseMap(0.0f);
    struct Case {
        float height;
        float x, z;  // the cell's centre
        float depth;
    };
    const Case cases[] = {
        {12.5f, 40.0f, 40.0f, 0.0f},
        {-7.0f, 40.0f, 40.0f, 7.0f},
        // At the patch's corner three of the five points lie off the patch: they used to count
        // as height 0.
        {30.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ReliefPatch patch(1);
        patch.SetBounds(relieftest::PatchBox(0.0f, 0.0f));
        patch.InitFlat(c.height, 0);
        patch.Tessellate(8.0f, 64.0f);
        // The depth starts at -1, which no case expects, so a missing write is noticed.
        float low = 0.0f, high = 0.0f, depth = -1.0f;
        vec3 normal;
        std::int32_t type = -1;
        patch.GetCellInfo(c.x, c.z, 2.0f, low, high, normal, depth, type);
        // The expected height goes through the code and back, since the coding step of about 0.003
        // is far larger than the tolerance of 1e-4.
        const float coded = map::MapInfo::Instance().CodeToHeight(map::MapInfo::Instance().HeightToCode(c.height));
        EXPECT_NEAR(low, coded, 1e-4f);
        EXPECT_NEAR(high, coded, 1e-4f);
        EXPECT_NEAR(normal.y, 1.0f, 1e-6f);
        EXPECT_NEAR(depth, std::max(0.0f, -coded), 1e-4f);
    }
}

TEST_F(ReliefHeights, BrushReachesTheBorderJustOutsideButNothingFarther) {
    UseMap();
    struct Case {
        const char* name;
        float x0, x1;  // the brush box in x; z covers the patch
        float step;
        bool countsUnchanged;
        bool changed;
        // Samples are 4 apart, and a ring of one extra sample surrounds the patch: 32 cells give
        // 33 + 2 = 35 samples a side. The brush spans all of z, so it asks 35 times for each
        // column it reaches.
        std::size_t samples;  // samples asked
    };
    const Case cases[] = {
        {"inside", 10.0f, 13.0f, 1.0f, false, true, 2 * 35},        // x samples 2, 3
        {"just outside", -6.0f, -2.0f, 1.0f, false, true, 2 * 35},  // the border ring and edge
        {"two spacings out", -12.0f, -8.0f, 1.0f, false, false, 0},
        {"far outside", -400.0f, -300.0f, 1.0f, false, false, 0},
        {"beyond the far edge", 140.0f, 200.0f, 1.0f, false, false, 0},
        {"unchanged, not counted", 10.0f, 13.0f, 0.0f, false, false, 2 * 35},
        {"unchanged, counted", 10.0f, 13.0f, 0.0f, true, true, 2 * 35},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReliefPatch patch(1);
        patch.SetBounds(relieftest::PatchBox(0.0f, 0.0f));
        patch.InitFlat(10.0f, 0);
        patch.PrecomputedHeights.Resize(129 * 129);
        // InitFlat sets dirty bits of its own, so the marks are cleared to show what the brush
        // alone leaves behind.
        patch.Modified = false;
        patch.DirtyBits = 0;
        RaiseBrush brush(c.step, c.countsUnchanged);
        // The box is built from a centre and half-extents: 10..13 becomes 11.5 with 1.5 to either
        // side, and z is 64 with 200 to either side, well past the border ring.
        const box area(vec3((c.x0 + c.x1) / 2, 0, 64), vec3((c.x1 - c.x0) / 2, 100, 200));
        EXPECT_EQ(patch.ApplyHeightBrush(area, brush), c.changed);
        EXPECT_EQ(brush.points.size(), c.samples);
        EXPECT_EQ(patch.Modified, c.changed);
        EXPECT_EQ((patch.DirtyBits & ReliefPatch::HeightsChanged) != 0, c.changed);
        // The precomputed grid is derived from the heights, so it has to go when they change, and
        // it must survive a brush that changed nothing.
        EXPECT_EQ(patch.PrecomputedHeights.GetSize() == 0, c.changed);
        for (const vec3& p : brush.points) {
            EXPECT_EQ(std::fmod(p.x, kDetail), 0.0f);  // asked at the samples' world positions
        }
    }
    // The raised samples are the ones asked about.
    ReliefPatch patch(1);
    patch.SetBounds(relieftest::PatchBox(512.0f, 0.0f));
    patch.InitFlat(10.0f, 0);
    RaiseBrush brush(5.0f, false);
    // The box spans 506..510 while the patch starts at 512, which is -6..-2 in local terms, as in
    // the "just outside" case. The near edge must rise from 10 to 15 and the far one stay at 10.
    patch.ApplyHeightBrush(box(vec3(512 - 4, 0, 64), vec3(2, 100, 200)), brush);
    std::vector<float> edge;
    patch.GetEdgeHeights(3, edge);  // the column x = 0
    ASSERT_EQ(edge.size(), static_cast<std::size_t>(kCells + 1));
    EXPECT_NEAR(edge[5], 15.0f, 0.01f);
    // Emptied first, so that index 5 can only come from the next call.
    edge.clear();
    patch.GetEdgeHeights(1, edge);
    EXPECT_NEAR(edge[5], 10.0f, 0.01f);
}

// Edges are numbered 0 for maximum z, 1 for maximum x, 2 for minimum z and 3 for minimum x, so the
// edge facing a given one is two further on, wrapping at 4.
TEST_F(ReliefHeights, EdgesCopyFromTheFacingEdgeOfAReliefNeighbourOnly) {
    UseMap();
    auto a = MakePatch(0.0f, 0.0f, [](float x, float z) { return x * 0.1f + z * 0.01f; });
    auto b = MakePatch(0.0f, 128.0f, [](float x, float z) { return 50.0f - x * 0.2f - z * 0.01f; });
    std::vector<float> heights;
    b->GetEdgeHeights(2, heights);  // its minimum-z row, ascending x
    ASSERT_EQ(heights.size(), 33u);
    // The height function works in world coordinates. `b` starts at z = 128, so its first row
    // already has 0.01 * 128 = 1.28 taken off.
    EXPECT_NEAR(heights[0], 50.0f - 1.28f, 0.01f);
    EXPECT_NEAR(heights[32], 50.0f - 25.6f - 1.28f, 0.01f);

    a->Modified = false;
    EXPECT_TRUE(a->CopyEdgeFrom(*b, 0));  // a's maximum-z row takes b's minimum-z row
    std::vector<float> copied;
    a->GetEdgeHeights(0, copied);
    for (std::size_t k = 0; k < copied.size(); ++k) {
        // 0.004 leaves room for one coding step of about 0.003.
        EXPECT_NEAR(copied[k], heights[k], 0.004f) << k;
    }
    EXPECT_TRUE(a->Modified);
    EXPECT_TRUE(a->DirtyBits & ReliefPatch::HeightsChanged);

    map::OceanPatch sea;
    // A neighbour that is not a relief patch is refused, and so is an edge number outside 0..3.
    EXPECT_FALSE(a->CopyEdgeFrom(sea, 0));
    EXPECT_FALSE(a->CopyEdgeFrom(*b, 7));

    // A short list stops early.
    a->SetEdgeHeights(1, {-20.0f, -21.0f});
    std::vector<float> column;
    a->GetEdgeHeights(1, column);
    EXPECT_NEAR(column[0], -20.0f, 0.004f);
    EXPECT_NEAR(column[1], -21.0f, 0.004f);
    EXPECT_NEAR(column[2], 12.8f + 0.08f, 0.01f);
    // The border ring takes row 0 and column 0 and shifts the indexes by one: sample (32, 0) is at
    // 1 * 35 + 33 = 68.
    EXPECT_EQ(a->Heights.Water.WaterMap[static_cast<std::size_t>(35 + kCells + 1)], 1);  // (n, 0) is under water now
}

TEST_F(ReliefHeights, HeightSnapshotRoundTripsAndAForeignSizeChangesNothing) {
    UseMap();
    auto patch = MakePatch(0.0f, 0.0f, [](float x, float z) { return x * 0.3f - z * 0.2f; });
    std::string bytes;
    patch->GetData(ReliefPatch::HeightData, bytes);
    ASSERT_FALSE(bytes.empty());
    const common::SimpleArray<std::uint16_t> before(patch->Heights.Data);

    // Flat ground at 40 has no water, so the water checks below pass only if SetData brings the
    // water map back along with the heights.
    patch->InitFlat(40.0f, 0);
    patch->PrecomputedHeights.Resize(129 * 129);
    patch->Modified = false;
    patch->SetData(ReliefPatch::HeightData, bytes);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), patch->Heights.Data.begin()));
    EXPECT_TRUE(patch->Modified);
    EXPECT_EQ(patch->PrecomputedHeights.GetSize(), 0);
    EXPECT_TRUE(patch->HasOcean);  // the water bytes follow the heights again
    // Row 34, column 2 lies in the border ring at x = 4, z = 132, where the slope gives 0.3 * 4 -
    // 0.2 * 132 = -25.2.
    EXPECT_EQ(patch->Heights.Water.WaterMap[static_cast<std::size_t>(34 * 35 + 2)], 1);

    std::string other;
    patch->GetData(9, other);
    EXPECT_TRUE(other.empty());
    patch->SetData(9, bytes);  // unknown kinds change nothing

    // A snapshot of another map's patch size.
    UseMap();
    // A spacing of 8 gives 16 cells a side instead of 32, so the snapshot no longer fits.
    // Recompute has to follow the change, before the new patch is made, to bring the derived
    // settings in line.
    map::MapInfo::Instance().ReliefDetail = 8.0f;
    map::MapInfo::Instance().Recompute();
    ReliefPatch small(1);
    small.InitFlat(1.0f, 0);
    EXPECT_THROW(small.SetData(ReliefPatch::HeightData, bytes), common::failure);
    // A refused snapshot must leave the old heights in place, not a half-loaded mixture.
    EXPECT_EQ(small.Heights.Data[0], map::MapInfo::Instance().HeightToCode(1.0f));
    EXPECT_ANY_THROW(small.SetData(ReliefPatch::HeightData, bytes.substr(0, bytes.size() / 2)));
}

TEST_F(ReliefHeights, ResamplingKeepsTheSurfaceAtTheNewSpacing) {
    UseMap();
    auto patch = MakePatch(0.0f, 0.0f, [](float x, float z) { return x * 0.25f + z * 0.125f - 10.0f; });
    map::MapInfo finer;
    // Only the plain settings are copied; Recompute then derives the rest from the new spacing.
    // The shared instance keeps its spacing of 4, and the patch learns the target map through the
    // argument.
    static_cast<map::MapInfoData&>(finer) = map::MapInfo::Instance();
    finer.ReliefDetail = 2.0f;
    finer.Recompute();
    patch->Modified = false;
    patch->ResampleHeights(finer);
    // 128 / 2 = 64 cells a side, which makes 65 points for the variance and 67 samples with the
    // border ring.
    ASSERT_EQ(patch->Heights.Data.GetSize(), 67 * 67);
    ASSERT_EQ(patch->Heights.ReliefVariance.GetSize(), 65 * 65);
    // Indexes count samples 2 units apart, so the slopes per index are 0.5 and 0.25: (7, 3)
    // expects 3.5 + 0.75 - 10 = -5.75 and is stored at 4 * 67 + 8 = 276. The last two pairs lie in
    // the border ring, which has to be resampled too.
    for (const auto& [x, z] : {std::pair{0, 0}, {7, 3}, {64, 64}, {65, 10}, {-1, 30}}) {
        const float expected = static_cast<float>(x) * 0.5f + static_cast<float>(z) * 0.25f - 10.0f;
        EXPECT_NEAR(finer.CodeToHeight(patch->Heights.Data[static_cast<std::size_t>((z + 1) * 67 + x + 1)]),
                    expected, 0.01f)
            << x << ", " << z;
    }
    EXPECT_TRUE(patch->Modified);
    EXPECT_EQ(patch->DirtyBits & 3u, 3u);
}

TEST_F(ReliefHeights, PrecomputedGridTakesBaseSplineAndSourceHeights) {
    UseMap();
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir.Path() / "log.txt");
    auto patch = MakePatch(0.0f, 0.0f, [](float x, float) { return x * 0.1f; });
    patch->Tessellate(0.0f, 64.0f);
    // The range starts inverted, so the first height found sets both ends.
    math::vec2 range(1e9f, -1e9f);
    const ConstantSource source(11.0f, 100.0f);  // raises the ground from x = 100 on
    EXPECT_TRUE(patch->ComputePrecomputedHeights(source, range));
    ASSERT_EQ(patch->PrecomputedHeights.GetSize(), 129 * 129);
    EXPECT_TRUE(patch->Modified);
    EXPECT_NEAR(patch->PrecomputedHeights[50], 5.0f, 0.01f);
    // The higher of ground and source wins: at x = 120 the ground's 12 beats the source's 11,
    // while at x = 100 the source beats the ground's 10.
    EXPECT_NEAR(patch->PrecomputedHeights[129 * 7 + 120], 12.0f, 0.01f);
    EXPECT_NEAR(patch->PrecomputedHeights[129 * 7 + 100], 11.0f, 0.01f);
    EXPECT_NEAR(range.x, 0.0f, 0.01f);
    EXPECT_NEAR(range.y, 12.8f, 0.01f);
    // A second run finds the grid there.
    EXPECT_FALSE(patch->ComputePrecomputedHeights(source, range));
    // The range only widens: a second patch within it reports no change.
    auto same = MakePatch(0.0f, 0.0f, [](float x, float) { return x * 0.1f; });
    same->Tessellate(0.0f, 64.0f);
    EXPECT_FALSE(same->ComputePrecomputedHeights(ConstantSource(0, 1e9f), range));

    // Without trees or mesh nothing is found: the first point takes DefGroundLevel and every
    // later one repeats it.
    ReliefPatch bare(1);
    bare.InitFlat(50.0f, 0);
    // This range already holds any height the patch could find, so the call cannot widen it and
    // has to return false.
    math::vec2 wide(-1e9f, 1e9f);
    EXPECT_FALSE(bare.ComputePrecomputedHeights(ConstantSource(0, 1e9f), wide));
    EXPECT_EQ(bare.PrecomputedHeights[0], map::MapInfo::Instance().DefGroundLevel);
    EXPECT_EQ(bare.PrecomputedHeights[129 * 129 - 1], map::MapInfo::Instance().DefGroundLevel);
    EXPECT_NE(log.Contents().find("BaseHeight for 0 not found"), std::string::npos);
}

// The slope y = 0.2 x - 0.1 z + 5 and where a ray meets it.
float Slope(float x, float z) {
    return 0.2f * x - 0.1f * z + 5.0f;
}

// Puts O + t * D into 0.2 x - y - 0.1 z + 5 = 0 and solves for t. Straight down from (30, 80, 40)
// the left side is -73 at the origin and `along` is 1, so t = 73 and y = 80 - 73 = 7, which is
// Slope(30, 40). `hit` means something only when the result is true: `along` is 0 for a ray
// parallel to the plane, and t is negative when the plane lies behind the origin.
bool SlopeHit(const math::ray& r, vec3& hit) {
    const float along = 0.2f * r.Direction.x - r.Direction.y - 0.1f * r.Direction.z;
    const float t = -(0.2f * r.Origin.x - r.Origin.y - 0.1f * r.Origin.z + 5.0f) / along;
    hit = r.At(t);
    return along != 0.0f && t >= 0.0f;
}

// Declines every point, so the precomputed grid holds the slope and nothing else.
struct NoSource : map::HeightSource {
    bool GetHeight(float, float, float&) const override { return false; }
};

TEST_F(ReliefIntersections, RaysSegmentsAndTheGridMarchMeetTheSlopeWhereTheAnalyticPlaneDoes) {
    UseMap();
    auto patch = MakePatch(0.0f, 0.0f, Slope);
    patch->Tessellate(0.0f, 64.0f);
    patch->RebuildMesh();
    auto withGrid = MakePatch(0.0f, 0.0f, Slope);
    withGrid->Tessellate(0.0f, 64.0f);
    withGrid->RebuildMesh();
    math::vec2 range(0.0f, 0.0f);
    // The grid has to be computed before the mesh is dropped, while the patch still has all it
    // needs to find its heights.
    withGrid->ComputePrecomputedHeights(NoSource(), range);
    withGrid->Relief = geometry::Mesh();  // only the grid can answer now
    const box leaf = relieftest::PatchBox(0.0f, 0.0f);

    struct Case {
        const char* name;
        vec3 origin;
        vec3 direction;
    };
    const Case cases[] = {
        {"straight down", vec3(30, 80, 40), vec3(0, -1, 0)},
        {"slanted", vec3(-20, 80, 10), vec3(80, -80, 60)},
        // Along the cell diagonals, through the grid's corners.
        {"diagonal", vec3(1, 60, 1), vec3(1, -0.5f, 1)},
        {"anti-diagonal", vec3(100, 40, 3), vec3(-1, -0.7f, 1)},
        {"along x", vec3(0.5f, 30, 77.25f), vec3(1, -0.2f, 0)},
        {"shallow along z", vec3(64.5f, 30, 127), vec3(0, -0.1f, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const math::ray r(c.origin, c.direction);
        vec3 expected;
        ASSERT_TRUE(SlopeHit(r, expected));
        ASSERT_TRUE(leaf.ContainsPoint(expected));
        // A distance serves as the ray parameter from here on, which holds only when r.Direction
        // has unit length. The segments built from it end 5 % past the surface, where they must
        // hit, or 5 % short of it, where they must not.
        const float t = math::Distance(expected, r.Origin);
        vec3 hit;
        ASSERT_TRUE(patch->IntersectRay(r, hit, 1));
        EXPECT_NEAR(math::Distance(hit, expected), 0.0f, 0.02f);
        ASSERT_TRUE(patch->IntersectSegment(math::segment(r.Origin, r.At(t * 1.05f)), hit, 2));
        EXPECT_NEAR(math::Distance(hit, expected), 0.0f, 0.02f);
        EXPECT_FALSE(patch->IntersectSegment(math::segment(r.Origin, r.At(t * 0.95f)), hit, 2));
        ASSERT_TRUE(patch->IntersectRayInLeaf(leaf, r, hit, 1));  // the mesh
        EXPECT_NEAR(math::Distance(hit, expected), 0.0f, 0.02f);
        EXPECT_FALSE(patch->IntersectSegmentInLeaf(leaf, math::segment(r.Origin, r.At(t * 0.95f)), hit, 1));

        ASSERT_TRUE(withGrid->IntersectRayInLeaf(leaf, r, hit, 0));  // the grid march
        EXPECT_NEAR(math::Distance(hit, expected), 0.0f, 0.02f);
        ASSERT_TRUE(withGrid->IntersectSegmentInLeaf(leaf, math::segment(r.Origin, r.At(t * 1.05f)), hit, 2));
        EXPECT_NEAR(math::Distance(hit, expected), 0.0f, 0.02f);
        EXPECT_FALSE(withGrid->IntersectSegmentInLeaf(leaf, math::segment(r.Origin, r.At(t * 0.95f)), hit, 2));
        EXPECT_FALSE(withGrid->IntersectRayInLeaf(leaf, r, hit, 1));  // mode 1 asks the mesh
    }
    vec3 hit;
    // Starts above the slope and points away from it, so a hit would have to lie behind the
    // origin.
    const math::ray up(vec3(30, 80, 40), vec3(0, 1, 0));
    EXPECT_FALSE(patch->IntersectRay(up, hit, 0));
    EXPECT_FALSE(withGrid->IntersectRayInLeaf(leaf, up, hit, 0));
}

TEST_F(ReliefIntersections, SeaPlaneAndSplineMeshesCompeteByMode) {
    UseMap(0.0f);
    // Under water for x below 60; a spline deck at height 20 over x 80..100.
    auto patch = MakePatch(0.0f, 0.0f, [](float x, float) { return 0.2f * x - 12.0f; });
    ASSERT_TRUE(patch->HasOcean);
    patch->Modifiers.Modifiers.push_back(modifiertest::Quad(80, 0, 100, 128, 20.0f, 3));
    patch->Tessellate(4.0f, 64.0f);
    patch->RebuildMesh();
    const box leaf = relieftest::PatchBox(0.0f, 0.0f);
    // Mode 0 takes the first of sea, relief and splines that the ray meets, mode 1 the relief
    // alone, mode 2 relief and splines, mode 3 the sea alone. At x = 20 the ground is 0.2 * 20 -
    // 12 = -8: modes 0 and 3 stop at the sea at 0, while 1 and 2 go on to the ground.
    struct Case {
        float x;
        std::int32_t mode;
        bool found;
        float y;
    };
    const Case cases[] = {
        {20, 0, true, 0.0f},  {20, 1, true, -8.0f},  {20, 2, true, -8.0f}, {20, 3, true, 0.0f},
        {70, 0, true, 2.0f},  {70, 3, true, 0.0f},   // the sea under the ground still answers mode 3
        {90, 0, true, 20.0f}, {90, 1, true, 6.0f},   {90, 2, true, 20.0f},
        {200, 3, false, 0.0f},  // off the patch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " mode " << c.mode);
        const math::ray down(vec3(c.x, 90, 50), vec3(0, -1, 0));
        vec3 hit;
        ASSERT_EQ(patch->IntersectRay(down, hit, c.mode), c.found);
        if (c.found) {
            EXPECT_NEAR(hit.y, c.y, 0.01f);
            ASSERT_TRUE(patch->IntersectRayInLeaf(leaf, down, hit, c.mode));
            EXPECT_NEAR(hit.y, c.y, 0.01f);
        }
    }
    // A segment that stops above the deck does not reach it, even though the deck lies on
    // its line.
    vec3 hit;
    EXPECT_FALSE(patch->IntersectSegmentInLeaf(leaf, math::segment(vec3(90, 90, 50), vec3(90, 25, 50)), hit, 2));
    EXPECT_TRUE(patch->IntersectSegmentInLeaf(leaf, math::segment(vec3(90, 90, 50), vec3(90, 15, 50)), hit, 2));
    EXPECT_NEAR(hit.y, 20.0f, 0.01f);
    float height = 0.0f;
    // The relief is at 0.2 * 90 - 12 = 6 here, but the deck above it sets the ground height.
    ASSERT_TRUE(patch->GetGroundHeight(vec3(90, 0, 50), height));
    EXPECT_NEAR(height, 20.0f, 0.01f);
}

}  // namespace
