// What every object does when it is hurt, carried or run over.

#include "GameComponents/GameObjects/DamageModels.h"
#include "GameComponents/GameObjects/GameObject.h"
#include "GameComponents/descs/DescEnumerations.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/GameObjects/ObjectManager.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {
// The base's formulas; the families choose theirs.
constexpr std::int32_t BaseDamageModel = 0;
}  // namespace

// Takes the damage as final: protection and distance are not looked at here, and reaching zero
// health does not call Die.
void GameObject::ApplyDamage(float damage) {
    Health -= damage;
    // Less than one whole point counts as none: 10 health minus 9.5 leaves 0.5, which becomes 0,
    // while a remainder of exactly 1 stays.
    if (Health < 1.0f) {
        Health = 0.0f;
    }
    Flags |= StatusChanged;
}

// The base has no protection in any zone, so both the out value and the result are zero.
float GameObject::GetProtection(std::int32_t /*zone*/, float& value) const {
    value = 0.0f;
    return 0.0f;
}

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
    // A script that checks collisions decides alone; the hook runs once scripts reach objects.
    if ((ScriptFlags & ScriptChecksCollision) != 0) {
        return;
    }
    // Only units run objects over, and an indestructible object stays whatever hits it.
    if ((Flags & Indestructible) != 0 || other.Kind != KindUnit) {
        return;
    }
    const auto* unitDesc = dynamic_cast<const UnitDesc*>(other.Desc.get());
    if (unitDesc == nullptr) {
        return;
    }
    // A soldier is measured against the human passability, any other unit against the vehicle one.
    const std::int32_t hindrance =
        (other.Flags & Soldier) != 0 ? Desc->HumanPassability : Desc->VehiclePassability;
    // Equality is enough to topple the object: with a hindrance of 3, a unit whose MaxPassability
    // is 3 goes through and one with 2 does not.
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
    // A visible object passes its visibility to the carrier and gives up its own; an unseen one
    // leaves the carrier's flag as it was.
    if ((Flags & Visible) != 0) {
        carrier->Flags |= Visible;
        Flags &= ~Visible;
    }
    ClearSeenBy();
    Flags |= Cargo | NextStateChanged | NoInterpolation;
    SetTransformation(placement);
    SetCarrier(carrier);
    // Multiplying by the carrier's inverse turns the world placement into one relative to the
    // carrier: cargo at x = 103 in an unrotated carrier at x = 100 is drawn at offset 3.
    SetRenderPlacement(placement * carrier->CurrentState().Transformation.Inverse);
    StoreRenderPlacement();
    map::GameMap::Instance().RemoveObject(map::MapObjectPtr(this));
    UpdateVisibleState();
}

void GameObject::UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    Flags = (Flags & ~Cargo) | NoInterpolation;
    // The carrier keeps its Visible flag here; the unloaded object only copies it.
    if ((carrier->Flags & Visible) != 0) {
        Flags |= Visible;
    }
    SetTransformation(placement);
    ResetCarrier();
    // The object returns to the map only once its new placement is set and its carrier is gone.
    map::GameMap::Instance().AddObject(map::MapObjectPtr(this));
    StoreRenderPlacement();
    UpdateVisibleState();
}

GameObjectPtr GameObject::GetCargoMember(std::int32_t /*index*/) const { return managers::GetNullGameObject(); }

// The unit must not be an empty pointer, since its flags are written at once; each call restarts
// the delay from the desc's UnloadDelay.
void GameObject::SetAttachedUnit(const GameObjectPtr& unit) {
    AttachedUnit = unit;
    unit->Flags |= NoInterpolation;
    AttachedUnitDelay = Desc->UnloadDelay;
}

}  // namespace objects
