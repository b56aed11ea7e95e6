// Saved games of the shipped demo mission: a game saved and loaded goes on exactly as the game
// that was never interrupted (every epoch's synchronisation history and state, and in the end
// every record a save holds, the scripts' "PreSave" data among them), the older root records
// still load, and failures leave no mission behind.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameCommon/ObjectContainer.h"
#include "GameCommon/SaveGame.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectManagerSerialization.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/ships/Ship.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameDecalSaver.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "Network/Network.h"
#include "support/DamageSweep.h"
#include "support/EpochTraces.h"
#include "support/LogCapture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "Platform/win32/MessageBox.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/scripts/LuaValue.h"

namespace {

namespace fs = std::filesystem;
using math::vec3;

constexpr std::int32_t kFirstPlayer = 1;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The mission's light tanks of the player, in the map's order.
std::vector<objects::UnitPtr> TanksOf(std::int32_t player) {
    std::vector<objects::UnitPtr> tanks;
    for (map::MapObject* object : map::GameMap::Instance().ObjectIndex.ByKind) {
        auto* unit = dynamic_cast<objects::Unit*>(object);
        if (unit != nullptr && unit->PlayerId == player && unit->DescName.find(L"Units/Tanks/") == 0) {
            tanks.emplace_back(unit);
        }
    }
    return tanks;
}

// The first unit of the player whose desc name begins so, in the map's order.
objects::UnitPtr FirstOf(std::int32_t player, const std::wstring& desc) {
    for (map::MapObject* object : map::GameMap::Instance().ObjectIndex.ByKind) {
        auto* unit = dynamic_cast<objects::Unit*>(object);
        if (unit != nullptr && unit->PlayerId == player && unit->DescName.find(desc) == 0) {
            return objects::UnitPtr(unit);
        }
    }
    return {};
}

// Where two files part: their sizes and the first byte that differs, for a failure message.
std::string Difference(const std::string& a, const std::string& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    return std::to_string(a.size()) + " and " + std::to_string(b.size()) + " bytes, the first difference at " +
           std::to_string(at);
}

// The players with everything their record keeps (detections, objectives with their schedules,
// scripts' data), as XML text.
std::string PlayersXml() {
    std::ostringstream text;
    {
        boost::archive::xml_oarchive archive(text);
        archive << boost::serialization::make_nvp("ObjectManager", managers::ObjectManager::Instance());
    }
    return text.str();
}

// The wide string as the binary archive lays out its code units.
std::string WideBytes(const std::wstring& text) {
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// The running mission's objects, in the map's order.
mission_serial::ObjectContainer MapObjects() {
    mission_serial::ObjectContainer list;
    for (map::MapObject* object : map::GameMap::Instance().ObjectIndex.ByKind) {
        list.Objects.emplace_back(static_cast<objects::GameObject*>(object));
    }
    return list;
}

// What an epoch left of each object on the map, word by word as its state hash takes it, in
// the index's order.
struct ObjectWords {
    std::int32_t id = 0;
    std::string desc;
    std::vector<std::uint64_t> words;
};

std::vector<ObjectWords> MapObjectWords() {
    std::vector<ObjectWords> list;
    map::GameMap::Instance().ObjectIndex.ForKinds(0, map::ObjectBuckets::KindCount - 1, [&list](map::MapObject* object) {
        const auto& game = static_cast<const objects::GameObject&>(*object);
        ObjectWords item{game.Id, common::ToAnsi(game.DescName), {}};
        testsupport::StateHash hash;
        hash.Words = &item.words;
        testsupport::HashObject(hash, game, testsupport::HashScope::Simulated);
        list.push_back(std::move(item));
    });
    return list;
}

// The objects two such lists hold apart, for a failure message: each one's id and desc, and the
// first word that differs with both values; the objects only one list holds.
std::string ObjectDifferences(const std::vector<ObjectWords>& expected, const std::vector<ObjectWords>& actual) {
    std::map<std::int32_t, const ObjectWords*> found;
    for (const ObjectWords& object : actual) {
        found[object.id] = &object;
    }
    std::ostringstream text;
    for (const ObjectWords& object : expected) {
        const auto other = found.find(object.id);
        if (other == found.end()) {
            text << "\n  " << object.id << " " << object.desc << ": missing";
            continue;
        }
        const std::vector<std::uint64_t>& words = other->second->words;
        std::size_t at = 0;
        while (at < object.words.size() && at < words.size() && object.words[at] == words[at]) {
            ++at;
        }
        if (at < object.words.size() || at < words.size()) {
            text << "\n  " << object.id << " " << object.desc << ": word " << at << " of " << object.words.size()
                 << ", " << std::hex << (at < object.words.size() ? object.words[at] : 0) << " against "
                 << (at < words.size() ? words[at] : 0) << std::dec;
        }
        found.erase(other);
    }
    for (const auto& [id, object] : found) {
        text << "\n  " << id << " " << object->desc << ": not in the game never interrupted";
    }
    return text.str();
}

// A root record of version V as the older games wrote it: version 1 with "Objects" after the
// clock and "Groups" between "Zones" and "Waypoints", version 0 as 1 without the type. Of
// version 4 only the name is written: the reader refuses it first.
template <unsigned int V>
struct OldRoot {
    std::wstring name = L"Demo";
    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        using boost::serialization::make_nvp;
        std::int32_t type = MissionCampaign;
        if constexpr (V >= 1) {
            archive << make_nvp("MissionType", type);
        }
        archive << make_nvp("MissionName", name);
        if constexpr (V <= 1) {
            map::GameMap& gameMap = map::GameMap::Instance();
            archive << make_nvp("Mission", Mission::Instance());
            archive << make_nvp("TimeManager", managers::TimeManager::Instance());
            const mission_serial::ObjectContainer objects = MapObjects();
            archive << make_nvp("Objects", objects);
            const map::GameDecalSaver decals;
            archive << make_nvp("Decals", decals);
            archive << make_nvp("Zones", gameMap.Zones);
            archive << make_nvp("Groups", managers::GroupManager::Instance());
            archive << make_nvp("Waypoints", managers::WayPointManager::Instance());
            archive << make_nvp("Splines", gameMap.Splines);
        }
    }
};

}  // namespace

