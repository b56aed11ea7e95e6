// Loading a mission from its folder: the shipped demo mission headless, the files a folder may
// lack, failures reported by their kind with the mission cleared, starting, pausing and clearing.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "Platform/win32/MessageBox.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionItems.h"
#include "GameCommon/MissionType.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/GameObjects/aircraft/Airfield.h"
#include "GameComponents/GameObjects/aircraft/Airplane.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/PlayerSerialization.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/models/ModelCache.h"
#include "support/AllocatedBytes.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "support/LogCapture.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Loads a private copy of the shipped demo mission through the Mission singleton with a console
// renderer, then inspects the managers and the map that the load filled. The usual order is Load,
// a check that the mission's name is set, Start, and RunEpochs to let scripts and orders act. Load
// does not throw on a bad folder, so failures are read from the captured log, the message box
// texts and ExpectCleared. Mission, map and managers are process-wide, which is why the fixture
// clears the mission after each test and why tests that load repeatedly compare state between
// loads.
const fs::path kDemo = fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo";

// The demo mission copied into a temporary "Missions/Campaign/" that the file system mounts, so
// that each test may take files away or damage them.
class MissionLoad : public ::testing::Test {
protected:
    // The log file lies inside the temporary directory, so m_dir has to be declared before m_log.
    MissionLoad() : m_log(m_dir / "log.txt") {
        poly::CreateVFS();
        // The demo's resources come straight from the shipped folders. "Missions/" is not among
        // them, since it must point at the copy that tests may damage.
        testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                          L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"});
        poly::MountFolderTable(m_dir.Path().wstring(), {{L"Missions/", L"Missions/"}});
        // The map's work folder, the game's working folder.
        fs::create_directories(m_dir / "work");
        // The root is passed with a trailing slash, as for every such context in these tests. A
        // test can put a "Common.ini" into this folder to change the settings a load reads.
        poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT((m_dir / "work").wstring() + L"/")));
        fs::create_directories(Folder());
        fs::copy(kDemo, Folder(), fs::copy_options::recursive);
        render::g_renderer = &m_renderer;
        // Failures then go to the log without a box. The test about box texts turns this on again
        // for itself.
        Mission::Instance().ShowMessageBoxes = false;
        // As the game does at start-up: the demo's red side and bridge trigger run scripts.
        scripts::RegisterScriptInterface();
    }
    ~MissionLoad() override {
        // Clearing comes while the renderer is still in place, because it also takes the mission
        // off the renderer's restore handler.
        Mission::Instance().Clear();
        render::g_renderer = nullptr;
    }

    fs::path Folder() const { return m_dir / "Missions/Campaign/Demo"; }
    std::string Log() const { return m_log.Contents(); }
    // A failed load returns normally and leaves the mission without a name, so tests check Name
    // before they rely on anything else.
    void Load() { Mission::Instance().NewMission(MissionCampaign, L"Demo"); }
    // The next `count` epochs of the started mission.
    static void RunEpochs(int count) {
        Mission& mission = Mission::Instance();
        // Start leaves LastEpoch at -1, so a first RunEpochs(2) runs epochs 0 and 1 and the next
        // one 2 and 3. The start is read once, before the loop, because LastEpoch moves on as
        // epochs run.
        const std::int32_t first = mission.Epochs.LastEpoch + 1;
        for (std::int32_t epoch = first; epoch < first + count; ++epoch) {
            mission.Epochs.RunEpoch(epoch);
        }
    }

    // Looks at the mission, the object manager and the map separately, since each keeps its own
    // state and a failed load could leave any of them half filled.
    static void ExpectCleared() {
        const Mission& mission = Mission::Instance();
        EXPECT_TRUE(mission.Name.empty());
        EXPECT_EQ(mission.MainView, nullptr);
        EXPECT_TRUE(managers::ObjectManager::Instance().Players.empty());
        EXPECT_EQ(map::GameMap::Instance().ObjectIndex.ByKind.size(), 0u);
        EXPECT_EQ(map::GameMap::Instance().Flags & map::GameMap::Loaded, 0u);
    }

    testsupport::TempDir m_dir;
    testsupport::LogCapture m_log;
    render::ConsoleRenderer m_renderer;
};

