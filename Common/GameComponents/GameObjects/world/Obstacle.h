#pragma once
// An obstacle placed on the map: it has no behaviour of its own. The generic object places,
// draws, hurts and saves it, and what it does to movement comes from its desc and the map.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/ObstacleDesc.h"

namespace objects {

struct ObstacleState : SpecialObjectState {};
struct ObstacleSaveState : SpecialObjectSaveState {};

class Obstacle final : public GameObjectLeaf<Obstacle, SpecialObject, ObstacleState, ObstacleSaveState,
                                             ObstacleDesc, TypeObstacle> {
    using Leaf = GameObjectLeaf<Obstacle, SpecialObject, ObstacleState, ObstacleSaveState, ObstacleDesc, TypeObstacle>;

public:
    Obstacle() = default;
    Obstacle(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the obstacle and its save record known to the archives.
    static void ExportArchive();

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
