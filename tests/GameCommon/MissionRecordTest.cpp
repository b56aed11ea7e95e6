// The stored forms of a mission folder: the Mission record and the fog, the object manager's
// record with the players' relation flags, and the player record, each in its current version
// and the older ones (written by test-only writers with the old layouts), with what they refuse.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/MathSerialization.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "Engine/LightSerialization.h"
#include "Engine/TextureSerialization.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionItems.h"
#include "GameComponents/GameObjects/core/ObjectManagerSerialization.h"
#include "GameComponents/GameObjects/core/PlayerSerialization.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "BinaryRecordSupport.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace {

using boost::serialization::make_nvp;
using objects::Player;
using objects::PlayerPtr;

using binaryrecords::Read;
using binaryrecords::Write;

// ---- Test-only writers of the older layouts ------------------------------------------------

struct FogWriter {
    // The record holds four float channels, while the reader keeps one packed 32-bit value. The
    // fog test passes its channels in here and checks the packing.
    render::ColorValue Color;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // Mode 1 and density 0.05 are checked after reading, so they must stay in step with the
        // fog test.
        std::int32_t formula = 1, mode = 1;
        bool off = false;
        float start = 0, end = 0, density = 0.05f;
        archive& make_nvp("Formula", formula) & make_nvp("Mode", mode) & make_nvp("RangeBased", off) &
            make_nvp("Enable", off) & make_nvp("Color", Color) & make_nvp("Start", start) & make_nvp("End", end) &
            make_nvp("Density", density);
    }
};

// Stands for the label settings that only the version 0 Mission record carries, reduced to the one
// integer stored for them.
struct LabelWriter {
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        std::int32_t mode = 3;
        archive& make_nvp("RenderMode", mode);
    }
};

// A Mission record of version V with what that version holds after the object manager.
template <int V>
struct MissionWriter {
    // The writer stores the live singleton, so a record holds whatever the mission and the object
    // manager contain when Write runs. A test must set both up first.
    Mission& mission = Mission::Instance();
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // These fields open the record in every version. Their order and types are the layout, so
        // a change here must match what the reader expects.
        archive& make_nvp("MapName", mission.MapName) & make_nvp("MainCamera", mission.MainCamera) &
            make_nvp("MainLight", mission.MainLight) & make_nvp("FogParameters", mission.Fog) &
            make_nvp("ObjectManager", managers::ObjectManager::Instance());
        // Version 0 adds label settings and a script text. Version 1 has neither these nor any
        // script data, so its record ends with the object manager.
        if constexpr (V == 0) {
            LabelWriter labels;
            std::wstring script = L"dofile(\"x.lua\")";
            archive& make_nvp("LabelRender", labels) & make_nvp("LuaScript", script);
        }
        // Every version from 2 on carries script data. The value 7 differs from the 1 the test
        // puts into the mission beforehand, which shows whether the reader replaced it.
        if constexpr (V >= 2) {
            const scripts::LuaDataRecord data{scripts::LuaValue(7.0)};
            scripts::SaveLuaData(archive, "LuaData", &data);
        }
        // Version 3 alone carries a generator here. The reader has to consume it although the test
        // looks at none of its state.
        if constexpr (V == 3) {
            math::RandomNG random(5);
            archive& make_nvp("Random", random);
        }
        // The ids 3 and 9 are in the record to be read past: the test expects the mission's own
        // MessageIDs to be unchanged afterwards.
        if constexpr (V == 5) {
            std::set<std::int32_t> ids{3, 9};
            archive& make_nvp("MessageIDs", ids);
        }
    }
};

// Up to player version 4 the alliance is a nested object, not a plain integer. The archive library
// stores class information with an object, so writing the bare id would give other bytes.
struct AllianceWriter {
    std::int32_t Id;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& make_nvp("Id", Id);
    }
};

// The older camera layout of three vectors. They are deliberately not zero: the reader is expected
// to give a zero position for this layout, and zeros in the record could not show that.
struct CameraV0Writer {
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        math::vec3 v(1, 2, 3);
        archive& make_nvp("Eye", v) & make_nvp("Dir", v) & make_nvp("Up", v);
    }
};

