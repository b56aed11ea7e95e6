#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "BaseComponents/DualMap.h"

namespace {

using Table = common::DualMap<int, unsigned char>;

// Whatever the sets did, both directions must describe the same pairs.
void ExpectPairs(const Table& table, const std::map<int, unsigned char>& pairs) {
    EXPECT_EQ(table.ByKey(), pairs);
    ASSERT_EQ(table.ByValue().size(), pairs.size());
    for (const auto& [key, value] : pairs) {
        ASSERT_NE(table.FindKey(value), nullptr);
        EXPECT_EQ(*table.FindKey(value), key);
        ASSERT_NE(table.FindValue(key), nullptr);
        EXPECT_EQ(*table.FindValue(key), value);
    }
}

TEST(DualMap, SettingAPairDropsThePairsHoldingEitherSide) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, unsigned char>> sets;
        std::map<int, unsigned char> result;
    };
    const Case cases[] = {
        {"distinct", {{1, 0}, {2, 8}}, {{1, 0}, {2, 8}}},
        {"key takes a new value", {{1, 0}, {1, 8}}, {{1, 8}}},
        {"value moves to a new key", {{1, 0}, {2, 0}}, {{2, 0}}},
        {"both sides taken", {{1, 0}, {2, 8}, {1, 8}}, {{1, 8}}},
        {"same pair twice", {{3, 16}, {3, 16}}, {{3, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table table;
        for (const auto& [key, value] : c.sets) {
            table.Set(key, value);
        }
        ExpectPairs(table, c.result);

        Table assigned;
        assigned.Set(99, 99);
        assigned.Assign(c.sets);
        ExpectPairs(assigned, c.result);
    }
    Table table;
    table.Set(1, 0);
    EXPECT_EQ(table.FindValue(2), nullptr);
    EXPECT_EQ(table.FindKey(8), nullptr);
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_TRUE(table.ByValue().empty());
}

}  // namespace
