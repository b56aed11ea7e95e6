// The stored form of mission objectives inside the player record: the current version by the
// game's writer in both archive kinds, the older ones by test-only writers with the old layouts
// (and their golden files in tests/data/objectives/), the stored Timeout that is no usable
// number, and the damage the reader refuses.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/LuaTestSupport.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "GameComponents/GameObjects/core/MissionObjectiveSerialization.h"
#include "GameComponents/GameObjects/core/PlayerSerialization.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "BinaryRecordSupport.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace {

using boost::serialization::make_nvp;
using objects::Player;
using objects::PlayerPtr;
using scripts::MissionObjective;
using scripts::MissionObjectivePtr;

using binaryrecords::Read;
using binaryrecords::Write;

// An objective record of version V as the older games wrote it (not through a pointer: the
// reader takes the layout the same).
template <unsigned int V>
struct ObjectiveWriter {
    float timeout = 2.5f;
    std::wstring script = L"function PostLoad(d) got = d end";
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        std::int32_t type = MissionObjective::Secondary, state = MissionObjective::Passive, id = 7, icon = 3;
        std::wstring name = L"Hold the ford", text = L"Keep it.", brief = L"The ford matters.";
        archive& make_nvp("Type", type) & make_nvp("State", state) & make_nvp("Id", id) & make_nvp("Name", name);
        if constexpr (V >= 1) {
            archive& make_nvp("Text", text) & make_nvp("Script", script) & make_nvp("Timeout", timeout);
        }
        if constexpr (V == 5) {
            math::RandomNG random(99);
            archive& make_nvp("Random", random);
        }
        if constexpr (V >= 2) archive& make_nvp("IconId", icon);
        if constexpr (V >= 3) archive& make_nvp("BriefText", brief);
        if constexpr (V >= 4) {
            const scripts::LuaDataRecord data{scripts::LuaValue(6.0)};
            scripts::SaveLuaData(archive, "LuaData", &data);
        }
    }
};

}  // namespace

BOOST_CLASS_VERSION(ObjectiveWriter<0>, 0)
BOOST_CLASS_VERSION(ObjectiveWriter<2>, 2)
BOOST_CLASS_VERSION(ObjectiveWriter<4>, 4)
BOOST_CLASS_VERSION(ObjectiveWriter<5>, 5)
BOOST_CLASS_VERSION(ObjectiveWriter<6>, 6)
BOOST_CLASS_VERSION(ObjectiveWriter<8>, 8)

namespace {

class ObjectiveRecords : public ::testing::Test {
protected:
    ObjectiveRecords() { scripts::RegisterScriptInterface(); }
    ~ObjectiveRecords() override {
        for (const MissionObjectivePtr& objective : m_objectives) {
            objective->Release();
        }
        for (const PlayerPtr& player : m_players) {
            player->Release();
        }
    }

    template <class Writer>
    MissionObjective& ReadObjective(const Writer& writer) {
        const std::string bytes = Write("Objective", writer);
        MissionObjectivePtr objective(new MissionObjective());
        m_objectives.push_back(objective);
        Read(bytes, "Objective", *objective);
        return *objective;
    }

    // A player with two objectives, the first scripted with data for the next save.
    PlayerPtr PlayerWithObjectives() {
        PlayerPtr player(new Player(L"Blue"));
        player->Id = 1;
        m_players.push_back(player);
        for (std::int32_t id : {1, 2}) {
            MissionObjectivePtr objective(new MissionObjective());
            objective->Id = id;
            objective->Type = id == 1 ? MissionObjective::Primary : MissionObjective::Secondary;
            objective->IconId = 10 + id;
            objective->Name = id == 1 ? L"Take the bridge" : L"Keep the trucks";
            objective->Text = L"Text " + std::to_wstring(id);
            objective->BriefText = L"Brief \u00fc" + std::to_wstring(id);
            objective->Timeout = id == 1 ? 10 : 3;
            if (id == 1) {
                objective->Script = L"function PreSave() return {n = 5} end function PostLoad(d) got = d and d.n end";
            }
            objective->PostLoad();
            objective->SetPlayer(player);
            player->MissionObjectives.push_back(objective);
        }
        return player;
    }

    PlayerPtr ReadPlayer(const std::string& bytes) {
        PlayerPtr player(new Player());
        m_players.push_back(player);
        Read(bytes, "Player", *player);
        return player;
    }

    static std::string Global(MissionObjective& objective, const char* name) {
        return objective.HasScript() ? luatest::GlobalText(objective.Lua, name) : "closed";
    }

