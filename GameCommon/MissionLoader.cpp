// The mission's lifecycle: the common settings, loading a mission from its folder under one
// guard, starting it, pausing it and clearing it.

#include <boost/archive/archive_exception.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/ErrorReason.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/LogOnce.h"
#include "BaseComponents/MsgBox.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyPath.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "Engine/sound/SoundManager.h"
#include "GameCommon/MessageTable.h"
#include "GameCommon/MissionDescription.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionItems.h"
#include "GameCommon/MissionType.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSetup.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ViewCache.h"
#include "GameComponents/models/ModelCache.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "Network/NetInterface.h"

namespace {

// One binary archive of the mission folder. Damage the archive library finds and a refusal of
// what the file holds both become a common::failure naming the file; the file system's errors
// pass out as they are.
class MissionFile {
public:
    MissionFile(const poly::PolyContext& folder, const wchar_t* name)
        : m_path(folder.GetFilePath(poly::PolyPath(name))) {
        Guarded([&] { m_file = std::make_unique<poly::BinaryIArchiveFile>(name, folder); });
    }

    template <class Items>
    void Read(const Items& read) {
        Guarded([&] { read(m_file->archive); });
    }

private:
    template <class Step>
    void Guarded(const Step& step) {
        try {
            step();
        } catch (const boost::archive::archive_exception& e) {
            throw common::failure(L"Mission file %s is malformed: %s") % m_path %
                common::FromAnsi(e.what(), std::strlen(e.what()));
        } catch (const common::failure& e) {
            throw common::failure(L"Mission file %s: %s") % m_path % common::ReasonOf(e);
        }
    }

    std::wstring m_path;
    std::unique_ptr<poly::BinaryIArchiveFile> m_file;
};

template <class Items>
void ReadOwnFileOrGameDat(const poly::PolyContext& folder, MissionFile& game, const wchar_t* own, const Items& read) {
    if (folder.FileExists(poly::PolyPath(own))) {
        MissionFile(folder, own).Read(read);
        return;
    }
    // The player is missing the file; that "game.dat" does not stand in for it is only the why.
    try {
        game.Read(read);
    } catch (const common::failure& e) {
        throw common::failure(L"Mission file %s is missing, and game.dat does not hold its items (%s)") %
            folder.GetFilePath(poly::PolyPath(own)) % e.GetMessage();
    }
}

// Failures thrown with the "file(line): " of the code that threw carry it into the message,
// also inside the message of a failure that wraps them: the player is told what failed, not where.
std::wstring WithoutSourceLocation(std::wstring message) {
    for (std::size_t close = message.find(L"): "); close != std::wstring::npos; close = message.find(L"): ", close + 1)) {
        std::size_t open = close;
        while (open > 0 && message[open - 1] >= L'0' && message[open - 1] <= L'9') {
            --open;
        }
        if (open == close || open == 0 || message[open - 1] != L'(') {
            continue;
        }
        std::size_t start = open - 1;
        while (start > 0 && message[start - 1] != L' ' && message[start - 1] != L'(' && message[start - 1] != L'"') {
            --start;
        }
        const std::wstring_view file(message.data() + start, open - 1 - start);
        if (file.find_first_of(L"/\\.") == std::wstring_view::npos) {
            continue;
        }
        message.erase(start, close + 3 - start);
        close = start;
    }
    return message;
}

// A mission plays without its description and its map without its minimap picture; the log
// says once that they are missing.
void LogMissingOptionalFiles(const poly::PolyContext& mission, const poly::PolyContext& map) {
    const std::pair<const poly::PolyContext*, const wchar_t*> optional[] = {
        {&mission, MissionDescription::FileName}, {&map, L"minimap.dds"}};
    for (const auto& [folder, name] : optional) {
        if (*folder && !folder->FileExists(poly::PolyPath(name))) {
            debug::WriteLogLineOnce(
                (common::format(L"Mission file %s is missing") % folder->GetFilePath(poly::PolyPath(name))).str());
        }
    }
}

}  // namespace

bool MissionReinstancer::RestoreResources() {
    Restore();
    return true;
}

Mission::~Mission() { DropRestoreHandler(); }

void Mission::DropRestoreHandler() {
    if (render::g_renderer != nullptr && render::g_renderer->GetRestoreHandler() == this) {
        render::g_renderer->SetRestoreHandler(nullptr);
    }
}

void Mission::Initialize() {
    // Before the clocks start: loading the descs is start-up time.
    LoadCommonSettings();
    MessageTable::Instance().Initialize(common::StringTable::Instance().language);
    managers::EventManager::Instance().ConnectParticleLog();
    managers::TimeManager::Instance().Resync();
    MissionTimer.Resync();
}

void Mission::LoadCommonSettings() {
    XmlFiles = descs::InitializeDescs();
    managers::ObjectManager::Instance();
    managers::RegisterObjectClasses();
    partsys::PartSysManager::Instance().Clear();
    if (render::g_renderer != nullptr) {
        render::g_renderer->SetRestoreHandler(this);
    }
}