BOOST_CLASS_VERSION(OldRoot<0>, 0)
BOOST_CLASS_VERSION(OldRoot<1>, 1)
BOOST_CLASS_VERSION(OldRoot<4>, 4)

namespace {

class SavedGames : public ::testing::Test {
protected:
    SavedGames() {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                          L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        // The demo copied into a temporary "Missions/Campaign/", so that a test may damage it.
        fs::create_directories(DemoFolder());
        fs::copy(fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo", DemoFolder(), fs::copy_options::recursive);
        poly::MountFolderTable(missions.Path().wstring(), {{L"Missions/", L"Missions/"}});
        // The map's work folder, the game's working folder.
        poly::GetVFS().Mount(L"./", Context(work.Path()));
        fs::create_directories(saves.Path());
        render::g_renderer = &renderer;
        Mission::Instance().ShowMessageBoxes = false;
        scripts::RegisterScriptInterface();
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        net.ReplayMode = network::Network::ReplayNone;
    }
    ~SavedGames() override {
        Mission& mission = Mission::Instance();
        mission.Clear();
        render::g_renderer = nullptr;
        common::Timer& timer = managers::TimeManager::Instance().GetTimer();
        timer.Stop();
        timer.SetFixedMode(false);
        managers::TimeManager::Instance().SetEpoch(0);
    }

    fs::path DemoFolder() const { return missions.Path() / "Missions/Campaign/Demo"; }
    static poly::PolyContext Context(const fs::path& folder) {
        return poly::PolyContext(new poly::PolyContext_Impl_CRT(folder.wstring() + L"/"));
    }
    poly::PolyContext Saves() const { return Context(saves.Path()); }

    // The demo loaded and started as a new game starts, its generator seeded as the start
    // screens seed it.
    void StartDemo() {
        Mission& mission = Mission::Instance();
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        mission.NewMission(MissionCampaign, L"Demo");
        ASSERT_TRUE(mission.IsLoaded());
        network::Network::Instance().StartGame();
        mission.SetFixedStep(true);
        managers::TimeManager::Instance().SetEpoch(0);
        mission.Start();
        managers::TimeManager::Instance().GetTimer().SetFixedMode(true);
        m_step = 0;
    }

    // The saved game loaded and resumed as the menu resumes it: no new start of the turns.
    void Resume(const std::wstring& file) {
        Mission& mission = Mission::Instance();
        mission.LoadGame(file, Saves());
        ASSERT_TRUE(mission.IsLoaded());
        // The objects' rebuilding draws as a new mission's does; the generator is set after it.
        math::RandomNG::ClearHistory();
        mission.SetFixedStep(true);
        mission.Start();
        managers::TimeManager::Instance().GetTimer().SetFixedMode(true);
        m_step = managers::TimeManager::Instance().ProcessedEpoch + 1;
        m_inputs = false;
    }

    // One frame with its epoch, then the player's inputs of that step; the epoch's history
    // lines and the hash of what the simulation owns go into the trace.
    void Step(std::vector<std::string>& trace) {
        Mission& mission = Mission::Instance();
        if (m_step > 0) {
            mission.StepTime(0.1f);
        }
        EXPECT_TRUE(mission.Advance());
        for (const std::wstring& line : math::RandomNG::History()) {
            trace.push_back(common::WideToNarrow(line, common::CodePageUtf8));
        }
        char hash[40];
        std::snprintf(hash, sizeof hash, "state %016llx",
                      static_cast<unsigned long long>(testsupport::HashMapState(testsupport::HashScope::Simulated)));
        trace.push_back(hash);
        if (m_inputs) {
            Inputs(m_step);
        }
        ++m_step;
    }

    // One step's trace lines, a line each.
    std::string EpochTrace() {
        std::vector<std::string> lines;
        Step(lines);
        std::string text;
        for (const std::string& line : lines) {
            text += line;
            text += '\n';
        }
        return text;
    }

    // The player's part: orders for two tanks early and again at step 400, a bonus of two uses
    // granted at step 30; with the air and the sea, at step 1 instead: the airfield's first
    // bomber launched at a place south of it, the fighter sent on an attack of the enemy's first
    // tank, and the transport sent into the harbour.
    void Inputs(std::int32_t step) {
        Mission& mission = Mission::Instance();
        if (m_airAndSea) {
            if (step == 1) {
                const objects::UnitPtr airfield = FirstOf(kFirstPlayer, L"Units/Air/airfield");
                const objects::UnitPtr transport = FirstOf(kFirstPlayer, L"Units/Ships/transport");
                const objects::UnitPtr harbor = FirstOf(0, L"Units/Harbors/");
                ASSERT_TRUE(airfield && transport && harbor && !airfield->Passengers.IsEmpty());
                const vec3 target = airfield->CurrentUnitState().Transformation.GetPosition() + vec3(0, 0, 200);
                mission.PostCommand(network::NetCommand{17, airfield->Id, airfield->Passengers.Members.front()->Id, 0,
                                                        target.x, target.y, target.z});
                mission.PostCommand(network::NetCommand{18, transport->Id, harbor->Id, 0, 0, 0, 0});
                const objects::UnitPtr fighter = FirstOf(kFirstPlayer, L"Units/Air/fighter");
                ASSERT_TRUE(fighter && (fighter->Flags & objects::GameObject::Cargo) == 0) << "the fighter in the air";
                const vec3 enemy = TanksOf(2).front()->CurrentUnitState().Transformation.GetPosition();
                mission.PostCommand(network::NetCommand{16, fighter->Id, 0, 0, enemy.x, enemy.y, enemy.z});
            }
            return;
        }
        if (step == 1 || step == 400) {
            const vec3 journey = step == 1 ? vec3(50, 0, 0) : vec3(-30, 0, 20);
            std::int32_t ordered = 0;
            for (const objects::UnitPtr& tank : TanksOf(kFirstPlayer)) {
                if (ordered++ < 2) {
                    const vec3 goal = tank->CurrentUnitState().Transformation.GetPosition() + journey;
                    mission.PostCommand(network::NetCommand{12, tank->Id, 0, 0, goal.x, goal.y, goal.z});
                }
            }
        } else if (step == 30) {
            scripts::BonusPtr bonus(new scripts::Bonus(2, scripts::Bonus::UseAtOnce, 0));
            bonus->Name = L"Artillery";
            bonus->Uses = 2;
            mission.AddBonus(bonus);
        }
    }

    // Runs the loaded game from step `from` for `count` steps against the epochs of the game
    // never interrupted: how many agree before the first that differs, which the report then
    // shows with, where they were watched, the objects that differ in it.
    std::int32_t AgreeingEpochs(std::int32_t from, std::int32_t count, const std::vector<std::string>& epochs,
                                const std::map<std::int32_t, std::vector<ObjectWords>>& watched, std::string& report) {
        for (std::int32_t step = from; step < from + count; ++step) {
            const std::string trace = EpochTrace();
            if (trace != epochs[static_cast<std::size_t>(step)]) {
                const auto objects = watched.find(step);
                report = "the first epoch that differs is step " + std::to_string(step) +
                         "; the game never interrupted:\n" + epochs[static_cast<std::size_t>(step)] +
                         "the loaded game:\n" + trace +
                         (objects == watched.end()
                              ? std::string()
                              : "the objects that differ:" + ObjectDifferences(objects->second, MapObjectWords()));
                return step - from;
            }
        }
        return count;
    }

    template <class Root>
    void WriteRoot(const std::wstring& file, const Root& root) {
        poly::BinaryOArchiveFile out(file, Saves());
        out.archive << boost::serialization::make_nvp("SaveGame", root);
        out.Close();
    }

    // Every kind of damage at `places` places of the saved game, each copy loaded: each case
    // loads the mission's map, which takes its time under the sanitizers on a loaded machine.
    void SweepSavedGame(const std::string& bytes, std::size_t places) {
        testsupport::SweepLimits limits;
        limits.perCase = std::chrono::seconds(30);
        testsupport::RunSweep(testsupport::BinarySweep(bytes, places), [&](const std::string& copy) {
            std::ofstream(saves.Path() / "_damaged.sav", std::ios::binary | std::ios::trunc) << copy;
            Mission& mission = Mission::Instance();
            mission.LoadGame(L"_damaged.sav", Saves());
            if (!mission.IsLoaded()) {
                ExpectCleared();
            }
            mission.Clear();
        }, limits);
    }

    // A failed load leaves no mission.
    static void ExpectCleared() {
        EXPECT_FALSE(Mission::Instance().IsLoaded());
        EXPECT_EQ(map::GameMap::Instance().ObjectIndex.Size(), 0u);
        EXPECT_TRUE(managers::ObjectManager::Instance().Players.empty());
    }

    std::string Log() const { return testsupport::ReadFileBytes(work.Path() / "log.txt"); }

    testsupport::TempDir missions;
    testsupport::TempDir work;
    testsupport::TempDir saves;
    render::ConsoleRenderer renderer;
    std::int32_t m_step = 0;
    // The player's inputs are those of a game started anew.
    bool m_inputs = true;
    bool m_airAndSea = false;
};

// Saved after N steps and loaded: the game resumes at the saved epoch without starting again
// (no start hook, no start draw), and the players saved again at once are those saved (their
// detections and countdowns, the objectives with their schedules, the scripts' data); saved
// after the first step, the whole file comes back byte for byte. N = 401 is saved with the
// orders of step 400 still waiting for their turn; the bonus granted at step 30 is used after
// the load. The save at step 400 is the shipped saved game of tests/data/saves/.
TEST_F(SavedGames, ALoadedGameResumesWhereItWasSaved) {
    const std::int32_t savedAt[] = {1, 37, 400, 401};
    const auto name = [](std::int32_t step) { return L"_at" + std::to_wstring(step) + L".sav"; };
    std::vector<std::string> trace;
    std::map<std::int32_t, std::string> players;
    StartDemo();
    for (std::int32_t step = 0; step < 401; ++step) {
        Step(trace);
        for (const std::int32_t n : savedAt) {
            if (step + 1 == n) {
                Mission::Instance().SaveGame(name(n), Saves());
                players[n] = PlayersXml();
            }
        }
    }
    const fs::path shipped = fs::path(VHT_TEST_DATA_DIR) / "saves/demo_400.sav";
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        fs::copy_file(saves.Path() / name(400), shipped, fs::copy_options::overwrite_existing);
    }
    EXPECT_TRUE(ReadBytes(saves.Path() / name(400)) == ReadBytes(shipped)) << "the shipped saved game is out of date";

