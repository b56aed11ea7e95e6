// The saved game: its root record, the file it lives in, and the Mission's save and load.

#include "GameCommon/SaveGame.h"

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/PolyPath.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameCommon/ObjectContainer.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameDecalSaver.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"

namespace mission_serial {
namespace {

using boost::serialization::make_nvp;

// A count read from the file, refused when the items it announces cannot fit in what is left:
// each takes at least `itemBytes`.
std::size_t CheckedCount(poly::CheckedBinaryIArchive& archive, std::int32_t stored, std::size_t itemBytes,
                         const wchar_t* what) {
    // The cast is safe to compute first, because a negative `stored` is refused on the next line
    // before `count` is used. Dividing the bytes left, rather than multiplying the count, keeps a
    // huge count from overflowing the test. With 10000 bytes left and items of 20 bytes the limit
    // is 500, so 501 is refused before anything is built; 0 passes and the caller's loop does not
    // run.
    const std::size_t count = static_cast<std::uint32_t>(stored);
    if (stored < 0 || count > archive.BytesLeft() / itemBytes) {
        throw common::failure(L"Invalid container of %d items in %s") % static_cast<long long>(stored) % what;
    }
    return count;
}

// One body serves both directions: `&` writes to an output archive and reads from an input one, so
// the two cannot drift apart. The order of the lines is the stored format. The command is taken by
// non-const reference because reading fills it.
template <class Archive>
void SerializeCommand(Archive& archive, network::NetCommand& command) {
    archive& make_nvp("Type", command.Type);
    archive& make_nvp("ObjectId", command.ObjectId);
    archive& make_nvp("Argument", command.Argument);
    archive& make_nvp("Queue", command.Queue);
    archive& make_nvp("X", command.X);
    archive& make_nvp("Y", command.Y);
    archive& make_nvp("Z", command.Z);
}

// The least room one command takes in the file, as CheckedCount uses it. It must not exceed what
// SerializeCommand writes for one, or a valid list near the end of a file would be refused.
constexpr std::size_t kCommandBytes = sizeof(network::NetCommand);

// The records waiting for the next turn: the network layer's list of the next turn ("Next",
// each with its "Sender"), then the Mission's records posted since the last turn ended
// ("Pending").
struct TurnRecord {
    network::CommandList Next;
    std::vector<network::NetCommand> Pending;

    template <class Archive>
    void save(Archive& archive, unsigned int /*version*/) const {
        const std::int32_t next = static_cast<std::int32_t>(Next.size());
        archive << make_nvp("Count", next);
        // The item is a copy because `save` is const and SerializeCommand needs a command it may
        // change.
        for (network::TurnCommand item : Next) {
            SerializeCommand(archive, item.Command);
            archive << make_nvp("Sender", item.Sender);
        }
        // Both lists store their length under the name "Count"; their position tells them apart,
        // so the two blocks must keep this order in `save` and `load`.
        const std::int32_t pending = static_cast<std::int32_t>(Pending.size());
        archive << make_nvp("Count", pending);
        for (network::NetCommand item : Pending) {
            SerializeCommand(archive, item);
        }
    }

    // Takes the concrete archive, not a template parameter, since CheckedCount needs its
    // BytesLeft. Items are appended, so the record must start empty.
    void load(poly::CheckedBinaryIArchive& archive, unsigned int version) {
        common::CheckRecordVersion<TurnRecord>(version, L"Turn");
        std::int32_t stored = 0;
        archive >> make_nvp("Count", stored);
        // The 4 extra bytes stand for the "Sender" that follows each command here and is absent
        // from the pending list. The count is checked once, when the loop starts, and `n` then
        // runs down to 0.
        for (std::size_t n = CheckedCount(archive, stored, kCommandBytes + 4, L"the next turn"); n > 0; --n) {
            network::TurnCommand item;
            SerializeCommand(archive, item.Command);
            archive >> make_nvp("Sender", item.Sender);
            Next.push_back(item);
        }
        archive >> make_nvp("Count", stored);
        for (std::size_t n = CheckedCount(archive, stored, kCommandBytes, L"the pending records"); n > 0; --n) {
            network::NetCommand item;
            SerializeCommand(archive, item);
            Pending.push_back(item);
        }
    }

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        boost::serialization::split_member(archive, *this, version);
    }
};

// The bonuses granted so far, in the list's order: "Count", then each one's "Kind",
// "Targeting", "Name", "Value" and "Uses".
struct BonusesRecord {
    // Copying this vector copies pointers, not bonuses: a record made from the Mission's list
    // shares its bonuses with it.
    std::vector<scripts::BonusPtr> Bonuses;

