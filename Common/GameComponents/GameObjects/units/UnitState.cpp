#include "GameComponents/GameObjects/units/UnitState.h"

#include <set>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitLinkChanges.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

UnitState UnitState::FromPlacement(const objects::Transformation& placement, std::int32_t epoch) {
    UnitState state;
    state.Transformation = placement;
    state.Epoch = epoch;
    state.Goal = placement.GetPosition();
    return state;
}

void UnitState::ResetMoving() {
    Waypoint = Transformation.GetPosition();
    LookTarget = Waypoint;
    MovingState = 0;
    TerrainValue = 0.0f;
    Acceleration = 0.0f;
    SpeedValues[0] = 0.0f;
    SpeedValues[2] = 0.0f;
    SpeedValues[3] = 0.0f;
    SpeedValues[5] = 0.0f;
}

void Unit::ReleaseSaveState() {
    Crew.ReleaseSaveStates();
    Passengers.ReleaseSaveStates();
    GameObject::ReleaseSaveState();
}

void Unit::StoreSaveState() {
    Crew.StoreSaveStates();
    Passengers.StoreSaveStates();
    GameObject::StoreSaveState();
    auto* save = dynamic_cast<UnitSaveState*>(SaveState.get());
    if (save == nullptr) {
        return;
    }
    save->UnitFlags = 0;
    // Full supplies are the desc's and are not stored.
    if (GetAmmo1() < GetMaxAmmo1()) {
        save->Ammo1 = GetAmmo1();
        save->UnitFlags |= UnitSaveState::HasAmmo1;
    }
    if (GetAmmo2() < GetMaxAmmo2()) {
        save->Ammo2 = GetAmmo2();
        save->UnitFlags |= UnitSaveState::HasAmmo2;
    }
    if (Parent) {
        save->Parent = Parent->Id;
        save->UnitFlags |= UnitSaveState::HasParent;
    }
    if (Child) {
        save->Child = Child->Id;
        save->UnitFlags |= UnitSaveState::HasChild;
    }
}

namespace {

// Whether the carrier's cargo holds the unit, at any depth.
bool Carries(const GameObject& carrier, const Unit& unit, std::set<const GameObject*>& visited) {
    const auto* carrying = dynamic_cast<const Unit*>(&carrier);
    if (carrying == nullptr || !visited.insert(carrying).second) {
        return false;
    }
    for (const Cargo* cargo : {&carrying->Crew, &carrying->Passengers}) {
        for (const GameObjectPtr& member : cargo->Members) {
            if (member.get() == &unit || Carries(*member, unit, visited)) {
                return true;
            }
        }
    }
    return false;
}

// What only a damaged or crafted file holds: the unit among its own cargo or carried by a unit
// it carries, an object listed twice, or one another carrier restored first. Each would ride
// twice or live for ever in a loop; it is dropped with a log line.
void DropUnsoundMembers(Unit& unit) {
    std::set<const GameObject*> aboard;
    SeatRecords::Changed();
    for (Cargo* cargo : {&unit.Crew, &unit.Passengers}) {
        std::erase_if(cargo->Members, [&](const GameObjectPtr& member) {
            std::set<const GameObject*> visited;
            const bool unsound = member.get() == &unit || !aboard.insert(member.get()).second ||
                                 (member->Carrier && member->Carrier.get() != &unit) ||
                                 Carries(*member, unit, visited);
            if (unsound) {
                debug::LogFormatLine(common::format(L"Unit %d (%s): member %d dropped") % unit.Id % unit.Name %
                                     member->Id);
            }
            return unsound;
        });
    }
}

}  // namespace

void Unit::RestoreFromSaveState() {
    const auto* read = dynamic_cast<const UnitSaveState*>(SaveState.get());
    const std::string running = read != nullptr && read->RunningRead ? KeepRunningState() : std::string();
    SetUnitFlags(TrackedForVisibility, false);
    {
        struct Restoring {
            bool& on;
            ~Restoring() { on = false; }
        } const restoring{m_restoringOwner = true};
        GameObject::RestoreFromSaveState();
    }
    if (!running.empty()) {
        TakeRunningState(running);
        // The turrets, stocks and barrels posed as the guns were, the changes still to pose kept.
        const std::uint32_t pending = Armament.Changes;
        Armament.Changes |= Armament::TurretChanged | Armament::ElevationChanged | Armament::RecoilChanged;
        ApplyGunMotion();
        Armament.Changes = pending;
    }
    if (running.empty()) {
        HomePosition = CurrentState().Transformation.GetPosition();
    }
    DropUnsoundMembers(*this);
    // The desc may have fewer places than when the game was saved.
    const UnitDesc& desc = GetUnitDesc();
    Crew.RemoveLast(Crew.GetCount() - std::max(desc.Crew, 0));
    Crew.AttachTo(GameObjectPtr(this));
    Passengers.RemoveLast(Passengers.GetCount() - std::max(desc.Passengers, 0));
    Passengers.AttachTo(GameObjectPtr(this));
}

