// The medic's and the engineer's work on foot: the soldier walks up to the partner, plays its
// supplying animation and restores the partner's health step by step, a medic paying with its
// second ammunition counter (its medical supplies).

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/descs/DescEnumerations.h"

namespace objects {
namespace {

using Command = GameObjectCommand;


math::vec3 PositionOf(const GameObject& object) { return object.CurrentState().Transformation.GetPosition(); }

float HalfSizeLength(const GameObject& object) { return object.GetLocalBounds().Size.Length(); }

// An object that is no Unit costs nothing, which in ServiceStep also means no countdown between
// steps.
std::int32_t RepairCostOf(const GameObject& partner) {
    const auto* unit = dynamic_cast<const Unit*>(&partner);
    return unit != nullptr ? unit->GetUnitDesc().SupplyRepairCost : 0;
}

}  // namespace

// Returns true when the service is over and false while it goes on, so callers repeat it; the
// message is filled only when the supplies ran out. ServiceStarted set means that the next call
// loads a fresh countdown.
bool Soldier::ServiceStep(GameObject& partner, std::wstring& message, bool pay) {
    message.clear();
    if (!(partner.GetMaxHealth() > partner.Health + math::Epsilon)) {
        return true;
    }
    const float rate = Desc->SupplyingRate;
    // Without a rate there is nothing to give: the service is over.
    if (!(rate > math::Epsilon)) {
        return true;
    }
    const std::int32_t cost = RepairCostOf(partner);
    // The number of calls one point of health takes: cost 10 at rate 0.5 gives 20 calls for 1.0
    // health. A cost below the rate truncates to 0, and then a step takes a single call and gives
    // the rate itself.
    const std::int32_t steps = math::TruncateToInt32(static_cast<double>(cost) / static_cast<double>(rate));
    const float amount = steps > 0 ? 1.0f : rate;
    if (ServiceStarted) {
        ServiceTimer = steps;
        ServiceStarted = false;
    }
    // The loading call counts too: 20 is loaded, drops to 19 at once and reaches 0 on the
    // twentieth call.
    if (--ServiceTimer > 0) {
        return false;
    }
    // Paid only when the health is handed over, so a countdown broken off costs nothing. The
    // 64-bit difference cannot overflow.
    const std::int64_t left = static_cast<std::int64_t>(GetAmmo2()) - (pay ? cost : 0);
    if (left < 0) {
        message = GetUnitDesc().AcknowledgeSound.OutOfAmmo;
        return true;
    }
    Armament.Ammunition2 = static_cast<std::int32_t>(left);
    partner.Health = std::min(partner.Health + amount, partner.GetMaxHealth());
    partner.Flags |= StatusChanged;
    // The result is false even when this step filled the partner up; the next call finds full
    // health and ends the service.
    ServiceStarted = true;
    return false;
}

void Soldier::Heal(GameObjectCommand& command, GameObjectPtr target) { ExecuteService(command, target, true); }

void Soldier::Repair(GameObjectCommand& command, GameObjectPtr target) { ExecuteService(command, target, false); }

// Works as a state machine over repeated calls with the same command: the first checks the order
// and sets up the approach, later ones wait for the range, and from then on each makes one
// ServiceStep. The heal flag picks the partners accepted and makes the steps cost supplies.
void Soldier::ExecuteService(GameObjectCommand& command, const GameObjectPtr& target, bool heal) {
    ResetIdleOnStart(command, true);
    const auto& sounds = GetUnitDesc().AcknowledgeSound;
    const auto say = [&](const std::wstring& sound) {
        if ((UnitFlags & AcknowledgeBit) != 0) {
            PlayCountrySound(sound);
        }
    };
    if (command.Status == Command::StatusNew) {
        command.Status = Command::StatusStarted;
        const std::int32_t type = Desc->SupplyType;
        const bool soldier = (target->Flags & GameObject::Soldier) != 0;
        const bool refused = heal ? (!soldier || type != SupplyType::Doctor)
                                  : (target->Kind != KindUnit || soldier || type != SupplyType::Repairer);
        if (refused) {
            RejectCommand(command, sounds.CommandFailed);
            return;
        }
        if (GetMaxAmmo2() <= 0) {
            RejectCommand(command, sounds.OutOfAmmo);
            return;
        }
        // Set before the first use of say, which stays silent for orders not given by the player.
        SetUnitFlags(AcknowledgeBit, command.Origin == Command::OriginPlayer);
        if (std::fabs(target->Health - target->GetMaxHealth()) <= math::Epsilon) {
            say(sounds.EndSupply);
            CompleteCommand(command);
            return;
        }
        if (command.Origin == Command::OriginPlayer || command.Origin == Command::OriginGroup) {
            OnChangeDislocation(PositionOf(*target));
        }
        NotifyServiceCallback(5);
        SetInteractionTarget(target, 1.5f * HalfSizeLength(*this) + HalfSizeLength(*target));
        // A bit left from an earlier service would skip the stop and the supply animation on
        // arrival.
        UnitFlags &= ~PartnerReachedBit;
        OrderState = UOS_Servicing;
        return;
    }
    const float reach = GetUnitDesc().AlarmRange + math::Epsilon;
    const auto* partner = dynamic_cast<const Unit*>(target.get());
    const bool moving = partner != nullptr && (partner->MovingFlags & MoveEngineRunning) != 0;
    // Tested on each later call, also while supplying. The order then ends as completed, not
    // rejected, whether it was cancelled or the partner was lost.
    if (command.Status == Command::StatusCancelRequested || target->IsDeadOrDying() ||
        target->PlayerId != PlayerId || math::Distance(PositionOf(*target), DislocationPoint) > reach || moving) {
        ResetInteractionTarget();
        StopMoving();
        SetState(SA_Idle);
        OrderState = UOS_Free;
        CompleteCommand(command);
        return;
    }
    if (!IsInteractionTargetInRange()) {
        return;
    }
    if ((UnitFlags & PartnerReachedBit) == 0) {
        UnitFlags |= PartnerReachedBit;
        StopMoving();
        say(sounds.BeginSupply);
        SetState(SA_Supply);
    }
    std::wstring message;
    if (!ServiceStep(*target, message, heal)) {
        return;
    }
    ResetInteractionTarget();
    UnitFlags &= ~PartnerReachedBit;
    // Only running out of supplies leaves a message, and that too completes the order.
    if (!message.empty()) {
        say(message);
    }
    SetState(SA_Idle);
    OrderState = UOS_Free;
    CompleteCommand(command);
}

// Breaking out of the switch ends the service and idles the soldier, while returning leaves it as
// it is. Code 1 checks that the service may go on, code 2 makes one step, and code 5 ends it
// without a check.
void Soldier::OnServiceEvent(std::int32_t code) {
    switch (code) {
    case 1: {
        const GameObjectPtr& partner = ServicePartner;
        const float reach = GetUnitDesc().AlarmRange + math::Epsilon;
        if (partner && !partner->IsDeadOrDying() && partner->PlayerId == PlayerId &&
            math::Distance(PositionOf(*this), DislocationPoint) <= reach) {
            return;
        }
        StopMoving();
        break;
    }
    case 2: {
        if ((UnitFlags & PartnerReachedBit) == 0) {
            UnitFlags |= PartnerReachedBit;
            StopMoving();
            SetState(SA_Supply);
        }
        const std::int32_t type = Desc->SupplyType;
        if ((type != SupplyType::Repairer && type != SupplyType::Doctor) || !ServicePartner) {
            return;
        }
        std::wstring message;
        if (!ServiceStep(*ServicePartner, message, type == SupplyType::Doctor)) {
            return;
        }
        break;
    }
    case 5:
        break;
    default:
        return;
    }
    EndService();
    SetState(SA_Idle);
}

}  // namespace objects
