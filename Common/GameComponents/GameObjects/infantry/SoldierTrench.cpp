// The soldier in a trench: the boarding order, the place it books while it walks there, the
// position it occupies, and how it climbs out again.

#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/infantry/Trench.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

Trench* AsTrench(const GameObjectPtr& object) {
    return object && object->GetLeafId() == TypeTrench ? static_cast<Trench*>(object.get()) : nullptr;
}

void MoveTo(Transformation& placement, const math::vec3& position) {
    placement.SetPosition(position);
    placement.Inverse.SetInverseRigid(placement.Matrix);
}

}  // namespace

void Soldier::BoardToTrench(GameObjectCommand& command, GameObjectPtr target, std::int32_t positionIndex) {
    ResetIdleOnStart(command, true);
    Trench* trench = AsTrench(target);
    const bool player = command.Origin == Command::OriginPlayer;
    const std::wstring& outOfSpace = GetUnitDesc().AcknowledgeSound.OutOfSpace;
    // The booking given up: the soldier stops and the order is done.
    const auto giveUp = [&] {
        if (player) {
            UnitFlags &= ~PlayerLinkOrderBit;
        }
        LeaveTrench();
        Halt();
        CompleteCommand(command);
    };
    if (command.Status == Command::StatusNew) {
        SetUnitFlags(AcknowledgeBit, player);
        // Anything but a trench has no position to go to.
        if (trench == nullptr || trench->IsPositionTaken(positionIndex, Id)) {
            RejectCommand(command, outOfSpace);
            return;
        }
        command.Status = Command::StatusStarted;
        const TrenchPtr held(trench);
        SetTrenchPlace(objects::TrenchPlace(held, positionIndex));
        TrenchPlace.Position = trench->Positions[static_cast<std::size_t>(positionIndex)].Position;
        trench->ReservePosition(*this, TrenchPlace);
        TrenchMoveResult = 0;
        const float trenchRadius = trench->Desc ? trench->Desc->BoundingRadius : 0.0f;
        SetMoveGoal(TrenchPlace.Position, trenchRadius + Desc->BoundingRadius,
                    static_cast<ResultCallback>(&Soldier::OnTrenchMoveResult));
        if (player) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        OrderState = UOS_Boarding;
        return;
    }
    if (command.Status == Command::StatusCancelRequested || trench == nullptr) {
        giveUp();
        return;
    }
    // Taken by another while the soldier walked: the order ends, done.
    if (trench->IsPositionTaken(positionIndex, Id)) {
        giveUp();
        return;
    }
    if (TrenchMoveResult == 0) {
        return;
    }
    if (TrenchMoveResult == 1) {
        StopMoving();
        if (!trench->IsPositionTaken(positionIndex, Id)) {
            EnterTrenchPlace(TrenchPlace);
            TrenchPlace.Reset();
            if (player) {
                UnitFlags &= ~PlayerLinkOrderBit;
            }
            CompleteCommand(command);
            return;
        }
    }
    if (player) {
        UnitFlags &= ~PlayerLinkOrderBit;
    }
    LeaveTrench();
    RejectCommand(command, outOfSpace);
}

void Soldier::OnTrenchMoveResult(std::int32_t code) { TrenchMoveResult = code == 2 ? 1 : 2; }

void Soldier::SetTrenchPlace(const objects::TrenchPlace& place) {
    // The place may be the soldier's own: copied before the old booking goes.
    const objects::TrenchPlace next = place;
    if (TrenchPlace.Trench) {
        TrenchPlace.Trench->CancelReservation(*this, TrenchPlace);
    }
    TrenchPlace = next;
    if (TrenchPlace.Trench) {
        TrenchPlace.Trench->ReservePosition(*this, TrenchPlace);
    }
}

void Soldier::LeaveTrench() {
    if (TrenchPlace.Trench) {
        TrenchPlace.Trench->CancelReservation(*this, TrenchPlace);
    }
    TrenchPlace.Reset();
}

void Soldier::EnterTrenchPlace(const objects::TrenchPlace& given) {
    const objects::TrenchPlace place = given;
    Trench* trench = place.Trench.get();
    if (trench == nullptr) {
        return;
    }
    // Whether the position will take the soldier, asked before it leaves its old one: leaving
    // a position of the same trench after entering the new one would free the new one.
    if (place.PositionIndex < 0 || static_cast<std::size_t>(place.PositionIndex) >= trench->Positions.size()) {
        return;
    }
    const std::int32_t holder = trench->Positions[static_cast<std::size_t>(place.PositionIndex)].Object;
    if (holder != 0 && holder != -Id) {
        return;
    }
    ResetCarrier();
    math::vec3 standing;
    if (!trench->OccupyPosition(GameObjectPtr(this), place.PositionIndex, standing)) {
        return;
    }
    MoveTo(NextUnitState().Transformation, standing);
    Flags |= NextStateChanged;
    SetCarrier(place.Trench);
    SyncRenderPlacement();
    if (MovementState == Sitting || MovementState == Crawling) {
        SetMovementState(Running);
    }
}

void Soldier::SetTrenchHold(bool lifted) {
    if (Trench* trench = AsTrench(Carrier)) {
        trench->SetOccupantVacating(*this, lifted);
    } else if (TrenchPlace.Trench) {
        TrenchPlace.Trench->SetPositionVacating(TrenchPlace.PositionIndex, lifted);
    }
}

void Soldier::ResetCarrier() {
    if (Trench* trench = AsTrench(Carrier)) {
        trench->LeavePosition(*this);
        if (SoldierBehaviour == Prone) {
            SetMovementState(Crawling);
        }
    }
    Leaf::ResetCarrier();
}

void Soldier::Detach() {
    LeaveTrench();
    ResetCarrier();
    Leaf::Detach();
}

void Soldier::PostLoad() {
    Leaf::PostLoad();
    if (TrenchPlace.TrenchId <= 0) {
        return;
    }
    // Only a trench is a trench place; anything else empties it.
    const GameObjectPtr trench = FindObjectOfClass(TrenchPlace.TrenchId, TypeTrench);
    if (trench) {
        TrenchPlace.Trench = TrenchPtr(static_cast<Trench*>(trench.get()));
    } else {
        TrenchPlace.Reset();
    }
}

void Soldier::RegisterLua() {
    Leaf::RegisterLua();
    RegisterScriptTable(TypeSoldier, *this, *Lua);
}

void Soldier::SetMoveGoal(const math::vec3& goal, float radius, ResultCallback callback) {
    Trench* trench = AsTrench(Carrier);
    if (trench == nullptr) {
        Leaf::SetMoveGoal(goal, radius, callback);
        return;
    }
    const math::vec3 exit = trench->GetExitPoint(CurrentState().Transformation.GetPosition(), goal);
    Leaf::SetMoveGoal(goal, radius, callback);
    MoveTo(NextUnitState().Transformation, exit);
    Flags |= PlacementChanged | NextStateChanged;
}

}  // namespace objects
