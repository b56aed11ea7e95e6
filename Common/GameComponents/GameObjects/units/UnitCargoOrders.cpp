// How units get into and out of carriers: the unit's own load and unload steps, the seats and
// poses of the members, a vehicle left by its last crew member, and the orders that board,
// load, unload one member or all of them, unload at a place and launch a plane.

#include <optional>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/units/GarrisonHost.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/units/UnitLinkChanges.h"
#include "GameComponents/descs/HouseDesc.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

using Command = GameObjectCommand;


// The translation sits in the fourth row, which fits the row vector order used in
// GetSeatPlacement, local first and then the carrier.
math::vec3 PointOf(const math::mat4x4& placement) {
    return math::vec3(placement.m[3][0], placement.m[3][1], placement.m[3][2]);
}

// The unit's own player, or none.
bool OnSameSide(const Unit& unit, const GameObject& target) {
    return target.PlayerId == 0 || target.PlayerId == unit.PlayerId;
}

}  // namespace

// ---- Members, seats and poses -------------------------------------------------------------------

bool Unit::IsEnemy(const GameObject& other) const { return IsHostileTo(*other.GetPlayer()); }

// Any soldier qualifies, whatever its side; the orders test the side separately.
bool Unit::CanBePassenger(GameObjectPtr object) const { return (object->Flags & Soldier) != 0; }

// A candidate fit for the crew may still ride as a passenger when the crew places are taken, so a
// full crew alone does not turn it away.
bool Unit::CanAccept(const GameObjectPtr& candidate) const {
    return (CanBeCrew(candidate) && HasFreeCrewPlace()) || (CanBePassenger(candidate) && !Passengers.IsFull());
}

bool Unit::CanUnloadHereFor(const GameObject& member) const {
    return (member.Flags & Soldier) != 0 ? CanTransferSoldiers() : CanTransferUnits();
}

void Unit::AssignCrewLocators() {
    const UnitDesc& desc = GetUnitDesc();
    const auto seat = [](const objects::Cargo& cargo, const std::vector<CargoDescription>& places) {
        for (std::size_t i = 0; i < cargo.Members.size(); ++i) {
            if (auto* member = dynamic_cast<Unit*>(cargo.Members[i].get())) {
                // The pose follows the member's index in its list, so Board and Load call this
                // after each addition. A member beyond the described places gets -1.
                member->SetCrewPose(i < places.size() ? static_cast<std::int32_t>(places[i].Animation) : -1);
            }
        }
    };
    seat(Crew, desc.CrewDescriptors);
    seat(Passengers, desc.PassengersDescriptors);
}

math::mat4x4 Unit::GetSeatPlacement(bool crew) const {
    const UnitDesc& desc = GetUnitDesc();
    const std::vector<CargoDescription>& places = crew ? desc.CrewDescriptors : desc.PassengersDescriptors;
    // The number already aboard is the index of the next free place, so this must be called before
    // the new member is added. With two aboard it gives place 2, the third; after the addition it
    // would give place 3.
    const std::size_t seat = static_cast<std::size_t>(crew ? CountCrew() : Passengers.GetCount());
    const math::mat4x4& current = CurrentState().Transformation.Matrix;
    // A missing description, a negative or invalid locator or a carrier without a model all fall
    // back to the carrier's own placement, so the caller still gets a usable matrix.
    if (seat >= places.size()) {
        return current;
    }
    const std::int32_t locator = places[seat].Locator;
    if (locator < 0 || !Model.Model || !Model.IsValidLocator(locator)) {
        return current;
    }
    math::mat4x4 local;
    Model.GetLocatorTransform(locator, local);
    return local * current;
}

void Unit::ReleaseSupplier() {
    if (!CrewMember) {
        return;
    }
    // The flags are given back while the pointer still leads to the member; the reset comes last.
    CrewMember->Flags |= OwnSelectable;
    if (auto* supplier = dynamic_cast<Unit*>(CrewMember.get())) {
        supplier->OrderProgress &= ~OP_SupplyAnimation;
    }
    CrewMember.reset();
}