void Unit::RestoreDeparted() {
    // The running members as they were read, across the desc's.
    const std::string running = KeepRunningState();
    GameObject::RestoreDeparted();
    TakeRunningState(running);
}

namespace {

// The links a unit names while the saved game's PostLoad pass runs: its save record's ids until
// its own PostLoad resolved them, its links after.
std::int32_t NamedParent(const Unit& unit) {
    const auto* save = dynamic_cast<const UnitSaveState*>(unit.GetSaveState());
    if (save != nullptr) {
        return save->Parent;
    }
    return unit.Parent ? unit.Parent->Id : 0;
}

std::int32_t NamedChild(const Unit& unit) {
    const auto* save = dynamic_cast<const UnitSaveState*>(unit.GetSaveState());
    if (save != nullptr) {
        return save->Child;
    }
    return unit.Child ? unit.Child->Id : 0;
}

Unit* FindUnit(std::int32_t id) {
    if (id == 0) {
        return nullptr;
    }
    const map::MapObjectPtr found = map::GameMap::Instance().GetObject(id);
    auto* unit = dynamic_cast<Unit*>(found.get());
    return unit != nullptr && unit->Kind == GameObject::KindUnit ? unit : nullptr;
}

// A link both ends name, on units, that closes no loop along the parents. Both ends decide
// alike, whichever of them is resolved first, so that no link is kept on one side only.
bool IsSoundLink(const Unit& parent, const Unit& child) {
    if (NamedChild(parent) != child.Id || NamedParent(child) != parent.Id) {
        return false;
    }
    std::set<std::int32_t> seen{child.Id};
    for (const Unit* above = &parent; above != nullptr; above = FindUnit(NamedParent(*above))) {
        if (!seen.insert(above->Id).second) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Unit::PostLoad() {
    for (const GameObjectPtr& member : Crew.Members) {
        member->PostLoad();
    }
    for (const GameObjectPtr& member : Passengers.Members) {
        member->PostLoad();
    }
    if (const auto* save = dynamic_cast<const UnitSaveState*>(SaveState.get())) {
        if ((save->UnitFlags & UnitSaveState::HasAmmo1) != 0) {
            Armament.Ammunition1 = save->Ammo1;
        }
        if ((save->UnitFlags & UnitSaveState::HasAmmo2) != 0) {
            Armament.Ammunition2 = save->Ammo2;
        }
        const auto link = [this](std::int32_t id, bool parent) {
            if (id == 0) {
                return UnitPtr();
            }
            Unit* other = FindUnit(id);
            if (other != nullptr && (parent ? IsSoundLink(*other, *this) : IsSoundLink(*this, *other))) {
                return UnitPtr(other);
            }
            debug::LogFormatLine(common::format(L"Unit %d (%s): %s %d dropped") % Id % Name %
                                 (parent ? L"Parent" : L"Child") % id);
            return UnitPtr();
        };
        Parent = link(save->Parent, true);
        Child = link(save->Child, false);
        NoteUnitLinksChanged();
        if (save->RunningRead) {
            ResolveRunningLinks(save->RunningLinks);
        }
    }
    GameObject::PostLoad();
}

void Unit::Activate() {
    GameObject::Activate();
    RegisterCheckDamage();
    if (Parent) {
        Flags &= ~OwnSelectable;
    }
    SetUnitFlags(TrackedForVisibility, true);
    if (Model.Model && (Flags & (Drawable | Cargo)) == 0) {
        map::GameMap::Instance().Visibility.AddObject(*this, 2, GetUnitDesc().VisibleRange, 0.0f,
                                                      CurrentState().Transformation.GetPosition(), 2.0f);
    }
    // A saved game's states keep the waypoints they were saved with.
    if (!Resuming) {
        ResetWaypoint(CurrentState().Transformation.GetPosition());
    }
    for (const GameObjectPtr& member : Crew.Members) {
        member->Activate();
    }
    for (const GameObjectPtr& member : Passengers.Members) {
        member->Activate();
    }
}

}  // namespace objects
