// The unit's part of the epoch step: what it adds to applying the changes and to living.

#include "GameComponents/GameObjects/core/EpochPasses.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

namespace {

// What a unit's ApplyChanges reads of it beyond its front and its states: the armament's mark,
// the moving flags, the model's change flags and both cargo lists. They lie apart, in lines
// of their own, and are read one after another.
void PrefetchAppliedParts(const Unit& unit) {
    __builtin_prefetch(&unit.Armament);
    __builtin_prefetch(&unit.MovingFlags);
    __builtin_prefetch(&unit.Model.State.ChangedFlags);
    __builtin_prefetch(&unit.Crew.Members);
    __builtin_prefetch(&unit.Passengers.Members);
}

// A crew member's whole part of its ApplyChanges: the epoch pass asks ahead only for the
// objects on the map, and the crew ride off it.
void PrefetchApplied(const GameObject& member) {
    epochpasses::PrefetchBytes(&member, epochpasses::kFrontBytes);
    const auto [states, bytes] = epochpasses::AppliedStates(member);
    epochpasses::PrefetchBytes(states, bytes);
    if (member.Kind == GameObject::KindUnit) {
        PrefetchAppliedParts(static_cast<const Unit&>(member));
    }
}

}  // namespace

void Unit::ApplyChanges() {
    // Everything below waits on memory: all of it is asked for at once, the crew's too.
    PrefetchAppliedParts(*this);
    for (const GameObjectPtr& member : Crew.Members) {
        PrefetchApplied(*member);
    }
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
    // The cargo's placing at the end reads lines of its own: they arrive while the unit lives.
    Crew.PrefetchPlacing();
    Passengers.PrefetchPlacing();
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