void Unit::Abandon() {
    // A unit without crew places is never abandoned, and neither is one that still has someone in
    // its crew list. The calls below can thus rely on an empty crew.
    if (Crew.Capacity <= 0 || !Crew.IsEmpty()) {
        return;
    }
    ResetGuns();
    StopSounds();
    StopAllActions();
    ReleaseSupplier();
    EjectPassengers();
    // The player is taken away last, after the supplier and the passengers have been let go.
    SetPlayer(managers::GetNullPlayer());
}

// ---- Into and out of a carrier --------------------------------------------------------------------

void Unit::LoadInto(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    OrderState = UOS_Passenger;
    map::VisibilityTracker& tracker = map::GameMap::Instance().Visibility;
    // A member in a house goes on seeing, with its range adjusted by the house's description, or
    // with a factor of 1 if there is none. In any other carrier it is taken out of the visibility
    // tracker, and UnloadFrom puts it back.
    if (carrier->GetLeafId() == TypeHouse) {
        const auto* house = dynamic_cast<const HouseDesc*>(carrier->Desc.get());
        SetVisibleRange(house != nullptr ? house->AdjustVisibilityRange : 1.0f, true);
        tracker.UpdateObjectCell(*this, PointOf(placement), 2.0f);
        tracker.SetObjectViewRange(*this, VisibleRange, 2.0f * carrier->Desc->BoundingRadius, true);
    } else {
        tracker.RemoveObject(*this, true);
    }
    GameObject::LoadInto(placement, carrier);
    // The waypoint and the motion of the coming state are reset so that the member does not carry
    // on with the move that brought it here.
    ResetWaypoint(PointOf(placement));
    NextUnitState().ClearMotion();
}

void Unit::UnloadFrom(const math::mat4x4& placement, const GameObjectPtr& carrier) {
    const math::vec3 point = PointOf(placement);
    const UnitDesc& desc = GetUnitDesc();
    // Only a unit that has a player and is marked as tracked is entered again.
    if (PlayerId != 0 && (UnitFlags & TrackedForVisibility) != 0) {
        map::GameMap::Instance().Visibility.AddObject(*this, 2, desc.VisibleRange, 0.0f, point, 2.0f);
    }
    // The ramp is used only by a member that can move, and only if the carrier has a model with a
    // valid unload locator. Otherwise the member is set down at the placement at once.
    const std::int32_t ramp = carrier->Desc->UnloadLocator;
    if (CanMove() && ramp >= 0 && carrier->Model.Model && carrier->Model.IsValidLocator(ramp)) {
        // Down the ramp from where the member stands, then on foot to the placement.
        const math::mat4x4 here = CurrentState().Transformation.Matrix;
        GameObject::UnloadFrom(here, carrier);
        ResetWaypoint(PointOf(here));
        SendToDislocation(point, desc.DistanceToDestination);
    } else {
        GameObject::UnloadFrom(placement, carrier);
        ResetWaypoint(point);
    }
    OrderState = UOS_Free;
}

void Unit::ApplyDamage(float damage) {
    GameObject::ApplyDamage(damage);
    // The unit gains experience from the damage it suffers, on the full amount passed in: 0.5 per
    // wound and 20 damage give 10.
    AddExperience(GetUnitDesc().ExperiencePerWound * damage);
}

// ---- Board ----------------------------------------------------------------------------------------

