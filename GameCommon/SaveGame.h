#pragma once
// The saved game: one binary archive holding the single item "SaveGame", the root record below,
// which lists everything a running mission needs to go on exactly where it stood: the mission's
// kind and name, the Mission with its players, the game clock, the named events, the decals
// made during play, the zones, way points and splines, every object on the map, the script
// groups, and (version 3) the synchronous generator, the orders waiting for the next turn and
// the bonuses granted so far. Main thread only, outside the epoch step.

#include <cstdint>
#include <string>
#include <vector>

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <boost/serialization/version.hpp>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/GameObjects/core/GameObject.h"

class Mission;

namespace map {
class GameMap;
}

namespace mission_serial {

// Built on the stack for one save or one load; it holds neither the Mission nor the map.
class SaveMissionStruct {
public:
    SaveMissionStruct(Mission& mission, map::GameMap& gameMap) : m_mission(&mission), m_map(&gameMap) {}

    // Version 3 writes "MissionType", "MissionName", "Mission", "TimeManager", "EventManager",
    // "Decals", "Zones", "Waypoints", "Splines", "Objects", "Groups", "Random", "Turn",
    // "Bonuses". Reading takes versions 0 to 3 in their own orders, opens the mission's folder
    // once its name is read (one folder name, else a common::failure) and loads the map after
    // the Mission's own items. Instantiated for the binary archives.
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        boost::serialization::split_member(archive, *this, version);
    }

    // The file as messages name it.
    std::wstring Path;
    // Read: the objects gone from the game that the loaded ones' links name, held until their
    // links are resolved (PostLoad) and then by those links alone.
    std::vector<objects::GameObjectPtr> Departed;

private:
    Mission* m_mission;
    map::GameMap* m_map;
};

// The file `file` of `folder`, written as a binary archive holding `record` as the one item
// `item`. The file is written beside its target and takes its place only once complete: a
// failure leaves the previous file as it was and passes out.
void SaveArchiveFile(const SaveMissionStruct& record, const char* item, const std::wstring& file,
                     const poly::PolyContext& folder);
// The one item `item` of the binary archive file `file` of `folder` read into `record`. What the
// archive library refuses (a foreign or damaged file, an unknown class key) is a
// common::exception naming the file and the library's reason; the records' own failures and the
// file system's errors pass out as they are.
void LoadArchiveFile(SaveMissionStruct& record, const char* item, const std::wstring& file,
                     const poly::PolyContext& folder);

}  // namespace mission_serial

BOOST_CLASS_VERSION(mission_serial::SaveMissionStruct, 3)
