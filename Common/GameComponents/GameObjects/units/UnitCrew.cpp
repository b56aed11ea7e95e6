// The unit's crew and passengers: who rides, how the crew is made, and where the members and a
// unit driving in or out stand.

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/map/GameMap.h"

namespace objects {
namespace {

// Callers pass __LINE__, so the error points at the throwing line while the path is fixed text.
common::SourceLocation Source(int line) {
    return common::SourceLocation(std::wstring(L"Common/GameComponents/GameObjects/Unit"), line);
}

}  // namespace

bool Unit::CanBeCrew(GameObjectPtr object) const {
    // The object must not be null. Being a soldier is not enough: his desc must also allow crew
    // duty.
    if ((object->Flags & Soldier) == 0) {
        return false;
    }
    const auto* desc = dynamic_cast<const SoldierDesc*>(object->Desc.get());
    return desc != nullptr && desc->CanBeCrew;
}

GameObjectPtr Unit::GetCargoMember(std::int32_t id) const {
    GameObjectPtr member = Crew.FindById(id);
    // A miss in the crew is told by an Id of 0, not by a null pointer; the passengers are searched
    // after that.
    return member->Id != 0 ? member : Passengers.FindById(id);
}

float Unit::GetExperience() const {
    if (Crew.IsEmpty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const GameObjectPtr& member : Crew.Members) {
        sum += static_cast<const Unit&>(*member).GetExperience();
    }
    // A vehicle's experience is the mean of its crew: members with 10, 20 and 60 give 30. The
    // empty crew is handled above, which keeps the divisor from being zero.
    return sum / static_cast<float>(Crew.GetCount());
}

void Unit::AddExperience(float amount) {
    if (Crew.IsEmpty()) {
        return;
    }
    // The amount is split, not copied: 30 for a crew of three adds 10 to each. With no crew it is
    // lost.
    const float share = amount / static_cast<float>(Crew.GetCount());
    for (const GameObjectPtr& member : Crew.Members) {
        static_cast<Unit&>(*member).AddExperience(share);
    }
}

void Unit::SetExperience(float value) {
    for (const GameObjectPtr& member : Crew.Members) {
        // Unlike AddExperience, each member gets the full value, so the mean comes out as the
        // value that was set.
        static_cast<Unit&>(*member).SetExperience(value);
    }
}

void Unit::InitializeCrew() {
    const UnitDesc& desc = GetUnitDesc();
    if (desc.Crew <= 0 || desc.CrewDescName.empty()) {
        return;
    }
    common::counted_ptr<SoldierDesc> crewDesc;
    try {
        // An unknown name, which throws, and a desc of another type, which casts to null, both
        // leave crewDesc empty and end in the one error below.
        crewDesc = common::counted_ptr<SoldierDesc>(
            dynamic_cast<SoldierDesc*>(descs::GetDesc(desc.CrewDescName).get()));
    } catch (const std::exception&) {
    }
    if (!crewDesc) {
        throw common::failure(Source(__LINE__), L"Incorrect CrewDesc(%s)") % desc.CrewDescName;
    }
    // The crew-duty check applies to units that burn fuel; a unit without fuel accepts soldiers
    // who lack it.
    if (desc.Fuel > 0 && !crewDesc->CanBeCrew) {
        throw common::failure(Source(__LINE__), L"Soldier in (%s) can't be crew") % desc.CrewDescName;
    }
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const Transformation& current = CurrentState().Transformation;
    for (std::int32_t i = 0; i < desc.Crew; ++i) {
        // The desc must list a place for each of its Crew soldiers, since the loop counter picks
        // the descriptor directly.
        const std::int32_t locator = desc.CrewDescriptors[static_cast<std::size_t>(i)].Locator;
        Transformation placement = current;
        if (locator >= 0 && Model.Model && Model.IsValidLocator(locator)) {
            math::mat4x4 local;
            Model.GetLocatorTransform(locator, local);
            placement.SetMatrix(local * current.Matrix);
        }
        // New soldiers were never on the map, so they go in through InsertCrewMember and not
        // LoadCrewMember, which would first take them out of the visibility tracking.
        InsertCrewMember(manager.CreateObject(desc.CrewDescName, GetPlayer(), placement), -1);
    }
    AssignCrewLocators();
}

namespace {

// Full boarding: the object is marked as cargo, takes the carrier's owner and learns its carrier.
// A soldier boarding another player's vehicle therefore changes sides. The two flags announce the
// new cargo.
void TakeAboard(Unit& carrier, Cargo& cargo, const GameObjectPtr& object, std::int32_t index) {
    object->Flags |= GameObject::Cargo;
    object->SetPlayer(carrier.GetPlayer());
    object->SetCarrier(GameObjectPtr(&carrier));
    cargo.Insert(object, index);
    carrier.Flags |= GameObject::CargoChanged | GameObject::StatusChanged;
}

// The member that comes aboard from the map stops seeing for its owner; the carrier keeps its
// own view.
void LeaveTracker(const GameObjectPtr& object) {
    map::GameMap::Instance().Visibility.RemoveObject(*object, true);
}

// The light way aboard: it neither marks the object as cargo nor sets its owner or carrier, so the
// caller answers for those. An object already in the list is skipped and raises no change flags.
void Append(Unit& carrier, Cargo& cargo, const GameObjectPtr& object) {
    if (!cargo.Contains(object.get())) {
        cargo.Insert(object, -1);
        carrier.Flags |= GameObject::CargoChanged;
        carrier.Flags |= GameObject::StatusChanged;
    }
}

}  // namespace

// For objects that are not tracked on the map; one coming from the map goes through
// LoadCrewMember.
void Unit::InsertCrewMember(const GameObjectPtr& object, std::int32_t index) { TakeAboard(*this, Crew, object, index); }

void Unit::InsertPassenger(const GameObjectPtr& object, std::int32_t index) {
    TakeAboard(*this, Passengers, object, index);
}

void Unit::LoadCrewMember(const GameObjectPtr& object, std::int32_t index) {
    LeaveTracker(object);
    InsertCrewMember(object, index);
}

void Unit::LoadPassenger(const GameObjectPtr& object, std::int32_t index) {
    LeaveTracker(object);
    InsertPassenger(object, index);
}

void Unit::AddCrew(const GameObjectPtr& object) { Append(*this, Crew, object); }

void Unit::AddPassenger(const GameObjectPtr& object) { Append(*this, Passengers, object); }

GameObjectPtr Unit::TakeFirstSoldierPassenger() {
    // The flags go up before the search, so a change is announced even when there is no soldier to
    // take. Callers must test the result for null.
    Flags |= CargoChanged | StatusChanged;
    return Passengers.TakeFirstSoldier();
}

void Unit::UnloadCrewMember(const GameObjectPtr& object, bool injured) {
    // The argument may refer to the very entry that Remove deletes, or to AttachedUnit. The copy
    // keeps the object alive and reachable until it has been put outside.
    const GameObjectPtr keep(object);
    Crew.Remove(keep.get());
    EjectUnit(keep, injured, true, math::vec3());
}

void Unit::UnloadPassenger(const GameObjectPtr& object, bool injured) {
    const GameObjectPtr keep(object);
    Passengers.Remove(keep.get());
    EjectUnit(keep, injured, true, math::vec3());
}

void Unit::KillCrewMembers(std::int32_t n) {
    // The clamp makes an excess harmless: 5 asked of a crew of 3 takes 3, and a negative number
    // takes none. Members go from the front of the list and are dropped without being placed on
    // the map.
    const std::int32_t taken = std::clamp(n, 0, Crew.GetCount());
    Crew.Members.erase(Crew.Members.begin(), Crew.Members.begin() + taken);
    // The member list was edited directly, so the seat records are told here by hand, before the
    // locators are dealt out again.
    SeatRecords::Changed();
    AssignCrewLocators();
}

void Unit::ClearCargo() {
    // Cargo is dropped here, not ejected: nothing is put on the map, and the unit is left
    // abandoned.
    Crew.Clear();
    Passengers.Clear();
    AssignCrewLocators();
    Abandon();
}

bool Unit::IsAttachedUnitFree() const {
    if (!AttachedUnit) {
        return false;
    }
    const UnitDesc& desc = GetUnitDesc();
    // A negative locator from both lists means the attached unit has no seat of its own on the
    // model, which leaves it free to be moved by something else.
    return Passengers.GetMemberLocator(desc.PassengersDescriptors, AttachedUnit.get()) < 0 &&
           Crew.GetMemberLocator(desc.CrewDescriptors, AttachedUnit.get()) < 0;
}

void Unit::PlaceCargo() {
    const UnitDesc& desc = GetUnitDesc();
    const Transformation& next = NextState().Transformation;
    const std::int32_t counter = AttachedUnitDelay;
    const std::int32_t unload = desc.UnloadLocator;
    const std::int32_t start = desc.UnloadStartLocator;
    // A locator the model lacks moves nothing, as none does.
    const bool moving = counter != 0 && unload != -1 && AttachedUnit && Model.Model &&
                        Model.IsValidLocator(unload);
    // Every epoch, moved or not: the members follow the carrier's placement and its bones. A
    // skip could hang on no mark the simulation alone owns: the drawn placement's mark is taken
    // off by frames and the cargo change by the unit panel, so a peer that draws or shows the
    // unit would place its cargo otherwise than one that does not.
    Crew.PlaceAtLocators(Model, desc.CrewDescriptors, next.Matrix);
    Passengers.PlaceAtLocators(Model, desc.PassengersDescriptors, next.Matrix);
    if (!moving) {
        return;
    }

    GameObject& attached = *AttachedUnit;
    Transformation& placement = attached.NextState().Transformation;
    const bool fromLocator = start >= 0 && Model.IsValidLocator(start);
    // Without a delay the unit stands at the unload locator at once.
    const float f = desc.UnloadDelay > 0 ? static_cast<float>(counter) / static_cast<float>(desc.UnloadDelay) : 0.0f;
    const math::vec3 target = math::TransformCoord(Model.GetLocatorPosition(unload), next.Matrix);
    // Without a start locator the path begins at the unit's present position, so the share applies
    // to the distance left. From 10 away with a delay of 10, counter 9 leaves 9 and counter 8
    // leaves 7.2.
    const math::vec3 from = fromLocator ? math::TransformCoord(Model.GetLocatorPosition(start), next.Matrix)
                                        : placement.GetPosition();
    placement.SetPosition(target + (from - target) * f);
    placement.SetAngle(next.Angle);

    // These cross products give the upward normal of the path: a level path yields the Y axis, a
    // sloping one a normal tilted with the slope.
    const math::vec3 along = math::Normalize(target - from);
    const math::vec3 side = math::Normalize(math::Cross(math::AxisY, along));
    const math::vec3 normal = math::Normalize(math::Cross(along, side));
    attached.PlaceRelative(math::ray(target, normal), next.Inverse);
    if (fromLocator) {
        attached.Flags |= RenderPlacementStale | Visible | NextStateChanged;
        UpdateVisibleState();
    }
}

void Unit::UnloadAllScript(GameObjectCommand& command) {
    using Command = GameObjectCommand;
    switch (command.Status) {
    case Command::StatusNew:
        // Refused before SuspendMoving, so a failed order leaves no hold on the carrier's
        // movement.
        if (!CanUnloadHere()) {
            command.Status = Command::StatusFailed;
            return;
        }
        command.Status = Command::StatusStarted;
        if (!Passengers.IsEmpty()) {
            // Passengers leave before the crew, and both from the end of their lists.
            SetAttachedUnit(Passengers.GetLast());
        } else if (IsCrewMissing()) {
            // Nobody to unload: the order ends here, so the carrier is not held either.
            command.Status = Command::StatusFailed;
            return;
        } else if (CrewMember) {
            CrewMember.reset();
        } else {
            SetAttachedUnit(Crew.GetLast());
        }
        // The hold must be matched by one ResumeMoving; the cancel branch and the finished branch
        // below each release it.
        SuspendMoving();
        return;
    case Command::StatusCancelRequested:
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        ResumeMoving();
        return;
    default:
        break;
    }
    if (!Passengers.IsEmpty()) {
        if (--AttachedUnitDelay <= 0) {
            UnloadPassenger(Passengers.GetLast(), true);
            // After the last passenger the counter stays run out: the crew follows at once.
            if (!Passengers.IsEmpty()) {
                SetAttachedUnit(Passengers.GetLast());
            }
        }
        return;
    }
    // Reached in the epoch after the last crew member left, or at once if only passengers were
    // aboard and no crew remains.
    if (IsCrewMissing()) {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        ResumeMoving();
        return;
    }
    if (--AttachedUnitDelay <= 0) {
        UnloadCrewMember(Crew.GetLast(), true);
        if (IsCrewMissing()) {
            // The unit is given up when its last crew member is out, not before.
            Abandon();
        } else {
            SetAttachedUnit(Crew.GetLast());
        }
    }
}

void Unit::UnloadLast(GameObjectCommand& command) {
    using Command = GameObjectCommand;
    if (command.Status == Command::StatusNew) {
        // Another unit is still on its way in or out: the order keeps its New status and tries
        // again at the next call.
        if (AttachedUnit) {
            return;
        }
        if (Passengers.IsEmpty() || !CanUnloadHere()) {
            command.Status = Command::StatusFailed;
            return;
        }
        command.Status = Command::StatusStarted;
        SetAttachedUnit(Passengers.GetLast());
        SuspendMoving();
        return;
    }
    // A cancel does not stop a unit already on its way out; the countdown goes on and it is
    // unloaded. Death of the carrier or an empty passenger list ends the order without unloading.
    const bool ends = (Flags & (Dead | Dying)) != 0 ||
                      (command.Status == Command::StatusCancelRequested && !AttachedUnit) || Passengers.IsEmpty();
    if (!ends && --AttachedUnitDelay > 0) {
        return;
    }
    if (!ends) {
        // One order unloads one passenger, the one attached at the start; the order then ends
        // whether or not others remain.
        UnloadPassenger(AttachedUnit, false);
    }
    ResetAttachedUnit();
    command.Status = Command::StatusDone;
    ResumeMoving();
}

}  // namespace objects