    std::vector<MissionObjectivePtr> m_objectives;
    std::vector<PlayerPtr> m_players;
};

void ExpectSameObjectives(const Player& written, const Player& read) {
    ASSERT_EQ(read.MissionObjectives.size(), written.MissionObjectives.size());
    for (std::size_t i = 0; i < read.MissionObjectives.size(); ++i) {
        const MissionObjective& a = *written.MissionObjectives[i];
        const MissionObjective& b = *read.MissionObjectives[i];
        EXPECT_EQ(b.Id, a.Id);
        EXPECT_EQ(b.Type, a.Type);
        EXPECT_EQ(b.State, a.State);
        EXPECT_EQ(b.IconId, a.IconId);
        EXPECT_EQ(b.Name, a.Name);
        EXPECT_EQ(b.Text, a.Text);
        EXPECT_EQ(b.BriefText, a.BriefText);
        EXPECT_EQ(b.Script, a.Script);
        EXPECT_EQ(b.Timeout, a.Timeout);
        // The objectives take the player read as their owner.
        EXPECT_EQ(b.GetPlayer().get(), &read);
    }
}

TEST_F(ObjectiveRecords, TheCurrentVersionKeepsEveryFieldAndWritesTheScriptDataOnce) {
    const PlayerPtr player = PlayerWithObjectives();
    player->MissionObjectives[1]->State = MissionObjective::Failed;
    const std::string first = Write("Player", *player);
    const std::string second = Write("Player", *player);
    EXPECT_EQ(player->MissionObjectives[0]->LuaData, nullptr) << "dropped once written";

    const PlayerPtr read = ReadPlayer(first);
    ExpectSameObjectives(*player, *read);
    EXPECT_EQ(Global(*read->MissionObjectives[0], "got"), "5");
    // The second save asked the script again: its data is there too.
    EXPECT_EQ(Global(*ReadPlayer(second)->MissionObjectives[0], "got"), "5");

    // The XML form carries the same (the narrow XML archive writes wide text of the C locale).
    for (const MissionObjectivePtr& objective : player->MissionObjectives) {
        objective->BriefText = L"Brief";
    }
    std::ostringstream xml;
    {
        boost::archive::xml_oarchive archive(xml);
        archive << make_nvp("Player", *player);
    }
    EXPECT_NE(xml.str().find("<MissionObjectives"), std::string::npos);
    const PlayerPtr fromXml(new Player());
    m_players.push_back(fromXml);
    {
        std::istringstream in(xml.str());
        poly::CheckedXmlIArchive archive(in);
        archive.init();
        archive >> make_nvp("Player", *fromXml);
    }
    ExpectSameObjectives(*player, *fromXml);
    EXPECT_EQ(Global(*fromXml->MissionObjectives[0], "got"), "5");
}

TEST_F(ObjectiveRecords, AScriptWithoutPreSaveWritesTheDataItReadOnce) {
    MissionObjective& objective = ReadObjective(ObjectiveWriter<6>{});
    ASSERT_NE(objective.LuaData, nullptr);
    EXPECT_EQ(Global(objective, "got"), "6");
    const std::string once = Write("Objective", objective);
    const std::string twice = Write("Objective", objective);
    MissionObjective& kept = *m_objectives.emplace_back(new MissionObjective());
    Read(once, "Objective", kept);
    EXPECT_EQ(Global(kept, "got"), "6");
    MissionObjective& dropped = *m_objectives.emplace_back(new MissionObjective());
    Read(twice, "Objective", dropped);
    EXPECT_EQ(Global(dropped, "got"), "nil");
}

TEST_F(ObjectiveRecords, OlderVersionsReadTheFieldsTheyHold) {
    MissionObjective& v0 = ReadObjective(ObjectiveWriter<0>{});
    MissionObjective& v2 = ReadObjective(ObjectiveWriter<2>{});
    MissionObjective& v4 = ReadObjective(ObjectiveWriter<4>{});
    MissionObjective& v5 = ReadObjective(ObjectiveWriter<5>{});
    for (MissionObjective* objective : {&v0, &v2, &v4, &v5}) {
        EXPECT_EQ(objective->Type, MissionObjective::Secondary);
        EXPECT_EQ(objective->State, MissionObjective::Passive);
        EXPECT_EQ(objective->Id, 7);
        EXPECT_EQ(objective->Name, L"Hold the ford");
    }
    // Version 0: no text, script or timeout; the icon is 0.
    EXPECT_EQ(v0.Text, L"");
    EXPECT_EQ(v0.Script, L"");
    EXPECT_EQ(v0.Timeout, MissionObjective::DefaultTimeout);
    EXPECT_EQ(v0.IconId, 0);
    EXPECT_FALSE(v0.HasScript());
    // Version 2: the script and the timeout in seconds, the icon; no brief text, no data.
    EXPECT_EQ(v2.Timeout, 25);
    EXPECT_EQ(v2.IconId, 3);
    EXPECT_EQ(v2.BriefText, L"");
    EXPECT_EQ(Global(v2, "got"), "nil");
    // Version 4 and 5 (whose generator record is read and dropped): everything, with the data.
    for (MissionObjective* objective : {&v4, &v5}) {
        EXPECT_EQ(objective->BriefText, L"The ford matters.");
        EXPECT_EQ(objective->IconId, 3);
        EXPECT_EQ(objective->Timeout, 25);
        EXPECT_EQ(Global(*objective, "got"), "6");
    }
}

// The records of the older versions as files (written by the writers above): what a game of
// that time left in its saves reads the same.
TEST_F(ObjectiveRecords, TheGoldenFilesOfEveryVersionRead) {
    const struct {
        const char* file;
        std::string written;
    } goldens[] = {
        {"objective_v0.dat", Write("Objective", ObjectiveWriter<0>{})},
        {"objective_v2.dat", Write("Objective", ObjectiveWriter<2>{})},
        {"objective_v4.dat", Write("Objective", ObjectiveWriter<4>{})},
        {"objective_v5.dat", Write("Objective", ObjectiveWriter<5>{})},
        {"objective_v6.dat", Write("Objective", ObjectiveWriter<6>{})},
        {"player_objectives_v14.dat", Write("Player", *PlayerWithObjectives())},
    };
    for (const auto& golden : goldens) {
        SCOPED_TRACE(golden.file);
        const std::string path = std::string(VHT_TEST_DATA_DIR) + "/objectives/" + golden.file;
        if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) std::ofstream(path, std::ios::binary) << golden.written;
        const std::string bytes = testsupport::ReadFileBytes(path);
        EXPECT_EQ(golden.written, bytes);
        if (std::string(golden.file).rfind("player", 0) == 0) {
            EXPECT_EQ(ReadPlayer(bytes)->MissionObjectives.size(), 2u);
        } else {
            MissionObjective& objective = *m_objectives.emplace_back(new MissionObjective());
            Read(bytes, "Objective", objective);
            EXPECT_EQ(objective.Name, L"Hold the ford");
        }
    }
    // The players of the versions before the detection state and before the objects' order,
    // as their games saved them.
    for (const char* file : {"player_objectives_v12.dat", "player_objectives_v13.dat"}) {
        const std::string older = testsupport::ReadFileBytes(std::string(VHT_TEST_DATA_DIR) + "/objectives/" + file);
        EXPECT_EQ(ReadPlayer(older)->MissionObjectives.size(), 2u) << file;
    }
}