void Mission::NewMission(std::int32_t type, const std::wstring& name) {
    SetSource(type, name);
    LoadMissionFiles();
    RefreshMessageIds();
}

void Mission::SetSource(std::int32_t type, const std::wstring& name) {
    // The name picks the folder whose files load: it must not lead out of its kind's folder.
    if (!network::IsMissionFolderName(name)) {
        throw common::failure(L"\"%s\" is no mission name") % name;
    }
    Name = name;
    Type = type;
    Folder = OpenMissionTypeFolder(type).GetContext(poly::PolyPath(name), false);
}

void Mission::Reset() {
    const std::wstring name = Name;
    Clear();
    Name = name;
    LoadCommonSettings();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    clock.GetTimer().Stop();
    MissionTimer.Stop();
    clock.SetEpoch(0);
}

void Mission::Report(const std::wstring& message) const {
    const std::wstring told = WithoutSourceLocation(message);
    debug::WriteLogLine(told);
    if (ShowMessageBoxes) {
        common::msgbox(L"%s", L"", common::msgbox::TaskModal | common::msgbox::IconInformation) % told;
    }
}

void Mission::GuardLoad(const std::function<void()>& steps) {
    try {
        steps();
        return;
    } catch (const common::failure& e) {
        Report(e.GetMessage());
    } catch (const common::io_error& e) {
        Report((common::format(L"Error with file \"%s\" (%s)") % e.GetPath() % e.GetKindText()).str());
    } catch (const common::exception& e) {
        Report((common::format(L"Unknown exception (%s)") % e.GetMessage()).str());
    } catch (const std::exception& e) {
        Report((common::format(L"Unknown exception (%s)") % common::FromAnsi(e.what(), std::strlen(e.what()))).str());
    }
    Clear();
}

void Mission::PreloadBattleResources() {
    // Every mission start (the end of the last one cleared them): the particle systems with their
    // textures and buffers (and so their effect) are made under the loading screen, not in the
    // frame of the battle's first smoke, nor at start-up, where the menu needs none.
    partsys::PartSysManager::Instance().Preload();
    // So is the sun's shadow map, which the menus never draw.
    if (render::g_renderer != nullptr) {
        render::g_renderer->GetShadowState().GetShadowMap();
    }
}

void Mission::LoadMissionFiles() {
    Reset();
    GuardLoad([this] {
        MissionFile game(Folder, L"game.dat");
        game.Read([this](poly::CheckedBinaryIArchive& archive) { mission_serial::ReadMission(*this, archive); });
        PreloadBattleResources();
        LoadMap(Folder);
        MainCamera.ClearMovementInput();
        ViewNeedsUpdate = true;
        MainCamera.SetDistanceBlend(0.0f);
        LoadObjects();
        // Items a folder does not hold in their own file follow "Mission" in "game.dat".
        ReadOwnFileOrGameDat(Folder, game, L"mission.dat", mission_serial::ReadPlacedItems);
        ReadOwnFileOrGameDat(Folder, game, L"splines.dat", mission_serial::ReadSplines);
        LoadScript();
        CallPostLoad();
        LogMissingOptionalFiles(Folder, m_map->MapContext);
    });
}

void Mission::LoadObjects() {
    const bool binary = Folder.FileExists(poly::PolyPath(L"objects.dat"));
    mission_serial::ObjectContainer list;
    mission_serial::LoadObjectList(list, binary || !XmlFiles ? L"objects.dat" : L"edit/objects.xml", Folder);
    if (list.ErrorCount > 0) {
        Report((common::format(L"%d errors while loading: see log for details") % list.ErrorCount).str());
    }
    PlaceObjects(list);
}

void Mission::PlaceObjects(const mission_serial::ObjectContainer& list) {
    std::int32_t largest = 0;
    std::vector<map::MapObjectPtr> placed;
    placed.reserve(list.Objects.size());
    for (const objects::GameObjectPtr& object : list.Objects) {
        largest = std::max(largest, object->Id);
        placed.emplace_back(object.get());
    }
    // A stale counter would give new objects the ids of loaded ones.
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    manager.OIDs = std::max(manager.OIDs, largest);
    m_map->PlaceAllObjects(placed);
    SetOnTheirGround(list.Objects);
}

void Mission::SetOnTheirGround(const std::vector<objects::GameObjectPtr>& list) {
    // The files give the objects their places but no drawn placement on the ground: each unit,
    // transient and special object is set on its ground now, as one that moves is, else a
    // vehicle that has not moved yet is drawn at the map's origin. Every peer does the same
    // before the first epoch.
    for (const objects::GameObjectPtr& object : list) {
        if (object->Kind >= objects::GameObjectTypes::KindUnit && object->Kind <= objects::GameObjectTypes::KindSpecial) {
            object->ForceFixPlacement();
        }
    }
}