TEST_F(MissionLoad, TheDemoMissionLoadsHeadlessWithItsSidesAndObjects) {
    Load();
    const Mission& mission = Mission::Instance();
    ASSERT_EQ(mission.Name, L"Demo") << Log();
    // A load can succeed while single objects fail; those are summed up in this log line. Its
    // absence shows that every object was made.
    EXPECT_EQ(Log().find("errors while loading"), std::string::npos) << Log();
    EXPECT_EQ(mission.MapName, L"Demo");
    EXPECT_NE(mission.MainView, nullptr);
    EXPECT_FALSE(mission.Fog.Enable);
    EXPECT_EQ(mission.LuaData, nullptr);
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    ASSERT_EQ(manager.Players.size(), 2u);
    const objects::PlayerPtr blue = manager.GetPlayer(1);
    const objects::PlayerPtr red = manager.GetPlayer(2);
    EXPECT_EQ(blue->Name, L"Blue");
    EXPECT_EQ(red->Name, L"Red");
    EXPECT_EQ(manager.GetCurrentPlayer(), blue);
    // Masking both bits and comparing with both demands that the two are set together; a plain
    // test for non-zero would accept either one.
    EXPECT_EQ(blue->Flags & (objects::Player::IsCurrent | objects::Player::FriendOfCurrent),
              objects::Player::IsCurrent | objects::Player::FriendOfCurrent);
    EXPECT_NE(blue->Flags & objects::Player::CanBeHuman, 0u);
    EXPECT_NE(red->Flags & objects::Player::EnemyOfCurrent, 0u);
    EXPECT_EQ(red->Color, objects::Player::ColorRed);
    EXPECT_NE(blue->DefaultCameraPosition.Dir.y, 0.0f);

    const map::GameMap& gameMap = map::GameMap::Instance();
    const map::ObjectBuckets& index = gameMap.ObjectIndex;
    ASSERT_GT(index.ByKind.size(), 0u);
    std::int32_t largest = 0;
    for (map::MapObject* entry : index.ByKind) {
        // The index stores base class pointers, and the cast to GameObject is unchecked, so it
        // relies on the map holding nothing else.
        const auto& object = static_cast<const objects::GameObject&>(*entry);
        largest = std::max(largest, object.Id);
        const objects::PlayerPtr owner = manager.GetPlayer(object.PlayerId);
        // Objects without a side carry player id 0. GetPlayer still returns a player for it,
        // although Players counts just the two sides, and such objects are not looked up in an
        // owner's list.
        if (owner->Id != 0) {
            // Ownership is recorded twice, as the object's PlayerId and in the player's Objects.
            // The loop checks that the two agree.
            EXPECT_NE(std::find_if(owner->Objects.begin(), owner->Objects.end(),
                                   [&](const objects::GameObjectPtr& o) { return o.get() == &object; }),
                      owner->Objects.end())
                << object.Id;
        }
    }
    EXPECT_GE(manager.OIDs, largest);
    EXPECT_FALSE(gameMap.Splines.GameSplines.empty());

    // Started: the first advance runs epoch 0, the fog of war has both sides.
    Mission::Instance().Start();
    EXPECT_EQ(managers::TimeManager::Instance().ProcessedEpoch, -1);
    EXPECT_EQ(mission.Epochs.LastEpoch, -1);
    // Both maps exist even though Fog.Enable was false above: the visibility of each side is set
    // up whether or not the fog is enabled.
    EXPECT_EQ(gameMap.Visibility.PlayerMaps.size(), 2u);
}

// The zones and way points the demo's scripts use, from the built "mission.dat".
TEST_F(MissionLoad, TheDemoMissionHasItsZonesAndWayPoints) {
    Load();
    ASSERT_EQ(Mission::Instance().Name, L"Demo") << Log();
    map::GameMap& gameMap = map::GameMap::Instance();
    struct Place {
        const wchar_t* zone;
        float x;
        float z;
    };
    // The bridge, blue tank 1 and red tank 7.
    for (const Place& place : {Place{L"Bridge", -215.0f, 150.0f}, Place{L"BlueBase", -100.0f, 30.0f},
                               Place{L"RedBase", -30.0f, 30.0f}}) {
        const map::Zone* zone = gameMap.GetZoneAt(place.x, place.z);
        ASSERT_NE(zone, nullptr) << place.zone;
        EXPECT_EQ(zone->Name, place.zone);
    }
    // Leaves lists the map sectors a zone covers; a position is in the zone when its sector index
    // is in that list.
    EXPECT_EQ(gameMap.FindZone(L"RedBase")->Leaves.size(), 4u);
    const managers::WayPointManager& points = managers::WayPointManager::Instance();
    for (const wchar_t* name : {L"RedPatrolA", L"RedPatrolB", L"Reinforcements"}) {
        EXPECT_NE(points.GetWayPoint(name), nullptr) << name;
    }
    EXPECT_EQ(points.GetWayPoint(L"RedPatrolA")->Coords.x, -10.0f);
}