void Unit::Board(GameObjectCommand& command, GameObjectPtr target) {
    // Unlike the attack orders, boarding resets the idle script for an order of any origin.
    ResetIdleOnStart(command, true);
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    // This stays null for anything but a unit, and the null is what rejects other targets further
    // down.
    auto* carrier = target->Kind == KindUnit ? dynamic_cast<Unit*>(target.get()) : nullptr;
    const GameObjectPtr self(this);
    const bool player = command.Origin == Command::OriginPlayer;
    // A ship lying in its harbour is boarded from the quay, at the harbour's load point.
    const std::optional<math::vec3> dock = carrier != nullptr ? carrier->GetBoardingPoint() : std::nullopt;
    // This ends an order that was called off or has become impossible. It undoes the marks and the
    // pursuit and leaves the command done, without a rejection sound. The successful ends use
    // CompleteCommand instead.
    const auto end = [&] {
        if (player) {
            UnitFlags &= ~PlayerLinkOrderBit;
        }
        ResetInteractionTarget();
        OrderState = GetBaseOrderState();
        UnitFlags &= ~AcknowledgeBit;
        command.Status = Command::StatusDone;
    };

    // A soldier boards a house through its door, into the garrison.
    auto* house =
        (Flags & Soldier) != 0 && target->Kind == KindHouse ? dynamic_cast<GarrisonHost*>(target.get()) : nullptr;
    // Each path in this block returns, so the code below it deals only with carriers that are
    // units.
    if (house != nullptr) {
        if (command.Status == Command::StatusNew) {
            SetUnitFlags(AcknowledgeBit, player);
            // Space is tested before the side, so a full house answers with OutOfSpace even to a
            // soldier of another player.
            if (!house->HasGarrisonPlace()) {
                RejectCommand(command, sounds.OutOfSpace);
                return;
            }
            if (!OnSameSide(*this, *target)) {
                RejectCommand(command, sounds.CommandFailed);
                return;
            }
            AcceptCommand(command, sounds.CommandAccepted);
            SetMoveGoal(house->GetEntrancePoint(), GetUnitDesc().DistanceToDestination, nullptr);
            if (player) {
                UnitFlags |= PlayerLinkOrderBit;
            }
            OrderState = UOS_Boarding;
            return;
        }
        // The conditions are tested again on each call, because the house may fill up, change
        // hands or be destroyed while the soldier is on the way.
        if (command.Status == Command::StatusCancelRequested || target->IsDeadOrDying() || IsEnemy(*target) ||
            !house->HasGarrisonPlace() || !OnSameSide(*this, *target)) {
            end();
            return;
        }
        const float reach = math::Distance(CurrentState().Transformation.GetPosition(), house->GetEntrancePoint());
        if (reach > GetUnitDesc().DistanceToDestination + math::Epsilon) {
            return;
        }
        ResetInteractionTarget();
        StopMoving();
        // The first soldier to enter a house without a player takes it for his own. From then on
        // OnSameSide turns away soldiers of other players.
        if (target->PlayerId == 0) {
            target->SetPlayer(GetPlayer());
        }
        house->AddToGarrison(self);
        LoadInto(target->CurrentState().Transformation.Matrix, target);
        if (player) {
            UnitFlags &= ~PlayerLinkOrderBit;
        }
        Flags |= NextStateChanged;
        CompleteCommand(command);
        return;
    }

    if (command.Status == Command::StatusNew) {
        SetUnitFlags(AcknowledgeBit, player);
        // Only a unit takes boarders here (a house took them above).
        if (carrier == nullptr) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        // The carrier counts as full only when both the crew and the passenger places are taken.
        if (!carrier->HasFreeCrewPlace() && carrier->Passengers.IsFull()) {
            RejectCommand(command, sounds.OutOfSpace);
            return;
        }
        if ((!carrier->CanBeCrew(self) && !carrier->CanBePassenger(self)) || !carrier->CanUnloadHereFor(*this) ||
            !OnSameSide(*this, *carrier)) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        AcceptCommand(command, sounds.CommandAccepted);
        const UnitDesc& desc = GetUnitDesc();
        // A docked ship is reached by a plain move to the quay, with no interaction target set.
        // That is why the later checks accept a missing target as long as there is a dock.
        if (dock) {
            SetMoveGoal(*dock, desc.DistanceToDestination, nullptr);
        } else {
            // The range lets the two hulls meet rather than their centres: radii of 2 and 5 with a
            // DistanceToDestination of 1 make 8.
            SetInteractionTarget(target,
                                 desc.BoundingRadius + carrier->Desc->BoundingRadius + desc.DistanceToDestination);
        }
        if (player) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        OrderState = UOS_Boarding;
        return;
    }

    // The boarding point is asked for anew on each call. If a ship no longer has one, a unit that
    // was walking to the quay has neither dock nor interaction target, and the order ends here.
    if (command.Status == Command::StatusCancelRequested || carrier == nullptr || carrier->IsDeadOrDying() ||
        IsEnemy(*carrier) || (!InteractionTarget && !dock) || !carrier->CanAccept(self) ||
        !OnSameSide(*this, *carrier) || carrier->RefusesBoarders()) {
        end();
        return;
    }
    const bool atDock = dock && HorizontalDistance(CurrentState().Transformation.GetPosition(), *dock) <=
                                    GetUnitDesc().DistanceToDestination + math::Epsilon;
    // At the quay the arrival is judged by horizontal distance to the dock, elsewhere by the
    // interaction range. Until one of them holds, the order simply waits.
    if (!atDock && (!InteractionTarget || !IsInteractionTargetInRange())) {
        return;
    }
    ResetInteractionTarget();
    StopMoving();
    // A free crew place goes before a passenger place, so a soldier who could be either joins the
    // crew.
    if (carrier->HasFreeCrewPlace() && carrier->CanBeCrew(self)) {
        // An empty vehicle without a player passes to the player of the unit that mans it. A
        // passenger does not take it over.
        if (carrier->IsCrewMissing() && carrier->PlayerId == 0) {
            carrier->SetPlayer(GetPlayer());
        }
        // The order of these calls matters: the placement depends on the count before the
        // addition, the poses on the list after it.
        const math::mat4x4 seat = carrier->GetSeatPlacement(true);
        carrier->AddCrew(self);
        carrier->AssignCrewLocators();
        LoadInto(seat, target);
        if (carrier->GetLeafId() == TypeCannon && !carrier->IsInBattleState()) {
            carrier->SwitchToBattle();
        }
    } else if (!carrier->Passengers.IsFull() && carrier->CanBePassenger(self)) {
        const math::mat4x4 seat = carrier->GetSeatPlacement(false);
        carrier->AddPassenger(self);
        carrier->AssignCrewLocators();
        LoadInto(seat, target);
    } else {
        if (player) {
            UnitFlags &= ~PlayerLinkOrderBit;
        }
        RejectCommand(command, sounds.OutOfSpace);
        return;
    }
    // What the unit towed stays outside, unhitched.
    if (Child) {
        // The local pointer keeps the towed unit at hand while both ends of the link are cut.
        const UnitPtr child = Child;
        child->Parent.reset();
        Child.reset();
        NoteUnitLinksChanged();
        // The towed unit becomes selectable again only if both bits are set; either one alone is
        // not enough.
        if ((child->Flags2 & (Alive | Own)) == (Alive | Own)) {
            child->Flags |= OwnSelectable;
        }
    }
    if (player) {
        UnitFlags &= ~PlayerLinkOrderBit;
    }
    Flags |= NextStateChanged;
    CompleteCommand(command);
}

