// The stored form of script groups on the demo map: the current version by the game's writer
// through the registry, the older ones by test-only writers with the old layouts (and their golden
// files in tests/data/groups/), what a load restores, and damaged records, the demo's
// "mission.dat" among them.

#include <gtest/gtest.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "GameCommon/MissionItems.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/GroupSerialization.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "DemoScriptSupport.h"
#include "GameCommon/BinaryRecordSupport.h"
#include "support/DamageSweep.h"

namespace {

using boost::serialization::make_nvp;
using managers::GroupManager;
using scripts::Group;
using scripts::GroupPtr;

// A "which" no value form has.
struct BadAlternative {
    // The number goes out where the reader looks for the tag that picks the value's form. Nothing
    // is written after it, because the read is expected to end in an exception at the tag.
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        std::int32_t which = 5;
        archive& make_nvp("which", which);
    }
};

// A group record of version V as the older games wrote it (not through a pointer: the reader
// takes the layout the same). Version 1 with `bad` writes a script value of no known form.
template <unsigned int V>
struct GroupWriter {
    // The order of these members is relied on: the null container case fills them by position as
    // {ids, script, filled}. Both ids name units of the demo map, so a test that finds 30 and 31
    // in the group has checked the lookup as well as the layout.
    std::vector<std::int32_t> ids{30, 31};
    // PostLoad keeps its argument in `data` for later queries and boils it down to text in `got`:
    // a table gives "table", the number 6.0 gives "6" and nil gives "nil".
    std::wstring script = L"function PostLoad(d) data = d got = type(d) == 'table' and 'table' or tostring(d) end";
    bool filled = true;  // version 0: a container, else the null pointer
    bool bad = false;

    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // Player 2 reaches the record only from version 3 on. A group read from an earlier version
        // must answer player 0, so the two cases can be told apart.
        std::int32_t id = 9, player = 2;
        std::wstring name = L"Old";
        archive& make_nvp("Id", id) & make_nvp("Name", name);
        // A binary archive keeps no field names, so the order of these statements is the format
        // itself. One field too many or too few shifts everything read after it.
        if constexpr (V >= 3) archive& make_nvp("PlayerId", player);
        archive& make_nvp("Script", script);
        // Only version 4 has the generator, between the script and the data. A reader that did not
        // consume it would take its bytes for the start of LuaData.
        if constexpr (V == 4) {
            math::RandomNG random(99);
            archive& make_nvp("Random", random);
        }
        // From version 2 on the data is a full LuaValue. The 6.0 arrives as PostLoad's argument
        // and shows up as got = "6".
        if constexpr (V >= 2) {
            scripts::LuaValue data(6.0);
            archive& make_nvp("LuaData", data);
        } else if constexpr (V == 1) {
            if (bad) {
                BadAlternative data;
                archive& make_nvp("LuaData", data);
            } else {
                // One entry goes into each part of the table, 1.0 into the numbered and 2.0 under
                // the key "k", so that a test can see which part survives the load.
                scripts::PlainLuaValue::TableType table;
                table.Numbered.push_back(scripts::PlainLuaValue(1.0));
                table.Keyed.emplace_back(L"k", scripts::PlainLuaValue(2.0));
                scripts::PlainLuaValue data(table);
                archive& make_nvp("LuaData", data);
            }
        } else {
            scripts::LuaDataContainer container;
            container.Data = scripts::LegacyLuaValue::MapType{{L"k", scripts::LegacyLuaValue(3.0)}};
            // Version 0 stored its container through a pointer, so the record can also hold a null
            // one, for which boost writes a marker and no object. The container has to outlive the
            // write below, as the archive follows the pointer.
            const scripts::LuaDataContainer* data = filled ? &container : nullptr;
            archive& make_nvp("LuaData", data);
        }
        archive& make_nvp("UnitIds", ids);
    }
};

using binaryrecords::Write;

}  // namespace