struct StatV0Writer {
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        std::int32_t n = 4;
        for (const char* key : {"Total", "Strategics", "Ships", "Soldiers", "Tanks", "Planes", "Transports"}) {
            archive& make_nvp(key, n);
        }
    }
};

// The player's objectives as the archive library stores a sequence of counted references.
struct ObjectivesWriter {
    // The number of objectives the record claims. No elements are ever written after it, so 0
    // gives a valid empty list and anything larger gives a claim the bytes cannot meet.
    std::size_t count = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        const boost::serialization::collection_size_type n(count);
        const boost::serialization::item_version_type itemVersion(0);
        archive& make_nvp("count", n) & make_nvp("item_version", itemVersion);
    }
};

// A player record of version V (not through a pointer: the reader takes the layout the same).
template <unsigned int V>
struct PlayerWriter {
    // Up to version 5 this is a script's file name, from version 6 on the script's text itself.
    // The same member serves both, so its meaning depends on V.
    std::wstring script;
    // Reaches the record from version 3 on; older layouts have no list of objectives.
    std::size_t objectives = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // These values are the same in every version, and the tests rely on them: the refusal test
        // looks for "Player 3 (Green)" in the error message.
        std::int32_t id = 3, alliance = 2;
        std::wstring name = L"Green";
        archive& make_nvp("Id", id);
        if constexpr (V > 4) {
            archive& make_nvp("AllianceId", alliance);
        } else {
            AllianceWriter old{alliance};
            archive& make_nvp("Alliance", old);
        }
        archive& make_nvp("Name", name);
        std::int32_t country = 4, color = 2;
        // Country came with version 8 and Color with version 9, so a version 5 record has neither
        // and a version 9 record has both.
        if constexpr (V > 7) archive& make_nvp("Country", country);
        if constexpr (V > 8) archive& make_nvp("Color", color);
        // The field's place in the order is the same in all versions; its name and the meaning of
        // its text change at version 6.
        archive& make_nvp(V > 5 ? "Script" : "ScriptName", script);
        if constexpr (V > 10) {
            // A null pointer is written as "no data", which the reader turns into an empty
            // LuaData.
            scripts::SaveLuaData(archive, "LuaData", nullptr);
        }
        // Versions 0 and 1 carried a flag texture. A null one is enough to fill its place in the
        // layout.
        if constexpr (V < 2) {
            render::TexturePtr flag;
            archive& make_nvp("FlagTexture", flag);
        }
        if constexpr (V > 2) {
            ObjectivesWriter list{objectives};
            archive& make_nvp("MissionObjectives", list);
        }
        // Version 12 stores the camera through the real type's own serialization. Versions 4 to 11
        // use the old three vectors, and before version 4 there is no camera at all.
        if constexpr (V == 12) {
            math::CameraPosition camera{math::vec3(1, 2, 3), math::vec3(0, -1, 0), math::vec3(0, 0, 1)};
            archive& make_nvp("DefaultCameraPosition", camera);
        } else if constexpr (V > 3) {
            CameraV0Writer camera;
            archive& make_nvp("DefaultCameraPosition", camera);
        }
        bool human = true;
        // The flag is missing from version 0 alone, so reading version 0 leaves CanBeHuman clear
        // and reading version 1 sets it.
        if constexpr (V > 0) archive& make_nvp("CanBeHuman", human);
        std::wstring sound = L"brief.ogg";
        if constexpr (V > 6) archive& make_nvp("BriefingSound", sound);
        // Score 9 and Tanks 4 go into both statistics. The remaining counters keep their defaults,
        // which the test checks through TargetType3.
        if constexpr (V == 12) {
            objects::PlayerTypes::PlayerStat stat;
            stat.Score = 9;
            stat.Tanks = 4;
            archive& make_nvp("KilledStat", stat) & make_nvp("LostStat", stat);
        } else if constexpr (V > 9) {
            StatV0Writer stat;
            archive& make_nvp("KilledStat", stat) & make_nvp("LostStat", stat);
        }
    }
};

