#pragma once
// The named points of a mission's map, which its scripts look up by name. The mission file and
// the saved game carry the set (the item "Waypoints"); it keeps its contents until the next
// read replaces them. Main thread only.

#include <cstdint>
#include <set>
#include <string>

#include "BaseComponents/math/Vector.h"

namespace scripts {

struct WayPoint {
    std::wstring Name;
    math::vec3 Coords;
    // Carried through the files unchanged.
    std::int32_t Flags = 1;
};

}  // namespace scripts

namespace managers {

class WayPointManager {
public:
    // Plain less-than of the names, character by character: upper case sorts before lower.
    struct CompareWayPoints {
        bool operator()(const scripts::WayPoint& a, const scripts::WayPoint& b) const { return a.Name < b.Name; }
    };
    using WayPointSet = std::set<scripts::WayPoint, CompareWayPoints>;

    // Created on first use; "Dead Reference Detected" after its destruction at exit.
    static WayPointManager& Instance();

    // The point of exactly that name, or null.
    const scripts::WayPoint* GetWayPoint(const std::wstring& name) const;

    // "WayPoints": a 32-bit count ("count"), then each point ("item": "Name", "Coords",
    // "Flags") in set order. Reading empties the set first; a name read twice keeps the first.
    // Instantiated for the game's archives.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    WayPointSet WayPoints;
};

}  // namespace managers