namespace boost::serialization {
// By default boost tracks a type only once it is saved through a pointer. This value is saved
// directly, so track_always is needed to get an object id written ahead of it, as for a tracked
// class. The unnamed namespace is closed around this because the specialization has to be made in
// boost's own.
template <>
struct tracking_level<BadAlternative> {
    typedef mpl::integral_c_tag tag;
    typedef mpl::int_<track_always> type;
    BOOST_STATIC_CONSTANT(int, value = track_always);
};
}  // namespace boost::serialization

// The layout comes from the template argument but the number stored in the record comes from here,
// so the two must agree. A version without a line would be stored as 0; version 3 has none, as no
// test writes it.
BOOST_CLASS_VERSION(GroupWriter<0>, 0)
BOOST_CLASS_VERSION(GroupWriter<1>, 1)
BOOST_CLASS_VERSION(GroupWriter<2>, 2)
BOOST_CLASS_VERSION(GroupWriter<4>, 4)
BOOST_CLASS_VERSION(GroupWriter<5>, 5)
BOOST_CLASS_VERSION(GroupWriter<6>, 6)

namespace {

// Tests take one of two ways: SaveRegistry and LoadRegistry move the whole registry through bytes,
// while ReadRecord reads a single group that never enters it. Hence the two cleanups, TearDown for
// the single groups and the destructor for the registry.
class GroupRecords : public scripttest::DemoScriptTest {
protected:
    ~GroupRecords() override { GroupManager::Instance().Clear(); }

    // Saving and loading use the same singleton. A test has to clear it in between, or a group
    // found afterwards might be the one that was saved.
    static std::string SaveRegistry() { return Write("Groups", GroupManager::Instance()); }
    static void LoadRegistry(const std::string& bytes) { binaryrecords::Read(bytes, "Groups", GroupManager::Instance()); }
    // A record read as the registry reads one, then restored; registered so that the test's end
    // closes it.
    static GroupPtr ReadRecord(const std::string& bytes) {
        const GroupPtr group(new Group());
        // Registered ahead of the read, because a refused record throws out of it and the
        // half-read group must still be closed at the test's end.
        m_read.push_back(group);
        binaryrecords::Read(bytes, "Group", *group);
        group->RestoreAfterLoad();
        return group;
    }
    // Keeps the group's own order, so comparing the result with a list checks the order of the
    // units too.
    static std::vector<std::int32_t> Ids(const Group& group) {
        std::vector<std::int32_t> ids;
        for (const objects::GameObjectPtr& unit : group.GetUnits()) {
            ids.push_back(unit->Id);
        }
        return ids;
    }
    static std::string Global(Group& group, const char* name) { return luatest::GlobalText(group.Lua, name); }

    void TearDown() override {
        for (const GroupPtr& group : m_read) {
            group->CloseLua();
            group->DropUnits();
        }
        // The list is static and would otherwise keep the groups alive into the next test.
        m_read.clear();
    }

    static inline std::vector<GroupPtr> m_read;
};

TEST_F(GroupRecords, TheCurrentRecordComesBackWithItsUnitsPlayerAndData) {
    const GroupPtr group = GroupManager::Instance().AddGroup(L"Guard");
    group->Id = 3;
    // PreSave returns { n = 4 }, which is stored with the group; after the load PostLoad receives
    // it and sets got to 4. The value therefore makes the whole round trip through both hooks.
    group->Initialize(L"n = 4 function PreSave() return { n = n } end function PostLoad(d) got = d.n end");
    group->AssignPlayer(managers::ObjectManager::Instance().GetPlayer(2));
    dynamic_cast<objects::Unit&>(*map::GameMap::Instance().ObjectIndex.Find(1)).SetGroup(group);
    const std::string bytes = SaveRegistry();
    EXPECT_EQ(SaveRegistry(), bytes) << "every save makes its unit ids again";
    EXPECT_FALSE(group->PendingUnitIds) << "the write took them";
    GroupManager::Instance().Clear();

    LoadRegistry(bytes);
    const GroupPtr loaded = GroupManager::Instance().FindGroup(L"Guard");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Id, 3);
    EXPECT_EQ(loaded->GetPlayer()->Id, 2);
    // Only unit 1 was given the group, yet three ids return: its crew, 2 and 3, joined with it.
    EXPECT_EQ(Ids(*loaded), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_FALSE(loaded->PendingUnitIds);
    EXPECT_EQ(Global(*loaded, "got"), "4");
}

TEST_F(GroupRecords, AGroupWithoutScriptOrUnitsSavesNilAndNoIds) {
    const GroupPtr group = GroupManager::Instance().AddGroup(L"Empty");
    // Set by hand to show that it is not what gets saved: without a script to supply data the
    // record holds nil, and the 5 is gone after the load.
    group->LuaData = scripts::LuaValue(5.0);
    const std::string bytes = SaveRegistry();
    GroupManager::Instance().Clear();
    LoadRegistry(bytes);
    const GroupPtr loaded = GroupManager::Instance().FindGroup(L"Empty");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->LuaData.IsNil());
    EXPECT_FALSE(loaded->HasScript());
    EXPECT_TRUE(loaded->GetUnits().empty());
    EXPECT_EQ(loaded->GetPlayer()->Id, 0);
}

