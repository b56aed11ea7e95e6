#pragma once
// A submarine: a water unit with all of a unit's behaviour, held at sea level. Its desc's
// depth-changing speeds are kept but read by nothing: it neither dives nor surfaces.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitState.h"
#include "GameComponents/descs/SubmarineDesc.h"

namespace objects {

struct SubmarineState : UnitState {};
struct SubmarineSaveState : UnitSaveState {};

class Submarine final
    : public GameObjectLeaf<Submarine, Unit, SubmarineState, SubmarineSaveState, SubmarineDesc, TypeSubmarine> {
    using Leaf = GameObjectLeaf<Submarine, Unit, SubmarineState, SubmarineSaveState, SubmarineDesc, TypeSubmarine>;

public:
    Submarine() = default;
    Submarine(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the submarine and its save record known to the archives.
    static void ExportArchive();
    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // At sea level, whatever the ground below; a dying one only drops its pending fix.
    void FixPlacement() override;
};

// The sea-level fix a ship and a submarine share: the next state's height at the map's sea
// level (kept within 0.03), its drawn placement reset to it, the placement flags, the cargo.
void HoldAtSeaLevel(Unit& unit);

}  // namespace objects