// The red guard of "mission.dat": its units joined in their order, each vehicle with its crew;
// its script runs every epoch and sets "RedGuardBroken" once half of them are gone.
TEST_F(MissionLoad, TheRedGuardBreaksWhenHalfOfItsUnitsAreGone) {
    Load();
    Mission& mission = Mission::Instance();
    ASSERT_EQ(mission.Name, L"Demo") << Log();
    const scripts::GroupPtr guard = managers::GroupManager::Instance().FindGroup(L"RedGuard");
    ASSERT_TRUE(guard) << Log();
    ASSERT_TRUE(guard->HasScript()) << Log();
    std::vector<std::int32_t> ids;
    for (const objects::GameObjectPtr& unit : guard->GetUnits()) {
        ids.push_back(unit->Id);
        EXPECT_EQ(unit->PlayerId, 2);
    }
    // The order is compared as well as the set: 7, 8 and 9 come first, then the riflemen 84 to 86.
    // Later tests address these units by the same ids.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{7, 8, 9, 84, 85, 86}));
    mission.Start();
    managers::EventManager& events = managers::EventManager::Instance();
    RunEpochs(2);
    EXPECT_FALSE(events.IsEventPresent(L"RedGuardBroken"));
    // Two riflemen fall: not yet half.
    for (const std::int32_t id : {84, 85}) {
        // Find's result is dereferenced unchecked, so the unit must still be on the map. The
        // epochs run afterwards give the group's script the chance to notice the loss.
        static_cast<objects::GameObject&>(*map::GameMap::Instance().ObjectIndex.Find(id)).Die(false);
    }
    RunEpochs(2);
    EXPECT_FALSE(events.IsEventPresent(L"RedGuardBroken")) << Log();
    // Two of six are gone, a third of the guard, so four remain and the event must stay unset.
    EXPECT_EQ(guard->GetUnits().size(), 4u);
    // The third loss makes three of six, exactly half. That is enough: the script does not wait
    // for more than half.
    static_cast<objects::GameObject&>(*map::GameMap::Instance().ObjectIndex.Find(86)).Die(false);
    RunEpochs(2);
    EXPECT_TRUE(events.IsEventPresent(L"RedGuardBroken")) << Log();
}

// The red guard defends its base: a blue tank driven in draws the attack of the guard's tank
// (an order of origin 1), and once the red side is alarmed the riflemen counterattack towards
// the bridge. Two runs leave the same draws and the same places.
TEST_F(MissionLoad, TheRedGuardDefendsItsBaseAlikeInTwoRuns) {
    // One complete run, from seeding to clearing, returned as text for comparison. It returns a
    // value, so its checks must be EXPECT; the ASSERT macros only work in functions returning
    // void.
    const auto defend = [this]() {
        // The generator and its history outlive a mission. Both are reset before the load, so that
        // draws made while loading start from the same seed and are recorded in each run.
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        Load();
        Mission& mission = Mission::Instance();
        EXPECT_EQ(mission.Name, L"Demo") << Log();
        mission.Start();
        map::GameMap& gameMap = map::GameMap::Instance();
        // Looks the unit up afresh on each call rather than keeping a reference across epochs. The
        // id has to be on the map, as a null result would be dereferenced.
        const auto unit = [&gameMap](std::int32_t id) -> objects::GameObject& {
            return static_cast<objects::GameObject&>(*gameMap.ObjectIndex.Find(id));
        };
        const map::Zone* bridge = gameMap.FindZone(L"Bridge");
        EXPECT_NE(bridge, nullptr);
        // True if the unit has an assault order that came from its group and whose target lies in
        // one of the bridge zone's sectors. Checking the sector accepts any point on the bridge,
        // so the riflemen may be sent to different places.
        const auto toBridge = [&](std::int32_t id) {
            for (const objects::GameObjectCommandPtr& order : unit(id).OrderQueue) {
                const auto* assault = dynamic_cast<const objects::AssaultCommand*>(order.get());
                if (assault != nullptr && assault->Origin == objects::GameObjectCommand::OriginGroup &&
                    std::find(bridge->Leaves.begin(), bridge->Leaves.end(),
                              gameMap.GetSectorIndex(assault->Position.x, assault->Position.z)) != bridge->Leaves.end()) {
                    return true;
                }
            }
            return false;
        };
        // The red player's Lua state serves only as a way to call the script function; the object
        // moved is blue's. It goes to a point inside "RedBase".
        managers::ObjectManager::Instance().GetPlayer(2)->Lua.DoString(L"SetPosition(1, {-30, 0, 30})", L"test");
        bool attacked = false;
        bool counterattack = false;
        // Stops as soon as both reactions have been seen, with 300 epochs as the limit. The trace
        // therefore also depends on how many epochs were needed, which must be equal in both runs.
        for (int epoch = 0; epoch < 300 && !(attacked && counterattack); ++epoch) {
            RunEpochs(1);
            for (const objects::GameObjectCommandPtr& order : unit(7).OrderQueue) {
                const auto* attack = dynamic_cast<const objects::AttackObjectCommand*>(order.get());
                // Orders leave the queue again, so each epoch is looked at and a sighting is kept.
                // The attack must come from the group and aim at object 1, the tank just moved.
                attacked |= attack != nullptr && attack->Origin == objects::GameObjectCommand::OriginGroup && attack->Target->Id == 1;
            }
            // All three riflemen must hold the order in the same epoch, with the alarm raised. The
            // event is tested first, so the queues are searched only after it is set.
            counterattack |= managers::EventManager::Instance().IsEventPresent(L"RedAlarmed") && toBridge(84) && toBridge(85) &&
                             toBridge(86);
        }
        EXPECT_TRUE(attacked) << Log();
        EXPECT_TRUE(counterattack) << Log();
        std::wstring trace;
        for (const std::wstring& line : math::RandomNG::History()) {
            trace += line + L"\n";
        }
        // The final places are added after the draws, so that runs which drew the same numbers but
        // moved units differently still compare as different.
        for (const std::int32_t id : {7, 84, 85, 86}) {
            const math::vec3 at = unit(id).CurrentState().Transformation.GetPosition();
            trace += std::to_wstring(at.x) + L" " + std::to_wstring(at.z) + L"\n";
        }
        // The trace is plain text by now, so the mission can go. The second run then loads from an
        // empty state like the first.
        mission.Clear();
        return trace;
    };
    const std::wstring first = defend();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, defend());
}