    Mission& mission = Mission::Instance();
    for (const std::int32_t n : savedAt) {
        SCOPED_TRACE(n);
        Resume(name(n));
        managers::TimeManager& clock = managers::TimeManager::Instance();
        EXPECT_EQ(clock.CurrentEpoch, n - 1) << "the clock at the saved epoch";
        EXPECT_EQ(clock.ProcessedEpoch, n - 1) << "the saved epoch ran before the save";
        EXPECT_TRUE(math::RandomNG::History().empty())
            << "the resumed start draws nothing: " << common::ToAnsi(math::RandomNG::History().front());
        mission.SaveGame(L"_again.sav", Saves());

        EXPECT_EQ(PlayersXml(), players[n]) << "the players saved again at once differ from those loaded";
        if (n == 1) {
            // Nothing has moved yet: the whole game comes back as it was saved.
            const std::string again = ReadBytes(saves.Path() / L"_again.sav");
            const std::string loaded = ReadBytes(saves.Path() / name(n));
            EXPECT_TRUE(again == loaded) << "the game saved again at once differs from the one loaded: "
                                         << Difference(again, loaded);
        }
        EXPECT_EQ(mission.PendingCommands.size(), n == 401 ? 2u : 0u);
        Step(trace);
        EXPECT_TRUE(mission.PendingCommands.empty());
        EXPECT_EQ(network::Network::Instance().NextTurn().size(), n == 401 ? 2u : 0u) << "the waiting orders' turn";
        ASSERT_EQ(mission.Bonuses.size(), n > 30 ? 1u : 0u);
        if (n > 30) {
            EXPECT_EQ(mission.Bonuses.front()->Uses, 2);
            mission.PostCommand(Mission::BonusRecord(0, *mission.Bonuses.front(), vec3()));
            Step(trace);
            Step(trace);
            EXPECT_EQ(mission.Bonuses.front()->Uses, 1) << "the bonus granted before the save is used after it";
        }
    }
}

// Saved after N steps, loaded and run on for M = 400 steps with the player's inputs of those
// steps: every epoch's synchronised draws and state are those of the game that was never
// interrupted, through the fight under way at step 400. The table holds how many epochs each
// save agrees for at least; the first epoch that differs is reported, and for the first few
// epochs after a load the objects that differ in it.
TEST_F(SavedGames, ALoadedGameGoesOnAsTheGameNeverInterrupted) {
    constexpr std::int32_t kOn = 400;
    constexpr std::int32_t kWatched = 4;
    struct Case {
        std::int32_t savedAt;
        std::int32_t agreeing;
    };
    const Case cases[] = {{1, kOn}, {37, kOn}, {400, kOn}, {401, kOn}};
    const auto name = [](const wchar_t* what, std::int32_t step) {
        return L"_" + std::wstring(what) + std::to_wstring(step) + L".sav";
    };
    std::vector<std::string> epochs;
    std::map<std::int32_t, std::vector<ObjectWords>> watched;
    StartDemo();
    for (std::int32_t step = 0; step < 401 + kOn; ++step) {
        epochs.push_back(EpochTrace());
        for (const Case& c : cases) {
            const std::int32_t n = c.savedAt;
            if (step + 1 == n) {
                Mission::Instance().SaveGame(name(L"at", n), Saves());
            }
            if (step >= n && step < n + kWatched) {
                watched[step] = MapObjectWords();
            }
        }
    }

    for (const Case& c : cases) {
        const std::int32_t n = c.savedAt;
        SCOPED_TRACE(n);
        Resume(name(L"at", n));
        m_inputs = true;
        std::string report;
        EXPECT_GE(AgreeingEpochs(n, kOn, epochs, watched, report), c.agreeing) << report;
    }
}

// The airfield launches its first bomber, the fighter in the air attacks the enemy's first tank
// and the transport sails for the harbour: saved while the bomber waits to be let out, rolls down
// the runway, climbs out and makes its attack run, the fighter is on its own and the ship on its
// way in, the loaded game goes on as the one never interrupted for the epochs watched. From step
// 360 on a medic that fell is gone from the map but a supply truck near him still counts him
// among its neighbours: the saved game keeps him for the truck.
TEST_F(SavedGames, AircraftAndShipsGoOnAsTheGameNeverInterrupted) {
    constexpr std::int32_t kWatch = 60;
    const std::int32_t savedAt[] = {10, 60, 120, 180, 240, 300, 360, 420, 480};
    const auto name = [](std::int32_t step) { return L"_air" + std::to_wstring(step) + L".sav"; };
    m_airAndSea = true;
    std::vector<std::string> epochs;
    StartDemo();
    // By id: a loaded game's objects are others.
    const std::int32_t bomber = FirstOf(kFirstPlayer, L"Units/Air/airfield")->Passengers.Members.front()->Id;
    const std::int32_t transport = FirstOf(kFirstPlayer, L"Units/Ships/transport")->Id;
    const std::int32_t fighter = FirstOf(kFirstPlayer, L"Units/Air/fighter")->Id;
    const auto unit = [](std::int32_t id) -> objects::Unit& {
        return dynamic_cast<objects::Unit&>(*managers::ObjectManager::FindIndexedObject(id));
    };
    std::string phases;
    std::map<std::int32_t, std::vector<ObjectWords>> watched;
    for (std::int32_t step = 0; step < 480 + kWatch; ++step) {
        epochs.push_back(EpochTrace());
        for (const std::int32_t n : savedAt) {
            if (step == n) {
                watched[step] = MapObjectWords();

            }
            if (step + 1 == n) {
                Mission::Instance().SaveGame(name(n), Saves());
                char line[80];
                std::snprintf(line, sizeof line, "%d: flight %d %d harbour %d\n", n,
                              dynamic_cast<objects::Airplane&>(unit(bomber)).GetFlightState(),
                              dynamic_cast<objects::Airplane&>(unit(fighter)).GetFlightState(),
                              dynamic_cast<objects::Ship&>(unit(transport)).CurrentShipState().ShipHarborState);
                phases += line;
            }
        }
    }
    EXPECT_EQ(phases,
              "10: flight 0 4 harbour 1\n60: flight 2 4 harbour 1\n120: flight 2 4 harbour 1\n"
              "180: flight 3 4 harbour 1\n240: flight 3 4 harbour 1\n300: flight 3 4 harbour 1\n"
              "360: flight 4 4 harbour 1\n420: flight 4 4 harbour 1\n480: flight 4 4 harbour 1\n")
        << "the phases the saves are taken in";
    for (const std::int32_t n : savedAt) {
        SCOPED_TRACE(n);
        Resume(name(n));
        m_inputs = true;
        std::string report;
        EXPECT_EQ(AgreeingEpochs(n, kWatch, epochs, watched, report), kWatch) << report;
    }
    // Damaged, the save that holds the departed medic is refused or loads within bounds.
    SweepSavedGame(ReadBytes(saves.Path() / name(360)), 8);
}

// After a save no object holds a save record, the members carried by units and ships neither.
TEST_F(SavedGames, ASaveLeavesNoObjectHoldingItsSaveRecord) {
    StartDemo();
    std::vector<std::string> trace;
    Step(trace);
    Mission::Instance().SaveGame(L"_released.sav", Saves());
    std::size_t carried = 0;
    for (objects::GameObject* object : managers::ObjectManager::IndexedObjects()) {
        EXPECT_EQ(object->GetSaveState(), nullptr) << object->Id << " " << common::ToAnsi(object->DescName);
        carried += object->Carrier ? 1 : 0;
    }
    EXPECT_GT(carried, 0u) << "the demo's crews and turrets are among them";
}

// An event setter a script queued behind an order goes into the saved game with the event's
// name and data: after a load it sets the event at the epoch the game never interrupted did.
TEST_F(SavedGames, AQueuedEventSetterSetsItsEventAfterALoad) {
    StartDemo();
    std::vector<std::string> trace;
    for (std::int32_t step = 0; step < 20; ++step) {
        Step(trace);
    }
    objects::Unit& tank = *TanksOf(kFirstPlayer).back();
    const vec3 goal = tank.CurrentUnitState().Transformation.GetPosition() + vec3(12, 0, 0);
    constexpr std::int32_t kScript = objects::GameObjectCommand::OriginUnitScript;
    tank.OrderQueue.emplace_back(new objects::ChangeDislocationCommand(goal, 2.0f, kScript));
    tank.OrderQueue.emplace_back(new objects::SetEventCommand(
        L"Arrived", common::counted_ptr<scripts::Event>(new scripts::Event(scripts::LuaValue(L"east"))), kScript));
    Mission::Instance().SaveGame(L"_event.sav", Saves());
    managers::EventManager& events = managers::EventManager::Instance();
    const auto arrival = [&] {
        for (std::int32_t step = 0; step < 300; ++step) {
            Step(trace);
            if (events.IsEventPresent(L"Arrived")) {
                EXPECT_EQ(events.GetEvent(L"Arrived")->Data, scripts::LuaValue(L"east"));
                return step;
            }
        }
        return -1;
    };
    const std::int32_t uninterrupted = arrival();
    ASSERT_GT(uninterrupted, 0) << "the tank arrives and sets the event";
    Resume(L"_event.sav");
    m_inputs = true;
    EXPECT_FALSE(events.IsEventPresent(L"Arrived"));
    EXPECT_EQ(arrival(), uninterrupted);
}

// The older root records: version 1 reads its own order and leaves no named events, version
// 0 keeps the mission's kind as it was.
TEST_F(SavedGames, OlderRootRecordsLoadInTheirOwnOrder) {
    StartDemo();
    std::vector<std::string> trace;
    for (std::int32_t step = 0; step < 20; ++step) {
        Step(trace);
    }
    managers::EventManager::Instance().SetEvent(L"Marker", nullptr);
    const std::size_t objects = map::GameMap::Instance().ObjectIndex.Size();
    WriteRoot(L"_v1.sav", OldRoot<1>{});
    WriteRoot(L"_v0.sav", OldRoot<0>{});
    for (const wchar_t* file : {L"_v1.sav", L"_v0.sav"}) {
        SCOPED_TRACE(common::ToAnsi(file));
        Mission& mission = Mission::Instance();
        mission.LoadGame(file, Saves());
        ASSERT_TRUE(mission.IsLoaded());
        EXPECT_EQ(mission.Name, L"Demo");
        EXPECT_EQ(mission.Type, MissionCampaign);
        EXPECT_EQ(map::GameMap::Instance().ObjectIndex.Size(), objects);
        EXPECT_TRUE(managers::EventManager::Instance().GetEvents().empty());
        EXPECT_EQ(managers::TimeManager::Instance().CurrentEpoch, 19);
        EXPECT_EQ(managers::GroupManager::Instance().GetGroups().size(), 1u) << "the red guard";
        mission.Start();
    }
}

// Whatever fails in a load is reported by its kind and leaves no mission; a map that fails is
// reported by the map's loader and again by the guard.
TEST_F(SavedGames, AFailingLoadIsReportedAndLeavesNoMission) {
    testsupport::LogCapture log(work.Path() / "log.txt");
    StartDemo();
    Mission::Instance().SaveGame(L"_good.sav", Saves());
    WriteRoot(L"_newer.sav", OldRoot<4>{});
    OldRoot<1> outside;
    outside.name = L"../Demo";
    WriteRoot(L"_outside.sav", outside);
    // A class key no build of the game knows, in place of a known one of the same length.
    std::string bytes = ReadBytes(saves.Path() / "_good.sav");
    const std::size_t key = bytes.find("ObstacleSave");
    ASSERT_NE(key, std::string::npos);
    bytes[key + 11] = 'X';
    std::ofstream(saves.Path() / "_unknown.sav", std::ios::binary) << bytes;
    struct Case {
        const wchar_t* file;
        const char* report;
    };
    const Case cases[] = {
        {L"_newer.sav", "comes from a newer version of the game"},
        {L"_outside.sav", "\"../Demo\" is no mission name"},
        {L"_unknown.sav", "Unknown exception ("},
        {L"_missing.sav", "Error with file \""},
    };
    std::vector<std::wstring> boxes;
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& box) { boxes.push_back(box.text); });
    Mission::Instance().ShowMessageBoxes = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(common::ToAnsi(c.file));
        boxes.clear();
        Mission::Instance().LoadGame(c.file, Saves());
        ExpectCleared();
        ASSERT_EQ(boxes.size(), 1u) << "one report of the guard";
        EXPECT_NE(common::WideToNarrow(boxes.front(), common::CodePageUtf8).find(c.report), std::string::npos)
            << common::ToAnsi(boxes.front());
    }
    // The map fails after the Mission's items were read: two reports with its message.
    std::ofstream(DemoFolder() / "map.dat", std::ios::binary | std::ios::trunc) << "not a map";
    boxes.clear();
    Mission::Instance().LoadGame(L"_good.sav", Saves());
    win32::SetMessageBoxObserver(nullptr);
    Mission::Instance().ShowMessageBoxes = false;
    ExpectCleared();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].rfind(L"Unable to load map (", 0), 0u) << common::ToAnsi(boxes[0]);
    EXPECT_EQ(boxes[1], L"Unknown exception (" + boxes[0] + L")");
}