// Writes the old layout and reads it back through the real Player reader in one step. A refused
// record leaves here as the exception that Read throws.
template <unsigned int V>
PlayerPtr ReadPlayer(const PlayerWriter<V>& writer) {
    PlayerPtr player(new Player());
    Read(Write("Player", writer), "Player", *player);
    return player;
}

}  // namespace

// The macro specializes a template of the archive library, so it must stand at global scope; that
// is why the unnamed namespace closes here and opens again below. Each instantiation needs its own
// line before its first use in Write: without one its record would be marked version 0, whatever
// fields it holds.
BOOST_CLASS_VERSION(MissionWriter<0>, 0)
BOOST_CLASS_VERSION(MissionWriter<1>, 1)
BOOST_CLASS_VERSION(MissionWriter<3>, 3)
BOOST_CLASS_VERSION(MissionWriter<5>, 5)
BOOST_CLASS_VERSION(MissionWriter<7>, 7)
BOOST_CLASS_VERSION(PlayerWriter<0>, 0)
BOOST_CLASS_VERSION(PlayerWriter<1>, 1)
BOOST_CLASS_VERSION(PlayerWriter<4>, 4)
BOOST_CLASS_VERSION(PlayerWriter<5>, 5)
BOOST_CLASS_VERSION(PlayerWriter<9>, 9)
BOOST_CLASS_VERSION(PlayerWriter<12>, 12)
BOOST_CLASS_VERSION(CameraV0Writer, 0)
BOOST_CLASS_VERSION(StatV0Writer, 0)

