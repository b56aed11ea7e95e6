#pragma once
// The desc of a harbour: a unit whose model marks where ships wait, unload and load.

#include <cstdint>
#include <vector>

#include "GameComponents/descs/GameObjectDescLeaf.h"
#include "GameComponents/descs/UnitDesc.h"

namespace objects {

class HarborDesc : public GameObjectDescLeaf<UnitDesc, TypeHarbor> {
public:
    // The unit binding, then the locators "locator_waypoint_01", "locator_waypoint_02" ... and
    // "locator_unload_01" ... each up to the first number missing, and "locator_load".
    void BindModel(const models::Model& model) override;

    // Nothing of it is stored: the model gives all.
    std::int32_t WaypointCount = 0;
    std::int32_t UnloadCount = 0;
    std::vector<std::int32_t> WaypointLocators;  // in the order of their numbers
    std::vector<std::int32_t> UnloadLocators;
    std::int32_t LoadLocator = -1;

private:
    friend class boost::serialization::access;
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