    template <class Archive>
    void save(Archive& archive, unsigned int /*version*/) const {
        const std::int32_t count = static_cast<std::int32_t>(Bonuses.size());
        archive << make_nvp("Count", count);
        for (const scripts::BonusPtr& bonus : Bonuses) {
            archive << make_nvp("Kind", bonus->Kind);
            archive << make_nvp("Targeting", bonus->Targeting);
            archive << make_nvp("Name", bonus->Name);
            archive << make_nvp("Value", bonus->Value);
            archive << make_nvp("Uses", bonus->Uses);
        }
    }

    void load(poly::CheckedBinaryIArchive& archive, unsigned int version) {
        common::CheckRecordVersion<BonusesRecord>(version, L"Bonuses");
        // With 100 bytes left, a count of 5 is accepted and 6 is refused, since 6 bonuses need at
        // least 120 bytes.
        std::int32_t stored = 0;
        archive >> make_nvp("Count", stored);
        // Four integers and the name's length at least.
        for (std::size_t n = CheckedCount(archive, stored, 20, L"the bonuses"); n > 0; --n) {
            std::int32_t kind = 0;
            std::int32_t targeting = 0;
            std::int32_t value = 0;
            archive >> make_nvp("Kind", kind);
            archive >> make_nvp("Targeting", targeting);
            // Kind and targeting are constructor arguments, so they are read into locals first.
            // The value is stored after the name, so the bonus starts with 0 and gets its value
            // below.
            const scripts::BonusPtr bonus(new scripts::Bonus(kind, targeting, 0));
            archive >> make_nvp("Name", bonus->Name);
            archive >> make_nvp("Value", value);
            bonus->Value = value;
            archive >> make_nvp("Uses", bonus->Uses);
            Bonuses.push_back(bonus);
        }
    }

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        boost::serialization::split_member(archive, *this, version);
    }
};

// Every object of the map's list, in the list's order (kind, then id), but those the last epoch
// queued for removal: the next epoch's first step takes them off the map, and a loaded game
// would keep them.
ObjectContainer MapObjects(const map::GameMap& gameMap) {
    ObjectContainer list;
    const map::ObjectBuckets& index = gameMap.ObjectIndex;
    // Room for the whole index, an upper bound: objects flagged as removed are skipped, so the
    // list may end up shorter.
    list.Objects.reserve(index.ByKind.size());
    for (map::MapObject* object : index.ByKind) {
        if ((object->GetFlags() & map::ObjectRemoved) == 0) {
            // The index holds base-class pointers. The unchecked cast relies on every object in it
            // being a GameObject.
            list.Objects.emplace_back(static_cast<objects::GameObject*>(object));
        }
    }
    return list;
}

}  // namespace

