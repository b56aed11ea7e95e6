/*
 * Checks that a zone container answers by name, by Id and by map sector, and that its contents
 * survive XML and binary archives. The fixture fills the zone set directly, then has the container
 * derive its name index and sector table from it, so later lookups depend on both rebuilds having
 * run. The sector table also depends on the map size held by the shared MapInfo, which one test
 * changes before rebuilding. The archive tests call no rebuild themselves: loading has to leave
 * the lookups ready.
 */
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>

#include <sstream>
#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/map/MapInfo.h"
#include "GameComponents/map/ZoneContainer.h"

namespace {

using map::Zone;
using map::ZoneContainer;

// Color is not set here, so such a zone keeps the default one. The leaves are taken by value and
// moved into the zone, which lets callers pass a braced list.
Zone MakeZone(std::int32_t id, const wchar_t* name, std::vector<std::int32_t> leaves) {
    Zone zone;
    zone.Id = id;
    zone.Name = name;
    zone.Leaves = std::move(leaves);
    return zone;
}

// Three zones on the default 1024-unit map (32 x 32 sectors).
struct MapZones : ::testing::Test {
    void SetUp() override {
        // With 1024 sectors the valid indices run from 0 to 1023, so 1023 is the last one held and
        // both 1024 and -1 fall outside the table. They stay in the zone's own list.
        zones.Zones.insert(MakeZone(7, L"Bridge", {5, 6, 1023, 1024, -1}));
        zones.Zones.insert(MakeZone(3, L"Bridge", {6, 40}));
        zones.Zones.insert(MakeZone(9, L"Nowhere", {}));
        zones.NextFreeId = 12;
        // Inserting into Zones directly updates neither lookup, so both are rebuilt once the set
        // is complete.
        zones.RebuildNameIndex();
        zones.RebuildSectorTable();
    }

    template <class T>
    static std::string WriteXml(const char* name, const T& value) {
        std::ostringstream text;
        {
            // The inner scope matters: an XML archive writes its closing tags when it is
            // destroyed, so taking the text earlier would give a document without its end.
            boost::archive::xml_oarchive archive(text);
            archive << boost::serialization::make_nvp(name, value);
        }
        return text.str();
    }
    template <class T>
    static void ReadXml(const std::string& text, const char* name, T& value) {
        std::istringstream in(text);
        boost::archive::xml_iarchive archive(in);
        archive >> boost::serialization::make_nvp(name, value);
    }

