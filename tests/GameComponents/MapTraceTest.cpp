#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameComponents/map/GridMap.h"
#include "GameComponents/map/MapInfo.h"

namespace {

using map::Cell;
using map::GridMap;
using math::segment;
using math::vec3;

// 64 map units, 16 x 16 cells of 4 units; dry ground 50 m below the sea everywhere, so that
// only the cells a test shapes can be hit. World x of cell i's centre is 4i - 30.
struct SegmentTrace : ::testing::Test {
    void SetUp() override {
        map::MapInfo& info = map::MapInfo::Instance();
        info.MapSize = 64.0f;
        info.Recompute();
        grid.Create(64, 4, 4);
        Cell deep;
        deep.MinHeight = deep.MaxHeight = -5000;
        deep.TerrainTypeDecalCount = 7;
        for (std::vector<Cell>& patch : grid.Grid.Cells) {
            patch = {deep};
        }
    }

    Cell& At(std::int32_t cx, std::int32_t cz) { return *grid.Grid.GetCellForWrite(cx, cz); }
    void Ground(std::int32_t cx, std::int32_t cz, std::int16_t heightCm) {
        At(cx, cz).MinHeight = At(cx, cz).MaxHeight = heightCm;
    }
    void Water(std::int32_t cx, std::int32_t cz, std::int16_t depthCm) {
        Ground(cx, cz, static_cast<std::int16_t>(-depthCm));
        At(cx, cz).WaterDepth = depthCm;
        At(cx, cz).TerrainTypeDecalCount = 9;
    }
    static float W(std::int32_t i) { return static_cast<float>(4 * i - 30); }

