#pragma once
// The items of a mission folder's archives that the loader reads (MissionArchive.cpp).

#include "BaseComponents/poly/CheckedBinaryIArchive.h"

class Mission;

namespace mission_serial {

// "Mission".
void ReadMission(Mission& mission, poly::CheckedBinaryIArchive& archive);
// "Zones" into the map's zones, "Groups" into the group registry (each group's units attached
// and its script run), "Waypoints" into the way-point registry.
void ReadPlacedItems(poly::CheckedBinaryIArchive& archive);
// "Splines" into the map's splines.
void ReadSplines(poly::CheckedBinaryIArchive& archive);

}  // namespace mission_serial
