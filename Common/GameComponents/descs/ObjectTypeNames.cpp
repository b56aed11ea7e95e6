/*
 * Defines the type names in the order of the type ids, so that an id is the index of its name: 9
 * gives "Mine".
 */
#include "GameComponents/descs/ObjectTypeNames.h"

namespace objects {

const std::wstring ObjectTypeNames[ObjectTypeCount] = {
    L"Null",    L"Airfield", L"Airplane",  L"Bridge",  L"Cannon",  L"Detonation", L"Effect",
    L"Harbor",  L"House",    L"Mine",      L"Obstacle", L"Ruin",   L"Shell",      L"Ship",
    L"Soldier", L"Stand",    L"Submarine", L"Tank",    L"Torpedo", L"Tracer",     L"Train",
    L"Tree",    L"Trench",   L"Trigger",   L"Vehicle", L"Weapon",
};

}  // namespace objects
