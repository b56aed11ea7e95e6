// The unit's part of the epoch step: what it adds to applying the changes and to living.

#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

void Unit::ApplyChanges() {
    // The guns' records are fetched while the placement is re-filed.
    Armament.PrefetchMotion();
    GameObject::ApplyChanges();
    MovingFlags &= ~(MovedThisEpoch | TurnedThisEpoch);
    Armament.CommitMotion();
    ApplyGunMotion();
    for (const GameObjectPtr& member : Crew.Members) {
        member->ApplyChanges();
    }
    for (const GameObjectPtr& member : Passengers.Members) {
        member->ApplyChanges();
    }
}

void Unit::Live(std::int32_t epoch) {
    // Taken before the tractor lives, so that a ring of links cannot live round for ever.
    LivedEpoch = epoch;
    if (Parent && !Parent->HasLived(epoch)) {
        // The tractor moves first, and the units it tows follow where it went.
        const UnitPtr tractor = Parent;
        tractor->Live(epoch);
    }
    GameObject::Live(epoch);
    UpdateDamageParts();
    TrackGunTargets();
    UpdateMotion();
    FireUpdate();
    const UnitDesc& desc = GetUnitDesc();
    // Members without a model locator do not live while carried.
    Crew.LiveAtLocators(desc.CrewDescriptors, epoch);
    Passengers.LiveAtLocators(desc.PassengersDescriptors, epoch);
    if (IsAttachedUnitFree()) {
        AttachedUnit->Live(epoch);
    }
    PlaceCargo();
    // Unseen on water, the wake and the smoke stay on: no frame moves them along with the unit.
    if ((Flags & (Seen | Water)) == Water) {
        UpdateVisibleState();
    }
    if ((UnitFlags & Sinking) != 0 && (Flags & Dying) != 0 && UpdateSinking()) {
        // The unit's own death, whatever the family's: a ship's Die would begin sinking again.
        Unit::Die(true);
        CreateRuin();
        SetUnitFlags(Sinking, false);
    }
}

}  // namespace objects
