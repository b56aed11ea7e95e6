// What every object does when it is hurt, carried or run over.

#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/SeatRecords.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {
// The base's formulas; the families choose theirs.
constexpr std::int32_t BaseDamageModel = 0;
}  // namespace

// Health is not touched here: the hit goes to the object's script, and an object whose script has
// no direct damage check ignores it. The hit point is unused.
void GameObject::ReceiveDirectDamage(float damage, float caliber, std::int32_t zone, const math::vec3& /*point*/,
                                     float distance) {
    if ((Flags & (Dead | Dying)) != 0 || !ScriptDefines(ScriptChecksDirectDamage)) {
        return;
    }
    const Transformation& placement = CurrentState().Transformation;
    math::vec3 origin;
    // A zone's origin is local to the object, so the current matrix carries it into the world.
    // When there is no such origin, the script gets the object's own position and zone -1.
    if (GetDamageZoneOrigin(zone, origin)) {
        ScriptCheckDirectDamage(damage, caliber, math::TransformCoord(origin, placement.Matrix), distance, zone);
    } else {
        ScriptCheckDirectDamage(damage, caliber, placement.GetPosition(), distance, -1);
    }
}

void GameObject::ReceiveSplashDamage(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                     const math::vec4& sphere) {
    if ((Flags & (Dead | Dying)) != 0) {
        return;
    }
    // Zone hits go to the script whether or not it defines the splash check; the test below guards
    // just the fallback, which measures from the centre of the object's bounds.
    if (!hits.empty()) {
        ScriptCheckSplashDamageZones(damage, caliber, hits, sphere);
    } else if (ScriptDefines(ScriptChecksSplashDamage)) {
        const math::vec3 centre = math::TransformCoord(GetLocalBoundsOrigin(), CurrentState().Transformation.Matrix);
        ScriptCheckSplashDamage(damage, caliber, centre, sphere);
    }
}

void GameObject::ReceiveDamage(float damage) {
    if ((Flags & (Dead | Dying)) == 0) {
        ScriptCheckDamage(damage);
    }
}

void GameObject::ApplyDamage(float damage) {
    Health -= damage;
    // Less than one point of health counts as none: 10 less a damage of 9.5 leaves 0.5, stored as
    // 0. Reaching 0 does not call Die here.
    if (Health < 1.0f) {
        Health = 0.0f;
    }
    Flags |= StatusChanged;
}

float GameObject::GetProtection(std::int32_t /*zone*/, float& value) const {
    value = 0.0f;
    return 0.0f;
}

GameObject::DamageZoneState GameObject::GetDamageZoneState(std::int32_t /*zone*/) const { return {}; }

// Despite the name nothing is halved here; the result is what the splash model gives for the
// base's formula.
float GameObject::ScaleByHalf(float damage, float protection, float distanceFactor) const {
    return SplashDamageModel(BaseDamageModel, damage, protection, distanceFactor);
}

float GameObject::DamageFactor(float damage, float protection, float attenuation) const {
    return DirectDamageModel(BaseDamageModel, damage, protection, attenuation);
}

void GameObject::OnCollision(GameObject& other) {
    if ((Flags & (Dead | Dying)) != 0 || Desc->CollisionType == CollisionType::Unobstructed) {
        return;
    }
    // A script that checks collisions decides alone.
    if ((ScriptFlags & ScriptChecksCollision) != 0) {
        ScriptCheckCollision(other);
        return;
    }
    if ((Flags & Indestructible) != 0 || other.Kind != KindUnit) {
        return;
    }
    const auto* unitDesc = dynamic_cast<const UnitDesc*>(other.Desc.get());
    if (unitDesc == nullptr) {
        return;
    }
    const std::int32_t hindrance =
        (other.Flags & Soldier) != 0 ? Desc->HumanPassability : Desc->VehiclePassability;
    // Equality is enough to topple the object: with a hindrance of 3, a unit with MaxPassability 3
    // knocks it down and one with 2 does not.
    if (unitDesc->MaxPassability < hindrance) {
        return;
    }
    // Die makes no ruin of its own here: the one ruin is the toppling one, which falls away
    // from the unit.
    const math::vec3 away = CurrentState().Transformation.GetPosition() -
                            other.CurrentState().Transformation.GetPosition();
    Die(false);
    CreateRuinGameObject(true, away);
}

void GameObject::LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    // Visibility moves to the carrier: a visible passenger makes its carrier visible and loses the
    // flag itself.
    if ((Flags & Visible) != 0) {
        carrier->Flags |= Visible;
        Flags &= ~Visible;
    }
    ClearSeenBy();
    SeatRecords::Changed();
    Flags |= Cargo | NextStateChanged | NoInterpolation;
    SetTransformation(placement);
    SetCarrier(carrier);
    ScriptOnLoad(*carrier);
    // The carrier's inverse turns the world placement into one relative to the carrier: with
    // neither rotated, a passenger at x = 12 in a carrier at x = 10 is drawn at offset 2.
    SetRenderPlacement(placement * carrier->CurrentState().Transformation.Inverse);
    StoreRenderPlacement();
    // A carried object is off the map until UnloadFrom adds it again.
    map::GameMap::Instance().RemoveObject(map::MapObjectPtr(this));
    UpdateVisibleState();
}