namespace {

// Fills the global object manager with three players whose relations differ, and empties it after
// each test. Blue (id 1) is the current player, Red (id 2) is in another alliance, and Grey (id 3)
// is in alliance 0, which makes it neither friend nor enemy.
class MissionRecords : public ::testing::Test {
protected:
    MissionRecords() {
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        for (std::int32_t id : {1, 2, 3}) {
            PlayerPtr player(new Player(id == 1 ? L"Blue" : id == 2 ? L"Red" : L"Grey"));
            player->Id = id;
            player->AllianceId = id == 3 ? 0 : id;
            manager.Players.push_back(player);
        }
        manager.SetCurrentPlayer(manager.Players[0]);
        // Values unlike the defaults, so a test that clears the manager and reads a record can
        // tell that they came from the bytes.
        manager.OIDs = 40;
        manager.RandSeed = 17;
    }
    ~MissionRecords() override {
        // The manager and the mission are singletons and outlive the test, so leftover players or
        // script data would show up in the next one.
        managers::ObjectManager::Instance().Clear();
        Mission::Instance().LuaData.reset();
    }
};

TEST_F(MissionRecords, TheMissionRecordKeepsItsFieldsAndStoresScriptDataOnce) {
    Mission& mission = Mission::Instance();
    mission.MapName = L"Demo";
    mission.MainLight.Ambient = math::color4(0.1f, 0.2f, 0.3f, 1.0f);
    mission.Fog.Color = 0xFF7FFF00;
    mission.LuaData = std::make_unique<scripts::LuaValue>(42.0);
    // Writing uses the script data up: LuaData is null afterwards, so the second record, made from
    // the same mission, carries none.
    const std::string first = Write("Mission", mission);
    EXPECT_EQ(mission.LuaData, nullptr);
    const std::string second = Write("Mission", mission);

    // Emptied before reading, so that the name and the players checked below can come from nowhere
    // but the record.
    managers::ObjectManager::Instance().Clear();
    mission.MapName.clear();
    Read(first, "Mission", mission);
    EXPECT_EQ(mission.MapName, L"Demo");
    EXPECT_EQ(mission.MainLight.Ambient.g, 0.2f);
    EXPECT_EQ(mission.Fog.Color, 0xFF7FFF00u);
    ASSERT_NE(mission.LuaData, nullptr);
    EXPECT_EQ(*mission.LuaData, scripts::LuaValue(42.0));
    const managers::ObjectManager& manager = managers::ObjectManager::Instance();
    ASSERT_EQ(manager.Players.size(), 3u);
    EXPECT_EQ(manager.GetCurrentPlayer(), manager.Players[0]);
    EXPECT_EQ(manager.OIDs, 40);
    EXPECT_EQ(manager.RandSeed, 17);
    // Relation flags: the current one, the enemy, and the one in no alliance.
    EXPECT_EQ(manager.Players[0]->Flags & 7u, Player::IsCurrent | Player::FriendOfCurrent);
    EXPECT_EQ(manager.Players[1]->Flags & 7u, Player::EnemyOfCurrent);
    EXPECT_EQ(manager.Players[2]->Flags & 7u, 0u);

    // The mission still holds 42 from the first read. A current record without data must clear it,
    // unlike records before version 2, which leave it alone.
    Read(second, "Mission", mission);
    EXPECT_EQ(mission.LuaData, nullptr);
}

// Golden files pin the stored forms: the Mission record (version 6) with the manager and its
// players (version 14), and a player alone as the manager stores it; the files of the players'
// versions 13 and 12 still read.
TEST_F(MissionRecords, TheWritersMatchTheGoldenFiles) {
    Mission& mission = Mission::Instance();
    mission.MapName = L"Golden";
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    Player& blue = *manager.Players[0];
    blue.Country = Player::CountryUsa;
    blue.Color = Player::ColorBlue;
    blue.Flags |= Player::CanBeHuman;
    blue.DefaultCameraPosition = math::CameraPosition{math::vec3(1, 2, 3), math::vec3(0, -1, 0), math::vec3(0, 0, 1)};
    blue.BriefingSound = L"brief.ogg";
    blue.KilledStat.Score = 5;
    // The list shares the manager's first player, so both golden records contain the same Blue
    // with the fields set above.
    const managers::ObjectManager::PlayerList one{manager.Players[0]};
    const struct {
        const char* file;
        std::string written;
    } goldens[] = {{"mission_v6_player_v14.dat", Write("Mission", mission)}, {"player_v14.dat", Write("Players", one)}};
    for (const auto& golden : goldens) {
        const std::string path = std::string(VHT_TEST_DATA_DIR) + "/mission/" + golden.file;
        // With the variable set, the file is replaced first and then compared with itself, so such
        // a run proves nothing about the format; run again without it. The temporary stream closes
        // at the end of the statement, so the bytes are on disk before the comparison reads them.
        // Binary mode keeps line-end bytes from being translated.
        if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << golden.written;
        EXPECT_EQ(golden.written, testsupport::ReadFileBytes(path)) << golden.file;
    }
    // The older files: the players of version 13 (before their objects' order) and of 12.
    for (const char* file : {"mission_v6_player_v13.dat", "mission_v6.dat"}) {
        SCOPED_TRACE(file);
        // Cleared on each pass, or the name left by the previous file would satisfy the check.
        mission.MapName.clear();
        Read(testsupport::ReadFileBytes(std::string(VHT_TEST_DATA_DIR) + "/mission/" + file), "Mission", mission);
        EXPECT_EQ(mission.MapName, L"Golden");
        ASSERT_FALSE(manager.Players.empty());
        EXPECT_EQ(manager.Players[0]->BriefingSound, L"brief.ogg");
    }
}

TEST_F(MissionRecords, OlderMissionRecordsReadTheirOwnFields) {
    Mission& mission = Mission::Instance();
    mission.MapName = L"Old";
    // All four records are written before the first read, because the writers copy the live
    // mission and the loop below clears MapName.
    const std::string v0 = Write("Mission", MissionWriter<0>{});
    const std::string v1 = Write("Mission", MissionWriter<1>{});
    const std::string v3 = Write("Mission", MissionWriter<3>{});
    const std::string v5 = Write("Mission", MissionWriter<5>{});
    // Taken before any read, as the yardstick for the version 5 record, whose own ids must not end
    // up in the mission.
    const std::set<std::int32_t> ids = mission.MessageIDs;
    for (const std::string* bytes : {&v0, &v1, &v3, &v5}) {
        // A marker set anew for each record: it is still 1 after versions 0 and 1, and has become
        // 7 after versions 3 and 5.
        mission.LuaData = std::make_unique<scripts::LuaValue>(1.0);
        mission.MapName.clear();
        Read(*bytes, "Mission", mission);
        EXPECT_EQ(mission.MapName, L"Old");
        EXPECT_EQ(managers::ObjectManager::Instance().Players.size(), 3u);
        EXPECT_EQ(mission.MessageIDs, ids);
        ASSERT_NE(mission.LuaData, nullptr);
        // Versions before 2 leave the data as it was; the later ones store 7.
        EXPECT_EQ(*mission.LuaData, scripts::LuaValue(bytes == &v0 || bytes == &v1 ? 1.0 : 7.0));
    }
}

TEST_F(MissionRecords, AMissionRecordNewerThanItsReaderIsRefused) {
    // The current version is 6, so 7 is the first number the reader does not know.
    EXPECT_THROW(Read(Write("Mission", MissionWriter<7>{}), "Mission", Mission::Instance()), common::failure);
}

TEST(FogRecord, ThePackedColourComesFromTheClampedChannels) {
    struct Case {
        render::ColorValue color;
        std::uint32_t packed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : {Case{{0.5f, 1.0f, 0.0f, 1.0f}, 0xFF7FFF00u}, Case{{2.0f, -1.0f, 0.0f, 1.0f}, 0xFFFF0000u},
                          Case{{nan, 1.0f, -inf, inf}, 0x0000FF00u}, Case{{1.0f, nan, nan, nan}, 0x00FF0000u}}) {
        render::FogParameters fog;
        Read(Write("FogParameters", FogWriter{c.color}), "FogParameters", fog);
        EXPECT_EQ(fog.Color, c.packed);
        EXPECT_EQ(fog.FogMode, 1);
        EXPECT_FLOAT_EQ(fog.Density, 0.05f);
    }
}

TEST_F(MissionRecords, TheManagerRecordRefusesPlayersItCannotTellApart) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // Grey takes Blue's id, and below it takes id 0. Writing accepts both; it is the reader that
    // refuses them, so both records are made before the first read.
    manager.Players[2]->Id = 1;
    const std::string twice = Write("ObjectManager", manager);
    manager.Players[2]->Id = 0;
    const std::string none = Write("ObjectManager", manager);
    EXPECT_THROW(Read(twice, "ObjectManager", manager), common::failure);
    EXPECT_THROW(Read(none, "ObjectManager", manager), common::failure);
}