// ---- Load -----------------------------------------------------------------------------------------

void Unit::Load(GameObjectCommand& command, GameObjectPtr target) {
    // Here the carrier carries out the order and fetches the target, whereas in Board the member
    // comes to the carrier.
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    if (command.Status == Command::StatusNew) {
        // A carrier cannot load itself; the order fails before anything is changed.
        if (target.get() == this) {
            command.Status = Command::StatusFailed;
            return;
        }
        command.Status = Command::StatusStarted;
        SetUnitFlags(AcknowledgeBit, command.Origin == Command::OriginPlayer);
        if (!HasFreeCrewPlace() && Passengers.IsFull()) {
            RejectCommand(command, sounds.OutOfSpace);
            return;
        }
        if (!OnSameSide(*this, *target)) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        // The range grows with the size of both objects: bounds with lengths of 4 and 2 give 1.5 *
        // 6 = 9.
        const float reach = GetLocalBounds().Size.Length() + target->GetLocalBounds().Size.Length();
        SetInteractionTarget(target, 1.5f * reach);
        return;
    }
    if (command.Status == Command::StatusCancelRequested || target->IsDeadOrDying() || !OnSameSide(*this, *target)) {
        ResetInteractionTarget();
        command.Status = Command::StatusDone;
        return;
    }
    if (!IsInteractionTargetInRange()) {
        return;
    }
    ResetInteractionTarget();
    auto* soldier = (target->Flags & Soldier) != 0 ? dynamic_cast<Unit*>(target.get()) : nullptr;
    const bool crew = soldier != nullptr && HasFreeCrewPlace() && CanBeCrew(target);
    // Whether the target is a soldier, and whether a place is still free for it, is settled only
    // here, once it is in range. The places may have been taken since the order began.
    if (soldier == nullptr || (!crew && (Passengers.IsFull() || !CanBePassenger(target)))) {
        command.Status = Command::StatusFailed;
        return;
    }
    const math::mat4x4 seat = GetSeatPlacement(crew);
    if (crew) {
        AddCrew(target);
    } else {
        AddPassenger(target);
    }
    AssignCrewLocators();
    soldier->LoadInto(seat, GameObjectPtr(this));
    command.Status = Command::StatusDone;
}

