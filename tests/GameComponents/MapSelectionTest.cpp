/*
 * Drives GameMap's selection through its single-object modes, its list calls and the removal of an
 * object from the map. A selection shows in two places, the id-ordered set behind GetSelection and
 * the ObjectSelected bit on each object, so the tests read both, through Selected and Flagged.
 * Select is called with mode 0 to replace, 1 to toggle, 2 to add and 3 to remove.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "GameComponents/map/GameMap.h"
#include "TestGameMap.h"
#include "TestMapObject.h"

namespace {

using map::GameMap;
using map::MapObjectPtr;
using testsupport::TestMapObject;
using testsupport::TestMapObjectPtr;

// Members are built before SetUp and destroyed after TearDown, so the null object is alive for as
// long as it is registered.
struct MapSelection : ::testing::Test {
    void SetUp() override { map::SetNullObject(nullObject); }
    void TearDown() override { map::SetNullObject(nullptr); }

    std::vector<std::int32_t> Selected() const {
        std::vector<std::int32_t> ids;
        // Ids are taken in iteration order, so comparing with a vector checks order as well as
        // membership.
        for (const MapObjectPtr& object : gameMap.GetSelection()) {
            ids.push_back(object->GetId());
        }
        return ids;
    }
    static bool Flagged(const TestMapObjectPtr& object) {
        return (object->Flags & map::ObjectSelected) != 0;
    }

    MapObjectPtr nullObject{new TestMapObject(0, 7)};
    // b has the lower id, so it is first whatever the order of selection.
    TestMapObjectPtr a{new TestMapObject(8, 0)};
    TestMapObjectPtr b{new TestMapObject(3, 4)};
    TestMapObjectPtr c{new TestMapObject(5, 0)};
    GameMap gameMap;
};

TEST_F(MapSelection, AddingKeepsIdOrderAndTheFirstIsTheLowestId) {
    EXPECT_EQ(gameMap.GetFirstSelected(), nullObject);
    gameMap.Select(a, 0);
    gameMap.Select(b, 2);
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{3, 8}));
    EXPECT_TRUE(Flagged(a));
    EXPECT_TRUE(Flagged(b));
    EXPECT_EQ(gameMap.GetFirstSelected(), b);

    // Select only: the others lose their mark.
    gameMap.Select(c, 0);
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{5});
    EXPECT_FALSE(Flagged(a));
    EXPECT_FALSE(Flagged(b));
    EXPECT_TRUE(Flagged(c));
}

TEST_F(MapSelection, ToggleRemoveAndUnknownModes) {
    gameMap.Select(a, 1);
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{8});
    EXPECT_TRUE(Flagged(a));
    gameMap.Select(a, 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(Flagged(a));

    // Removing an object that is not selected only clears its mark.
    gameMap.Select(c, 0);
    // The bit is set by hand because Select would also put b in the set.
    b->Flags |= map::ObjectSelected;
    gameMap.Select(b, 3);
    EXPECT_FALSE(Flagged(b));
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{5});
    gameMap.Select(c, 3);
    EXPECT_TRUE(Selected().empty());
    EXPECT_FALSE(Flagged(c));

    gameMap.Select(a, 0);
    // With a selected beforehand, an unknown mode that cleared or replaced the selection would
    // show.
    for (std::int32_t mode : {4, -1}) {
        gameMap.Select(b, mode);
        EXPECT_EQ(Selected(), std::vector<std::int32_t>{8});
        EXPECT_FALSE(Flagged(b));
    }
}

TEST_F(MapSelection, ListsAddOrReplaceEachObjectOnce) {
    gameMap.Select(a, 0);
    // a stays from the call before, and c, though listed twice, enters once.
    gameMap.AddToSelection({c, b, c});
    EXPECT_EQ(Selected(), (std::vector<std::int32_t>{3, 5, 8}));
    EXPECT_TRUE(Flagged(a) && Flagged(b) && Flagged(c));

    gameMap.SetSelection({c, c});
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{5});
    EXPECT_FALSE(Flagged(a));
    EXPECT_FALSE(Flagged(b));
    EXPECT_TRUE(Flagged(c));

    // Only the bits change here: c loses its mark yet stays in the set.
    gameMap.SetSelectedFlags(false);
    EXPECT_FALSE(Flagged(c));
    EXPECT_EQ(Selected(), std::vector<std::int32_t>{5});

    gameMap.ClearSelection();
    EXPECT_TRUE(Selected().empty());
}

TEST_F(MapSelection, AnObjectRemovedFromTheMapLeavesTheSelection) {
    testsupport::BuildTestMap(gameMap);
    gameMap.AddObject(a);
    gameMap.FlushAddedObjects();
    gameMap.Select(a, 0);
    gameMap.RemoveObject(a);
    // The selection is checked only after this flush, not between RemoveObject and it.
    gameMap.FlushRemovedObjects();
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(gameMap.GetFirstSelected(), nullObject);
    // The removal leaves the mark alone.
    EXPECT_TRUE(Flagged(a));
}

}  // namespace
