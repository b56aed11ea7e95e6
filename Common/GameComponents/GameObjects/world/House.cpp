/*
 * Runs the garrison inside the house and passes the house's lifecycle on to it. Soldiers enter
 * through AddToGarrison; EvacuationStep, driven by Live, sends them out one by one through
 * Release, and the last one out hands the house to the null player. Steps during which members may
 * leave walk the copy from Members, while ForEachMember walks the garrison's own list.
 */
#include "GameComponents/GameObjects/world/House.h"

#include <algorithm>

#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

House::House(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

House::~House() = default;

// ---- Garrison -----------------------------------------------------------------------------------

void House::AddToGarrison(const GameObjectPtr& soldier) {
    if (Garrison.Contains(soldier.get())) {
        return;
    }
    Garrison.Insert(soldier, -1);
    Flags |= StatusChanged | CargoChanged;
}

void House::ReleaseToNullPlayer() { SetPlayer(managers::GetNullPlayer()); }

math::vec3 House::GetEntrancePoint() const {
    const std::int32_t entrance = GetDesc().EntranceLocator;
    if (Model.Model && Model.IsValidLocator(entrance)) {
        return GetLocatorPosition(entrance);
    }
    return CurrentState().Transformation.GetPosition();
}

void House::Release(const GameObjectPtr& member) {
    // Removal comes first, so member must not refer to an element of Garrison.Members itself;
    // EvacuationStep passes its own copy.
    Garrison.Remove(member.get());
    EjectUnit(member, false, true, math::vec3());
    ResetSight(*member);
    // Tested after the removal: SetPlayer then finds no member to walk, and the soldier just out
    // keeps his player.
    if (Garrison.IsEmpty()) {
        ReleaseToNullPlayer();
    }
}

void House::Detach() {
    for (const GameObjectPtr& member : Members()) {
        member->Detach();
    }
    Leaf::Detach();
}

void House::ResetSight(GameObject& member) {
    if (member.Kind == KindUnit) {
        if (auto* unit = dynamic_cast<Unit*>(&member)) {
            unit->SetVisibleRange(1.0f, false);
        }
    }
}

GameObjectPtr House::AttachedMember() const {
    return AttachedUnit && Garrison.Contains(AttachedUnit.get()) ? AttachedUnit : GameObjectPtr();
}

GameObjectPtr House::GetCargoMember(std::int32_t id) const { return Garrison.FindById(id); }

// ---- Lifecycle ----------------------------------------------------------------------------------

void House::ReinitializeFromDesc() {
    Leaf::ReinitializeFromDesc();
    const HouseDesc& desc = GetDesc();
    Garrison.SetCapacity(desc.Garrison);
    if (desc.Garrison > 0) {
        Flags2 |= Relation1 | Alive;
    } else {
        Flags2 &= ~(Relation1 | Alive);
    }
    FreeFirePositions = desc.FirePositions;
    // A random start spreads the fire-control passes of houses with the same desc over different
    // epochs.
    MicroAITimer = RandomInt(desc.MicroAITimeout);
    InitDamageZones();
    Evacuating = false;
    IntactZones = static_cast<std::int32_t>(desc.DamageParts.size());
}

void House::RestoreFromSaveState() {
    Leaf::RestoreFromSaveState();
    Garrison.AttachTo(GameObjectPtr(this));
}

void House::StoreSaveState() {
    Leaf::StoreSaveState();
    Garrison.StoreSaveStates();
}

void House::ReleaseSaveState() {
    Leaf::ReleaseSaveState();
    // Walks the garrison's own list, so the step must not add or remove members.
    ForEachMember(&GameObject::ReleaseSaveState);
}

void House::PostLoad() {
    Leaf::PostLoad();
    ForEachMember(&GameObject::PostLoad);
}

void House::Activate() {
    Leaf::Activate();
    for (const GameObjectPtr& member : Members()) {
        member->Activate();
    }
}

void House::ApplyChanges() {
    Leaf::ApplyChanges();
    for (const GameObjectPtr& member : Members()) {
        if (Garrison.Contains(member.get())) {
            member->ApplyChanges();
        }
    }
}

void House::Live(std::int32_t epoch) {
    Leaf::Live(epoch);
    for (const GameObjectPtr& member : Members()) {
        // A member's step may take a later one out of the garrison; the copy still holds him, so
        // membership is tested again before his turn.
        if (Garrison.Contains(member.get())) {
            member->Live(epoch);
        }
    }
    // With a maximum of 500 the evacuation runs at a health of 49 but not at 50; Epsilon keeps
    // rounding at the limit from starting it.
    if (GetMaxHealth() * 0.1f > Health + math::Epsilon) {
        EvacuationStep();
    }
}

void House::EvacuationStep() {
    if (Garrison.IsEmpty()) {
        // The call after the last release clears the slot and drops the player, once; the same
        // happens when another order took the last soldier out.
        if (Evacuating) {
            ResetAttachedUnit();
            ReleaseToNullPlayer();
            Evacuating = false;
        }
        return;
    }
    if (!Evacuating) {
        SetAttachedUnit(Garrison.GetLast());
        Evacuating = true;
        return;
    }
    // With the delay at 3, two calls return here and the third goes on to the release.
    if (--AttachedUnitDelay > 0) {
        return;
    }
    const GameObjectPtr member = AttachedMember();
    if (!member) {
        // An order emptied the slot meanwhile: the next last goes.
        SetAttachedUnit(Garrison.GetLast());
        return;
    }
    Release(member);
    if (!Garrison.IsEmpty()) {
        SetAttachedUnit(Garrison.GetLast());
    }
}

void House::SetPlayer(const PlayerPtr& player) {
    for (const GameObjectPtr& member : Members()) {
        member->SetPlayer(player);
    }
    Leaf::SetPlayer(player);
}

void House::AddViewer() {
    Leaf::AddViewer();
    ForEachMember(&GameObject::AddViewer);
}

void House::RemoveViewer() {
    Leaf::RemoveViewer();
    ForEachMember(&GameObject::RemoveViewer);
}

void House::RegisterLua() {
    // The leaf's call comes first because it sets up the environment that *Lua refers to.
    Leaf::RegisterLua();
    RegisterScriptTable(TypeHouse, *this, *Lua);
}

}  // namespace objects