// An object that fails to rebuild is left out and named in the log; the rest of the game loads.
TEST_F(SavedGames, AnObjectThatFailsToRebuildIsMissingAndLogged) {
    testsupport::LogCapture log(work.Path() / "log.txt");
    StartDemo();
    std::int32_t id = 0;
    for (map::MapObject* object : map::GameMap::Instance().ObjectIndex.ByKind) {
        if (static_cast<objects::GameObject*>(object)->DescName == L"Objects/Obstacles/hedgehog.dsc") {
            id = object->GetId();
        }
    }
    ASSERT_NE(id, 0);
    const std::size_t objects = map::GameMap::Instance().ObjectIndex.Size();
    Mission::Instance().SaveGame(L"_obstacle.sav", Saves());
    std::string bytes = ReadBytes(saves.Path() / "_obstacle.sav");
    const std::string desc = WideBytes(L"Objects/Obstacles/hedgehog.dsc");
    const std::size_t at = bytes.find(desc);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, desc.size(), WideBytes(L"Objects/Obstacles/hedgehoX.dsc"));
    std::ofstream(saves.Path() / "_obstacle.sav", std::ios::binary | std::ios::trunc) << bytes;
    Mission::Instance().LoadGame(L"_obstacle.sav", Saves());
    ASSERT_TRUE(Mission::Instance().IsLoaded());
    EXPECT_EQ(map::GameMap::Instance().ObjectIndex.Size(), objects - 1);
    EXPECT_EQ(map::GameMap::Instance().ObjectIndex.Find(id)->GetId(), 0);
    EXPECT_NE(log.Contents().find("ObjectInitError: Objects/Obstacles/hedgehoX.dsc"), std::string::npos);
}

