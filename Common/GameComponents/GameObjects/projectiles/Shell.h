#pragma once
// The shell a gun fires: the one projectile that is launched and the one that explodes. At its
// first hit it dies and makes, upright at the hit point, the object its launch named, normally
// a detonation, which does the damage; the shell itself hurts nothing.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/ClassConstants.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/projectiles/ShellObject.h"
#include "GameComponents/descs/ShellDesc.h"

namespace objects {

struct ShellState : ShellObjectState {};
struct ShellSaveState : ShellObjectSaveState {};

class Shell final : public GameObjectLeaf<Shell, ShellObject, ShellState, ShellSaveState, ShellDesc, TypeShell> {
public:
    // The kind and flags of its row.
    static constexpr managers::ClassConstants kConstants = managers::ClassConstantsById[TypeShell];

    Shell() : GameObjectLeaf(kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}
    Shell(const std::wstring& descName, std::int32_t id, const Transformation& placement)
        : GameObjectLeaf(descName, id, placement, kConstants.Kind, kConstants.Flags, kConstants.Flags2) {}

    // Dead, then the explosion made, started on the ground's terrain type (or "Dynamic" on an
    // object), activated and queued for the map. A shell never launched (or restored from a
    // saved game) has no explosion: "Empty ExplosionDesc". A failure is logged as "Incorrect
    // ExplosionDesc(%s): %s" and the shell stays dead.
    void OnImpact(bool ground) override;

    // "Leaf".
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);
};

}  // namespace objects
