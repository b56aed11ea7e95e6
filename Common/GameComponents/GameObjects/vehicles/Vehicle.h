#pragma once
// A wheeled vehicle: trucks, cars, supply carriers and tractors. It stands and rocks as a tank
// does, a quarter as hard when it moves off, and its drawn hull jitters by the roughness of the
// ground under it. A vehicle that dies with ammunition or fuel aboard and a cargo explosion in
// its desc blows up: the explosion starts, the vehicle hops and shakes for four epochs and only
// then dies. It always leaves its ruin.

#include <cstdint>
#include <string>

#include "GameComponents/GameObjects/core/GameObjectLeaf.h"
#include "GameComponents/GameObjects/vehicles/Tank.h"
#include "GameComponents/descs/VehicleDesc.h"

namespace objects {

struct VehicleState : UnitState {};
struct VehicleSaveState : UnitSaveState {};

class Vehicle final
    : public GameObjectLeaf<Vehicle, Unit, VehicleState, VehicleSaveState, VehicleDesc, TypeVehicle> {
    using Leaf = GameObjectLeaf<Vehicle, Unit, VehicleState, VehicleSaveState, VehicleDesc, TypeVehicle>;

public:
    // The epochs between the cargo explosion and the death.
    static constexpr std::int32_t CargoExplosionEpochs = 4;

    Vehicle() = default;
    Vehicle(const std::wstring& descName, std::int32_t id, const Transformation& placement);

    // Makes the vehicle and its save record known to the archives.
    static void ExportArchive();

    // The cargo explosion when there is cargo to explode, else the death with the ruin,
    // whatever is asked; nothing while already dying.
    void Die(bool createRuin) override;
    // The leaf's, then the explosion's countdown; its end is the death.
    void Live(std::int32_t epoch) override;
    void FixPlacement() override;
    void PlaceRelative(const math::ray& plane, const math::mat4x4& carrierInverse) override;
    // The unit's, and no explosion under way.
    void ReinitializeFromDesc() override;
    // Redrawn while a rock runs or the cargo explodes.
    void DoUpdateAnimation(float t) override;
    // The hop and shake of the explosion, else the rock.
    void InterpolateRenderTransformation(float t) override;
    // The unit's, with neither an explosion under way nor a rock.
    bool FrameStepRepeats() const override;
    void SetMovingState(UnitState& state, std::int32_t movingState) override;

    std::int32_t GetExplosionCountdown() const { return ExplosionCountdown; }

    // "Leaf" alone.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    bool HasExplosiveCargo() const;
    // The desc's explosion started, activated and handed to the map; logged when it cannot be
    // made.
    void StartCargoExplosion();
    void DieWithRuin();

    std::int32_t ExplosionCountdown = 0;
};

}  // namespace objects