// The red side's script: blue objects in its base raise "RedAlarmed" at its next count, and
// what it saw survives the player's record.
TEST_F(MissionLoad, TheRedSideRaisesItsAlarmWhenBlueEntersItsBase) {
    Load();
    Mission& mission = Mission::Instance();
    ASSERT_EQ(mission.Name, L"Demo") << Log();
    const objects::PlayerPtr red = managers::ObjectManager::Instance().GetPlayer(2);
    ASSERT_TRUE(red->HasScript()) << Log();
    mission.Start();
    managers::EventManager& events = managers::EventManager::Instance();
    // A control period with blue outside the base. The script looks only at intervals, so the same
    // 50 epochs are used before and after the move to give it time in both cases.
    RunEpochs(50);
    EXPECT_FALSE(events.IsEventPresent(L"RedAlarmed"));
    // Blue tank 1 drives into the red base.
    red->Lua.DoString(L"SetPosition(1, {-30, 0, 30})", L"test");
    RunEpochs(50);
    EXPECT_TRUE(events.IsEventPresent(L"RedAlarmed")) << Log();
    EXPECT_TRUE(red->HasScript());

    std::ostringstream bytes;
    {
        // The archive lives in its own block so that it is finished before the bytes are taken
        // from the stream.
        boost::archive::binary_oarchive archive(bytes);
        archive << boost::serialization::make_nvp("Player", *red);
    }
    // A new player, filled from the record alone, so nothing seen by the original's script can
    // leak in except through the bytes.
    const objects::PlayerPtr again(new objects::Player());
    {
        std::istringstream in(bytes.str());
        poly::CheckedBinaryIArchive archive(in);
        archive >> boost::serialization::make_nvp("Player", *again);
    }
    ASSERT_TRUE(again->HasScript());
    ASSERT_NE(again->LuaData, nullptr);
    scripts::LuaState& lua = again->Lua;
    // Push puts the saved script table on the stack and GetField adds its "alarmed" value, hence
    // the two entries popped at the end. Reading it in the new player's own Lua state shows that
    // the data was rebuilt there.
    again->LuaData->Push(lua);
    lua.GetField("alarmed", -1);
    EXPECT_TRUE(lua.ToBoolean(-1));
    lua.Pop(2);
    again->Release();
}

