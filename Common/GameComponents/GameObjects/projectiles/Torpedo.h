#pragma once
// A torpedo: a water projectile held at sea level by its placement fix. It flies and hits as
// every projectile does and at its hit only dies. Made through the factory, never launched: it
// stays where it is placed.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/projectiles/ShellObject.h"
#include "GameComponents/descs/TorpedoDesc.h"

namespace objects {

struct TorpedoState : ShellObjectState {};
struct TorpedoSaveState : ShellObjectSaveState {};

class Torpedo final : public GameObjectLeaf<Torpedo, ShellObject, TorpedoState, TorpedoSaveState, TorpedoDesc, TypeTorpedo> {
public:
    // The kind and flags of its row.
    static constexpr managers::ClassConstants kConstants = managers::ClassConstantsById[TypeTorpedo];

    // How far from the sea level the next state may be before it is put back on it.
    static constexpr float SeaLevelTolerance = 0.03f;

    Torpedo() : GameObjectLeaf(kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}
    Torpedo(const std::wstring& descName, std::int32_t id, const Transformation& placement)
        : GameObjectLeaf(descName, id, placement, kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}

    // The next state back on the map's sea level when it is further from it than the
    // tolerance; a dying torpedo only drops its pending fix.
    void FixPlacement() override;

    // "Leaf".
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
