#pragma once
// The readers of the game's own files as the fuzz programs drive them (FuzzReaders.h holds those
// of the platform and base layers). Each input is written into the fuzz folder, which the file
// system mounts wherever the reader looks, and read through the reader the game uses. The map
// readers work on the map of the map seed (tests/data/fuzz/map/), whose patches and heights
// seed those readers.

#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/IniFile.h"
#include "BaseComponents/ROIniFile.h"
#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "Engine/ConsoleRenderer.h"
#include "Engine/CursorDesc.h"
#include "Engine/font/Font.h"
#include "Engine/sound/SoundScheme.h"
#include "Engine/sound/SoundStream.h"
#include "FuzzReaders.h"
#include "GUI/ResourceFile.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/GameApplication/GameReplayer.h"
#include "Game/GameApplication/GameSettings.h"
#include "GameCommon/CampaignList.h"
#include "GameCommon/MessageTable.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionDescription.h"
#include "GameCommon/MissionItems.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/MapSerial/PatchArchive.h"
#include "GameComponents/descs/DescFiles.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/map/DecalDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ReliefPatch.h"
#include "GameComponents/models/ModelSerial.h"
#include "GameComponents/partsys/ParticleSystem.h"
#include "GameComponents/scripts/GlobalApi.h"
#include "TestObjectArchive.h"
#include "TestUnitArchive.h"