TEST_F(GroupRecords, EveryOlderVersionReadsAsDocumented) {
    // The expected player is 0 for versions 0 to 2, which store none, and the stored 2 for
    // versions 4 and 5. Version 0 appears twice because its null container must reach PostLoad as
    // nil rather than as an empty table.
    const struct {
        const char* name;
        std::string bytes;
        std::int32_t player;
        const char* got;  // `got` of the group's state after "PostLoad"
    } cases[] = {
        {"v0 container", Write("Group", GroupWriter<0>{}), 0, "table"},
        {"v0 null container", Write("Group", GroupWriter<0>{{30, 31}, GroupWriter<0>{}.script, false}), 0, "nil"},
        {"v1 plain value", Write("Group", GroupWriter<1>{}), 0, "table"},
        {"v2 null player", Write("Group", GroupWriter<2>{}), 0, "6"},
        {"v4 with Random", Write("Group", GroupWriter<4>{}), 2, "6"},
        {"v5", Write("Group", GroupWriter<5>{}), 2, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const GroupPtr group = ReadRecord(c.bytes);
        EXPECT_EQ(group->Id, 9);
        EXPECT_EQ(group->Name, L"Old");
        EXPECT_EQ(group->GetPlayer()->Id, c.player);
        EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{30, 31}));
        ASSERT_TRUE(group->HasScript());
        EXPECT_EQ(Global(*group, "got"), c.got);
    }
    // The older tables keep their keyed part only.
    const GroupPtr plain = ReadRecord(Write("Group", GroupWriter<1>{}));
    // The writer stored k = 2 and the numbered entry 1. The key answers "2" and data[1] answers
    // "nil", which together give "2nil".
    plain->Lua.DoString(L"result = tostring(data.k) .. tostring(data[1])", L"test");
    EXPECT_EQ(Global(*plain, "result"), "2nil");
    const GroupPtr container = ReadRecord(Write("Group", GroupWriter<0>{}));
    container->Lua.DoString(L"result = data.k", L"test");
    EXPECT_EQ(Global(*container, "result"), "3");
}

// The records of the older versions as files (written by the writer above).
TEST_F(GroupRecords, TheGoldenFilesOfTheOlderVersionsRead) {
    const struct {
        const char* file;
        std::string written;
    } goldens[] = {
        {"group_v0.dat", Write("Group", GroupWriter<0>{})},
        {"group_v1.dat", Write("Group", GroupWriter<1>{})},
        {"group_v2.dat", Write("Group", GroupWriter<2>{})},
        {"group_v4.dat", Write("Group", GroupWriter<4>{})},
    };
    for (const auto& golden : goldens) {
        SCOPED_TRACE(golden.file);
        const std::string path = std::string(VHT_TEST_DATA_DIR) + "/groups/" + golden.file;
        // With the variable set the file is rewritten before it is read. The temporary stream
        // closes at the end of the statement, so the read below sees the complete file.
        if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << golden.written;
        const std::string bytes = testsupport::ReadFileBytes(path);
        // Ties the file to the writer, so a change to the test's own layout shows up here; the
        // next check then ties the file to the game's reader.
        EXPECT_EQ(golden.written, bytes);
        EXPECT_EQ(ReadRecord(bytes)->Name, L"Old");
    }
}