// The Mission's saved script data is written by one save: a second one without a new "PreSave"
// result stores none. A save that cannot be written leaves the old file and the game alone.
TEST_F(SavedGames, ScriptDataGoesIntoOneSaveAndAFailedSaveKeepsTheOldFile) {
    StartDemo();
    Mission& mission = Mission::Instance();
    // The demo's script answers "PreSave" with its state; this one keeps the data there is.
    ASSERT_TRUE(mission.HasScript());
    mission.Lua.DoString(L"function PreSave() return nil end", L"test");
    mission.LuaData = std::make_unique<scripts::LuaValue>(L"kept for one save");
    mission.SaveGame(L"_first.sav", Saves());
    mission.SaveGame(L"_second.sav", Saves());
    const auto holdsData = [](const std::string& bytes) {
        return bytes.find("kept for one save") != std::string::npos ||
               bytes.find(WideBytes(L"kept for one save")) != std::string::npos;
    };
    EXPECT_TRUE(holdsData(ReadBytes(saves.Path() / "_first.sav")));
    EXPECT_FALSE(holdsData(ReadBytes(saves.Path() / "_second.sav")));
    // The file written beside the old one cannot be made (a folder holds its name, which stops
    // root as well): the save fails, the old file is as it was, the game runs on.
    const std::string old = ReadBytes(saves.Path() / "_first.sav");
    fs::create_directories(saves.Path() / "._first.sav.tmp" / "held");
    EXPECT_THROW(mission.SaveGame(L"_first.sav", Saves()), common::exception);
    EXPECT_EQ(ReadBytes(saves.Path() / "_first.sav"), old);
    EXPECT_TRUE(mission.IsLoaded());
    std::vector<std::string> trace;
    Step(trace);
}

// The shipped saved game damaged every way the sweep knows: each copy loads or is refused with
// its report and no mission left, within the sweep's time and memory bounds.
TEST_F(SavedGames, ADamagedSavedGameIsRefusedWithinBounds) {
    const std::string bytes = ReadBytes(fs::path(VHT_TEST_DATA_DIR) / "saves/demo_400.sav");
    ASSERT_FALSE(bytes.empty());
    SweepSavedGame(bytes, 24);
}

}  // namespace