void Mission::LoadScript() {
    const poly::PolyPath file(L"script.lua");
    if (!Folder.FileExists(file)) {
        return;
    }
    RegisterLua();
    // The file of the mission's own folder, whatever kind of mission it is; a script that fails
    // to read or to run is reported by its state, and the mission loads on without what it did
    // not define.
    Lua.DoFile(GetMissionTypeFolderPath(Type) + Name + L"/script.lua");
}

void Mission::CallPostLoad() {
    Epochs.PostLoadAll();
    if (!HasScript()) {
        // No script state: nothing would receive the saved data.
        LuaData.reset();
        return;
    }
    const scripts::LuaValue* const data = LuaData.get();
    CallScriptHook(scripts::HookPostLoad, nullptr,
                   [data](scripts::LuaState& state) { return data != nullptr ? data->Push(state) : 0; });
}

void Mission::Start() {
    WaitingForTurn = false;
    managers::TimeManager& clock = managers::TimeManager::Instance();
    const std::int32_t epoch = clock.CurrentEpoch;
    clock.GetTimer().Reset();
    clock.SetEpoch(epoch);
    MissionTimer.Start();
    if (m_resuming) {
        // The saved epoch ran before the game was saved.
        clock.ProcessedEpoch = epoch;
        Epochs.LastEpoch = epoch + 1;
        RunResumeHooks();
        return;
    }
    clock.ProcessedEpoch = epoch - 1;
    Epochs.LastEpoch = epoch - 1;
    RunStartHooks();
}

void Mission::RunResumeHooks() {
    struct Resumed {
        bool& flag;
        ~Resumed() {
            flag = false;
            objects::GameObject::Resuming = false;
        }
    } resumed{m_resuming};
    objects::GameObject::Resuming = true;
    InitFog();
    Epochs.ResumeAll();
    ResumeScriptHooks();
    m_map->Visibility.StartMission();
}

void Mission::InitFog() {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    std::vector<std::int32_t> ids;
    ids.reserve(manager.Players.size());
    for (const objects::PlayerPtr& player : manager.Players) {
        ids.push_back(player->Id);
    }
    const objects::PlayerPtr current = manager.GetCurrentPlayer();
    m_map->Visibility.InitPlayers(ids, current->Id);
    manager.SetCurrentPlayer(current);
}

void Mission::RunStartHooks() {
    InitFog();
    Epochs.ActivateAll();
    StartScriptHooks();
    m_map->Visibility.StartMission();
}

void Mission::Clear() {
    m_resuming = false;
    objects::GameObject::Resuming = false;
    Epochs.LastEpoch = 0;
    // Commands of the ended mission would hold its objects.
    Epochs.Events.clear();
    MainView = nullptr;
    MainCamera.StopFollow();
    CameraLocked = false;
    ReleaseWorld();
    m_map->Clear();
    Name.clear();
    WaitingForTurn = false;
    ClearTurnState();
    // Peer ids start again at 1 in the next session: an entry left would hand a newcomer the
    // units of a player of this one.
    PeerPlayers.clear();
}

void Mission::ReleaseWorld() {
    // First: the script's tables hold objects, groups and players of the world let go below.
    CloseScript();
    LuaData.reset();
    managers::GroupManager::Instance().Clear();
    managers::ObjectManager::Instance().Clear();
    managers::EventManager::Instance().ClearAll();
    descs::DescRegistry::Instance().ClearCaches();
    models::ModelCache::Instance().Clear();
    partsys::PartSysManager::Instance().Clear();
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    if (sounds.IsInitialized()) {
        sounds.Shutdown(false);
    }
    DropRestoreHandler();
    // The last shadow pass's key holds the ended world's textures and effects.
    if (render::g_renderer != nullptr) {
        render::g_renderer->GetShadowState().ForgetDrawnMap();
    }
}

void Mission::Pause() { managers::TimeManager::Instance().GetTimer().Pause(true); }

void Mission::Resume() { managers::TimeManager::Instance().GetTimer().Pause(false); }

bool Mission::IsPaused() const {
    return managers::TimeManager::Instance().GetTimer().GetState() == common::Timer::Paused;
}

void Mission::TogglePause() {
    if (IsPaused()) {
        Resume();
    } else {
        Pause();
    }
}

render::TexturePtr Mission::GetBriefingTexture() {
    if (Folder && Folder.FileExists(poly::PolyPath(L"briefing.dds"))) {
        return render::TexturePtr(new render::Texture(L"briefing.dds", Folder, 0));
    }
    return m_map->LoadMinimapTexture();
}

void Mission::Restore() {
    if (MainView != nullptr) {
        m_map->RebuildRenderCache();
        MainView->RebuildStaticSet();
        MainView->RebuildUnitSet(m_map->GlobalObjects);
    }
}
