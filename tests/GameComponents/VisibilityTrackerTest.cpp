/*
 * Exercises VisibilityTracker, which turns registered viewers into per-player counts of seen
 * cells, and those counts into a fog texture. Calls such as AddObject or UpdateObjectCell queue a
 * change; applying the changes recomputes the viewer's stamp and counts it in the owner's map;
 * UpdateFogTexture then redraws the dirty rectangles. Three fixtures grow in scope: Tracker has a
 * map size alone, SightTracker a flat sight grid and two players, FogTracker also a renderer and
 * the texture. The map size sits in the MapInfo singleton, so it must be set before SetMapSize is
 * called.
 */
#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstdint>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/Renderer.h"
#include "Engine/TextureData.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/VisibilityTracker.h"
#include "TestMapObject.h"
#include "VisibleEpoch.h"

namespace {

using map::VisibilityTracker;
using math::vec3;

struct Tracker : ::testing::Test {
    void SetUp() override {
        // SetMapSize takes no argument and works from the singleton, so this assignment goes
        // first; otherwise the size left by an earlier test would decide N, S and H.
        map::MapInfo::Instance().MapSize = 1024.0f;
        tracker.SetMapSize();
    }

    VisibilityTracker tracker;
};

TEST_F(Tracker, TheGridFollowsTheMapSize) {
    // Cells are 8 units wide: 1024 / 8 = 128 a side, plus one border cell at either end gives S =
    // 130. H is half the map's width.
    EXPECT_EQ(tracker.N, 128);
    EXPECT_EQ(tracker.S, 130);
    EXPECT_FLOAT_EQ(tracker.H, 512.0f);
    struct Case {
        float c;
        std::int32_t cell;
    };
    // Inside cells run from 1 to N, with 0 and 129 as the border: -504 gives (-504 + 512) / 8 + 1
    // = 2. The quotient is truncated toward zero before the 1 is added, so -519.9, at -0.99 of a
    // cell, still lands in cell 1 although it lies off the map, and -520 is the first to reach 0.
    // Non-finite coordinates go to border cell 0.
    for (const Case& c : {Case{-512.0f, 1}, Case{-519.9f, 1}, Case{-520.0f, 0}, Case{-504.0f, 2},
                          Case{0.0f, 65}, Case{511.9f, 128}, Case{512.0f, 129},
                          Case{INFINITY, 0}, Case{-INFINITY, 0}, Case{NAN, 0}}) {
        EXPECT_EQ(tracker.CellOf(c.c), c.cell) << c.c;
    }
    // Far beyond the map the cells stay far outside, clear of the integer limits.
    EXPECT_GT(tracker.CellOf(3e38f), tracker.S);
    EXPECT_LT(tracker.CellOf(-3e38f), 0);
}

TEST_F(Tracker, ChangedGridCellsNameTheirVisibilityCell) {
    // A visibility cell covers 2 x 2 grid cells and is shifted by the border: (5, 7) becomes (5 /
    // 2 + 1, 7 / 2 + 1) = (3, 4). The next call, (4, 6), names the same cell, which the set holds
    // once.
    tracker.AddChangedCell(5, 7);
    tracker.AddChangedCell(4, 6);
    tracker.AddChangedCell(0, 0);
    EXPECT_EQ(tracker.ChangedCells, (map::GridMap::VMCellSet{{1, 1}, {3, 4}}));
}

TEST_F(Tracker, TheFogTextureIsOneLevelOfOneByteTexels) {
    VisibilityTracker unsized;
    unsized.CreateFogTexture();
    EXPECT_FALSE(unsized.GetWarFogTexture()) << "no texture before a map is loaded";

    EXPECT_FALSE(tracker.GetWarFogTexture());
    tracker.CreateFogTexture();
    const render::TexturePtr fog = tracker.GetWarFogTexture();
    ASSERT_TRUE(fog && fog->GetData());
    render::TextureDesc expected;
    expected.Type = render::TexturePlain;
    expected.Usage = render::UsageStatic;
    // One texel per inside cell: the side is N = 128, not S = 130, as the border has no texels.
    expected.Width = expected.Height = 128;
    expected.Depth = 1;
    expected.MipLevels = 1;
    expected.Format = 21;
    EXPECT_EQ(fog->GetData()->GetDescription(), expected);
    tracker.ReleaseFogTexture();
    EXPECT_FALSE(tracker.GetWarFogTexture());
}

TEST_F(Tracker, AMovedViewerQueuesItsNewCellUntilItReturns) {
    const testsupport::TestMapObject viewer(7, 0);
    const testsupport::TestMapObject stranger(8, 0);
    // Put straight into the list, so that queueing is tested without AddObject: object 7 of player
    // 1 in cell (65, 65), eye height 2, flags 2. That cell takes positions from 0 up to, but not
    // including, 8 on both axes.
    tracker.Viewers.push_back({7, 1, 65, 65, 2.0f, 2});
    VisibilityTracker::Viewer& record = tracker.Viewers.front();

    tracker.UpdateObjectCell(stranger, vec3(100, 0, 100), 2.0f);
    // 7 gives (7 + 512) / 8 = 64.9, truncated to 64, so the cell is still 65 on both axes.
    tracker.UpdateObjectCell(viewer, vec3(7, 30, 7), 2.0f);
    EXPECT_TRUE(tracker.Changes.empty()) << "strangers and height alone queue nothing";

    // x gives 521 / 8 = 65.1 and so cell 66, z gives 511 / 8 = 63.9 and so cell 64. The queued eye
    // height is the position's y plus the object's own: 1 + 2 = 3.
    tracker.UpdateObjectCell(viewer, vec3(9, 1, -1), 2.0f);
    ASSERT_EQ(tracker.Changes.size(), 1u);
    const VisibilityTracker::Change& change = tracker.Changes.front();
    EXPECT_EQ(change.ObjectId, 7);
    EXPECT_EQ(change.Flags, VisibilityTracker::ChangeCell);
    EXPECT_EQ(change.CellX, 66);
    EXPECT_EQ(change.CellZ, 64);
    EXPECT_FLOAT_EQ(change.EyeHeight, 3.0f);
    // The queued mark shares the Flags word with the viewer's other bits, so setting and clearing
    // it must leave the 2 alone.
    EXPECT_EQ(record.Flags, 2u | VisibilityTracker::ViewerQueued);

    // Back in its own cell: the empty change goes, and with it the queued mark.
    tracker.UpdateObjectCell(viewer, vec3(1, 0, 1), 2.0f);
    EXPECT_TRUE(tracker.Changes.empty());
    EXPECT_EQ(record.Flags, 2u);

    // A change that carries more keeps the rest.
    tracker.UpdateObjectCell(viewer, vec3(30, 0, 1), 2.0f);
    // With a second bit set, the return to the viewer's own cell strips ChangeCell alone: 0x4
    // remains, the entry stays in the queue and the viewer keeps its queued mark.
    tracker.Changes.front().Flags |= 0x4;
    tracker.UpdateObjectCell(viewer, vec3(1, 0, 1), 2.0f);
    ASSERT_EQ(tracker.Changes.size(), 1u);
    EXPECT_EQ(tracker.Changes.front().Flags, 0x4u);
    EXPECT_NE(record.Flags & VisibilityTracker::ViewerQueued, 0u);

    tracker.AddChangedCell(3, 3);
    // Clear empties the viewers and both lists of pending work but leaves the grid's dimensions as
    // they are.
    tracker.Clear();
    EXPECT_TRUE(tracker.Viewers.empty());
    EXPECT_TRUE(tracker.Changes.empty());
    EXPECT_TRUE(tracker.ChangedCells.empty());
    EXPECT_EQ(tracker.N, 128);
}

// ---- Lines of sight over a synthetic sight grid -----------------------------------------------

using Ends = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A 256-unit map: 32 x 32 cells and the border, S = 34; flat and clear until a test shapes it.
struct SightTracker : ::testing::Test {
    void SetUp() override {
        MakeMap(256);
        // Players 1 and 2 get counters and player 1's map is the one shown. Other ids have no map,
        // which the tests using players 3 and 9 rely on.
        tracker.InitPlayers({1, 2}, 1);
    }
    // The grid and the tracker of a map of the size, flat and clear.
    void MakeMap(std::int32_t size) {
        map::MapInfo::Instance().MapSize = static_cast<float>(size);
        grid.Create(size, 4, 16);
        grid.InitVMData();
        grid.BuildVMData();
        // Replaces what BuildVMData derived with default cells, so that the walls and crests a
        // test sets are the sole obstacles.
        std::fill(grid.VMData.Data.begin(), grid.VMData.Data.end(), map::GridMap::VMCell{});
        tracker.SetMapSize();
        // The tracker works on the fixture's own grid from here on, so cells shaped later through
        // Sight take effect in the next stamp or line.
        tracker.SetSightMap(&grid);
    }

