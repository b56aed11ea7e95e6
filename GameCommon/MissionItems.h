#pragma once
// The items of a mission folder's archives that the loader reads (MissionArchive.cpp).

#include "BaseComponents/poly/CheckedBinaryIArchive.h"

class Mission;

namespace mission_serial {

// The group registry's record ("Count", then the groups; class version 0). Groups run scripts,
// which are not run yet: this form reads and writes the empty registry and refuses any group.
struct GroupList {
    template <class Archive>
    void save(Archive& archive, unsigned int version) const;
    template <class Archive>
    void load(Archive& archive, unsigned int version);
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

// "Mission".
void ReadMission(Mission& mission, poly::CheckedBinaryIArchive& archive);
// "Zones" into the map's zones, "Groups", "Waypoints" into the way-point registry.
void ReadPlacedItems(poly::CheckedBinaryIArchive& archive);
// "Splines" into the map's splines.
void ReadSplines(poly::CheckedBinaryIArchive& archive);

}  // namespace mission_serial