// ---- Unloading ------------------------------------------------------------------------------------

void Unit::Unload(GameObjectCommand& command, GameObjectPtr member) {
    const UnitDesc& desc = GetUnitDesc();
    // A carrier counts as an airfield only if all three locators are set; one negative value is
    // enough to make it an ordinary one.
    const bool airfield =
        desc.AirfieldSpawnLocator >= 0 && desc.AirfieldStartLocator >= 0 && desc.AirfieldEndLocator >= 0;
    const auto end = [&] {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        if (!airfield) {
            ResumeMoving();
        }
    };
    if (command.Status == Command::StatusNew) {
        // Carriers with this ability let their units out through StartPlane, which in turn
        // requires it.
        if ((Capabilities & LaunchesPassengersBit) != 0) {
            command.Status = Command::StatusFailed;
            return;
        }
        // Another member is still on its way out. The command stays new and is tried again on the
        // next call.
        if (AttachedUnit) {
            return;
        }
        command.Status = Command::StatusStarted;
        if (!CanUnloadHereFor(*member)) {
            command.Status = Command::StatusFailed;
            return;
        }
        SetAttachedUnit(member);
        SuspendMoving();
        return;
    }
    // A cancel does not stop a member that is already attached: the countdown runs on and the
    // member still gets out.
    if (IsDeadOrDying() || (command.Status == Command::StatusCancelRequested && !AttachedUnit)) {
        end();
        return;
    }
    // The delay drops by one per call. From 3, two calls return here and the third reaches 0 and
    // lets the member out.
    if (--AttachedUnitDelay >= 1) {
        return;
    }
    if (member->Kind == KindUnit) {
        const GameObjectPtr keep(member);
        // The member may be in either list, so it is removed from both.
        Crew.Remove(keep.get());
        Passengers.Remove(keep.get());
        EjectUnit(keep, false, true, math::vec3());
        // When the last crew member has left, the vehicle is given up: Abandon also puts out the
        // passengers and takes away the player.
        if (IsCrewMissing()) {
            Abandon();
        }
    }
    end();
}

// Only passengers leave; the crew stays at its places.
void Unit::UnloadAll(GameObjectCommand& command) {
    if (command.Status == Command::StatusNew) {
        if ((MovingFlags & MoveHeldByLink) != 0 || AttachedUnit) {
            return;
        }
        if (Passengers.IsEmpty()) {
            command.Status = Command::StatusDone;
            return;
        }
        // Only the last passenger is tested, the one who gets out first. The others are not tested
        // when their turn comes.
        if (!CanUnloadHereFor(*Passengers.GetLast())) {
            command.Status = Command::StatusFailed;
            return;
        }
        command.Status = Command::StatusStarted;
        SetAttachedUnit(Passengers.GetLast());
        SuspendMoving();
        return;
    }
    const bool cancelled = command.Status == Command::StatusCancelRequested;
    // The order finds its end here, on the call after the last passenger has left, since the step
    // below leaves the status alone.
    if (IsDeadOrDying() || (cancelled && !AttachedUnit) || Passengers.IsEmpty()) {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        ResumeMoving();
        return;
    }
    if (--AttachedUnitDelay >= 1) {
        return;
    }
    UnloadPassenger(Passengers.GetLast(), false);
    // After a cancel the passenger already attached still gets out, but no other follows.
    if (!Passengers.IsEmpty() && !cancelled) {
        SetAttachedUnit(Passengers.GetLast());
    }
}

