#pragma once
// A bridge: standing scenery kept on the highest of the ground, the spline meshes and the sea
// level, so that a bridge over water floats on its surface. Moving units skip its kind in their
// collision pass and never crush it; it takes damage only through its script's hooks.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/BridgeDesc.h"

namespace objects {

struct BridgeState : StandingObjectState {};
struct BridgeSaveState : StandingObjectSaveState {};

class Bridge final
    : public GameObjectLeaf<Bridge, StandingObject, BridgeState, BridgeSaveState, BridgeDesc, TypeBridge> {
    using Leaf = GameObjectLeaf<Bridge, StandingObject, BridgeState, BridgeSaveState, BridgeDesc, TypeBridge>;

public:
    Bridge() = default;
    Bridge(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the bridge and its save record known to the archives.
    static void ExportArchive();

    // Fitted to the map's surface and set upright; the placement counts as changed whether or
    // not it moved.
    void FixPlacement() override;

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
