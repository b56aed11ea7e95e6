/*
 * Builds a playable mission out of process-wide singletons, steps it and records what each epoch
 * did. The constructor sets up classes, mounted folders, renderer, random numbers, players, map
 * and objects in that order, since later steps read what earlier ones provide. Activate must
 * follow once before the first epoch; each RunNextEpoch then advances the clock, runs the queue
 * under the map's visibility and appends to the trace. The destructor empties the same singletons,
 * in an order set by which objects hold on to which.
 */
#include "DemoMission.h"

#include <cstdio>
#include <filesystem>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "VisibleEpoch.h"

namespace testsupport {

namespace {

namespace fs = std::filesystem;

poly::PolyContext Folder(const fs::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

// Hex floats, so that two runs compare exactly.
void AppendFloat(std::string& line, float value) {
    char text[32];
    // Widening to double is exact and %a prints the binary value without rounding, so equal text
    // means the same number. The longest float, sign and exponent included, fits well within the
    // buffer.
    std::snprintf(text, sizeof text, " %a", static_cast<double>(value));
    line += text;
}

std::string DescribeObject(const objects::GameObject& object) {
    std::string line = "Object " + std::to_string(object.Id);
    // Objects that are not units get no state name: their coordinates follow the id directly.
    if (const auto* unit = dynamic_cast<const objects::Unit*>(&object)) {
        line += " " + common::WideToNarrow(objects::Unit::GetMovingStateName(unit->CurrentUnitState().MovingState),
                                           common::CodePageUtf8);
    }
    const objects::Transformation& placement = object.CurrentState().Transformation;
    const math::vec3 position = placement.GetPosition();
    for (const float value : {position.x, position.y, position.z, placement.Angle}) {
        AppendFloat(line, value);
    }
    return line;
}

}  // namespace

std::filesystem::path DemoMission::ShippedListFolder() {
    return fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo/edit";
}

DemoMission::DemoMission(const std::wstring& objects, ListFolder folder, render::Renderer* renderer) {
    // The lists hold game classes (the test list its soldiers, the shipped one nothing else):
    // their records must be known before a list is read. The first registration of a family
    // stays its creator, so the caller's test families stay those of the test list.
    managers::RegisterObjectClasses();
    // Scripted objects (the shipped list's trigger) build their states on the scripting library.
    scripts::RegisterScriptInterface();
    poly::CreateVFS();
    const std::wstring source = fs::path(VHT_SOURCE_DIR).wstring();
    // The table's order decides the order of mounting, not the order of the names below; rows
    // whose name is not listed stay unmounted.
    for (const poly::FolderMount& row : poly::StandardFolderTable()) {
        for (const wchar_t* name : {L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"Effects/",
                                    L"MapTextures/", L"Decals/", L"Scripts", L"Textures/", L"Sounds/"}) {
            if (row.name == name) {
                poly::MountFolderTable(source, {row});
            }
        }
    }
    descs::DescRegistry::Instance().Initialize(true);
    // m_renderer is filled only when the caller brings none, and the destructor uses that to tell
    // whose renderer the global pointer holds.
    if (renderer == nullptr) {
        m_renderer = std::make_unique<render::ConsoleRenderer>();
        renderer = m_renderer.get();
    }
    render::g_renderer = renderer;
    math::RandomNG::ClearHistory();
    // Every run draws the same numbers from the start.
    math::RandomNG::Synchronous().SetSeed(1);

    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    for (std::int32_t i = 0; i < 2; ++i) {
        Players[i] = objects::PlayerPtr(new objects::Player(i == 0 ? L"First" : L"Second"));
        // Ids and alliances start at FirstPlayer, so index 0 becomes player 1 in alliance 1 and
        // index 1 player 2 in alliance 2.
        Players[i]->Id = FirstPlayer + i;
        Players[i]->AllianceId = FirstPlayer + i;
        manager.Players.push_back(Players[i]);
    }
    manager.SetCurrentPlayer(Players[0]);
    managers::TimeManager::Instance().ProcessedEpoch = 0;

    map::GameMap& gameMap = map::GameMap::Instance();
    const poly::PolyContext mapFolder = Folder(fs::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo");
    gameMap.Load(mapFolder, Folder(m_work.Path()));
    // What the mission loader adds to the map: its rails and its zones.
    {
        // The block ends the life of both archive files as soon as their contents are in the map.
        poly::BinaryIArchiveFile splines(L"splines.dat", mapFolder);
        splines.archive >> boost::serialization::make_nvp("Splines", gameMap.Splines);
        poly::XmlIArchiveFile zones(L"zones.xml", Folder(fs::path(VHT_TEST_DATA_DIR) / "demo"));
        zones.archive >> boost::serialization::make_nvp("Zones", gameMap.Zones);
    }
    gameMap.Visibility.InitPlayers({FirstPlayer, SecondPlayer}, FirstPlayer);
    // With an empty name the list stays empty and the loop below adds nothing, which lets a caller
    // place objects of its own on the bare map.
    if (!objects.empty()) {
        const fs::path listFolder =
            folder == ListFolder::Shipped ? ShippedListFolder() : fs::path(VHT_TEST_DATA_DIR) / "demo";
        mission_serial::LoadObjectList(Objects, objects, Folder(listFolder));
    }
    for (const objects::GameObjectPtr& object : Objects.Objects) {
        gameMap.AddObject(map::MapObjectPtr(object.get()));
    }
    gameMap.FlushAddedObjects();
}

DemoMission::~DemoMission() {
    // A unit's path holds cells of the map's grid: the paths go before the grid does.
    map::GameMap::Instance().ObjectIndex.ForKinds(objects::GameObject::KindUnit, objects::GameObject::KindUnit,
                                                  [](map::MapObject* object) {
                                                      // The index hands out plain map objects, so the cast
                                                      // picks out those that have a path to drop. This has
                                                      // to happen while the units are still in the index.
                                                      if (auto* unit = dynamic_cast<objects::Unit*>(object)) {
                                                          unit->Path.reset();
                                                      }
                                                  });
    Objects.Objects.clear();
    // Owned objects and their players hold each other until the players are released. Before
    // the map goes: a unit's path holds the map's cells.
    managers::ObjectManager::Instance().Clear();
    // Comes after the object list and the manager have let go, and before the last player
    // references below are dropped.
    map::GameMap::Instance().Clear();
    Players[0].reset();
    Players[1].reset();
    partsys::PartSysManager::Instance().Clear();
    managers::TimeManager::Instance().ProcessedEpoch = 0;
    // A caller's renderer stays in the global pointer; only the mission's own is taken out,
    // because it is destroyed with this object.
    if (m_renderer) {
        render::g_renderer = nullptr;
    }
}

void DemoMission::Activate() {
    // All objects finish loading before the first is activated, so an activation can rely on links
    // to any other object.
    m_queue.PostLoadAll();
    m_queue.ActivateAll();
    // Whatever loading and activation wrote to the history is skipped, and the first epoch's trace
    // begins with its own lines.
    m_historySeen = math::RandomNG::History().size();
}

void DemoMission::RunNextEpoch() {
    // Counting up first makes the first epoch number 1. The clock is set before the queue runs, so
    // code that reads it during the epoch sees the same number the queue was given.
    ++m_epoch;
    managers::TimeManager::Instance().ProcessedEpoch = m_epoch;
    RunVisibleEpoch(map::GameMap::Instance().Visibility, [this] { m_queue.RunEpoch(m_epoch); });
    TraceEpoch();
}

objects::GameObjectPtr DemoMission::Find(std::int32_t id) const {
    // Searches only the list read by the constructor; an object put on the map by other means is
    // not found here.
    for (const objects::GameObjectPtr& object : Objects.Objects) {
        if (object->Id == id) {
            return object;
        }
    }
    return {};
}

void DemoMission::TraceEpoch() {
    const std::vector<std::wstring>& history = math::RandomNG::History();
    for (std::size_t i = m_historySeen; i < history.size(); ++i) {
        m_trace.push_back(common::WideToNarrow(history[i], common::CodePageUtf8));
    }
    // Moved on before the early return, so history lines are still traced once each when object
    // lines are off.
    m_historySeen = history.size();
    if (!TraceObjects) {
        return;
    }
    const map::ObjectBuckets& index = map::GameMap::Instance().ObjectIndex;
    index.ForKinds(objects::GameObject::KindUnit, objects::GameObject::KindStand, [this](map::MapObject* object) {
        // The cast is unchecked: it relies on the map holding nothing but game objects in these
        // kinds.
        m_trace.push_back(DescribeObject(static_cast<const objects::GameObject&>(*object)));
    });
}

}  // namespace testsupport
