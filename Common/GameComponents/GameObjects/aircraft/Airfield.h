#pragma once
// An airfield: a stationary unit that owns airplanes. It makes its airplanes as passengers when
// it is first made; the StartPlane order (the unit's handler) launches one of them at a point,
// one launch at a time; an airplane back from its runs parks at the next passenger slot and is
// taken in by a Load order. The player never selects it, it stands upright whatever the slope,
// and the editor shows its runway and parking places.
//
// Everything runs on the main thread.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/aircraft/AirfieldState.h"
#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/AirfieldDesc.h"

namespace objects {

class Airfield final
    : public GameObjectLeaf<Airfield, Unit, AirfieldState, AirfieldSaveState, AirfieldDesc, TypeAirfield> {
    using Leaf = GameObjectLeaf<Airfield, Unit, AirfieldState, AirfieldSaveState, AirfieldDesc, TypeAirfield>;

public:
    // The editor's colour of the runway and the parking places.
    static constexpr float EditorColour[4] = {1.0f, 0.7f, 0.2f, 1.0f};

    Airfield() = default;
    Airfield(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the airfield and its save record known to the archives.
    static void ExportArchive();
    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    // Upright on the ground: a position within 0.03 of the cell's height stays.
    void FixPlacement() override;
    // The unit's, then the runway with a marker at each end and a marker at every parking place.
    void RenderEditor() override;
    // Not selectable; it launches its passengers.
    void ReinitializeFromDesc() override;
    // Takes a returning airplane in at the parking place of the next slot; "OutOfSpace" when all
    // are taken.
    void Load(GameObjectCommand& command, GameObjectPtr target) override;
    // StartPlane and StopAll, nothing else.
    void GetOrderCommandDescs(OrderCommandDescList& list) override;
    // Aerial objects only.
    bool CanBePassenger(GameObjectPtr object) const override;
    // Its airplanes are its weapon: any point, any gun, while it holds one.
    bool CanGunReach(std::int32_t gun, float distance) const override;
    // The unit's crew, then the desc's airplanes at its placement, each with this as its base.
    void InitializeCrew() override;
};

}  // namespace objects
