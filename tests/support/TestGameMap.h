#pragma once
// Game maps built in code for the tests, the way the map loader lays them out: settings, both
// trees, a path grid of dry, clear ground (one uniform template cell per grid patch), the
// visibility tracker and the map's drawing resources, with the map marked loaded.

#include <cstdint>
#include <vector>

#include "GameComponents/map/Cell.h"
#include "GameComponents/map/GameMap.h"

namespace testsupport {

struct TestMapLayout {
    float MapSize = 1024.0f;
    float PatchSize = 128.0f;
    std::int32_t GridCellSize = 4;
    std::int32_t GridPatchCells = 32;  // grid cells per grid patch side
};

// The ground every grid patch starts with: 1 m up, clear, hindering nothing.
map::Cell DryGround();

// Sets the map settings and lays the map out anew (Clear first).
void BuildTestMap(map::GameMap& gameMap, const TestMapLayout& layout = TestMapLayout());

// The objects of the class queued into the map and not yet entered, in the order queued.
template <class T>
std::vector<T*> QueuedAdditions(const map::GameMap& gameMap) {
    std::vector<T*> added;
    for (const map::MapObjectPtr& object : gameMap.PendingAdds) {
        if (auto* found = dynamic_cast<T*>(object.get())) {
            added.push_back(found);
        }
    }
    return added;
}

}  // namespace testsupport