TEST_F(MissionRecords, ANullCurrentPlayerMakesTheNullPlayerCurrent) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // With the null player current there is nobody to be friend or enemy of, so even Blue must
    // come back without relation flags.
    manager.SetCurrentPlayer(manager.GetNullPlayer());
    const std::string bytes = Write("ObjectManager", manager);
    Read(bytes, "ObjectManager", manager);
    EXPECT_EQ(manager.GetCurrentPlayer(), manager.GetNullPlayer());
    for (const PlayerPtr& player : manager.Players) {
        EXPECT_EQ(player->Flags & 7u, 0u) << player->Id;
    }
}

TEST(PlayerRecord, EveryVersionReadsIntoTheSameFields) {
    // The array keeps the players alive for the references taken below.
    const PlayerPtr read[] = {ReadPlayer(PlayerWriter<0>{}), ReadPlayer(PlayerWriter<1>{}), ReadPlayer(PlayerWriter<4>{}),
                              ReadPlayer(PlayerWriter<9>{}), ReadPlayer(PlayerWriter<12>{})};
    const Player& v0 = *read[0];
    const Player& v1 = *read[1];
    const Player& v4 = *read[2];
    const Player& v9 = *read[3];
    const Player& v12 = *read[4];
    for (const Player* p : {&v0, &v1, &v4, &v9, &v12}) {
        EXPECT_EQ(p->Id, 3);
        EXPECT_EQ(p->AllianceId, 2);
        EXPECT_EQ(p->Name, L"Green");
    }
    // Each field from the version that has it on; a version-0 camera position reads as zeros.
    EXPECT_EQ(v0.Flags & Player::CanBeHuman, 0u);
    EXPECT_NE(v1.Flags & Player::CanBeHuman, 0u);
    // The record holds (1, 2, 3), but an old camera layout is read as zeros.
    EXPECT_EQ(v4.DefaultCameraPosition.Eye, math::vec3());
    // Version 4 is older than the Country field, so the new player's default stays.
    EXPECT_EQ(v4.Country, 0);
    EXPECT_EQ(v9.Color, 2);
    EXPECT_EQ(v9.BriefingSound, L"brief.ogg");
    // A version 9 record ends with the briefing sound; statistics begin with version 10, so the
    // counters keep their zeros.
    EXPECT_EQ(v9.KilledStat.Tanks, 0);
    EXPECT_EQ(v12.Country, 4);
    EXPECT_EQ(v12.DefaultCameraPosition.Eye, math::vec3(1, 2, 3));
    EXPECT_EQ(v12.KilledStat.Score, 9);
    EXPECT_EQ(v12.LostStat.Tanks, 4);
    EXPECT_EQ(v12.KilledStat.TargetType3, 0);
}