    map::GridMap::VMCell& Sight(std::int32_t x, std::int32_t z) {
        // Rows run along x and are S wide, border included: in the 256-unit map cell (9, 10) is
        // entry 10 * 34 + 9 = 349.
        return grid.VMData.Data[static_cast<std::size_t>(z) * tracker.S + x];
    }
    // The centre of cell (x, z), at height y.
    vec3 At(std::int32_t x, std::int32_t z, float y = 0.0f) const {
        // The 128 is half of the 256-unit map, so this holds for that size alone. At(10, z) has x
        // = 72 - 128 + 4 = -52, which CellOf turns back into 10. Below cell 1 the truncation
        // breaks the round trip: At(-3, z) lies in cell -2.
        return vec3((x - 1) * 8.0f - 128.0f + 4.0f, y, (z - 1) * 8.0f - 128.0f + 4.0f);
    }
    testsupport::TestMapObject& Unit(std::int32_t id, std::int32_t player) {
        // A deque, because adding at its end leaves references to earlier elements valid, and
        // tests hold several units at once.
        testsupport::TestMapObject& unit = units.emplace_back(id, 0);
        unit.PlayerId = player;
        return unit;
    }
    std::int32_t Count(std::int32_t player, std::int32_t x, std::int32_t z) {
        // Gives the number of the player's stamps that see the cell. The player must be one passed
        // to InitPlayers, since the map is dereferenced without a check.
        return tracker.FindPlayerMap(player)->Counters[static_cast<std::size_t>(z) * tracker.S + x];
    }
    static std::int32_t Mark(const VisibilityTracker::Viewer& viewer, std::int32_t dx,
                             std::int32_t dz) {
        // The stamp is a square centred on the viewer, so offsets from -r to r are shifted by r:
        // with range 2 and side 5, the mark at (-2, 0) is entry 2 * 5 + 0 = 10.
        const std::int32_t r = viewer.Range;
        return viewer.Stamp[static_cast<std::size_t>(dz + r) * viewer.Side + (dx + r)];
    }
    // Runs over the whole counter array, border included, so 0 proves that each stamp put on was
    // taken off in full.
    std::int32_t SeenCells(std::int32_t player) {
        const auto& counters = tracker.FindPlayerMap(player)->Counters;
        return static_cast<std::int32_t>(
            std::count_if(counters.begin(), counters.end(), [](std::int32_t c) { return c != 0; }));
    }

