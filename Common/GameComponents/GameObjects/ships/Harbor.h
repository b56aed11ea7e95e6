#pragma once
// A harbour: a static unit where ships dock. Its model marks the way in with numbered waypoint
// locators, which a docking ship follows from the first to the last and a leaving one backs out
// along from the last to the first, plus the unload points and the load point its desc binds;
// units boarding a ship docked here go aboard at the load point. The harbour holds the ship
// docked at it as its child unit and refuses every other ship meanwhile. It offers no orders.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/descs/HarborDesc.h"

namespace objects {

struct HarborState : UnitState {};
struct HarborSaveState : UnitSaveState {};

class Harbor final : public GameObjectLeaf<Harbor, Unit, HarborState, HarborSaveState, HarborDesc, TypeHarbor> {
    using Leaf = GameObjectLeaf<Harbor, Unit, HarborState, HarborSaveState, HarborDesc, TypeHarbor>;

public:
    Harbor() = default;
    Harbor(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the harbour and its save record known to the archives.
    static void ExportArchive();
    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // The unit's, then the harbour is not counted among the living units (Alive cleared).
    void ReinitializeFromDesc() override;
    // The unit's, then, when the harbour is shown, a mark at each waypoint, each unload point
    // and (larger) the load point, each in its own colour.
    void RenderEditor() override;
    // A harbour offers no orders.
    void GetOrderCommandDescs(OrderCommandDescList& list) override;

    // The map position of the n-th waypoint (from 0): its locator in the model, on the current
    // placement. The harbour's position for an index outside the waypoints.
    math::vec3 GetWaypointPosition(std::int32_t index) const;
    // Where boarders of a ship docked here go aboard: the load locator, or the harbour's
    // position when the model has none.
    math::vec3 GetLoadPoint() const;

private:
    math::vec3 LocatorOnMap(std::int32_t locator) const;
};

}  // namespace objects
