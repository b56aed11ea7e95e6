/*
 * Takes a vehicle from its death order to its ruin, draws it meanwhile and archives it. Die ends a
 * vehicle without explosive cargo at once; otherwise it sets ExplosionCountdown, which Live counts
 * down to the actual death. The drawing methods read the same countdown: while it runs the hull
 * hops and shakes, and a rock is applied only when it is 0.
 */
#include "GameComponents/GameObjects/vehicles/Vehicle.h"

#include <cmath>
#include <exception>
#include <vector>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/units/UnitSerialization.h"
#include "GameComponents/map/GameMap.h"

// These names are written into archives to identify the class behind a pointer, so renaming one
// makes existing saves unreadable.
BOOST_CLASS_EXPORT_KEY2(objects::Vehicle, "Vehicle")
BOOST_CLASS_EXPORT_KEY2(objects::VehicleSaveState, "VehicleSave")
BOOST_CLASS_VERSION(objects::VehicleState, 1)

namespace objects {
namespace {

constexpr std::int32_t kDynamicTerrain = 14;

}  // namespace

Vehicle::Vehicle(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {
    static_cast<UnitState&>(CurrentStateRecord) =
        UnitState::FromPlacement(placement, managers::TimeManager::Instance().ProcessedEpoch);
}

void Vehicle::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    ExplosionCountdown = 0;
}

bool Vehicle::HasExplosiveCargo() const {
    const UnitDesc& desc = GetUnitDesc();
    // Any ammunition is enough, but fuel has to exceed a tenth of the desc's: of 200, 15 left do
    // not explode and 25 do.
    return !desc.CargoExplosionDesc.empty() &&
           (Ammo > 0 || Fuel > static_cast<float>(desc.Fuel) * 0.1f);
}

void Vehicle::DieWithRuin() { Leaf::Die(true); }

void Vehicle::Die(bool /*createRuin*/) {
    if ((Flags & Dying) != 0) {
        return;
    }
    if (!HasExplosiveCargo()) {
        DieWithRuin();
        return;
    }
    ExplosionCountdown = CargoExplosionEpochs;
    StopAllActions();
    // A copy, since unloading may take members out of Passengers while the loop runs.
    const std::vector<GameObjectPtr> passengers = Passengers.Members;
    for (const GameObjectPtr& passenger : passengers) {
        UnloadPassenger(passenger, false);
    }
    RaiseDieEvent();
    SetFuel(0.0f);
    SetAmmo(0);
    UpdateSupplyLevel();
    DamagePartsOnDeath(GetUnitDesc().Health);
    StartCargoExplosion();
}

void Vehicle::StartCargoExplosion() {
    const std::wstring& name = GetUnitDesc().CargoExplosionDesc;
    try {
        const GameObjectPtr blast =
            managers::ObjectManager::Instance().CreateObject(name, managers::GetNullPlayer(), CurrentState().Transformation);
        if (blast->GetLeafId() == TypeDetonation) {
            static_cast<Detonation&>(*blast).Start(kDynamicTerrain, Detonation::NoCaliber);
        }
        blast->Activate();
        map::GameMap::Instance().AddObject(map::MapObjectPtr(blast.get()));
    } catch (const std::exception&) {
        // The countdown still ends the vehicle, without an explosion.
        debug::LogFormatLine(common::format(L"Incorrect CargoExplosionDesc(%s) in %s!") % name % DescName);
    }
}

void Vehicle::Live(std::int32_t epoch) {
    Leaf::Live(epoch);
    // Die sets 4, so three calls leave 3, 2 and 1 and the fourth reaches 0 and kills. When Die is
    // called from within Leaf::Live, that same call already counts as the first.
    if (ExplosionCountdown >= 1 && --ExplosionCountdown == 0) {
        DieWithRuin();
    }
}

void Vehicle::FixPlacement() { FixHullPlacement(*this, HullGround{GetUnitDesc().RockPower, false}); }

void Vehicle::PlaceRelative(const math::ray& plane, const math::mat4x4& carrierInverse) {
    PlaceHullRelative(*this, HullGround{GetUnitDesc().RockPower, true}, plane, carrierInverse);
}

void Vehicle::DoUpdateAnimation(float t) {
    if (ExplosionCountdown >= 1 || IsRocking(*this, Tank::RockEpochs)) {
        Flags |= RenderPlacementStale;
    }
    Leaf::DoUpdateAnimation(t);
}

void Vehicle::InterpolateRenderTransformation(float t) {
    DrawnPlacement drawn = InterpolateDrawn(*this, t);
    if (ExplosionCountdown != 0) {
        // One hop of a height unit over the four epochs, each vehicle shaking its own way.
        const float hop = std::sin((static_cast<float>(ExplosionCountdown) - t) * math::Pi * 0.25f);
        // The hop starts and ends at the resting height: countdown 4 at t 0 gives sin(pi) = 0,
        // countdown 2 at t 0 the peak of 1, countdown 1 at t 1 gives 0 again.
        drawn.Position.y += hop;
        if (IsDetailedDrawing()) {
            // For ids from 0 up the factors run from -2 to 2 and from -3 to 2. Id 7 gives 0 and
            // -2, so -0.2 is added to z at the peak; id 27 gives 0 for both and only hops.
            drawn.Normal = math::Normalize(math::vec3(drawn.Normal.x + static_cast<float>(Id % 5 - 2) * hop * 0.1f,
                                                      drawn.Normal.y,
                                                      drawn.Normal.z + static_cast<float>(Id % 6 - 3) * hop * 0.1f));
        }
        SetDrawnMatrix(*this, drawn.Position, drawn.Normal, drawn.Angle);
        Flags |= RenderPlacementStale;
        return;
    }
    float elapsed = 0.0f;
    if (ApplyRock(*this, Tank::RockEpochs, drawn.Normal, elapsed)) {
        Flags |= RenderPlacementStale;
    }
    SetDrawnMatrix(*this, drawn.Position, drawn.Normal, drawn.Angle);
}

// Has to rule out whatever makes DoUpdateAnimation mark the placement stale; a new kind of motion
// added there needs its test here too.
bool Vehicle::FrameStepRepeats() const {
    return ExplosionCountdown == 0 && !IsRocking(*this, Tank::RockEpochs) && UnitStepRepeats();
}

void Vehicle::SetMovingState(UnitState& state, std::int32_t movingState) {
    const float power = GetUnitDesc().RockPower;
    // Called before the leaf's step, so StartMoveRock still gets the state as it was before the
    // change.
    StartMoveRock(*this, state, movingState, power, power * 0.25f);
    Leaf::SetMovingState(state, movingState);
}

template <class Archive>
void serialize(Archive& archive, VehicleState& state, const unsigned int version) {
    SerializeFamilyState<UnitState>(archive, state, version, L"VehicleState");
}

template <class Archive>
void serialize(Archive& archive, VehicleSaveState& save, const unsigned int version) {
    SerializeFamilySave<UnitSaveState>(archive, save, version, L"VehicleSave");
}

template <class Archive>
void Vehicle::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Vehicle>(version, L"Vehicle");
    // In an XML archive the name is the element's tag, so it has to stay the same for reading.
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Vehicle::ExportArchive() { ExportObjectClasses(poly::ClassList<Vehicle, VehicleSaveState>()); }

}  // namespace objects
