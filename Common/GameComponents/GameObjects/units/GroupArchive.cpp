// The script group's record and the registry's, compiled once for the game's archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include <exception>
#include <string>
#include <vector>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/GroupSerialization.h"

namespace scripts {
namespace {

// No group lists more units than this.
constexpr std::size_t kMaxUnitIds = std::size_t(1) << 20;

}  // namespace

// Serves both directions, chosen at compile time by the archive. Binary archives store no names,
// so the order of the fields is the format: a field moved, added or dropped on one side must be
// matched on the other, and a change to the layout needs a new class version with a branch for the
// old records.
template <class Archive>
void serialize(Archive& archive, Group& group, unsigned int version) {
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        archive << make_nvp("Id", group.Id);
        archive << make_nvp("Name", group.Name);
        const std::int32_t playerId = group.m_player->Id;
        archive << make_nvp("PlayerId", playerId);
        archive << make_nvp("Script", group.Script);
        archive << make_nvp("LuaData", group.LuaData);
        // Taking the ids empties the group's pending list, so each write needs a PrepareSave
        // before it; a second write without one would store an empty list.
        const std::vector<std::int32_t> ids = group.TakePendingUnitIds();
        archive << make_nvp("UnitIds", ids);
    } else {
        // Checked before any field is read, since the branches below depend on it.
        common::CheckRecordVersion<Group>(version, L"Group");
        archive >> make_nvp("Id", group.Id);
        archive >> make_nvp("Name", group.Name);
        // A record of version 2 or older has no player, and the group keeps the one it was
        // constructed with. Ids below 1 stand for the null player.
        if (version >= 3) {
            std::int32_t playerId = 0;
            archive >> make_nvp("PlayerId", playerId);
            managers::ObjectManager& manager = managers::ObjectManager::Instance();
            group.m_player = playerId < 1 ? manager.GetNullPlayer() : manager.GetPlayer(playerId);
        }
        archive >> make_nvp("Script", group.Script);
        // The value is not used, but it must be read to move the archive past it; otherwise the
        // script data would be read from the wrong place.
        if (version == 4) {
            math::RandomNG random;
            archive >> make_nvp("Random", random);
        }
        // Three stored forms end up in the same field. A version 4 record is read directly, a
        // version 1 record goes through PlainLuaValue and is converted, and version 0 has its own
        // container reader.
        if (version >= 2) {
            archive >> make_nvp("LuaData", group.LuaData);
        } else if (version == 1) {
            PlainLuaValue data;
            archive >> make_nvp("LuaData", data);
            LuaValue::FromLegacyList(group.LuaData, data);
        } else {
            group.LuaData = LoadLuaDataContainer(archive, "LuaData");
        }
        std::vector<std::int32_t> ids;
        // The wrapper fills ids and bounds the stored count by kMaxUnitIds, 1048576.
        common::CheckedVector<std::int32_t> stored(ids, kMaxUnitIds, L"a group record");
        archive >> make_nvp("UnitIds", stored);
        group.PendingUnitIds.reset();
        // A null pointer, not an empty list, means that there is nothing to attach:
        // RestoreAfterLoad then leaves the unit list alone.
        if (!ids.empty()) {
            group.PendingUnitIds = std::make_unique<std::vector<std::int32_t>>(std::move(ids));
        }
    }
}

// Other sources see only the declaration of serialize, so every archive type used with a group
// must be listed below, or the program does not link.
#define GROUP_ARCHIVE_INSTANCES(Archive) template void serialize<Archive>(Archive&, Group&, unsigned int);

GROUP_ARCHIVE_INSTANCES(boost::archive::xml_oarchive)
GROUP_ARCHIVE_INSTANCES(boost::archive::binary_oarchive)
GROUP_ARCHIVE_INSTANCES(poly::BinaryOArchive)
GROUP_ARCHIVE_INSTANCES(poly::CheckedXmlIArchive)
GROUP_ARCHIVE_INSTANCES(poly::CheckedBinaryIArchive)

}  // namespace scripts

// Completes the export key declared in GroupSerialization.h. It must stand in one source file
// only, after the archive headers, because it registers the class for the archives included so
// far.
BOOST_CLASS_EXPORT_IMPLEMENT(scripts::Group)

namespace managers {

template <class Archive>
void GroupManager::save(Archive& archive, unsigned int /*version*/) const {
    using boost::serialization::make_nvp;
    const std::int32_t count = static_cast<std::int32_t>(m_groups.size());
    archive << make_nvp("Count", count);
    ForEachGroup([&archive](scripts::Group& group) {
        group.PrepareSave();
        const scripts::GroupPtr held(&group);
        archive << make_nvp("Group", held);
    });
}

template <class Archive>
void GroupManager::load(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<GroupManager>(version, L"Groups");
    std::int32_t count = 0;
    archive >> make_nvp("Count", count);
    // Every group record takes more than one byte.
    if (count > 0 && static_cast<std::size_t>(count) > archive.BytesLeft()) {
        throw common::failure(COMMON_HERE, L"Invalid container of %d items in %s") % count % L"the groups";
    }
    for (std::int32_t i = 0; i < count; ++i) {
        scripts::GroupPtr group;
        archive >> make_nvp("Group", group);
        if (!group) {
            throw common::failure(COMMON_HERE, L"A null group in %s") % L"the groups";
        }
        std::wstring failure;
        // Only the restore and the registration are guarded. A failure while the record itself is
        // read leaves this method, because the archive's position can no longer be relied on; a
        // failing script costs just its own group.
        try {
            group->RestoreAfterLoad();
            // Registered after the restore, so a group that failed never enters the registry, and
            // FindGroup does not yet know the group while its script is loaded.
            Register(group->Name, group);
            continue;
        } catch (const common::exception& e) {
            failure = (common::format(L"Error loading group(%s): %s") % group->Name % e.GetMessage()).str();
        } catch (...) {
            failure = (common::format(L"Error loading group(%s): Unknown!") % group->Name).str();
        }
        // Dropped: nothing may keep running in it or hold it.
        group->CloseLua();
        group->DropUnits();
        debug::WriteLogLine(failure);
    }
}

template <class Archive>
void GroupManager::serialize(Archive& archive, unsigned int version) {
    // Calls save or load, whichever fits the archive's direction.
    boost::serialization::split_member(archive, *this, version);
}

// These instances bring in the matching save and load. With no XML archive among them, the
// registry cannot be linked into one.
template void GroupManager::serialize(boost::archive::binary_oarchive&, unsigned int);
template void GroupManager::serialize(poly::BinaryOArchive&, unsigned int);
template void GroupManager::serialize(poly::CheckedBinaryIArchive&, unsigned int);

}  // namespace managers