void GameObject::UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    Flags = (Flags & ~Cargo) | NoInterpolation;
    SeatRecords::Changed();
    // Unlike in LoadInto, the flag is copied: the carrier stays visible too.
    if ((carrier->Flags & Visible) != 0) {
        Flags |= Visible;
    }
    SetTransformation(placement);
    // The carrier is still needed by the script call after this, so callers must pass a pointer
    // that outlives the reset, as EjectUnit does with a fresh one.
    ResetCarrier();
    ScriptOnUnload(*carrier);
    OnChangeDislocation(NextState().Transformation.GetPosition());
    map::GameMap::Instance().AddObject(map::MapObjectPtr(this));
    StoreRenderPlacement();
    UpdateVisibleState();
}

// The base carries nothing, so any index gives the null object.
GameObjectPtr GameObject::GetCargoMember(std::int32_t /*index*/) const { return managers::GetNullGameObject(); }

void GameObject::SetAttachedUnit(const GameObjectPtr& unit) {
    AttachedUnit = unit;
    SeatRecords::Changed();
    unit->Flags |= NoInterpolation;
    // Each attachment starts the delay again from the desc. The unit must not be null, as it is
    // dereferenced above.
    AttachedUnitDelay = Desc->UnloadDelay;
    // A unit driving up or down an unload ramp runs its engine.
    if (Desc->UnloadLocator != -1) {
        unit->OnUnloadRamp(true);
    }
}

void GameObject::ResetAttachedUnit() {
    // The unit must hear that it is off the ramp before the pointer is dropped. With nothing
    // attached this step is skipped.
    if (AttachedUnit && Desc->UnloadLocator != -1) {
        AttachedUnit->OnUnloadRamp(false);
    }
    AttachedUnit.reset();
    SeatRecords::Changed();
}

// Puts the unit down at a house's entrance, at a random spot around a house without a usable one,
// behind the object when reverse is set, or else halfway to point, which the other cases ignore.
void GameObject::EjectUnit(const GameObjectPtr& unit, bool injured, bool reverse, const math::vec3& point) {
    if (!IsDrawable()) {
        unit->Flags &= ~Visible;
        UpdateVisibleState();
    }
    if (injured) {
        unit->Health *= RandomHalf(0.5f) + 0.5f;
        unit->Flags |= StatusChanged;
    }
    Flags |= StatusChanged | CargoChanged;
    // The heading serves both as the unit's turn about the Y axis and as the angle of the offsets
    // below, so the half turn for reverse changes both.
    float heading = -NextState().Transformation.Angle - Random(math::Pi / 4.0f);
    if (reverse) {
        heading += math::Pi;
    }
    const float radius = Desc->BoundingRadius;
    // An injured unit lands closer: for a radius of 4 the reach is 1.2 instead of 4, before the
    // random part.
    const float near = injured ? 0.3f : 1.0f;
    const float reach = Random(radius * 0.1f) + near * radius;
    const math::vec3 origin = CurrentState().Transformation.GetPosition();
    // ResetAttachedUnit runs inside, and the house branch uses unit again afterwards, so unit must
    // not be a reference to AttachedUnit itself.
    const auto unloadAt = [&](const math::vec3& at) {
        unit->UnloadFrom(Transformation(at, math::AxisY, heading).Matrix, GameObjectPtr(this));
        ResetAttachedUnit();
    };

    if (Kind == KindHouse) {
        const auto* house = dynamic_cast<const HouseDesc*>(Desc.get());
        if (house != nullptr && Model.Model && Model.IsValidLocator(house->EntranceLocator)) {
            const math::vec3 entrance = GetLocatorPosition(house->EntranceLocator);
            unloadAt(entrance);
            // Out of the door, the unit walks clear of it.
            unit->WalkClearTo(entrance + math::vec3(std::cos(heading), 0.0f, std::sin(heading)) * 5.0f);
            return;
        }
        map::GridMap& paths = map::GameMap::Instance().Paths;
        math::vec3 at = origin;
        // If all five tries fail, the last spot tried is used anyway.
        for (int attempt = 0; attempt < 5; ++attempt) {
            const float bearing = Random(math::Pi);
            at = origin + math::vec3(std::cos(bearing) * reach, 0.0f, std::sin(bearing) * reach);
            const map::CellPtr cell = paths.GetCell(at);
            // The cell's passability must be strictly greater than the unit's: 3 against 3 is
            // refused.
            if (cell && cell->GetTerrainType() != 0 && cell->HumanPassability > unit->Desc->HumanPassability) {
                break;
            }
        }
        unloadAt(at);
        return;
    }
    if (reverse) {
        // For a radius of 4 this is 6, or 1.8 when injured, plus the random part.
        const float behind = Random(radius * 0.1f) + near * radius * 1.5f;
        unloadAt(origin + math::vec3(std::cos(heading), 0.0f, std::sin(heading)) * behind);
    } else {
        // With point at x = 10 and the object at x = 4, the unit stands at x = 7.
        unloadAt((point + origin) * 0.5f);
    }
}

}  // namespace objects