namespace fuzz {

// The device-less renderer (textures, effects and draw passes the readers make) and the file
// system: the shipped media folders, with the fuzz folder mounted instead wherever a reader
// looks for the input; the shipped decals are copied there, as the decal readers find their
// textures and descriptions beside the input. Made once.
inline void GameEnvironment() {
    static const bool made = [] {
        render::g_renderer = new render::ConsoleRenderer;
        poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), poly::StandardFolderTable());
        const poly::PolyContext vfs = poly::GetVFS();
        for (const wchar_t* folder : {L"Models/", L"Particles/", L"Decals/", L"Sounds/", L"Fonts/", L"Fuzz/",
                                      L"Players/"}) {
            vfs.Mount(folder, FolderContext());
        }
        GameProfile::ProfilesRoot = L"Players/";
        for (const auto& file : std::filesystem::directory_iterator(VHT_SOURCE_DIR "/Media/Decals")) {
            std::filesystem::copy_file(file.path(), Folder() / file.path().filename(),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return true;
    }();
    static_cast<void>(made);
}

inline void ReadModel(const std::uint8_t* data, std::size_t size, const wchar_t* name) {
    GameEnvironment();
    WriteInput(common::ToAnsi(name), data, size);
    Expecting([&] {
        models::ModelPtr model;
        models::LoadModel(model, name);
    });
}

inline void ReadBinaryModel(const std::uint8_t* data, std::size_t size) { ReadModel(data, size, L"input.mdl"); }
inline void ReadXmlModel(const std::uint8_t* data, std::size_t size) { ReadModel(data, size, L"input.xmdl"); }

inline void ReadParticles(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("input.psy", data, size);
    Expecting([] {
        const partsys::ParticleSystemPtr system(new partsys::ParticleSystem);
        system->Load(L"input.psy");
    });
}

// The map of the map seed, loaded once, for the readers of its parts.
inline map::GameMap& SeedMap() {
    static map::GameMap* const gameMap = [] {
        GameEnvironment();
        auto* loaded = new map::GameMap;
        const std::wstring seed = std::filesystem::path(VHT_SOURCE_DIR "/tests/data/fuzz/map").wstring() + L"/";
        loaded->Load(poly::PolyContext(new poly::PolyContext_Impl_CRT(seed)), FolderContext().GetContext(L"work", true));
        return loaded;
    }();
    return *gameMap;
}

// map.dat, with the decals file beside it when the input is a map that loads.
inline void ReadMapFile(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    const poly::PolyContext folder = FolderContext().GetContext(L"map", true);
    std::ofstream(Folder() / "map" / "map.dat", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Expecting([&] {
        map::GameMap gameMap;
        gameMap.Load(folder, FolderContext().GetContext(L"work", true));
    });
}

inline void ReadPatch(const std::uint8_t* data, std::size_t size) {
    map::GameMap& gameMap = SeedMap();
    WriteInput("patch.dat", data, size);
    Expecting([&] {
        std::unique_ptr<map::BasePatch> patch;
        map::ReadPatchArchive(patch, "Patch", L"patch.dat", FolderContext());
        patch->SetBounds(gameMap.PatchTree.GetLeaf(0).Box);
    });
}

inline void ReadHeights(const std::uint8_t* data, std::size_t size) {
    map::GameMap& gameMap = SeedMap();
    WriteInput("heights.dat", data, size);
    Expecting([&] {
        map::ReliefPatch patch(1);
        patch.SetBounds(gameMap.PatchTree.GetLeaf(0).Box);
        patch.LoadHeights(FolderContext(), L"heights.dat");
    });
}

inline void ReadSplines(const std::uint8_t* data, std::size_t size) {
    map::GameMap& gameMap = SeedMap();
    WriteInput("splines.dat", data, size);
    Expecting([&] {
        poly::BinaryIArchiveFile file(L"splines.dat", FolderContext());
        file.archive >> boost::serialization::make_nvp("Splines", gameMap.Splines);
    });
}

inline void ReadDecalDesc(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("input.dcd", data, size);
    Expecting([] {
        map::DecalDesc desc;
        desc.Load(L"input.dcd");
    });
}

// A map's decal list; the descriptions it names are the shipped ones.
inline void ReadDecalList(const std::uint8_t* data, std::size_t size) {
    map::GameMap& gameMap = SeedMap();
    WriteInput("decals.dat", data, size);
    Expecting([&] { gameMap.Decals.LoadMapDecals(gameMap, L"decals.dat", FolderContext()); });
}

// A desc file, the first byte choosing XML (odd) or binary, then its Lua table made and read
// back as scripts do.
inline void ReadDesc(const std::uint8_t* data, std::size_t size) {
    static scripts::LuaState state(true);
    GameEnvironment();
    if (size == 0) {
        return;
    }
    WriteInput("input.dsc", data + 1, size - 1);
    Expecting([&] {
        const descs::DescPtr desc = data[0] & 1 ? descs::ReadDescXml(L"input.dsc", FolderContext())
                                                : descs::ReadDescBinary(L"input.dsc", FolderContext());
        state.SetTop(0);
        desc->ToLua(state, L"input.dsc");
        desc->FromLua(state);
    });
    state.SetTop(0);
}

inline void ReadGuiResource(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("resource.xml", data, size);
    Expecting([] { gui::ReadResourceFile(L"resource.xml", FolderContext()); });
}

inline void ReadGuiIdMap(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("IDmap.xml", data, size);
    Expecting([] {
        gui::detail::ResourceIDMap ids;
        gui::ReadIdMap(ids, L"IDmap.xml", FolderContext());
    });
}

// The mission's message table, with the text of each record asked for.
inline void ReadMessages(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("messages.xml", data, size);
    Expecting([] {
        MessageTable table;
        table.Load(L"messages.xml", FolderContext());
        for (std::int32_t id : {0, 1, 2, 3, 4, -1}) {
            table.GetText(id);
        }
    });
}

// A sound file opened whole and, for Ogg, streamed as music is, then read to its end.
inline void ReadSound(const std::uint8_t* data, std::size_t size, const char* name, bool streaming) {
    GameEnvironment();
    WriteInput(name, data, size);
    const std::unique_ptr<sound::SoundStream> stream =
        sound::OpenSoundStream(std::wstring(name, name + std::strlen(name)), streaming);
    std::vector<std::uint8_t> buffer(16384);
    for (int total = 0; total <= stream->GetSize();) {
        const int read = stream->Read(buffer.data(), static_cast<int>(buffer.size()));
        if (read <= 0) {
            break;
        }
        total += read;
    }
    stream->Rewind();
    stream->Read(buffer.data(), static_cast<int>(buffer.size()));
}

inline void ReadWave(const std::uint8_t* data, std::size_t size) { ReadSound(data, size, "input.wav", false); }

inline void ReadOgg(const std::uint8_t* data, std::size_t size) {
    ReadSound(data, size, "input.ogg", false);
    ReadSound(data, size, "input.ogg", true);
}

// "schemes.ini", a zero byte, then "effects.ini": every scheme loaded with its effects.
inline void ReadSoundSchemes(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    common::ROIniFile schemes(L"schemes.ini", input.substr(0, split));
    common::ROIniFile effects(L"effects.ini", split < input.size() ? input.substr(split + 1) : std::string());
    std::vector<std::wstring> names;
    schemes.GetSectionNames(names);
    for (const std::wstring& name : names) {
        Expecting([&] {
            sound::SoundScheme scheme;
            scheme.Load(schemes, effects, name);
        });
    }
}

inline void ReadCursorDesc(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("input.cdsc", data, size);
    Expecting([] {
        render::CursorDesc description;
        render::LoadCursorDesc(description, L"Fuzz/input.cdsc");
    });
}

// A font, then texts measured and fitted with it.
inline void ReadFont(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("input.fnt", data, size);
    Expecting([] {
        const render::Font font(L"input");
        float extent[2];
        font.MeasureText(L"Ab\tc\n\x0416\x4E2D\U0001F600", extent);
        int height = 0;
        font.FitText(L"Some words to fit into a narrow line", 20, &height, L'\n');
    });
}

inline void ReadProfile(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    std::filesystem::create_directories(Folder() / "player");
    std::ofstream(Folder() / "player" / "settings.gpr", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Expecting([] {
        GameProfile profile;
        profile.Load(L"player");
    });
}

// An input recording, then played back to its end.
inline void ReadRecording(const std::uint8_t* data, std::size_t size) {
    WriteInput("input.replay", data, size);
    Expecting([] {
        GameReplayer replayer;
        replayer.Load(FolderContext(), L"input.replay");
        input::GameAction action;
        float elapsed = 0.0f;
        while (replayer.NextAction(1e30f, action, elapsed)) {
        }
        math::BaseCamera camera;
        math::vec3 lookAt;
        for (float time : {-1.0f, 0.0f, 0.5f, 1e30f}) {
            replayer.PlayCamera(camera, lookAt, time);
        }
    });
}

// The language file, with the texts the screens ask for.
inline void ReadLocale(const std::uint8_t* data, std::size_t size) {
    const std::wstring file = WriteInput("Locale.lng", data, size);
    common::StringTable& strings = common::StringTable::Instance();
    strings.Open(file);
    for (const wchar_t* language : {L"English", L"Deutsch"}) {
        strings.language = language;
        for (int number : {0, 1, 5, 2000, -1}) {
            strings.GetString(number);
        }
    }
}

// A mission folder's description, with its briefing picture.
inline void ReadMissionDescription(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("description.xml", data, size);
    Expecting([] {
        MissionDescription description;
        description.Load(FolderContext(), true);
    });
}

// A mission folder's "game.dat": the Mission record with the object manager and its players.
inline void ReadMissionFile(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("game.dat", data, size);
    Expecting([] {
        poly::BinaryIArchiveFile file(L"game.dat", FolderContext());
        mission_serial::ReadMission(Mission::Instance(), file.archive);
    });
    // Players and the objects they would own hold each other until they are released.
    managers::ObjectManager::Instance().Clear();
}

// A saved game of the demo mission, loaded as the menu loads one: the mission's folder, map,
// objects and scripts of the shipped media, failures reported to the log and the mission
// cleared.
inline void ReadSavedGame(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    static const bool made = [] {
        std::filesystem::create_directories(Folder() / "work");
        poly::GetVFS().Mount(L"./", FolderContext().GetContext(L"work", false));
        scripts::RegisterScriptInterface();
        Mission::Instance().ShowMessageBoxes = false;
        return true;
    }();
    static_cast<void>(made);
    WriteInput("_input.sav", data, size);
    Mission& mission = Mission::Instance();
    Expecting([&] { mission.LoadGame(L"_input.sav", FolderContext()); });
    if (!mission.IsLoaded()) {
        ++CaughtFailures().count;
    }
    mission.Clear();
}

// A map's object list, the first byte choosing "objects.xml" (odd) or "objects.dat": the
// objects are of the game's classes, the test families and the test unit families, on the
// shipped descs.
inline void ReadObjectList(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    static const bool registered = [] {
        descs::DescRegistry::Instance().Initialize(true);
        managers::RegisterObjectClasses();
        testsupport::RegisterTestFamilies();
        testunits::RegisterTestUnitArchives();
        // The soldiers of a list are the game's own.
        managers::RegisterObjectClasses();
        // Scripted objects (the shipped list's trigger) load their desc scripts.
        scripts::RegisterScriptInterface();
        return true;
    }();
    static_cast<void>(registered);
    if (size == 0) {
        return;
    }
    const bool xml = (data[0] & 1) != 0;
    WriteInput(xml ? "objects.xml" : "objects.dat", data + 1, size - 1);
    Expecting([&] {
        mission_serial::ObjectContainer list;
        mission_serial::LoadObjectList(list, xml ? L"objects.xml" : L"objects.dat", FolderContext());
        // Placed nowhere: a vehicle and its crew would hold each other for ever.
        list.Release();
    });
}

// The campaign list, read where the game reads it: the working folder's "Media/Tools/", here a
// folder of the fuzz folder.
inline void ReadCampaignList(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    static const bool mounted = [] {
        std::filesystem::create_directories(Folder() / "working" / "Media" / "Tools");
        poly::GetVFS().Mount(L"./", FolderContext().GetContext(L"working", false));
        return true;
    }();
    static_cast<void>(mounted);
    WriteInput("working/Media/Tools/campaigns.xml", data, size);
    Expecting([] {
        std::vector<CampaignData> campaigns;
        CampaignList::Load(campaigns);
        CampaignList::Find(campaigns, L"Demo");
    });
}

// A mission folder's "mission.dat": the zones, groups and way points placed on the map, read
// into the map's zones and the way-point registry as a mission load reads them.
inline void ReadPlacedItems(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    // The groups' scripts run as the mission's load runs them.
    static const bool registered = [] {
        scripts::RegisterScriptInterface();
        return true;
    }();
    static_cast<void>(registered);
    WriteInput("mission.dat", data, size);
    Expecting([] {
        poly::BinaryIArchiveFile file(L"mission.dat", FolderContext());
        mission_serial::ReadPlacedItems(file.archive);
    });
    managers::GroupManager::Instance().Clear();
    managers::WayPointManager::Instance().WayPoints.clear();
}

// A Lua source file through the game's loaders: run from the game (LuaState::DoFile) and
// compiled by a script ("loadfile"), on a new state each time, within a small instruction
// budget and memory limit so that what the file runs ends soon.
inline void ReadLuaSource(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("input.lua", data, size);
    Expecting([] {
        scripts::LuaState state(true);
        state.SetInstructionBudget(1'000'000);
        state.SetMemoryLimit(std::size_t(32) << 20);
        state.DoFile(L"Fuzz/input.lua");
        state.SetTop(0);
        state.DoString(L"local chunk, problem = loadfile('Fuzz/input.lua')", L"=fuzz");
        state.SetTop(0);
    });
}

// A script data file: one Lua value as the XML archive's "LuaData", then pushed onto a state,
// which compiles the chunks it holds.
inline void ReadLuaValueXml(const std::uint8_t* data, std::size_t size) {
    static scripts::LuaState state(true);
    GameEnvironment();
    WriteInput("data.xml", data, size);
    Expecting([] {
        scripts::LuaValue value;
        scripts::LoadLuaValueXml(value, "LuaData", L"data.xml", FolderContext());
        const int top = state.GetTop();
        value.Push(state);
        state.SetTop(top);
    });
}

// A conversion that refuses its text, as most of the values an input gives are refused: no
// failure of the reader, so not counted.
template <class Convert>
void Refusing(Convert convert) {
    try {
        convert();
    } catch (const std::exception&) {
    }
}

// The configuration file after parsing: the program's settings section by section, the
// "Mounts" lines mounted as start-up mounts them (the file system's mounts are put back
// after), and the first values of every section converted as numbers, flags and lists.
inline void ReadIniValues(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    const std::wstring file = WriteInput("VHT.ini", data, size);
    common::IniFile ini(file);
    Expecting([&] { GameSettings::Load(ini); });

    const poly::PolyContext vfs = poly::GetVFS();
    auto* table = dynamic_cast<poly::PolyContext_Impl_VFS*>(vfs.GetImpl());
    std::vector<std::pair<std::wstring, poly::PolyContext>> mounted;
    vfs->EnumDir([&](poly::PolyContext::EnumValue& entry) { mounted.emplace_back(entry.name, table->GetMount(entry.name)); },
                 L"");
    Expecting([&] {
        ini.section = L"Mounts";
        std::vector<std::wstring> lines;
        ini.GetSectionLines(lines);
        poly::ReadMountLines(Folder().wstring(), lines, L"[Mounts]");
    });
    std::vector<std::wstring> now;
    vfs->EnumDir([&](poly::PolyContext::EnumValue& entry) { now.push_back(entry.name); }, L"");
    for (const std::wstring& name : now) {
        vfs.Unmount(name);
    }
    for (const auto& [name, context] : mounted) {
        vfs.Mount(name, context);
    }

    std::vector<std::wstring> sections;
    Expecting([&] { ini.GetSectionNames(sections); });
    std::size_t keysLeft = 64;  // each getter reads the file again
    for (const std::wstring& section : sections) {
        ini.section = section;
        std::vector<std::wstring> keys;
        Expecting([&] { ini.GetKeyNames(keys); });
        for (const std::wstring& key : keys) {
            if (keysLeft-- == 0) {
                return;
            }
            int number = 0;
            float real = 0.0f;
            bool flag = false;
            Refusing([&] { ini.GetValue(key, number, 0); });
            Refusing([&] { ini.GetValue(key, real, 0.0f); });
            Refusing([&] { ini.GetValue(key, flag, false); });
            std::vector<int> numbers;
            std::vector<float> reals;
            Refusing([&] { ini.GetArray(key, numbers); });
            Refusing([&] { ini.GetArray(key, reals); });
            const float defaults[4] = {0, 0, 0, 1};
            float colour[4];
            Refusing([&] { ini.GetArray(key, colour, 4, defaults); });
        }
    }
}

// The file system's override list: each line a file name by a folder below a mounted root,
// read into a file system of its own over the fuzz folder and the shipped media, then asked
// for a few names and read through.
inline void ReadOverrideList(const std::uint8_t* data, std::size_t size) {
    GameEnvironment();
    WriteInput("overrides.txt", data, size);
    Expecting([] {
        const poly::PolyContext vfs(new poly::PolyContext_Impl_VFS);
        vfs.Mount(L"Fuzz/", FolderContext());
        vfs.Mount(L"Media/", poly::GetVFS().GetContext(poly::PolyPath(L"Media/")));
        vfs->LoadOverrides(L"Fuzz/overrides.txt");
        for (const wchar_t* name : {L"Fuzz/overrides.txt", L"Fuzz/auxtext.fx", L"Media/Effects/guisimple.fx", L"a/b"}) {
            Refusing([&] {
                if (vfs->IsOverridden(poly::PolyPath(name))) {
                    vfs->ReadString(poly::PolyPath(name));
                }
            });
        }
    });
}

}  // namespace fuzz