    ZoneContainer zones;
};

TEST_F(MapZones, NamesIdsAndSectors) {
    EXPECT_EQ(zones.GetZoneId(L"Bridge"), 3);  // a shared name is the lower Id's
    EXPECT_EQ(zones.GetZoneId(L"bridge"), -1);
    EXPECT_EQ(zones.GetZoneId(L"Unknown"), -1);
    ASSERT_NE(zones.FindZone(9), nullptr);
    EXPECT_EQ(zones.FindZone(zones.GetZoneId(L"Nowhere"))->Id, 9);  // found, but has no sector
    EXPECT_EQ(zones.FindZone(4), nullptr);

    struct Case {
        std::int32_t leaf;
        std::int32_t zone;  // -1 for none
    };
    // Sector 6 is listed by zones 3 and 7: the higher Id holds it.
    for (const Case c : {Case{5, 7}, Case{6, 7}, Case{40, 3}, Case{1023, 7}, Case{0, -1},
                         Case{1024, -1}, Case{-1, -1}}) {
        const Zone* zone = zones.ZoneAtLeaf(c.leaf);
        EXPECT_EQ(zone != nullptr ? zone->Id : -1, c.zone) << c.leaf;
    }

    // Clearing empties the lookups as well as the set, and takes the Id counter from 12 back to 0.
    zones.Clear();
    EXPECT_EQ(zones.NextFreeId, 0);
    EXPECT_EQ(zones.GetZoneId(L"Bridge"), -1);
    EXPECT_EQ(zones.ZoneAtLeaf(5), nullptr);
}

TEST_F(MapZones, TheSectorTableFollowsTheMapSize) {
    EXPECT_EQ(zones.ZoneAtLeaf(1024), nullptr);
    // At 32 units a sector, 64 units give 2 x 2 = 4 sectors, so leaves 5 and 40 drop out. The 2048
    // units set below give 64 x 64 = 4096, which brings leaf 1024 in.
    map::MapInfo::Instance().MapSize = 64.0f;  // 2 x 2 sectors
    zones.RebuildSectorTable();
    EXPECT_EQ(zones.ZoneAtLeaf(5), nullptr);
    EXPECT_EQ(zones.ZoneAtLeaf(40), nullptr);
    map::MapInfo::Instance().MapSize = 2048.0f;
    zones.RebuildSectorTable();
    EXPECT_EQ(zones.ZoneAtLeaf(1024)->Id, 7);
    map::MapInfo::Instance().MapSize = 1e9f;  // no object tree is that deep: capped
    zones.RebuildSectorTable();
    EXPECT_EQ(zones.ZoneAtLeaf(40)->Id, 3);
}

TEST_F(MapZones, ZoneRecordsRoundTrip) {
    Zone zone = MakeZone(4, L"Hill 203", {1, 2, 3});
    zone.Color = {0.25f, 0.5f, 0.75f, 1.0f};
    const std::string xml = WriteXml("Zone", zone);
    // The positions of the tags pin the order of the fields: Id, Name, Color, Leaves.
    const std::size_t id = xml.find("<Id>4</Id>");
    const std::size_t name = xml.find("<Name>Hill 203</Name>");
    ASSERT_NE(id, std::string::npos) << xml;
    EXPECT_LT(id, name);
    EXPECT_LT(name, xml.find("<Color"));
    EXPECT_LT(xml.find("<R>"), xml.find("<Leaves"));

    Zone read;
    ReadXml(xml, "Zone", read);
    EXPECT_EQ(read.Id, 4);
    EXPECT_EQ(read.Name, L"Hill 203");
    EXPECT_EQ(read.Leaves, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(read.Color.B, 0.75f);

    const Zone fresh;
    EXPECT_EQ(fresh.Color.G, 1.0f);  // opaque green by default
    EXPECT_EQ(fresh.Color.A, 1.0f);
    EXPECT_EQ(fresh.Color.R, 0.0f);
}

TEST_F(MapZones, TheContainerRoundTripsInBinaryAndRebuildsItsIndexes) {
    std::stringstream bytes;
    {
        boost::archive::binary_oarchive archive(bytes);
        archive << boost::serialization::make_nvp("Zones", zones);
    }
    ZoneContainer read;
    // This zone has an Id that the archive lacks, so it would still be found if loading merged
    // into the set instead of replacing it.
    read.Zones.insert(MakeZone(1, L"Stale", {0}));
    {
        poly::CheckedBinaryIArchive archive(bytes);
        archive >> boost::serialization::make_nvp("Zones", read);
    }
    EXPECT_EQ(read.NextFreeId, 12);
    ASSERT_EQ(read.Zones.size(), 3u);
    EXPECT_EQ(read.FindZone(1), nullptr);  // reading empties the set first
    EXPECT_EQ(read.FindZone(7)->Leaves, (std::vector<std::int32_t>{5, 6, 1023, 1024, -1}));
    // These lookups work without a rebuild call here, so loading itself must have refreshed the
    // name index and the sector table.
    EXPECT_EQ(read.GetZoneId(L"Bridge"), 3);
    EXPECT_EQ(read.ZoneAtLeaf(6)->Id, 7);
    EXPECT_EQ(read.GetZoneId(L"Nowhere"), 9);
}

TEST_F(MapZones, ARepeatedIdKeepsTheFirstZoneAndBadCountsFail) {
    ZoneContainer two;
    two.Zones.insert(MakeZone(1, L"First", {2}));
    two.Zones.insert(MakeZone(2, L"Second", {3}));
    std::string xml = WriteXml("Zones", two);
    const std::size_t second = xml.find("<Id>2</Id>");
    ASSERT_NE(second, std::string::npos);
    // The tag is ten characters long and so is its replacement; both records now carry Id 1.
    xml.replace(second, 10, "<Id>1</Id>");
    ZoneContainer read;
    ReadXml(xml, "Zones", read);
    ASSERT_EQ(read.Zones.size(), 1u);
    EXPECT_EQ(read.FindZone(1)->Name, L"First");
    // Leaf 3 was listed only by the dropped second zone, so no trace of it may reach the sector
    // table.
    EXPECT_EQ(read.ZoneAtLeaf(3), nullptr);

    for (const char* count : {"<count>-1</count>", "<count>70000</count>"}) {
        std::string bad = WriteXml("Zones", two);
        // The count tag with its digit is 16 characters. Only the stated count changes, the two
        // records stay, so the refusal comes from the number itself.
        bad.replace(bad.find("<count>2</count>"), 16, count);
        ZoneContainer refused;
        EXPECT_THROW(ReadXml(bad, "Zones", refused), common::failure) << count;
    }
}

}  // namespace