    GridMap grid;
};

TEST_F(SegmentTrace, SegmentsMissingTheMapLeaveTheHitAlone) {
    const vec3 untouched(7.0f, 7.0f, 7.0f);
    for (const segment& s : {segment(vec3(0, 150, 0), vec3(5, 160, 5)),
                             segment(vec3(40, 0, 0), vec3(50, -5, 0)),
                             segment(vec3(-40, 0, -40), vec3(-32, 0, -40))}) {
        vec3 hit = untouched;
        EXPECT_FALSE(grid.TraceSegment(s, hit));
        EXPECT_EQ(hit, untouched);
    }
    // Inside the map but meeting nothing: the hit is cleared.
    vec3 hit = untouched;
    EXPECT_FALSE(grid.TraceSegment(segment(vec3(W(1), 10, W(1)), vec3(W(9), 10, W(4))), hit));
    EXPECT_EQ(hit, vec3());
}

TEST_F(SegmentTrace, VerticalSegmentsTestTheirOneCell) {
    Ground(3, 3, 200);
    vec3 hit;
    ASSERT_TRUE(grid.TraceSegment(
        segment(vec3(W(3) + 1, 10, W(3) - 1), vec3(W(3) + 1, -10, W(3) - 1)), hit));
    EXPECT_FLOAT_EQ(hit.y, 2.0f);
    EXPECT_FLOAT_EQ(hit.x, W(3) + 1);
    EXPECT_FALSE(grid.TraceSegment(segment(vec3(W(3), 10, W(3)), vec3(W(3), 3, W(3))), hit));
}

TEST_F(SegmentTrace, WaterIsHitAtTheSurfaceInTheCellHoldingThatPoint) {
    Water(3, 3, 300);
    vec3 hit;
    ASSERT_TRUE(grid.TraceSegment(segment(vec3(W(3), 10, W(3)), vec3(W(3), -10, W(3))), hit));
    EXPECT_EQ(hit, vec3(W(3), 0.0f, W(3)));  // not the sea floor 3 m down

    // Passing over the water of cell 3 first, the segment reaches the surface above cell 4.
    Water(4, 3, 300);
    ASSERT_TRUE(grid.TraceSegment(segment(vec3(W(2), 2, W(3)), vec3(W(6), -2, W(3))), hit));
    EXPECT_FLOAT_EQ(hit.x, W(4));
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
}

TEST_F(SegmentTrace, APlaneMetOutsideItsCellIsNoHit) {
    Ground(2, 8, 0);
    At(2, 8).Normal = math::Normalize(vec3(-0.2f, 1.0f, 0.0f));  // met 5 units past its centre
    Ground(6, 8, 0);
    At(6, 8).Normal = math::Normalize(vec3(-1.0f, 1.0f, 0.0f));  // met 1 unit past its centre
    vec3 hit;
    ASSERT_TRUE(grid.TraceSegment(segment(vec3(W(2), 1, W(8)), vec3(W(8), 1, W(8))), hit));
    EXPECT_NEAR(hit.x, W(6) + 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.y, 1.0f);
}

TEST_F(SegmentTrace, ANearlyVerticalSegmentReachesTheCellBesideItsStart) {
    // Map x 3.4995 rounds into cell 0, 3.5005 into cell 1; the steps along x are far below
    // what counts as movement.
    Water(1, 5, 500);
    vec3 hit;
    ASSERT_TRUE(grid.TraceSegment(
        segment(vec3(-28.5005f, 30, W(5)), vec3(-28.4995f, -10, W(5))), hit));
    EXPECT_NEAR(hit.x, -28.49975f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
}

TEST_F(SegmentTrace, ABarelyFallingMinorAxisStillStepsTowardItsEnd) {
    // z falls by 0.002 over 40 units, across the border of cells 1 and 0; the ground that is hit
    // lies in the very last cell, (10, 0).
    Ground(10, 0, -950);
    vec3 hit;
    ASSERT_TRUE(
        grid.TraceSegment(segment(vec3(-30, 10, -28.499f), vec3(10, -10, -28.501f)), hit));
    EXPECT_NEAR(hit.x, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.y, -9.5f, 1e-4f);
}

// A shell into shallow water stops at the surface wherever it crosses it, never on the floor
// beneath: steep, shallow and diagonal falls, crossing the surface near cell borders.
TEST_F(SegmentTrace, AFallIntoShallowWaterStopsAtTheSurface) {
    for (std::int32_t cx = 1; cx < 15; ++cx) {
        for (std::int32_t cz = 1; cz < 15; ++cz) {
            Water(cx, cz, 200);
        }
    }
    const struct {
        vec3 from, to;
    } cases[] = {
        {vec3(-17.0f, 5.25f, 0.0f), vec3(-16.0f, -4.75f, 0.0f)},    // near vertical, crossing by a border
        {vec3(-16.0f, 5.25f, 0.0f), vec3(-17.0f, -4.75f, 0.0f)},    // the same the other way
        {vec3(-17.0f, 5.25f, -9.0f), vec3(-16.0f, -4.75f, -8.0f)},  // and diagonally
        {vec3(-10.0f, 2.0f, 3.7f), vec3(10.0f, -7.3f, 3.9f)},       // a 25-degree dive
        {vec3(-10.0f, 2.0f, -10.0f), vec3(10.0f, -10.0f, 8.0f)},    // diagonal
        {vec3(0.3f, 0.5f, 0.3f), vec3(-2.7f, -3.0f, -0.2f)},
    };
    for (const auto& c : cases) {
        vec3 hit;
        ASSERT_TRUE(grid.TraceSegment(segment(c.from, c.to), hit)) << c.from.x << "," << c.from.z;
        EXPECT_NEAR(hit.y, 0.0f, 1e-4f) << c.from.x << "," << c.from.z << " -> " << c.to.x << "," << c.to.z;
    }
    // A fall onto dry ground beside the water meets the ground.
    Ground(5, 5, 100);
    At(5, 5).WaterDepth = 0;
    vec3 hit;
    ASSERT_TRUE(grid.TraceSegment(segment(vec3(W(5), 10, W(5)), vec3(W(5), -10, W(5))), hit));
    EXPECT_FLOAT_EQ(hit.y, 1.0f);
}

}  // namespace
