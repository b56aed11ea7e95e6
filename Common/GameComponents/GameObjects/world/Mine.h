#pragma once
// A land mine. When a moving unit touches it, it sets off the detonation its desc names at its
// own placement and dies, leaving its ruin; an anti-tank mine ignores soldiers, an
// anti-personnel mine goes off under any unit. It never goes off by itself.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/core/ObjectFamilies.h"
#include "GameComponents/descs/MineDesc.h"

namespace objects {

struct MineState : SpecialObjectState {};
struct MineSaveState : SpecialObjectSaveState {};

class Mine final : public GameObjectLeaf<Mine, SpecialObject, MineState, MineSaveState, MineDesc, TypeMine> {
    using Leaf = GameObjectLeaf<Mine, SpecialObject, MineState, MineSaveState, MineDesc, TypeMine>;

public:
    Mine() = default;
    Mine(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the mine and its save record known to the archives.
    static void ExportArchive();

    // On the ground and upright, as a tree.
    void FixPlacement() override;
    // Any unit sets off an anti-personnel mine; an anti-tank mine anything but a soldier.
    void OnCollision(GameObject& other) override;
    // A desc without a detonation fails "Empty DetonationDesc"; the detonation's desc is read
    // into the registry, and the mine's type taken.
    void ReinitializeFromDesc() override;

    // The detonation at the mine, then the mine's death with its ruin.
    void Explode();

    bool IsPersonal() const { return Personal != 0; }
    // Goes off under soldiers too.
    bool IsAntiPersonnel() const { return IsPersonal(); }

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    std::int32_t Personal = 0;
};

}  // namespace objects