// The order of these items is the format, and `load` must read the same sequence for the current
// version. Adding, moving or dropping one needs a higher class version in the header and a branch
// in `load` for the older files.
template <class Archive>
void SaveMissionStruct::save(Archive& archive, unsigned int /*version*/) const {
    Mission& mission = *m_mission;
    archive << make_nvp("MissionType", mission.Type);
    archive << make_nvp("MissionName", mission.Name);
    archive << make_nvp("Mission", mission);
    archive << make_nvp("TimeManager", managers::TimeManager::Instance());
    archive << make_nvp("EventManager", managers::EventManager::Instance());
    const map::GameDecalSaver decals;
    archive << make_nvp("Decals", decals);
    archive << make_nvp("Zones", m_map->Zones);
    archive << make_nvp("Waypoints", managers::WayPointManager::Instance());
    archive << make_nvp("Splines", m_map->Splines);
    const ObjectContainer objects = MapObjects(*m_map);
    archive << make_nvp("Objects", objects);
    archive << make_nvp("Groups", managers::GroupManager::Instance());
    archive << make_nvp("Random", math::RandomNG::Synchronous());
    // The record owns its own copy of the pending commands, so saving leaves the Mission's list in
    // place and the game can go on afterwards.
    TurnRecord turn{network::Network::Instance().NextTurn(), mission.PendingCommands};
    archive << make_nvp("Turn", turn);
    const BonusesRecord bonuses{mission.Bonuses};
    archive << make_nvp("Bonuses", bonuses);
}

template <class Archive>
void SaveMissionStruct::load(Archive& archive, unsigned int version) {
    // Tested before any item is read, so a refused file changes nothing in the Mission from here.
    // With the current version 3, a file of version 4 is refused. The message uses Path, which
    // must therefore be set before the read starts.
    if (version > boost::serialization::version<SaveMissionStruct>::value) {
        throw common::failure(L"The saved game %s comes from a newer version of the game") % Path;
    }
    Mission& mission = *m_mission;
    // A version 0 file stores no kind, so the Mission's present one stays in force.
    std::int32_t type = mission.Type;
    if (version >= 1) {
        archive >> make_nvp("MissionType", type);
        // A kind the game does not know is a single mission.
        if (type < MissionUnspecified || type > MissionOld) {
            type = 0;
        }
    }
    std::wstring name;
    archive >> make_nvp("MissionName", name);
    // The name picks the folder the rest loads from: one folder name, before anything is opened.
    mission.SetSource(type, name);
    archive >> make_nvp("Mission", mission);
    archive >> make_nvp("TimeManager", managers::TimeManager::Instance());
    if (version >= 2) {
        archive >> make_nvp("EventManager", managers::EventManager::Instance());
    }
    mission.PreloadBattleResources();
    // The zones, splines and objects read below go into this map, so it has to be loaded before
    // them.
    mission.LoadMap(mission.Folder);
    mission.MainCamera.ClearMovementInput();
    mission.ViewNeedsUpdate = true;
    // A lambda because the objects stand at one of two places: straight after the Mission's own
    // items before version 2, after the splines from version 2 on. Just one of the two calls runs
    // for a given file.
    const auto readObjects = [&] {
        ObjectContainer objects;
        try {
            archive >> make_nvp("Objects", objects);
        } catch (...) {
            // The list has not been placed yet, so nobody else would break the links between its
            // objects. The exception then goes on to LoadArchiveFile.
            objects.Release();
            throw;
        }
        mission.PlaceObjects(objects);
        // Moved into the record so that they outlive this local list: the record lives until
        // LoadGame has run CallPostLoad.
        Departed = std::move(objects.Departed);
        // Runs after PlaceObjects, when all the objects read are in place for the players'
        // detections to be resolved against.
        for (const objects::PlayerPtr& player : managers::ObjectManager::Instance().Players) {
            player->ResolveDetections();
        }
    };
    if (version < 2) {
        readObjects();
    }
    map::GameDecalSaver decals;
    archive >> make_nvp("Decals", decals);
    archive >> make_nvp("Zones", m_map->Zones);
    // The groups follow the objects in both layouts; only their place relative to the way points
    // and splines differs.
    if (version < 2) {
        archive >> make_nvp("Groups", managers::GroupManager::Instance());
    }
    archive >> make_nvp("Waypoints", managers::WayPointManager::Instance());
    archive >> make_nvp("Splines", m_map->Splines);
    if (version >= 2) {
        readObjects();
        archive >> make_nvp("Groups", managers::GroupManager::Instance());
    }
    // All three items are read into locals before any is applied, so a failure in one leaves the
    // generator, the network's turns and the Mission's lists untouched. Files before version 3
    // skip the block and keep what the load has set up so far.
    if (version >= 3) {
        math::RandomNG random;
        archive >> make_nvp("Random", random);
        TurnRecord turn;
        archive >> make_nvp("Turn", turn);
        BonusesRecord bonuses;
        archive >> make_nvp("Bonuses", bonuses);
        // Only the seed is carried over. It is set after the objects and groups are read, so
        // numbers drawn earlier in the load do not shift the sequence. For the turn below, a
        // stored epoch of 120 resumes at 121.
        math::RandomNG::Synchronous().SetSeed(random.GetSeed());
        // The stored epoch ran before the save: the next turn is the one after it.
        network::Network::Instance().ResumeTurns(managers::TimeManager::Instance().CurrentEpoch + 1,
                                                 std::move(turn.Next));
        mission.PendingCommands = std::move(turn.Pending);
        mission.Bonuses = std::move(bonuses.Bonuses);
        mission.BonusListChanged = true;
    }
}

