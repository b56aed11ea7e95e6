// The Mission's record and the stored items of a mission folder, compiled once for the XML and
// binary archives.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/set.hpp>
#include <boost/serialization/string.hpp>

#include <memory>
#include <set>

#include "BaseComponents/Exception.h"
#include "BaseComponents/RecordVersion.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/BinaryOArchive.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "Engine/LightSerialization.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionItems.h"
#include "GameComponents/GameObjects/core/ObjectManagerSerialization.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/world/WayPointManager.h"
#include "GameComponents/MapSerial/MapRecords.h"
#include "GameComponents/map/GameMap.h"

namespace {

using boost::serialization::make_nvp;

// The label display of version-0 records; nothing keeps it.
struct LabelRenderDummy {
    std::int32_t RenderMode = 0;

    // Reading the item into a throwaway object moves the archive past it, so the next item of a
    // version-0 record is read from its right place.
    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        archive& make_nvp("RenderMode", RenderMode);
    }
};

}  // namespace

// One template serves both directions: Archive::is_saving picks the branch at compile time. Saving
// writes one fixed layout, while loading follows the record's version. The first five items must
// keep the same order in both branches, because a binary archive stores no item names and would
// read a moved item as something else.
template <class Archive>
void Mission::serialize(Archive& archive, unsigned int version) {
    if constexpr (Archive::is_saving::value) {
        archive << make_nvp("MapName", MapName);
        archive << make_nvp("MainCamera", MainCamera);
        archive << make_nvp("MainLight", MainLight);
        archive << make_nvp("FogParameters", Fog);
        archive << make_nvp("ObjectManager", managers::ObjectManager::Instance());
        // The next save stores data only when the script's "PreSave" makes it again.
        std::unique_ptr<scripts::LuaDataRecord> data;
        // Saving therefore changes the Mission: LuaData is null afterwards, and a second save
        // without new data hands SaveLuaData a null pointer.
        if (LuaData) {
            data.reset(new scripts::LuaDataRecord{std::move(*LuaData)});
            LuaData.reset();
        }
        // The record is freed before the archive ends: the Mission is the only holder of one
        // that it writes, so no later record of the archive can take its address.
        scripts::SaveLuaData(archive, "LuaData", data.get());
    } else {
        common::CheckRecordVersion<Mission>(version, L"Mission");
        archive >> make_nvp("MapName", MapName);
        archive >> make_nvp("MainCamera", MainCamera);
        archive >> make_nvp("MainLight", MainLight);
        archive >> make_nvp("FogParameters", Fog);
        archive >> make_nvp("ObjectManager", managers::ObjectManager::Instance());
        if (version == 0) {
            LabelRenderDummy labels;
            archive >> make_nvp("LabelRender", labels);
            std::wstring script;
            archive >> make_nvp("LuaScript", script);
        }
        // Versions 0 and 1 have no such item, and LuaData then keeps the value it had before the
        // read.
        if (version >= 2) {
            LuaData = scripts::LoadLuaData(archive, "LuaData");
        }
        // Each of these items exists in one version: a version 3 record ends with Random, a
        // version 5 one with MessageIDs, a version 4 one with LuaData. They are read only to get
        // past them, since "game.dat" may hold further items behind "Mission" and an unread one
        // would shift those.
        if (version == 3) {
            math::RandomNG random;
            archive >> make_nvp("Random", random);
        } else if (version == 5) {
            std::set<std::int32_t> ids;
            archive >> make_nvp("MessageIDs", ids);
        }
    }
}

// The template's body is visible only here, so an archive type that other files use on a Mission
// needs its own line, or the program does not link.
template void Mission::serialize(boost::archive::xml_oarchive&, unsigned int);
template void Mission::serialize(boost::archive::binary_oarchive&, unsigned int);
template void Mission::serialize(poly::BinaryOArchive&, unsigned int);
template void Mission::serialize(poly::CheckedXmlIArchive&, unsigned int);
template void Mission::serialize(poly::CheckedBinaryIArchive&, unsigned int);

namespace mission_serial {

void ReadMission(Mission& mission, poly::CheckedBinaryIArchive& archive) {
    archive >> make_nvp("Mission", mission);
}

// The items come in the order SaveMissionFiles writes them. They go straight into the live map and
// registries, so a read that throws halfway leaves these partly filled until GuardLoad clears the
// mission.
void ReadPlacedItems(poly::CheckedBinaryIArchive& archive) {
    map::GameMap& gameMap = map::GameMap::Instance();
    archive >> make_nvp("Zones", gameMap.Zones);
    archive >> make_nvp("Groups", managers::GroupManager::Instance());
    archive >> make_nvp("Waypoints", managers::WayPointManager::Instance());
}

void ReadSplines(poly::CheckedBinaryIArchive& archive) {
    archive >> make_nvp("Splines", map::GameMap::Instance().Splines);
}

}  // namespace mission_serial

void Mission::SaveMissionFiles(const poly::PolyContext& folder) {
    {
        // The block destroys the first archive before the second file is opened.
        poly::BinaryOArchiveFile file(L"game.dat", folder);
        file.archive << make_nvp("Mission", *this);
        file.Close();
    }
    poly::BinaryOArchiveFile file(L"mission.dat", folder);
    const map::GameMap& gameMap = map::GameMap::Instance();
    file.archive << make_nvp("Zones", gameMap.Zones);
    file.archive << make_nvp("Groups", managers::GroupManager::Instance());
    file.archive << make_nvp("Waypoints", managers::WayPointManager::Instance());
    file.Close();
}
