#pragma once
// What a building that takes soldiers in offers the soldiers boarding it. The buildings lie
// above the units; a boarding unit reaches them through this.

#include "BaseComponents/math/Vector.h"
#include "GameComponents/GameObjects/core/Player.h"

namespace objects {

class GarrisonHost {
public:
    virtual bool HasGarrisonPlace() const = 0;
    // Where boarding soldiers head.
    virtual math::vec3 GetEntrancePoint() const = 0;
    // Appended unless a member already; no capacity test (the boarding order made it).
    virtual void AddToGarrison(const GameObjectPtr& soldier) = 0;

protected:
    ~GarrisonHost() = default;
};

}  // namespace objects