// Blue's three objectives come with the demo, bound to their player; the bridge's is completed
// within 20 epochs of "BridgeTaken" being set, while the red tank and every truck still stand.
TEST_F(MissionLoad, TheBlueObjectivesFollowTheBattle) {
    scripts::RegisterScriptInterface();
    Load();
    Mission& mission = Mission::Instance();
    ASSERT_EQ(mission.Name, L"Demo") << Log();
    const objects::PlayerPtr blue = managers::ObjectManager::Instance().GetPlayer(1);
    ASSERT_EQ(blue->MissionObjectives.size(), 3u) << Log();
    const struct {
        const wchar_t* name;
        std::int32_t type;
    } expected[] = {{L"Take the bridge", scripts::MissionObjective::Primary},
                    {L"Destroy the red tanks", scripts::MissionObjective::Primary},
                    {L"Keep your trucks", scripts::MissionObjective::Secondary}};
    for (std::size_t i = 0; i < 3; ++i) {
        const scripts::MissionObjective& objective = *blue->MissionObjectives[i];
        // Objective ids count from 1 while the list counts from 0, so the entry at index 2 has Id
        // 3.
        EXPECT_EQ(objective.Id, static_cast<std::int32_t>(i) + 1);
        EXPECT_EQ(objective.Name, expected[i].name);
        EXPECT_EQ(objective.Type, expected[i].type);
        EXPECT_FALSE(objective.Text.empty());
        EXPECT_FALSE(objective.BriefText.empty());
        EXPECT_EQ(objective.Timeout, 10);
        EXPECT_TRUE(objective.HasScript()) << Log();
        // The link back to the player has to be restored on loading, since the objective is
        // reached here only through the player's list.
        EXPECT_EQ(objective.GetPlayer(), blue);
    }
    mission.Start();
    scripts::MissionObjective& bridge = *blue->MissionObjectives[0];
    math::vec3 marker;
    // The marker is not a stored constant to compare with: it must equal the current position of
    // object 20, the bridge.
    ASSERT_TRUE(bridge.GetPosition(marker));
    const objects::GameObject* bridgeObject = managers::ObjectManager::FindIndexedObject(20);
    ASSERT_NE(bridgeObject, nullptr);
    EXPECT_EQ(marker, bridgeObject->CurrentState().Transformation.GetPosition());
    // Twice the Timeout of 10 checked above. The same span follows every change below, so each
    // objective gets time to be evaluated before its state is read.
    RunEpochs(20);
    EXPECT_EQ(bridge.State, scripts::MissionObjective::Active);
    // Events are shared by all scripts, so setting one from this objective's Lua state has the
    // same effect as the bridge's own trigger would.
    bridge.Lua.DoString(L"SetEvent('BridgeTaken', 1)", L"test");
    RunEpochs(20);
    EXPECT_EQ(bridge.State, scripts::MissionObjective::Completed) << Log();
    EXPECT_EQ(blue->MissionObjectives[1]->State, scripts::MissionObjective::Active);
    EXPECT_EQ(blue->MissionObjectives[2]->State, scripts::MissionObjective::Active);
    // The red tanks gone (the guard's and the patrol's), the second is done; the truck on the
    // flatcar gone, the third has failed.
    bridge.Lua.DoString(L"RemoveObject(7)", L"test");
    RunEpochs(20);
    EXPECT_EQ(blue->MissionObjectives[1]->State, scripts::MissionObjective::Active);
    bridge.Lua.DoString(L"RemoveObject(193)", L"test");
    RunEpochs(20);
    EXPECT_EQ(blue->MissionObjectives[1]->State, scripts::MissionObjective::Completed) << Log();
    EXPECT_EQ(blue->MissionObjectives[2]->State, scripts::MissionObjective::Active);
    // Runs in the third objective's own Lua state, because the list named trucks belongs to its
    // script. Lua counts from 1, so index 3 is the third truck.
    blue->MissionObjectives[2]->Lua.DoString(L"RemoveObject(trucks[3])", L"test");
    RunEpochs(20);
    EXPECT_EQ(blue->MissionObjectives[2]->State, scripts::MissionObjective::Failed) << Log();
}

TEST_F(MissionLoad, ItemsAFolderLacksComeFromGameDat) {
    Load();
    ASSERT_FALSE(Mission::Instance().Name.empty()) << Log();
    map::GameMap& gameMap = map::GameMap::Instance();
    // Kept to compare with the count after the second load, which has to read the splines from
    // another file.
    const std::size_t splines = gameMap.Splines.GameSplines.size();
    ASSERT_GT(splines, 0u);
    {
        // "game.dat" as a folder without its own files for them holds it: the items after "Mission".
        poly::BinaryOArchiveFile file(L"game.dat", poly::PolyContext(new poly::PolyContext_Impl_CRT(Folder().wstring() + L"/")));
        // The archive is read back in sequence, so the items must be written in the order the
        // loader expects: mission, zones, groups, way points, splines.
        file.archive << boost::serialization::make_nvp("Mission", Mission::Instance());
        file.archive << boost::serialization::make_nvp("Zones", gameMap.Zones);
        file.archive << boost::serialization::make_nvp("Groups", managers::GroupManager::Instance());
        file.archive << boost::serialization::make_nvp("Waypoints", managers::WayPointManager::Instance());
        // The cast writes the base class record. Without it the static type would be that of the
        // map's own Splines member, and a different record could be stored.
        file.archive << boost::serialization::make_nvp("Splines", static_cast<const map::GameSplineContainer&>(gameMap.Splines));
        file.Close();
    }
    // With their own files gone, the items can come only from the "game.dat" just written.
    // Removing either file beside the demo's original "game.dat" makes the load fail, as a later
    // test shows.
    fs::remove(Folder() / "mission.dat");
    fs::remove(Folder() / "splines.dat");
    Load();
    ASSERT_FALSE(Mission::Instance().Name.empty()) << Log();
    // Equal counts of splines, players and guard units show that every item after the mission was
    // read from its right place in the archive; a shift in one would spoil those that follow.
    EXPECT_EQ(gameMap.Splines.GameSplines.size(), splines);
    EXPECT_EQ(managers::ObjectManager::Instance().Players.size(), 2u);
    const scripts::GroupPtr guard = managers::GroupManager::Instance().FindGroup(L"RedGuard");
    ASSERT_TRUE(guard) << Log();
    EXPECT_EQ(guard->GetUnits().size(), 6u);
}

