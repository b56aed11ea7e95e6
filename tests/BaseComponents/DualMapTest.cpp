// The two-way layer table: it stays a bijection through every change, and its archive form
// rebuilds the reverse map from the stored forward map.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/map.hpp>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/DualMapSerialization.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace {

using Table = common::DualMap<int, unsigned char>;

// Whatever the sets did, both directions must describe the same pairs.
void ExpectPairs(const Table& table, const std::map<int, unsigned char>& pairs) {
    // The forward map is compared whole. For the reverse map, equal size plus a correct key for
    // each expected value leaves no room for a stale entry.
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
    // In "both sides taken", Set(1, 8) meets 1-0, which holds its key, and 2-8, which holds its
    // value. Both go, so two pairs become one.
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

        // Assign must give what the Set calls give in the same order, later pairs winning, and
        // must drop the 99 pair that was there before.
        Table assigned;
        assigned.Set(99, 99);
        assigned.Assign(c.sets);
        ExpectPairs(assigned, c.result);
    }
    Table table;
    table.Set(1, 0);
    EXPECT_EQ(table.FindValue(2), nullptr);
    EXPECT_EQ(table.FindKey(8), nullptr);
    table.Set(2, 8);
    // Erase takes a key and must also remove the value's entry in the reverse map; a key that is
    // absent, like 77 below, changes nothing.
    table.Erase(1);
    table.Erase(77);
    ExpectPairs(table, {{2, 8}});
    table.Clear();
    EXPECT_TRUE(table.Empty());
    EXPECT_TRUE(table.ByValue().empty());
}

// What the table's record holds: the forward map under "Data".
struct StoredTable {
    // The member's name becomes the XML tag through the NVP macro, so renaming it changes the
    // stored form.
    std::map<std::int32_t, std::uint8_t> Data;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& BOOST_SERIALIZATION_NVP(Data);
    }
};

// Out is named by the caller and Record is deduced, so one helper writes both StoredTable and
// Table. The inner scope ends the archive before the text is taken, since XML closing tags are
// written on destruction.
template <class Out, class Record>
std::string Save(const Record& record) {
    std::ostringstream out;
    {
        Out archive(out);
        // Both record types go out under the same "Table" name, which lets their XML be compared
        // as text.
        archive << boost::serialization::make_nvp("Table", record);
    }
    return out.str();
}

template <class In>
Table Load(const std::string& bytes) {
    std::istringstream in(bytes);
    In archive(in);
    Table t;
    archive >> boost::serialization::make_nvp("Table", t);
    return t;
}

TEST(DualMap, LoadingKeepsTheFirstIdOfACodeStoredTwice) {
    // Set could not build this content: ids 1 and 2 share code 8. Loading keeps all three forward
    // entries but only two reverse ones, 8 leading to 1, the lower key. ExpectPairs would fail on
    // such a table, so the two maps are compared separately.
    const StoredTable stored{{{1, 8}, {2, 8}, {3, 0}}};
    for (const Table& t : {Load<poly::CheckedBinaryIArchive>(Save<boost::archive::binary_oarchive>(stored)),
                           Load<boost::archive::xml_iarchive>(Save<boost::archive::xml_oarchive>(stored))}) {
        EXPECT_EQ(t.ByKey(), (std::map<int, unsigned char>{{1, 8}, {2, 8}, {3, 0}}));
        EXPECT_EQ(t.ByValue(), (std::map<unsigned char, int>{{0, 3}, {8, 1}}));
    }
    // The table writes exactly that record.
    Table table;
    table.Set(4, 16);
    table.Set(7, 0);
    // Compared as whole strings, so tags, class information and order must match too, not just the
    // pairs.
    EXPECT_EQ(Save<boost::archive::xml_oarchive>(table),
              Save<boost::archive::xml_oarchive>(StoredTable{{{4, 16}, {7, 0}}}));
    EXPECT_EQ(Load<poly::CheckedBinaryIArchive>(Save<boost::archive::binary_oarchive>(table)), table);
}

}  // namespace