void Unit::UnloadTo(GameObjectCommand& command, const math::vec3& position) {
    const UnitDesc& desc = GetUnitDesc();
    const bool player = command.Origin == Command::OriginPlayer;
    if (command.Status == Command::StatusNew) {
        if ((MovingFlags & MoveHeldByLink) != 0 || AttachedUnit) {
            return;
        }
        // With no one aboard there is nothing to bring to the place, so the order is complete
        // without a move.
        if (Passengers.IsEmpty()) {
            CompleteCommand(command);
            return;
        }
        if (!map::GameMap::Instance().IsInside(position) || !CanUnloadHereFor(*Passengers.GetLast())) {
            RejectCommand(command, desc.AcknowledgeSound.CommandFailed);
            return;
        }
        AcceptCommand(command, desc.AcknowledgeSound.CommandAccepted);
        // The idle script is reset only once the order is accepted, so a refused one leaves it
        // alone.
        ScriptResetIdle();
        if (player) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        SetMoveGoal(position, desc.DistanceToDestination, &Unit::OnMoveResult);
        // This bit marks the arrival. If it stayed set from an earlier order, the arrival step
        // would be skipped and no passenger attached.
        UnitFlags &= ~PartnerReachedBit;
        return;
    }
    const bool cancelled = command.Status == Command::StatusCancelRequested;
    // The link-order mark goes with the order however it ends.
    const auto finish = [&](bool complete) {
        ResetAttachedUnit();
        if (player) {
            UnitFlags &= ~PlayerLinkOrderBit;
        }
        // A completed order goes through CompleteCommand; one broken off by death or a cancel only
        // has its marks and state put back.
        if (complete) {
            CompleteCommand(command);
            return;
        }
        OrderState = GetBaseOrderState();
        UnitFlags &= ~AcknowledgeBit;
        command.Status = Command::StatusDone;
    };
    if (IsDeadOrDying() || (cancelled && !AttachedUnit)) {
        finish(false);
        return;
    }
    const math::vec3 here = CurrentState().Transformation.GetPosition();
    // The arrival is noted once, and the unloading then goes on even if the carrier is moved from
    // the place.
    if ((UnitFlags & PartnerReachedBit) == 0 && !Passengers.IsEmpty() &&
        math::Distance(here, position) <= desc.DistanceToDestination + math::Epsilon) {
        SetAttachedUnit(Passengers.GetLast());
        UnitFlags |= PartnerReachedBit;
    }
    if (!Passengers.IsEmpty() && (UnitFlags & PartnerReachedBit) != 0 && AttachedUnit) {
        if (--AttachedUnitDelay < 1) {
            UnloadPassenger(Passengers.GetLast(), false);
            if (!Passengers.IsEmpty() && !cancelled) {
                SetAttachedUnit(Passengers.GetLast());
            }
        }
    }
    // This does not depend on the arrival: if the passengers are gone before the place is reached,
    // the order completes on the way.
    if (Passengers.IsEmpty()) {
        finish(true);
    }
}

void Unit::StartPlane(GameObjectCommand& command, GameObjectPtr plane, const math::vec3& position) {
    if (command.Status == Command::StatusNew) {
        // Only a carrier with the launching ability may do this, and only with a unit; anything
        // else fails at once.
        if ((Capabilities & LaunchesPassengersBit) == 0 || plane->Kind != KindUnit) {
            command.Status = Command::StatusFailed;
            return;
        }
        // One launch at a time: while a unit is attached, the command stays new and waits its
        // turn.
        if (AttachedUnit) {
            return;
        }
        command.Status = Command::StatusStarted;
        SetAttachedUnit(plane);
        return;
    }
    if (command.Status == Command::StatusCancelRequested && !AttachedUnit) {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        return;
    }
    if (--AttachedUnitDelay >= 1) {
        return;
    }
    const GameObjectPtr keep(plane);
    // The plane is taken off the list and put outside before it receives its orders.
    Passengers.Remove(keep.get());
    EjectUnit(keep, false, true, math::vec3());
    // Each draw serves all three axes, so a draw of 10 moves the attacked place by (10, 10, 10).
    // Two draws give the two attacks different places.
    const float first = Random(25.0f);
    const float second = Random(25.0f);
    constexpr std::int32_t origin = Command::OriginMicroAI;
    // The first order replaces what the plane had before and the next two are appended, so it
    // attacks twice and then boards this carrier again. Appending the first one would leave older
    // orders in front of it.
    GameObjectCommandPtr(new AttackPlaceCommand(position + math::vec3(first, first, first), origin))
        ->Add(*keep, Command::ModeReplace);
    GameObjectCommandPtr(new AttackPlaceCommand(position + math::vec3(second, second, second), origin))
        ->Add(*keep, Command::ModeAppend);
    GameObjectCommandPtr(new BoardCommand(GameObjectPtr(this), origin))->Add(*keep, Command::ModeAppend);
    ResetAttachedUnit();
    command.Status = Command::StatusDone;
}

}  // namespace objects