TEST_F(ObjectiveRecords, AStoredTimeoutThatIsNoUsableNumberIsMadeSafe) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float seconds;
        std::int32_t epochs;
    } cases[] = {
        {0.1f, 1}, {0.7f, 7}, {nan, 0}, {-5.0f, 0}, {-inf, 0}, {inf, INT32_MAX}, {1e30f, INT32_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        MissionObjective& objective = ReadObjective(ObjectiveWriter<6>{c.seconds, L"calls = 0 function Main() calls = calls + 1 end"});
        EXPECT_EQ(objective.Timeout, c.epochs);
        objective.State = MissionObjective::Active;
        objective.Start();
        const std::int32_t first = objective.GetNextRun();
        EXPECT_GE(first, 0);
        objective.Live(first);
        objective.Live(first + 1);
        // A huge period comes due once and never again; 0 runs every epoch.
        EXPECT_EQ(Global(objective, "calls"), c.epochs == 0 || c.epochs == 1 ? "2" : "1");
    }
}

TEST_F(ObjectiveRecords, ANewerVersionIsRefusedByName) {
    try {
        ReadObjective(ObjectiveWriter<8>{});
        ADD_FAILURE() << "read";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Unsupported version 8 of the MissionObjective record"), std::wstring::npos)
            << common::ToAnsi(e.GetMessage());
    }
}

// A player with two objectives (one scripted, with data) as the game writes it: every damage
// fails as a record's damage does, and leaves no objective behind.
TEST_F(ObjectiveRecords, APlayerWithObjectivesFailsCleanlyWhereverItIsDamaged) {
    const std::string bytes = Write("Player", *PlayerWithObjectives());
    testsupport::RunSweep(testsupport::BinarySweep(bytes), [](const std::string& copy) {
        testsupport::ReadsOrFails([&] {
            const PlayerPtr read(new Player());
            struct Released {
                const PlayerPtr& player;
                ~Released() { player->Release(); }
            } released{read};
            Read(copy, "Player", *read);
        });
    });
}

}  // namespace
