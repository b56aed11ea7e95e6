// The protocol every unit order follows (accept, complete, reject), the stop of everything a
// unit does, the stop order, the callbacks through which movement, turning and
// aiming report to the running order, and the supply boxes of supply units.

#include <algorithm>

#include "BaseComponents/math/Truncate.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

// The state a unit falls back to when an order ends. Cargo is tested first, so a unit with both
// flags counts as a passenger.
std::int32_t Unit::GetBaseOrderState() const {
    if ((Flags & Cargo) != 0) {
        return UOS_Passenger;
    }
    return (Flags & Drawable) != 0 ? UOS_Crew : UOS_Free;
}

// Leaves OrderState alone: the calling order sets its own state afterwards.
void Unit::AcceptCommand(GameObjectCommand& command, const std::wstring& sound) {
    SetUnitFlags(AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
    command.Status = GameObjectCommand::StatusStarted;
    if ((UnitFlags & AcknowledgeBit) != 0) {
        PlayCountrySound(sound);
    }
}

// Clears no progress bits; the calling order removes those it has read.
void Unit::CompleteCommand(GameObjectCommand& command) {
    OrderState = GetBaseOrderState();
    UnitFlags &= ~AcknowledgeBit;
    command.Status = GameObjectCommand::StatusDone;
}

// The caller must have set AcknowledgeBit from the command's origin beforehand. The sound comes
// before the bit is cleared, or it would never play.
void Unit::RejectCommand(GameObjectCommand& command, const std::wstring& sound) {
    OrderState = GetBaseOrderState();
    if ((UnitFlags & AcknowledgeBit) != 0) {
        PlayCountrySound(sound);
    }
    UnitFlags &= ~AcknowledgeBit;
    command.Status = GameObjectCommand::StatusFailed;
}

std::int32_t Unit::StopAllActions() {
    StopAllGuns();
    CancelAllStateCommands();
    CancelAllOrders();
    StopMovingLogged();
    ResetInteractionTarget();
    // Only a suspension the unit holds is released: one never taken must not be undone later.
    if (SuspendCount > 0) {
        ResumeMoving();
    }
    // Crew and passengers that are units are stopped in the same way, and through the recursion so
    // are those they carry themselves.
    for (const objects::Cargo* cargo : {&Crew, &Passengers}) {
        for (const GameObjectPtr& member : cargo->Members) {
            if (member->Kind == KindUnit) {
                if (Unit* unit = dynamic_cast<Unit*>(member.get())) {
                    unit->StopAllActions();
                }
            }
        }
    }
    // Cleared after all the stopping, so that bits set by callbacks along the way do not reach the
    // next order.
    OrderProgress = 0;
    OrderState = GetBaseOrderState();
    return OrderState;
}

void Unit::NotifyServiceCallback(std::int32_t code) {
    if (ServiceCallback != nullptr) {
        (this->*ServiceCallback)(code);
    }
}

void Unit::OnChangeDislocation(const math::vec3& point) { DislocationPoint = point; }

// ---- The stop order --------------------------------------------------------------

void Unit::StopAll(GameObjectCommand& command) {
    // The stop happens once, and the order is done within the same call without ever being
    // started. A cancel request just ends it.
    if (command.Status == GameObjectCommand::StatusNew) {
        StopAllActions();
    }
    command.Status = GameObjectCommand::StatusDone;
}

// ---- The callbacks ----------------------------------------------------------------------------

void Unit::OnMoveResult(std::int32_t code) {
    if ((Flags & (Drawable | Cargo)) != 0 || code == MoveHalted) {
        return;
    }
    OrderProgress |= code == MoveReached ? OP_MoveDone : OP_MoveFailed;
}

void Unit::OnTurnResult(std::int32_t code) {
    if ((Flags & (Drawable | Cargo)) != 0 || code == MoveHalted) {
        return;
    }
    OrderProgress |= code == MoveReached ? OP_TurnDone : OP_TurnFailed;
}

// Reaching the angle is not reported, since the aim callbacks tell when the gun is aimed; only a
// turn that failed is recorded.
void Unit::OnAimTurnResult(std::int32_t code) {
    if ((Flags & (Drawable | Cargo)) != 0 || code == MoveReached || code == MoveHalted) {
        return;
    }
    OrderProgress |= OP_TurnFailed;
}

namespace {

// The aim codes: aimed, still aiming, finished; any other gave up.
constexpr std::int32_t kAimed = 2;
constexpr std::int32_t kAiming = 3;
constexpr std::int32_t kAimFinished = 4;

}  // namespace

void Unit::OnAttackAimResult(std::int32_t, std::int32_t code) {
    if (code == kAimed) {
        // MoveOrder::Run does nothing while this bit is set. AimCallback is kept, as further codes
        // are still to come.
        OrderProgress |= OP_HoldPosition;
        Halt();
        return;
    }
    if (code == kAiming) {
        return;
    }
    if (code == kAimFinished) {
        // OP_MoveFailed is set here to wake the interrupted move order: with the hold gone, its
        // Run takes the failure branch and sets the goal again.
        OrderProgress = (OrderProgress & ~OP_HoldPosition) | OP_AttackDone | OP_MoveFailed;
    } else {
        OrderProgress |= OP_AttackFailed;
    }
    AimCallback = nullptr;
}

void Unit::OnAutoAimResult(std::int32_t, std::int32_t code) {
    if (code == kAimed) {
        OrderProgress |= OP_HoldPosition;
        Halt();
        return;
    }
    if (code == kAiming) {
        return;
    }
    // Finishing and giving up are treated alike. A move order goes on to its goal through
    // OP_MoveFailed, while a started Rotate ends on OP_TurnFailed.
    OrderProgress = (OrderProgress & ~(OP_HoldPosition | OP_NoAutoTarget)) | OP_TurnFailed | OP_MoveFailed;
    AimCallback = nullptr;
}

// ---- The supply boxes -------------------------------------------------------------------------

void Unit::UpdateSupplyLevel() {
    const UnitDesc& desc = GetUnitDesc();
    if (desc.BoxCount != UnitDesc::MaxBoxGroups || !Model.Model) {
        return;
    }
    std::int32_t level;
    if (desc.SupplyType == 1) {
        level = math::TruncateToInt32(5.0f * Fuel / static_cast<float>(desc.Fuel));
    } else if (desc.SupplyType == 3) {
        level = math::TruncateToInt32(5.0f * static_cast<float>(Ammo) / static_cast<float>(desc.Ammo));
    } else {
        return;
    }
    SetSupplyLevel(level);
}

// Shows groups 1 to level and hides the rest: level 2 shows 2 and 1 and hides 3 and 4. With four
// groups, levels 4 and 5 look the same. A level outside 0 to 5 changes no group but is still
// remembered.
void Unit::SetSupplyLevel(std::int32_t level) {
    if (level == SupplyLevel) {
        return;
    }
    const std::int32_t* groups = GetUnitDesc().BoxFrameGroups;
    if (level >= 1 && level <= 5) {
        for (std::int32_t group = std::min(level, 4); group >= 1; --group) {
            // Groups count from 1, the array from 0.
            Model.SetFrameGroupVisible(groups[group - 1], true);
        }
    }
    if (level >= 0 && level <= 3) {
        for (std::int32_t group = level + 1; group <= 4; ++group) {
            Model.SetFrameGroupVisible(groups[group - 1], false);
        }
    }
    SupplyLevel = level;
}

}  // namespace objects