    map::GridMap grid;
    VisibilityTracker tracker;
    std::deque<testsupport::TestMapObject> units;
};

TEST_F(SightTracker, RangeTemplatesGoOnceRoundTheCircleAndFillTheirDisc) {
    // Range 0 has no end points to cast lines to, yet its mask still holds the viewer's own cell.
    EXPECT_TRUE(tracker.GetRangeTemplate(0).Ends.empty());
    EXPECT_EQ(tracker.GetRangeTemplate(0).Mask, (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(tracker.GetRangeTemplate(1).Ends, (Ends{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}));
    EXPECT_EQ(tracker.GetRangeTemplate(1).Mask,
              (std::vector<std::uint8_t>{0, 1, 0, 1, 1, 1, 0, 1, 0}));
    EXPECT_EQ(tracker.GetRangeTemplate(2).Ends,
              (Ends{{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {-1, 2}, {-1, 1}, {-2, 1}, {-2, 0},
                    {-2, -1}, {-1, -1}, {-1, -2}, {0, -2}, {1, -2}, {1, -1}, {2, -1}}));
    const auto& mask2 = tracker.GetRangeTemplate(2).Mask;
    EXPECT_EQ(std::count(mask2.begin(), mask2.end(), 1), 21) << "5 x 5 less its corners";

    const VisibilityTracker::RangeTemplate& ten = tracker.GetRangeTemplate(10);
    ASSERT_FALSE(ten.Ends.empty());
    EXPECT_EQ(ten.Ends.front(), std::make_pair(10, 0));
    const std::set<std::pair<std::int32_t, std::int32_t>> unique(ten.Ends.begin(), ten.Ends.end());
    EXPECT_EQ(unique.size(), ten.Ends.size()) << "each end point once";
    const auto place = [&](std::pair<std::int32_t, std::int32_t> p) {
        return std::find(ten.Ends.begin(), ten.Ends.end(), p) - ten.Ends.begin();
    };
    // The ends start at +x and turn through +z, -x and -z in that order.
    EXPECT_LT(place({0, 10}), place({-10, 0}));
    EXPECT_LT(place({-10, 0}), place({0, -10}));
    for (const auto& [x, z] : ten.Ends) {
        // An end may miss the radius of 10 by up to one cell, hence 9 * 9 to 11 * 11. Each end
        // must also lie in the mask, whose rows are 2 * 10 + 1 = 21 long.
        const std::int32_t squared = x * x + z * z;
        EXPECT_TRUE(squared >= 81 && squared <= 121) << x << "," << z;
        EXPECT_EQ(ten.Mask[static_cast<std::size_t>(z + 10) * 21 + (x + 10)], 1);
    }
    EXPECT_EQ(ten.Mask[0], 0) << "the corner lies outside the disc";
    EXPECT_EQ(&tracker.GetRangeTemplate(10), &ten) << "one template per range";
}

TEST_F(SightTracker, StampsMarkSeenUsedUpAndHiddenCells) {
    // West of the viewer a wall that stops the view; east a crest that hides what lies behind.
    Sight(9, 10).Opacity = 1.0f;
    Sight(11, 10).Height = 10.0f;
    struct Case {
        std::int32_t r, dx, dz, mark;
    };
    // Marks are 1 for a seen cell, 4 where the view is used up, 8 behind a crest, and 0 outside
    // the disc or past the point where a line stopped. Going west, the wall itself at -1 is still
    // seen, -2 gets 4 and -3 stays 0. Going east, the crest at 1 is seen, the first cell behind it
    // gets 8 + 1 = 9 and those further on 8.
    const Case cases[] = {
        {0, 0, 0, 1},
        {1, 0, 0, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 0},
        {2, -1, 0, 1}, {2, -2, 0, 4}, {2, 1, 0, 1}, {2, 2, 0, 9}, {2, 2, 2, 0}, {2, 0, 2, 1},
        {10, -2, 0, 4}, {10, -3, 0, 0}, {10, 2, 0, 9}, {10, 3, 0, 8}, {10, 10, 0, 8},
        {10, 0, 10, 1}, {10, 0, -10, 1}, {10, 10, 10, 0},
    };
    std::int32_t id = 10;
    for (const std::int32_t r : {0, 1, 2, 10}) {
        testsupport::TestMapObject& unit = Unit(++id, 1);
        // Ranges are passed in world units, so r * 8 makes r cells. ApplyAllChanges brings the
        // view to its full range in one call, where an epoch would add a single cell.
        tracker.AddObject(unit, 2, r * 8.0f, 0.0f, At(10, 10), 2.0f);
        tracker.ApplyAllChanges();
        const VisibilityTracker::Viewer* viewer = tracker.FindViewer(id);
        ASSERT_TRUE(viewer);
        ASSERT_EQ(viewer->Range, r);
        for (const Case& c : cases) {
            if (c.r == r) {
                EXPECT_EQ(Mark(*viewer, c.dx, c.dz), c.mark) << r << ": " << c.dx << "," << c.dz;
            }
        }
        // With false the removal is not gradual: one ApplyChanges takes the whole stamp off,
        // leaving clean counters for the next range.
        tracker.RemoveObject(unit, false);
        tracker.ApplyChanges();
    }
    EXPECT_EQ(SeenCells(1), 0) << "every stamp taken away again";

    // The same classes along a single line.
    EXPECT_EQ(tracker.CheckLineOfSight(At(10, 10, 2.0f), At(10, 10, 2.0f)), 1);
    // A line reports the class it ended with. The target three cells west lies past the wall and
    // yields 4, although a stamp leaves 0 in that same cell.
    EXPECT_EQ(tracker.CheckLineOfSight(At(10, 10, 2.0f), At(7, 10)), 4);
    EXPECT_EQ(tracker.CheckLineOfSight(At(10, 10, 2.0f), At(12, 10)), 9);
    EXPECT_EQ(tracker.CheckLineOfSight(At(10, 10, 2.0f), At(16, 10)), 8);
    EXPECT_EQ(tracker.CheckLineOfSight(At(10, 10, 2.0f), At(10, 20)), 1);
    EXPECT_EQ(tracker.CheckLineOfSight(At(10, 10, 2.0f), vec3(-1e6f, 0.0f, At(10, 10).z)), 4)
        << "the target is clamped into the grid";
}

// Lines longer than the usual ranges take their step apart from the short ones: a line of the
// same slope classes the cells it shares with a short one alike.
TEST_F(SightTracker, LongLinesSeeAsShortLinesOfTheirSlope) {
    // Lines of up to 120 cells need more than the 34-cell grid. SetUp's players are not set up
    // again for the new size, which does no harm here because CheckLineOfSight takes no player.
    MakeMap(1024);
    const auto at = [](std::int32_t x, std::int32_t z, float y) {
        return vec3((x - 1) * 8.0f - 512.0f + 4.0f, y, (z - 1) * 8.0f - 512.0f + 4.0f);
    };
    const auto sight = [&](std::int32_t x, std::int32_t z) -> map::GridMap::VMCell& {
        return grid.VMData.Data[static_cast<std::size_t>(z) * tracker.S + x];
    };
    struct Case {
        std::int32_t dx, dz;
    };
    // (2, 1) slopes, short and long, the long ones beyond any range's template.
    const Case lines[] = {{8, 4}, {70, 35}, {-8, -4}, {-100, -50}, {4, 8}, {60, 120}};
    for (const bool crest : {false, true}) {
        for (const Case& line : lines) {
            // The viewer at the middle of the grid's far side from the line.
            const std::int32_t x = line.dx > 0 ? 2 : 125;
            const std::int32_t z = line.dz > 0 ? 2 : 125;
            // Dividing by the absolute value leaves the sign, 1 or -1. It needs dx and dz to be
            // non-zero, as they are in each entry of the table.
            const std::int32_t unitX = line.dx / std::abs(line.dx);
            const std::int32_t unitZ = line.dz / std::abs(line.dz);
            const bool alongX = std::abs(line.dx) > std::abs(line.dz);
            // Two cells along the longer axis and one along the other: for (8, 4) from (2, 2) that
            // is cell (4, 3). Short and long lines of one slope both pass through it, so they meet
            // the same crest.
            const std::int32_t cx = x + (alongX ? 2 : 1) * unitX;
            const std::int32_t cz = z + (alongX ? 1 : 2) * unitZ;
            sight(cx, cz).Height = crest ? 10.0f : 0.0f;
            EXPECT_EQ(tracker.CheckLineOfSight(at(x, z, 2.0f), at(x + line.dx, z + line.dz, 0.0f)), crest ? 8 : 1)
                << line.dx << "," << line.dz << (crest ? " behind the crest" : " over flat ground");
            // Levels the crest again so that the next line starts over flat ground.
            sight(cx, cz).Height = 0.0f;
        }
    }
}

TEST_F(SightTracker, ARangeGrowsOneCellPerEpochAndFinishesDeferred) {
    testsupport::TestMapObject& unit = Unit(5, 1);
    // 80 units are 10 cells, but the view starts at nothing and needs ten epochs to get there.
    tracker.AddObject(unit, 2, 80.0f, 0.0f, At(16, 16), 2.0f);
    EXPECT_FALSE(tracker.IsVisible(At(16, 16), 1)) << "nothing before the changes apply";
    for (std::int32_t epoch = 1; epoch <= 10; ++epoch) {
        testsupport::RunVisibleEpoch(tracker);
        ASSERT_EQ(tracker.FindViewer(5)->Range, epoch);
        // While the range is short of 10, an epoch leaves a change queued for the next step; the
        // tenth leaves none.
        EXPECT_EQ(tracker.FindChange(5) != nullptr, epoch < 10) << epoch;
        EXPECT_TRUE(tracker.IsVisible(At(16 + epoch, 16), 1)) << epoch;
        EXPECT_FALSE(tracker.IsVisible(At(17 + epoch, 16), 1)) << epoch;
    }
    EXPECT_TRUE(tracker.Deferred.empty());
    EXPECT_FALSE(tracker.IsVisible(At(16, 16), 2)) << "the other player sees nothing";

    // A move reported during the growth keeps the growth going.
    testsupport::TestMapObject& other = Unit(6, 1);
    // 24 units are 3 cells. One epoch runs before the move and two after it, so a range of 3 at
    // the end shows that the move did not restart the growth.
    tracker.AddObject(other, 2, 24.0f, 0.0f, At(5, 5), 2.0f);
    testsupport::RunVisibleEpoch(tracker);
    tracker.UpdateObjectCell(other, At(6, 5), 2.0f);
    testsupport::RunVisibleEpoch(tracker);
    testsupport::RunVisibleEpoch(tracker);
    EXPECT_EQ(tracker.FindViewer(6)->CellX, 6);
    EXPECT_EQ(tracker.FindViewer(6)->Range, 3);
    EXPECT_TRUE(tracker.Changes.empty());

    // A gradual removal shrinks the view a cell per epoch, then the viewer goes.
    tracker.RemoveObject(other, true);
    tracker.UpdateObjectCell(other, At(20, 20), 2.0f);
    // From range 3 the view shrinks to 2, 1 and 0. At 0 the viewer still exists, and it takes a
    // fourth epoch to drop it.
    for (const std::int32_t r : {2, 1, 0}) {
        testsupport::RunVisibleEpoch(tracker);
        ASSERT_TRUE(tracker.FindViewer(6));
        EXPECT_EQ(tracker.FindViewer(6)->Range, r);
        EXPECT_EQ(tracker.FindViewer(6)->CellX, 6) << "a removed object reports nothing";
    }
    testsupport::RunVisibleEpoch(tracker);
    EXPECT_FALSE(tracker.FindViewer(6));
    EXPECT_FALSE(tracker.IsVisible(At(6, 5), 1));
}

TEST_F(SightTracker, StampsOfOnePlayerAddUp) {
    testsupport::TestMapObject& a = Unit(5, 1);
    testsupport::TestMapObject& b = Unit(6, 1);
    tracker.AddObject(a, 2, 16.0f, 0.0f, At(10, 10), 2.0f);
    tracker.AddObject(b, 2, 16.0f, 0.0f, At(11, 10), 2.0f);
    tracker.ApplyAllChanges();
    // 16 units are 2 cells, so along row 10 unit a covers x 8 to 12 and b covers 9 to 13: cells 10
    // and 12 count 2, cell 13 counts 1. Once a is gone, cell 10 keeps b's stamp and cell 8 has
    // none.
    EXPECT_EQ(Count(1, 10, 10), 2);
    EXPECT_EQ(Count(1, 12, 10), 2);
    EXPECT_EQ(Count(1, 13, 10), 1);
    tracker.RemoveObject(a, false);
    tracker.ApplyChanges();
    EXPECT_EQ(Count(1, 10, 10), 1);
    EXPECT_TRUE(tracker.IsVisible(At(10, 10), 1));
    EXPECT_FALSE(tracker.IsVisible(At(8, 10), 1));
    EXPECT_FALSE(tracker.IsVisible(At(10, 10), 3)) << "a player without a map sees nothing";
    EXPECT_FALSE(tracker.IsVisible(vec3(NAN, 0.0f, 0.0f), 1));
}

TEST_F(SightTracker, QueuedChangesCancelWhenTheyComeBackToTheViewer) {
    testsupport::TestMapObject& unit = Unit(5, 1);
    tracker.AddObject(unit, 2, 16.0f, 0.0f, At(10, 10), 2.0f);
    tracker.ApplyAllChanges();
    tracker.SetObjectViewLevel(unit, 4);
    // 40 units are 5 cells against the viewer's 2, so this difference is real and stays queued.
    // The last argument asks for a change in steps, recorded as ChangeRangeStep.
    tracker.SetObjectViewRange(unit, 40.0f, 0.0f, true);
    tracker.SetObjectViewLevel(unit, 2);
    ASSERT_TRUE(tracker.FindChange(5));
    EXPECT_EQ(tracker.FindChange(5)->Flags, VisibilityTracker::ChangeRangeStep)
        << "the level is cancelled, the range kept";
    // 23 / 8 = 2.9 is cut to 2, the range the viewer already has, so the pending change cancels
    // out.
    tracker.SetObjectViewRange(unit, 23.0f, 0.0f, false);
    EXPECT_FALSE(tracker.FindChange(5)) << "range 2 again: nothing left queued";
    EXPECT_EQ(tracker.FindViewer(5)->Flags & VisibilityTracker::ViewerQueued, 0u);
    tracker.SetObjectViewSector(unit, 1.0f, 0.5f);
    EXPECT_FALSE(tracker.FindChange(5)) << "a sector means nothing below level 4";
}

TEST_F(SightTracker, AWrappingSectorLooksWest) {
    testsupport::TestMapObject& unit = Unit(5, 1);
    tracker.AddObject(unit, 2, 80.0f, 0.0f, At(16, 16), 2.0f);
    tracker.ApplyAllChanges();
    const float pi = 3.14159265f;
    // Goes before the sector, which is ignored below level 4. A level that is merely queued is
    // enough for the sector to be taken.
    tracker.SetObjectViewLevel(unit, 4);
    // The arguments are the centre and the half width: pi plus or minus 0.14 runs from 3.0 to
    // 3.28, and 3.28 is the same direction as -3.0. The end (-10, 1) at angle 3.04 falls inside,
    // and so does (-10, -1) at -3.04, across the jump in sign.
    tracker.SetObjectViewSector(unit, pi, pi - 3.0f);  // 3.0 .. -3.0 through pi
    tracker.ApplyChanges();
    const VisibilityTracker::Viewer& viewer = *tracker.FindViewer(5);
    EXPECT_EQ(viewer.Flags & VisibilityTracker::LevelBits, 4u);
    EXPECT_EQ(viewer.SectorRays, (Ends{{-10, 1}, {-10, 0}, {-10, -1}}));
    EXPECT_TRUE(tracker.IsVisible(At(7, 16), 1));
    EXPECT_FALSE(tracker.IsVisible(At(25, 16), 1));
    EXPECT_FALSE(tracker.IsVisible(At(16, 7), 1));
    EXPECT_EQ(Mark(viewer, 0, 0), 1);
}

TEST_F(SightTracker, ViewersOutsideTheGridSeeWhatTheirSquareCovers) {
    testsupport::TestMapObject& near = Unit(5, 1);
    testsupport::TestMapObject& far = Unit(6, 1);
    testsupport::TestMapObject& lost = Unit(7, 1);
    tracker.AddObject(near, 2, 80.0f, 0.0f, At(-3, 16), 2.0f);
    // This x is -292, which is cell -19. Ten cells east of it is -9, still short of the grid, so
    // there is nothing to count and the viewer is marked ViewerUncounted.
    tracker.AddObject(far, 2, 80.0f, 0.0f, At(-20, 16), 2.0f);
    tracker.AddObject(lost, 2, 80.0f, 0.0f, vec3(INFINITY, 0.0f, NAN), 2.0f);
    tracker.ApplyAllChanges();
    EXPECT_EQ(tracker.FindViewer(5)->Flags & VisibilityTracker::ViewerUncounted, 0u);
    EXPECT_NE(tracker.FindViewer(6)->Flags & VisibilityTracker::ViewerUncounted, 0u);
    // West of the map the cells' truncation rounds toward the map: cell -2, ten cells to 8.
    EXPECT_EQ(tracker.FindViewer(5)->CellX, -2);
    EXPECT_TRUE(tracker.IsVisible(At(1, 16), 1));
    EXPECT_TRUE(tracker.IsVisible(At(8, 16), 1));
    EXPECT_FALSE(tracker.IsVisible(At(9, 16), 1));
    const VisibilityTracker::Viewer& corner = *tracker.FindViewer(7);
    EXPECT_EQ(corner.CellX, 0);
    EXPECT_EQ(corner.CellZ, 0);
    EXPECT_TRUE(tracker.IsVisible(At(3, 3), 1)) << "a non-finite position looks from the border";
    // The stamps come off as they went on: nothing is left once all are gone.
    for (testsupport::TestMapObject* unit : {&near, &far, &lost}) {
        tracker.RemoveObject(*unit, false);
    }
    tracker.ApplyChanges();
    EXPECT_EQ(SeenCells(1), 0);
}

TEST_F(SightTracker, ChangedTerrainRecomputesTheViewersOverIt) {
    testsupport::TestMapObject& near = Unit(5, 1);
    testsupport::TestMapObject& far = Unit(6, 1);
    tracker.AddObject(near, 2, 40.0f, 0.0f, At(10, 10), 2.0f);
    tracker.AddObject(far, 2, 40.0f, 0.0f, At(25, 25), 2.0f);
    tracker.ApplyAllChanges();
    EXPECT_TRUE(tracker.IsVisible(At(7, 10), 1));

    // Sight cell (9, 10) covers grid cells 16..17 x 18..19 of 4 units.
    grid.Grid.GetCellForWrite(16, 18)->Transparency = 0;
    tracker.AddChangedCell(16, 18);
    // Grid cell (40, 40) is sight cell (21, 21), inside the square 20 to 30 around the far viewer.
    // Object 6 therefore gets no change because the cell's values stayed the same, not because it
    // is too far away.
    tracker.AddChangedCell(40, 40);  // no real change there
    tracker.MergeDeferredChanges();
    // Compares the listed cells with the terrain, queues ChangeRecompute for viewers over those
    // that differ and empties the list. Stamps and counters follow in ApplyChanges.
    tracker.CheckTerrainChanges();
    ASSERT_TRUE(tracker.FindChange(5));
    EXPECT_EQ(tracker.FindChange(5)->Flags, VisibilityTracker::ChangeRecompute);
    EXPECT_FALSE(tracker.FindChange(6));
    EXPECT_TRUE(tracker.ChangedCells.empty());
    tracker.ApplyChanges();
    EXPECT_FALSE(tracker.IsVisible(At(7, 10), 1)) << "the view west now stops at the wall";
    EXPECT_TRUE(tracker.IsVisible(At(9, 10), 1));
}

TEST_F(SightTracker, OwnersDecideWhoseMapAStampCountsIn) {
    testsupport::TestMapObject& neutral = Unit(5, 0);
    tracker.AddObject(neutral, 2, 40.0f, 0.0f, At(10, 10), 2.0f);
    EXPECT_TRUE(tracker.Viewers.empty()) << "a neutral object sees for no one";
    EXPECT_NO_THROW(tracker.ApplyChanges());

    // Taken over while its removal was pending: the new owner sees through it, the old does not.
    testsupport::TestMapObject& unit = Unit(6, 1);
    tracker.AddObject(unit, 2, 40.0f, 0.0f, At(10, 10), 2.0f);
    tracker.ApplyAllChanges();
    EXPECT_TRUE(tracker.IsVisible(At(10, 10), 1));
    tracker.AddObject(unit, 2, 40.0f, 0.0f, At(12, 10), 2.0f);
    EXPECT_FALSE(tracker.FindChange(6)) << "registered twice: nothing happens";
    tracker.RemoveObject(unit, true);
    unit.PlayerId = 2;
    // Adding the unit again under another owner takes the old owner's stamp off within this call,
    // before an epoch has run. The new owner's view comes with the next epoch.
    tracker.AddObject(unit, 2, 40.0f, 0.0f, At(10, 10), 2.0f);
    EXPECT_EQ(SeenCells(1), 0);
    testsupport::RunVisibleEpoch(tracker);
    EXPECT_EQ(SeenCells(1), 0);
    EXPECT_TRUE(tracker.IsVisible(At(10, 10), 2));
    EXPECT_EQ(tracker.FindViewer(6)->PlayerId, 2);

    // An owner without a map stops the epoch's changes with the system's failure.
    testsupport::TestMapObject& stray = Unit(7, 9);
    // AddObject accepts an owner that has no map; the exception comes from ApplyChanges, when the
    // stamp has to be counted somewhere.
    tracker.AddObject(stray, 2, 40.0f, 0.0f, At(10, 10), 2.0f);
    try {
        tracker.ApplyChanges();
        ADD_FAILURE() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_NE(std::string(e.what()).find("try to update visibility for invalid player"),
                  std::string::npos)
            << e.what();
    }
}

// ---- The fog texture --------------------------------------------------------------------------

struct FogTracker : SightTracker {
    void SetUp() override {
        poly::CreateVFS();
        render::CreateRenderer(0);
        SightTracker::SetUp();
        // Comes last because it needs both the renderer and the map size that SightTracker::SetUp
        // provides.
        tracker.CreateFogTexture();
    }
    void TearDown() override {
        // The texture goes before the renderer is deleted, and the global pointer is reset so that
        // it does not dangle into the next test.
        tracker.ReleaseFogTexture();
        delete render::g_renderer;
        render::g_renderer = nullptr;
    }
    // Byte 0 of every texel, rows by z.
    std::vector<std::uint8_t> Texels() {
        const render::TextureImplPtr impl = tracker.GetWarFogTexture()->GetImpl();
        render::LockedLevel locked;
        impl->Lock(locked, render::LockRead, render::TextureLayer{});
        std::vector<std::uint8_t> out;
        for (std::int32_t j = 0; j < locked.Height; ++j) {
            for (std::int32_t i = 0; i < locked.Width; ++i) {
                // Rows are Pitch bytes apart and texels BPP bytes apart, and these need not equal
                // Width and 1, so the index is built from both.
                out.push_back(static_cast<const std::uint8_t*>(locked.Data)[j * locked.Pitch +
                                                                           i * locked.BPP]);
            }
        }
        impl->Unlock(locked);
        return out;
    }
};

TEST_F(FogTracker, TexelsCountTheSeenCellsAroundThem) {
    ASSERT_TRUE(tracker.GetWarFogTexture() && tracker.GetWarFogTexture()->GetImpl());
    testsupport::TestMapObject& unit = Unit(5, 1);
    tracker.AddObject(unit, 1, 16.0f, 0.0f, At(10, 10), 2.0f);
    tracker.StartMission();
    std::vector<std::uint8_t> texels = Texels();
    ASSERT_EQ(texels.size(), 32u * 32u);
    // Turns 1-based cells into texel indices, cell (1, 1) being entry 0. It captures texels by
    // reference, so it reads the new picture after each reassignment.
    const auto texel = [&](std::int32_t x, std::int32_t z) { return texels[(z - 1) * 32 + x - 1]; };
    // A texel adds 51 for its own cell and for each of the four beside it if seen: 5 * 51 = 255.
    // At (12, 10) the east neighbour is unseen, giving 204; (13, 10) has just its west neighbour,
    // giving 51.
    EXPECT_EQ(texel(10, 10), 255);
    EXPECT_EQ(texel(12, 10), 204) << "the disc's tip: one neighbour unseen";
    EXPECT_EQ(texel(13, 10), 51);
    EXPECT_EQ(texel(12, 12), 102) << "outside the disc, beside two seen cells";
    EXPECT_EQ(texel(20, 20), 0);
    EXPECT_TRUE(tracker.DirtyRects.empty());

    // Moves and removals redraw only what they touched, into the same picture a rebuild gives;
    // a viewer on the border leaves rectangles clipped to the texture.
    testsupport::TestMapObject& edge = Unit(6, 1);
    // Cell (1, 32) is a corner of the texture; with range 5 its square would span x -4 to 6 and z
    // 27 to 37.
    tracker.AddObject(edge, 2, 40.0f, 0.0f, At(1, 32), 2.0f);
    tracker.UpdateObjectCell(unit, At(14, 11), 2.0f);
    tracker.ApplyAllChanges();
    ASSERT_FALSE(tracker.DirtyRects.empty());
    for (const VisibilityTracker::Rect& rect : tracker.DirtyRects) {
        EXPECT_TRUE(rect.X0 >= 0 && rect.Z0 >= 0 && rect.X1 <= 32 && rect.Z1 <= 32 &&
                    rect.X0 < rect.X1 && rect.Z0 < rect.Z1);
    }
    tracker.UpdateFogTexture();
    EXPECT_TRUE(tracker.DirtyRects.empty());
    texels = Texels();
    EXPECT_EQ(texel(10, 10), 0);
    EXPECT_EQ(texel(14, 11), 255);
    // Redrawing everything must give the picture the partial update left; a difference would mean
    // that a dirty rectangle was too small.
    tracker.RebuildFogTexture();
    EXPECT_EQ(Texels(), texels);

    // Another player's map is shown at once; one without a map leaves the picture alone.
    tracker.SetCurrentPlayer(2);
    // Player 2 has a map but no viewers, so the picture is all zero, and SetCurrentPlayer has
    // written it without a call to UpdateFogTexture.
    EXPECT_EQ(Texels(), std::vector<std::uint8_t>(32 * 32, 0));
    tracker.SetCurrentPlayer(9);
    EXPECT_EQ(tracker.GetShownMap(), nullptr);
    tracker.UpdateFogTexture();
}

TEST_F(FogTracker, ABoxIsSeenThroughoutWhenEveryTexelItsReadsReachHoldsTheSeenValue) {
    const vec3 centre = At(10, 10);
    const auto seen = [&](float dx0, float dz0, float dx1, float dz1) {
        return tracker.IsSeenThroughout(centre.x + dx0, centre.z + dz0, centre.x + dx1, centre.z + dz1);
    };
    EXPECT_FALSE(seen(0, 0, 0, 0)) << "nothing written yet";
    testsupport::TestMapObject& unit = Unit(5, 1);
    tracker.AddObject(unit, 1, 40.0f, 0.0f, centre, 2.0f);
    tracker.StartMission();
    const std::vector<std::uint8_t> texels = Texels();
    // The texels of cells x0..x1 by z0..z1 (1-based, as At) all hold 255.
    const auto clear = [&](std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1) {
        for (std::int32_t z = std::max(z0, 1); z <= std::min(z1, 32); ++z)
            for (std::int32_t x = std::max(x0, 1); x <= std::min(x1, 32); ++x)
                if (texels[static_cast<std::size_t>((z - 1) * 32 + x - 1)] != 255) return false;
        return true;
    };
    // A point at a cell's centre is read from that cell's texel and the next one each way (x 10
    // and 11, z 10 and 11 here), and one texel more either side is asked for.
    struct Case {
        float dx0, dz0, dx1, dz1;
        std::int32_t x0, z0, x1, z1;  // the cells of the texels it answers for
    };
    // In the second case -3 lies before the centre of cell 10 and reads cells 9 and 10, while +3
    // reads 10 and 11; one more on either side makes 8 to 12. In the third, 8 units reach the
    // centre of cell 11, which reads 11 and 12, so the box ends at 13.
    for (const Case& c : {Case{0, 0, 0, 0, 9, 9, 12, 12}, Case{-3, -3, 3, 3, 8, 8, 12, 12},
                          Case{0, 0, 8, 0, 9, 9, 13, 12}, Case{0, 0, 16, 0, 9, 9, 14, 12},
                          Case{-24, 0, 0, 0, 6, 9, 12, 12}, Case{0, -40, 0, 0, 9, 4, 12, 12}}) {
        SCOPED_TRACE(testing::Message() << c.dx0 << " " << c.dz0 << " " << c.dx1 << " " << c.dz1);
        // The expected answer is computed from the texels themselves, so the table pins down which
        // texels are consulted, whatever they hold.
        EXPECT_EQ(seen(c.dx0, c.dz0, c.dx1, c.dz1), clear(c.x0, c.z0, c.x1, c.z1));
    }
    EXPECT_TRUE(seen(0, 0, 0, 0));
    // 40 units east is cell 15, the last one of the disc, so the texels beyond it that are also
    // asked for are below 255.
    EXPECT_FALSE(seen(0, 0, 40, 0)) << "reaches past the disc";
    EXPECT_TRUE(seen(4, 4, -4, -4)) << "either corner first";
    EXPECT_FALSE(seen(0, 0, std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_FALSE(tracker.IsSeenThroughout(-1e30f, -1e30f, 1e30f, 1e30f));

    // It answers for the texture as written: a move counts once the texture shows it.
    tracker.UpdateObjectCell(unit, At(25, 25), 2.0f);
    tracker.ApplyAllChanges();
    EXPECT_TRUE(seen(0, 0, 0, 0));
    tracker.UpdateFogTexture();
    EXPECT_FALSE(seen(0, 0, 0, 0));
    EXPECT_TRUE(tracker.IsSeenThroughout(At(25, 25).x, At(25, 25).z, At(25, 25).x, At(25, 25).z));
    tracker.ReleaseFogTexture();
    EXPECT_FALSE(tracker.IsSeenThroughout(At(25, 25).x, At(25, 25).z, At(25, 25).x, At(25, 25).z));
}

TEST(FogDirtyRects, OverlapsOfMoreThanACellMerge) {
    VisibilityTracker tracker;
    using Rect = VisibilityTracker::Rect;
    // X1 and Z1 are exclusive: this rectangle covers columns 0 to 3, and the next one, starting at
    // 3, shares just that column.
    tracker.AddDirtyRect({0, 0, 4, 4});
    tracker.AddDirtyRect({3, 0, 8, 4});  // one column in common: kept apart
    EXPECT_EQ(tracker.DirtyRects.size(), 2u);
    tracker.AddDirtyRect({10, 10, 12, 12});
    // It shares columns 2 and 3 and rows 1 and 2 with the first, making {0, 0, 7, 4}. That in turn
    // shares columns 3 to 6 with the second, making {0, 0, 8, 4}. The joined rectangle ends up
    // behind the untouched one.
    tracker.AddDirtyRect({2, 1, 7, 3});  // joins both of the first, which then join
    EXPECT_EQ(tracker.DirtyRects, (std::vector<Rect>{{10, 10, 12, 12}, {0, 0, 8, 4}}));
}

}  // namespace