TEST(PlayerRecord, TheWriterStoresWhatTheReaderTakes) {
    // Starts from an old record and writes the result with the real writer, so the second read
    // takes the current version and shows that nothing was lost on the way.
    const PlayerPtr read = ReadPlayer(PlayerWriter<12>{});
    Player again;
    Read(Write("Player", *read), "Player", again);
    EXPECT_EQ(again.Name, L"Green");
    EXPECT_EQ(again.Country, 4);
    EXPECT_EQ(again.Color, 2);
    EXPECT_EQ(again.DefaultCameraPosition.Dir, math::vec3(0, -1, 0));
    EXPECT_NE(again.Flags & Player::CanBeHuman, 0u);
    EXPECT_EQ(again.BriefingSound, L"brief.ogg");
    EXPECT_EQ(again.LostStat.Score, 9);
}

// Version 5 stores a script as a file name, which later becomes part of a Lua statement. With the
// first case's name, dofile("Scripts/...") would read dofile("Scripts/ai.lua"); os.exit("");, two
// statements instead of one, so the reader accepts plain file names alone.
TEST(PlayerRecord, ScriptNamesThatAreNoFileNameAreRefusedNamingThePlayer) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"quoted name", Write("Player", PlayerWriter<5>{L"ai.lua\"); os.exit(\""})},
        {"path", Write("Player", PlayerWriter<5>{L"../ai.lua"})},
        {"folder", Write("Player", PlayerWriter<5>{L"ai/x.lua"})},
        {"control character", Write("Player", PlayerWriter<5>{L"ai\n.lua"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerPtr player(new Player());
        // Written out instead of EXPECT_THROW because the message is checked too. The failure
        // after Read is reached only when a bad name was accepted.
        try {
            Read(c.bytes, "Player", *player);
            ADD_FAILURE() << "read";
        } catch (const common::failure& e) {
            // Id and name come before the script in the record, so the reader already knows whom
            // to name.
            EXPECT_NE(e.GetMessage().find(L"Player 3 (Green)"), std::wstring::npos) << common::ToAnsi(e.GetMessage());
        }
        EXPECT_FALSE(player->HasScript());
    }
    // An empty file name is no script; a file name runs that file of "Scripts/", never spliced
    // into a script's text, and a record written again names it.
    EXPECT_EQ(ReadPlayer(PlayerWriter<5>{})->GetStoredScript(), L"");
    scripts::RegisterScriptInterface();
    testsupport::TempDir dir;
    // The script leaves a global behind, which later proves that reading the record ran the file.
    dir.Write("Scripts/ai.lua", "ran = 'yes'");
    poly::CreateVFS();
    // The name "ai.lua" is looked up under "Scripts", so the folder has to be mounted before the
    // record is read.
    poly::GetVFS().Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Scripts").wstring() + L"/")));
    const PlayerPtr named = ReadPlayer(PlayerWriter<5>{L"ai.lua"});
    EXPECT_EQ(named->Script, L"");
    // The name is kept apart from the script text, and the dofile statement is built from it when
    // the stored form is asked for.
    EXPECT_EQ(named->ScriptFile, L"ai.lua");
    EXPECT_EQ(named->GetStoredScript(), L"dofile(\"Scripts/ai.lua\");");
    ASSERT_TRUE(named->HasScript());
    // GetGlobal leaves its value on the Lua stack, and the Pop below takes it off again.
    named->Lua.GetGlobal("ran");
    EXPECT_EQ(named->Lua.ToString(-1), "yes");
    named->Lua.Pop(1);
    named->Release();
    // Replaces the file system so that the mount does not outlast the temporary folder.
    poly::CreateVFS();
}

// A list of objectives that claims more than its bytes could hold is refused before any is made.
TEST(PlayerRecord, AnObjectiveCountBeyondTheBytesIsRefused) {
    // The record holds no objectives at all, so both counts are false. The smaller one, about a
    // million, is small enough that a reader could really begin to make them, which is what the
    // memory limit below is for.
    for (const std::size_t count : {std::size_t(1) << 20, std::size_t(1) << 40}) {
        SCOPED_TRACE(count);
        const std::string bytes = Write("Player", PlayerWriter<12>{L"", count});
        const std::size_t before = testsupport::PeakResidentBytes();
        const PlayerPtr player(new Player());
        EXPECT_THROW(Read(bytes, "Player", *player), common::failure);
        EXPECT_TRUE(player->MissionObjectives.empty());
        // 64 MiB over 2^20 claimed objectives is 64 bytes each, so creating the objects first and
        // failing later would normally go past the limit.
        EXPECT_LT(testsupport::PeakResidentBytes() - before, std::size_t(64) << 20);
    }
}

// The player's script keeps its state through saved games: "PreSave" gives the data, written by
// one save only; its nil keeps the data there is; "PostLoad" hears it when the record is read.
TEST(PlayerRecord, AScriptAndItsDataSurviveARoundTrip) {
    scripts::RegisterScriptInterface();
    // PreSave returns the global "saved", and PostLoad keeps the field n of what it is given, or
    // nil when there is no data. The version 12 record itself carries none.
    const PlayerPtr first =
        ReadPlayer(PlayerWriter<12>{L"function PreSave() return saved end function PostLoad(d) got = d and d.n end"});
    ASSERT_TRUE(first->HasScript());
    EXPECT_EQ(first->LuaData, nullptr);
    // Sets the global in the first player's Lua state only. The players read later never define
    // it, so their PreSave answers nil.
    first->Lua.DoString(L"saved = {n = 5}", L"test");
    const std::string withData = Write("Player", *first);
    EXPECT_EQ(first->LuaData, nullptr);
    // Reads the global that PostLoad set, as text, and leaves the Lua stack as it found it.
    const auto got = [](Player& player) {
        player.Lua.GetGlobal("got");
        const std::string text = player.Lua.IsNil(-1) ? "nil" : player.Lua.ToString(-1);
        player.Lua.Pop(1);
        return text;
    };
    const PlayerPtr second(new Player());
    Read(withData, "Player", *second);
    EXPECT_EQ(second->Script, first->Script);
    EXPECT_EQ(got(*second), "5");
    ASSERT_NE(second->LuaData, nullptr);
    // "PreSave" answers nil: the data read is kept and written, once.
    const std::string kept = Write("Player", *second);
    // The write before has used the data up, and PreSave still answers nil, so this record has the
    // script but no data.
    const std::string dropped = Write("Player", *second);
    const PlayerPtr third(new Player());
    Read(kept, "Player", *third);
    EXPECT_EQ(got(*third), "5");
    const PlayerPtr fourth(new Player());
    Read(dropped, "Player", *fourth);
    EXPECT_EQ(got(*fourth), "nil");
    EXPECT_EQ(fourth->LuaData, nullptr);
    for (const PlayerPtr& player : {first, second, third, fourth}) {
        player->Release();
    }
}

// A player record with a script and its data, written by the game's writer: every damage fails
// as a record's damage does.
TEST(PlayerRecordSweep, AScriptedPlayerFailsCleanlyWhereverItIsDamaged) {
    scripts::RegisterScriptInterface();
    // PreSave returns a table with a number and a string, so the damaged copies also cover nested
    // script data and not just the script's text.
    const PlayerPtr player = ReadPlayer(PlayerWriter<12>{L"function PreSave() return {n = 5, s = 'x'} end"});
    const std::string bytes = Write("Player", *player);
    player->Release();
    testsupport::RunSweep(testsupport::BinarySweep(bytes), [](const std::string& copy) {
        testsupport::ReadsOrFails([&] {
            const PlayerPtr read(new Player());
            // A copy can fail after its script has been started, so the half-read player is
            // released before the exception goes on to ReadsOrFails, which judges it.
            try {
                Read(copy, "Player", *read);
            } catch (...) {
                read->Release();
                throw;
            }
            read->Release();
        });
    });
}

// The demo mission's "game.dat" as the builder writes it: every damage fails as a file's
// damage does, within the limits of time and memory its bytes allow.
TEST(MissionFileSweep, TheShippedGameFileFailsCleanlyWhereverItIsDamaged) {
    const std::string bytes =
        testsupport::ReadFileBytes(std::filesystem::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo/game.dat");
    // An empty file would leave the sweep nothing to damage, and the test would pass without
    // testing.
    ASSERT_FALSE(bytes.empty());
    testsupport::RunSweep(testsupport::BinarySweep(bytes), [](const std::string& copy) {
        testsupport::ReadsOrFails([&] {
            std::istringstream in(copy);
            poly::CheckedBinaryIArchive archive(in);
            mission_serial::ReadMission(Mission::Instance(), archive);
        });
        // Stands outside the checked call so that it runs whether the copy was read or refused;
        // players from one copy must not be there for the next.
        managers::ObjectManager::Instance().Clear();
    });
}


// Script data is written once per record: a second reference to the same data (a damaged copy
// naming data read before, which its first reader already owns) is refused instead of owned twice.
struct TwoDataReferences {
    // Saving uses these borrowed pointers, while loading fills the owning ones below. That
    // difference is why save and load are separate functions; both must name the two fields in the
    // same order.
    const scripts::LuaDataRecord* first = nullptr;
    const scripts::LuaDataRecord* second = nullptr;
    std::unique_ptr<scripts::LuaValue> readFirst, readSecond;
    template <class Archive>
    void save(Archive& archive, unsigned int) const {
        scripts::SaveLuaData(archive, "First", first);
        scripts::SaveLuaData(archive, "Second", second);
    }
    template <class Archive>
    void load(Archive& archive, unsigned int) {
        readFirst = scripts::LoadLuaData(archive, "First");
        readSecond = scripts::LoadLuaData(archive, "Second");
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()
};

TEST(ScriptDataRecord, ASecondReferenceToDataReadBeforeIsRefused) {
    const scripts::LuaDataRecord data{scripts::LuaValue(7.0)};
    const scripts::LuaDataRecord other{scripts::LuaValue(8.0)};
    TwoDataReferences distinct;
    distinct.first = &data;
    distinct.second = &other;
    TwoDataReferences read;
    // The control case: two separate records must both be read, which shows that the refusal below
    // comes from sharing and not from having two fields.
    Read(Write("Data", distinct), "Data", read);
    ASSERT_TRUE(read.readFirst && read.readSecond);
    EXPECT_EQ(*read.readFirst, scripts::LuaValue(7.0));
    EXPECT_EQ(*read.readSecond, scripts::LuaValue(8.0));

    TwoDataReferences shared;
    shared.first = &data;
    // The archive library writes an object it has already stored as a reference to the first copy,
    // so the second field here names data that the first field's reader has taken.
    shared.second = &data;
    TwoDataReferences refused;
    EXPECT_THROW(Read(Write("Data", shared), "Data", refused), common::failure);
}

}  // namespace