// The template bodies live in this file, so an archive type not listed here fails to link. Reading
// has a single entry because the records' `load` methods accept only that archive.
template void SaveMissionStruct::save(boost::archive::binary_oarchive&, unsigned int) const;
template void SaveMissionStruct::save(poly::BinaryOArchive&, unsigned int) const;
template void SaveMissionStruct::load(poly::CheckedBinaryIArchive&, unsigned int);

void SaveArchiveFile(const SaveMissionStruct& record, const char* item, const std::wstring& file,
                     const poly::PolyContext& folder) {
    poly::FastBinaryOArchiveFile out(file, folder);
    out.archive << make_nvp(item, record);
    // Reached only when the record was written whole. An exception above skips it, and the
    // previous file stays.
    out.Close();
}

void LoadArchiveFile(SaveMissionStruct& record, const char* item, const std::wstring& file,
                     const poly::PolyContext& folder) {
    // The archive is opened inside the try, so a refusal while opening is renamed like one during
    // the read. Only the library's own exception is caught; a common::failure from the records
    // passes through unchanged.
    try {
        poly::BinaryIArchiveFile in(file, folder);
        in.archive >> make_nvp(item, record);
    } catch (const boost::archive::archive_exception& e) {
        // The library's refusal of a foreign or damaged file, with the file it refused.
        throw common::exception(folder.GetFilePath(poly::PolyPath(file)) + L": " +
                                common::FromAnsi(e.what(), std::strlen(e.what())));
    }
}

}  // namespace mission_serial

void Mission::SaveGame(const std::wstring& file, const poly::PolyContext& folder) {
    // The mission script's state goes into the record as its "PreSave" gives it.
    CallPreSave();
    mission_serial::SaveMissionStruct record(*this, *m_map);
    record.Path = folder.GetFilePath(poly::PolyPath(file));
    mission_serial::SaveArchiveFile(record, "SaveGame", file, folder);
}

void Mission::LoadGame(const std::wstring& file, const poly::PolyContext& folder) {
    Reset();
    GuardLoad([&] {
        // Checked before the folder is used to build the path below.
        if (!folder) {
            throw common::failure(L"The saved game %s has no folder") % file;
        }
        mission_serial::SaveMissionStruct record(*this, *m_map);
        record.Path = folder.GetFilePath(poly::PolyPath(file));
        // From the first object read until the resumed start: the objects go on, they do not
        // start again.
        objects::GameObject::Resuming = true;
        mission_serial::LoadArchiveFile(record, "SaveGame", file, folder);
        // Script and post-load calls run while `record` is still in scope, because it holds the
        // departed objects that links may yet name.
        LoadScript();
        CallPostLoad();
        // Set last, so a load that throws at an earlier step never marks the Mission as resuming.
        m_resuming = true;
    });
}