TEST_F(GroupRecords, OnlyTheUnitsOfTheStoredIdsComeBackThenTheScriptThenPostLoad) {
    const objects::GameObjectPtr house =
        Place(L"Objects/Buildings/house_small.dsc", math::vec3(-30.0f, 0.0f, 30.0f), managers::GetNullPlayer());
    GroupWriter<5> writer;
    // One id of each kind: a unit, an object that is no unit, and an id that nothing on the map is
    // expected to have. Only the 30 may come back.
    writer.ids = {30, house->Id, 99999};
    // The top level of the script notes the unit count, so "top1" proves that the units were in
    // place before it ran. PostLoad then appends its argument 6, giving "top1,post6".
    writer.script = L"order = 'top' .. group.UnitListCount function PostLoad(d) order = order .. ',post' .. d end";
    const GroupPtr group = ReadRecord(Write("Group", writer));
    EXPECT_EQ(Ids(*group), (std::vector<std::int32_t>{30}));
    EXPECT_EQ(Global(*group, "order"), "top1,post6");
}

TEST_F(GroupRecords, NewerVersionsAndUnknownValueFormsAreRefused) {
    try {
        // The writer lays out version 6 exactly like version 5, so only the version number can be
        // the reason for the refusal.
        ReadRecord(Write("Group", GroupWriter<6>{}));
        ADD_FAILURE() << "a newer version read";
    } catch (const common::failure& e) {
        EXPECT_NE(std::string(e.what()).find("Group"), std::string::npos) << e.what();
    }
    GroupWriter<1> bad;
    bad.bad = true;
    // An unknown form is reported with boost's exception type, unlike a newer version, which is
    // reported with the game's own failure.
    EXPECT_THROW(ReadRecord(Write("Group", bad)), boost::archive::archive_exception);
}

// Damaged copies of the demo's "mission.dat", whose registry holds the red guard with its
// script: each reads or fails through the reader's own errors, and leaves no group running.
TEST_F(GroupRecords, DamagedMissionFilesReadOrFailCleanly) {
    const std::string shipped = testsupport::ReadFileBytes(
        std::filesystem::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo/mission.dat");
    // Only the two expected kinds of exception are swallowed; anything else leaves the lambda and
    // fails the test.
    const auto read = [](const std::string& bytes) {
        std::istringstream in(bytes);
        try {
            poly::CheckedBinaryIArchive archive(in);
            mission_serial::ReadPlacedItems(archive);
        } catch (const common::failure&) {
        } catch (const boost::archive::archive_exception&) {
        }
        // Done after a good read and a failed one alike, since a read may fail with part of the
        // items already placed. Each copy then starts from the same state.
        GroupManager::Instance().Clear();
        managers::WayPointManager::Instance().WayPoints.clear();
        map::GameMap::Instance().Zones.Zones.clear();
    };
    read(shipped);
    testsupport::RunSweep(testsupport::BinarySweep(shipped), read);
}

TEST_F(GroupRecords, TheDemosMissionFileHoldsTheRedGuard) {
    const std::string shipped = testsupport::ReadFileBytes(
        std::filesystem::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo/mission.dat");
    // The archive reads from this stream, so the stream has to be declared first and outlive it.
    std::istringstream in(shipped);
    poly::CheckedBinaryIArchive archive(in);
    mission_serial::ReadPlacedItems(archive);
    const GroupPtr guard = GroupManager::Instance().FindGroup(L"RedGuard");
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->GetPlayer()->Id, 2);
    // This map's list has the tank and its crew, not the riflemen.
    EXPECT_EQ(Ids(*guard), (std::vector<std::int32_t>{7, 8, 9}));
    ASSERT_TRUE(guard->HasScript());
    // Asks the group for its data as a save would; for this script the answer must be a table.
    guard->PrepareSave();
    EXPECT_EQ(guard->LuaData.Which(), scripts::LuaValue::KindTable) << "its counts";
    // The fixture's destructor clears only the groups, so the way points that came with the file
    // are removed here.
    managers::WayPointManager::Instance().WayPoints.clear();
}

}  // namespace