TEST_F(MissionLoad, ObjectsComeFromTheXmlListOnlyWhileXmlFilesIsOn) {
    Load();
    EXPECT_TRUE(Mission::Instance().XmlFiles);  // no "Common.ini" key: on
    ASSERT_FALSE(Mission::Instance().Name.empty()) << Log();
    // The number of objects from the XML list, against which the load from the binary list is
    // measured.
    const std::size_t all = map::GameMap::Instance().ObjectIndex.ByKind.size();
    Mission::Instance().Clear();
    // "objects.dat" comes first: a broken XML list beside it is not read.
    {
        const poly::PolyContext folder(new poly::PolyContext_Impl_CRT(Folder().wstring() + L"/"));
        Load();
        mission_serial::ObjectContainer list;
        // Converts the XML list to "objects.dat", so the folder then holds both forms of the same
        // objects. The temporary list lets its objects go before the mission is cleared.
        mission_serial::LoadObjectList(list, L"edit/objects.xml", folder);
        mission_serial::SaveObjectList(list, L"objects.dat", folder);
        list.Release();
        Mission::Instance().Clear();
    }
    // Cut to 100 bytes, the XML list can no longer be read. A load that still yields all objects
    // therefore took them from "objects.dat".
    fs::resize_file(Folder() / "edit/objects.xml", 100);
    Load();
    ASSERT_EQ(Mission::Instance().Name, L"Demo") << Log();
    EXPECT_EQ(map::GameMap::Instance().ObjectIndex.ByKind.size(), all);
    Mission::Instance().Clear();
    // Now neither list is there. With XmlFiles on, the report names "objects.xml", the last place
    // that was tried.
    fs::remove(Folder() / "objects.dat");
    fs::remove_all(Folder() / "edit");
    Load();
    ExpectCleared();
    EXPECT_NE(Log().find("Error with file \""), std::string::npos) << Log();
    EXPECT_NE(Log().find("objects.xml"), std::string::npos) << Log();

    // With "XmlFiles" off, the list beside the editor's is not looked for.
    fs::copy(kDemo / "edit", Folder() / "edit", fs::copy_options::recursive);
    // The intact XML list is back, but the setting forbids it, so the load must fail and name
    // "objects.dat". Each load reads the setting again, which is why no restart is needed.
    std::ofstream(m_dir / "work/Common.ini") << "[Common]\nXmlFiles=0\n";
    Load();
    EXPECT_FALSE(Mission::Instance().XmlFiles);
    ExpectCleared();
    EXPECT_NE(Log().find("objects.dat\" ("), std::string::npos) << Log();
}

