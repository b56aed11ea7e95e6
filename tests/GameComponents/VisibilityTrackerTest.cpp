#include <gtest/gtest.h>

#include <cstdint>

#include "Engine/TextureData.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/VisibilityTracker.h"
#include "TestMapObject.h"

namespace {

using map::VisibilityTracker;
using math::vec3;

struct Tracker : ::testing::Test {
    void SetUp() override {
        map::MapInfo::Instance().MapSize = 1024.0f;
        tracker.SetMapSize();
    }

    VisibilityTracker tracker;
};

TEST_F(Tracker, TheGridFollowsTheMapSize) {
    EXPECT_EQ(tracker.N, 128);
    EXPECT_EQ(tracker.S, 130);
    EXPECT_FLOAT_EQ(tracker.H, 512.0f);
    struct Case {
        float c;
        std::int32_t cell;
    };
    for (const Case& c : {Case{-512.0f, 1}, Case{-519.9f, 1}, Case{-520.0f, 0}, Case{-504.0f, 2},
                          Case{0.0f, 65}, Case{511.9f, 128}, Case{512.0f, 129}}) {
        EXPECT_EQ(tracker.CellOf(c.c), c.cell) << c.c;
    }
}

TEST_F(Tracker, ChangedGridCellsNameTheirVisibilityCell) {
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
    tracker.Viewers.push_back({7, 1, 65, 65, 2.0f, 2});
    VisibilityTracker::Viewer& record = tracker.Viewers.front();

    tracker.UpdateObjectCell(stranger, vec3(100, 0, 100), 2.0f);
    tracker.UpdateObjectCell(viewer, vec3(7, 30, 7), 2.0f);
    EXPECT_TRUE(tracker.Changes.empty()) << "strangers and height alone queue nothing";

    tracker.UpdateObjectCell(viewer, vec3(9, 1, -1), 2.0f);
    ASSERT_EQ(tracker.Changes.size(), 1u);
    const VisibilityTracker::Change& change = tracker.Changes.front();
    EXPECT_EQ(change.ObjectId, 7);
    EXPECT_EQ(change.Flags, VisibilityTracker::ChangeCell);
    EXPECT_EQ(change.CellX, 66);
    EXPECT_EQ(change.CellZ, 64);
    EXPECT_FLOAT_EQ(change.EyeHeight, 3.0f);
    EXPECT_EQ(record.Flags, 2u | VisibilityTracker::ViewerQueued);

    // Back in its own cell: the empty change goes, and with it the queued mark.
    tracker.UpdateObjectCell(viewer, vec3(1, 0, 1), 2.0f);
    EXPECT_TRUE(tracker.Changes.empty());
    EXPECT_EQ(record.Flags, 2u);

    // A change that carries more keeps the rest.
    tracker.UpdateObjectCell(viewer, vec3(30, 0, 1), 2.0f);
    tracker.Changes.front().Flags |= 0x4;
    tracker.UpdateObjectCell(viewer, vec3(1, 0, 1), 2.0f);
    ASSERT_EQ(tracker.Changes.size(), 1u);
    EXPECT_EQ(tracker.Changes.front().Flags, 0x4u);
    EXPECT_NE(record.Flags & VisibilityTracker::ViewerQueued, 0u);

    tracker.AddChangedCell(3, 3);
    tracker.Clear();
    EXPECT_TRUE(tracker.Viewers.empty());
    EXPECT_TRUE(tracker.Changes.empty());
    EXPECT_TRUE(tracker.ChangedCells.empty());
    EXPECT_EQ(tracker.N, 128);
}

}  // namespace