TEST_F(MissionLoad, FailuresAreReportedByKindAndLeaveNoMission) {
    // The damage is a plain function pointer, which the lambdas can fill because they capture
    // nothing and get the folder as an argument.
    struct Case {
        const char* name;
        void (*damage)(const fs::path& folder);
        const char* report;
    };
    const Case cases[] = {
        {"no game.dat", [](const fs::path& f) { fs::remove(f / "game.dat"); }, "Error with file \""},
        {"damaged game.dat",
         [](const fs::path& f) {
             // Half of the file can be opened but ends too early. The report is then a reading
             // error with the path in front, unlike the one for a file that cannot be opened.
             const auto size = fs::file_size(f / "game.dat");
             fs::resize_file(f / "game.dat", size / 2);
         },
         "Demo/game.dat: "},
        {"broken map", [](const fs::path& f) { fs::resize_file(f / "map.dat", 40); }, "Unable to load map ("},
        {"a newer group record",
         [](const fs::path& f) {
             // The red guard's record: its version, object id and Id stand before its name.
             std::string bytes = testsupport::ReadFileBytes(f / "mission.dat");
             // The length 12 is passed explicitly because the pattern contains zero bytes; without
             // it the string would end at the first one.
             const std::size_t name = bytes.find(std::string("\x08\0\0\0\0\0\0\0R\0\0\0", 12));
             ASSERT_NE(name, std::string::npos);
             // Confirms that the byte 12 places before the match is the record's version, 5,
             // before it becomes 9. A failed ASSERT leaves only this lambda, so the file stays
             // undamaged and the checks after the load fail too.
             ASSERT_EQ(bytes[name - 12], '\x05');
             bytes[name - 12] = '\x09';
             std::ofstream(f / "mission.dat", std::ios::binary) << bytes;
         },
         "mission.dat: Unsupported version 9 of the Group record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a whole copy, as otherwise the damage of earlier cases would add
        // up and the first file to fail would hide the rest.
        fs::remove_all(Folder());
        fs::copy(kDemo, Folder(), fs::copy_options::recursive);
        c.damage(Folder());
        Load();
        ExpectCleared();
        // The log grows over all cases, so each case needs a report text that no earlier case
        // produces.
        EXPECT_NE(Log().find(c.report), std::string::npos) << Log();
    }
    // The map's failure is reported once more by the guard.
    EXPECT_NE(Log().find("Unknown exception (Unable to load map ("), std::string::npos) << Log();
}

TEST_F(MissionLoad, EveryFailureNamesItsFileAndWhyInTheBoxAndTheLogWithoutASourceLocation) {
    std::vector<std::wstring> boxes;
    // The observer refers to the local list, so it is taken off again before the list goes out of
    // scope.
    win32::SetMessageBoxObserver([&](const win32::MessageBoxRecord& box) { boxes.push_back(box.text); });
    Mission::Instance().ShowMessageBoxes = true;
    struct Case {
        const char* file;
        const char* why;
    };
    // The first two fail when the file is opened and give the reason for that; the other two are
    // reported as missing, since the demo's "game.dat" does not supply their items.
    const Case cases[] = {
        {"game.dat", "FileOpen error"},
        {"map.dat", "No such file or directory"},
        {"mission.dat", "is missing"},
        {"splines.dat", "is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove_all(Folder());
        fs::copy(kDemo, Folder(), fs::copy_options::recursive);
        ASSERT_TRUE(fs::remove(Folder() / c.file));
        // Emptied before each load, so that the last box certainly belongs to this case.
        boxes.clear();
        Load();
        ExpectCleared();
        ASSERT_FALSE(boxes.empty());
        const std::string shown = common::WideToNarrow(boxes.back(), common::CodePageUtf8);
        EXPECT_NE(shown.find(fs::path(c.file).filename().string()), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.why), std::string::npos) << shown;
        // The text is meant for players, so it must contain neither a source file with a line
        // number nor a source folder.
        EXPECT_EQ(shown.find(".cpp("), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Common/"), std::string::npos) << shown;
        // Compares only the first line of the box with the log. If the text has no line break,
        // find gives npos and substr takes all of it.
        EXPECT_NE(Log().find(shown.substr(0, shown.find('\n'))), std::string::npos) << Log();
    }
    win32::SetMessageBoxObserver(nullptr);
}

TEST_F(MissionLoad, MissingOptionalFilesAreLoggedOnceAndTheMissionLoads) {
    fs::remove(Folder() / "minimap.dds");
    fs::remove(Folder() / "description.xml");
    // Loads twice to tell "once" from "once per load": the line must be found, and a search
    // starting one character after it must find no second.
    for (int i = 0; i < 2; ++i) {
        Load();
        ASSERT_EQ(Mission::Instance().Name, L"Demo") << Log();
    }
    for (const char* file : {"minimap.dds", "description.xml"}) {
        const std::string line = "Demo/" + std::string(file) + " is missing";
        const std::string log = Log();
        const std::size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }
}

TEST_F(MissionLoad, AnObjectThatFailsIsCountedAndTheRestLoad) {
    Load();
    const std::size_t all = map::GameMap::Instance().ObjectIndex.ByKind.size();
    Mission::Instance().Clear();
    const fs::path list = Folder() / "edit/objects.xml";
    std::string text = testsupport::ReadFileBytes(list);
    // The check that the text exists comes before the replacement, since replacing at npos would
    // throw. Only the first tank with this description is changed, which is why the log must speak
    // of 1 error.
    const std::string desc = "<DescName>Units/Tanks/tank_light.dsc</DescName>";
    ASSERT_NE(text.find(desc), std::string::npos);
    text.replace(text.find(desc), desc.size(), "<DescName>Units/Tanks/no_such_tank.dsc</DescName>");
    std::ofstream(list, std::ios::binary | std::ios::trunc) << text;
    // The mission must still get its name: a failing object is counted and left out, while a
    // failing file ends the load.
    Load();
    ASSERT_EQ(Mission::Instance().Name, L"Demo") << Log();
    EXPECT_NE(Log().find("1 errors while loading: see log for details"), std::string::npos) << Log();
    const std::size_t loaded = map::GameMap::Instance().ObjectIndex.ByKind.size();
    EXPECT_LT(loaded, all);
    EXPECT_GT(loaded, 0u);
}

TEST_F(MissionLoad, AMissionNameMustBeOneFolderName) {
    // The call throws for such a name, where LoadMissionPreview merely returns false.
    EXPECT_THROW(Mission::Instance().SetSource(MissionCampaign, L"../Demo"), common::failure);
}

TEST_F(MissionLoad, PausesNestAndClearEndsTheWorld) {
    Load();
    Mission& mission = Mission::Instance();
    mission.Start();
    EXPECT_FALSE(mission.IsPaused());
    // Pauses are counted. Two pauses and one resume leave one, so the mission stays paused; the
    // toggle then ends that pause, the next toggle begins a new one, and the last resume brings
    // the count back to none.
    mission.Pause();
    mission.Pause();
    mission.Resume();
    EXPECT_TRUE(mission.IsPaused());
    mission.TogglePause();
    EXPECT_FALSE(mission.IsPaused());
    mission.TogglePause();
    EXPECT_TRUE(mission.IsPaused());
    mission.Resume();
    EXPECT_EQ(m_renderer.GetRestoreHandler(), &mission);
    // A device loss rebuilds the main view's render data.
    EXPECT_TRUE(m_renderer.GetRestoreHandler()->RestoreResources());

    // Gives Clear an event to remove, as the model cache check gives it cached models. Otherwise
    // the checks that both are empty afterwards would prove nothing.
    managers::EventManager::Instance().SetEvent(L"Reached", nullptr);
    ASSERT_FALSE(models::ModelCache::Instance().Entries.empty());
    mission.Clear();
    ExpectCleared();
    EXPECT_FALSE(managers::EventManager::Instance().IsEventPresent(L"Reached"));
    EXPECT_TRUE(models::ModelCache::Instance().Entries.empty());
    // The mission registered itself as the renderer's restore handler. It has to withdraw, or a
    // later device loss would ask it to rebuild a view that is gone.
    EXPECT_EQ(m_renderer.GetRestoreHandler(), nullptr);
    // A cleared mission has 0 here and a started one -1, so epochs run without Start would begin
    // at 1 and skip epoch 0.
    EXPECT_EQ(mission.Epochs.LastEpoch, 0);
}

// Whoever owns an object (a player, nobody, a carrier, a trench), clearing the mission lets it
// go: loaded and cleared again and again, the demo leaves nothing behind.
TEST_F(MissionLoad, ClearingReleasesEveryObjectTheMissionMade) {
    Mission& mission = Mission::Instance();
    constexpr int kLoads = 20;
    std::size_t first = 0;
    for (int i = 1; i <= kLoads; ++i) {
        Load();
        ASSERT_EQ(mission.Name, L"Demo") << Log();
        mission.Clear();
        ExpectCleared();
        // The trace of the draws is kept on purpose.
        math::RandomNG::ClearHistory();
        // The baseline is taken after the first round, because things made once and kept for the
        // whole process would otherwise look like a leak.
        if (i == 1) {
            first = testsupport::AllocatedBytes();
        }
    }
    const std::size_t last = testsupport::AllocatedBytes();
    // A load makes some hundred KB of objects, models and textures; the allocator's own books
    // may move a little.
    constexpr std::size_t kSlack = 64 * 1024;
    // The slack is added to the first value instead of subtracting the two, as an unsigned
    // difference would wrap around if memory had shrunk.
    EXPECT_LE(last, first + kSlack) << "after the first clear " << first << ", after the last " << last;
}

// The demo's airfield taken off the map before the start is not activated with the rest: its
// airplanes, let go of when it left, do not take it as their base again, and once the map has
// let it go nothing but the test holds it or them.
TEST_F(MissionLoad, AnObjectTakenOffTheMapBeforeTheStartIsNotActivated) {
    Mission& mission = Mission::Instance();
    Load();
    ASSERT_EQ(mission.Name, L"Demo") << Log();
    map::GameMap& gameMap = map::GameMap::Instance();
    common::counted_ptr<objects::Airfield> field;
    for (map::MapObject* object : gameMap.ObjectIndex.ByKind) {
        if (auto* found = dynamic_cast<objects::Airfield*>(object)) {
            // The count lives in the object itself, so a new pointer can be made from the raw one
            // in the index and shares ownership with the map.
            field.reset(found);
        }
    }
    ASSERT_TRUE(field);
    // A copy, not a reference: the airfield lets its airplanes go when it is detached, and these
    // pointers keep them alive for the checks.
    const std::vector<objects::GameObjectPtr> planes = field->Passengers.Members;
    ASSERT_FALSE(planes.empty());
    field->Detach();
    gameMap.RemoveObject(map::MapObjectPtr(field.get()));
    // The airfield is off the map but not yet released, because removed objects are held until
    // FlushRemovedObjects. Start thus runs while the object still exists and has to skip it.
    mission.Start();
    gameMap.FlushRemovedObjects();
    for (const objects::GameObjectPtr& plane : planes) {
        EXPECT_FALSE(static_cast<const objects::Airplane&>(*plane).HasBase()) << plane->Id;
    }
    // One reference is the test's own pointer. A higher count would mean that the map, a player or
    // an airplane still holds the airfield.
    EXPECT_EQ(field->RefCount(), 1);
    mission.Clear();
    ExpectCleared();
}

// Registered before the Mission is made, so that it runs after the Mission's destruction at exit.
void UseTheMissionAfterExit() {
    try {
        Mission::Instance();
        std::_Exit(1);
    } catch (const std::logic_error& e) {
        std::_Exit(std::string(e.what()) == "Dead Reference Detected" ? 7 : 2);
    }
}

TEST(MissionInstance, IsADeadReferenceAfterItsDestructionAtExit) {
    // The statement ends its process, so it runs in a child of the test program, whose exit code
    // is then compared with 7.
    EXPECT_EXIT(
        {
            std::atexit(UseTheMissionAfterExit);
            Mission::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
