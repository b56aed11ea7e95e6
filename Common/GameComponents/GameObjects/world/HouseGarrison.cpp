// The house's orders and its fire control: soldiers out one by one, fire orders from the fire
// positions of the model that face the target.

#include <cmath>

#include "BaseComponents/math/Angles.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/infantry/Soldier.h"
#include "GameComponents/GameObjects/world/House.h"

namespace objects {
namespace {

using Command = GameObjectCommand;

// Soldiers an AttackPlace order tries before it waits for a later epoch.
constexpr int kAttackPlaceDraws = 5;

}  // namespace

// ---- Fire positions -------------------------------------------------------------------------------

const std::vector<std::int32_t>& House::FacingPositions(const math::vec3& point) {
    // The result is the house's own list, reused on each call, so a caller has to finish with it
    // before the next call.
    std::vector<std::int32_t>& facing = Facing;
    facing.clear();
    if (!Model.Model) {
        return facing;
    }
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    for (const std::int32_t locator : FreeFirePositions) {
        if (!Model.IsValidLocator(locator)) {
            continue;
        }
        const math::vec3 axis = math::TransformNormal(Model.GetLocatorAxis(locator), placement);
        const math::vec3 to = point - math::TransformCoord(Model.GetLocatorPosition(locator), placement);
        // The angle is taken on the ground plane and height is left out. A position covers the
        // half circle before it: a target 90 degrees to the side still passes, one at 120 degrees
        // does not.
        const float angle = math::AngleBetween2D(math::vec2(axis.x, axis.z), math::vec2(to.x, to.z));
        if (std::fabs(angle) <= math::Pi / 2.0f + math::Epsilon) {
            facing.push_back(locator);
        }
    }
    return facing;
}

math::mat4x4 House::FireTransform(std::int32_t locator) const {
    math::mat4x4 local;
    Model.GetLocatorTransform(locator, local);
    return local * CurrentState().Transformation.Matrix;
}

std::int32_t House::BurstFor(objects::Soldier& soldier) {
    if (!soldier.Armament.IsGun(0)) {
        return 0;
    }
    const ArmamentDesc::GunDescriptor& gun = soldier.Armament.GunDesc(0);
    std::int32_t shots = gun.BurstShots;
    if (gun.BurstShots > 1 && gun.BurstDispersion > 0) {
        shots += soldier.RandomInt(gun.BurstDispersion);
    }
    // A burst is granted whole or not at all: with BurstShots 5 and 2 drawn from the dispersion it
    // is 7 shots, and at AmmoAmount 1 a soldier with 6 rounds gets 0, which callers take as no
    // order.
    return soldier.Armament.AmmunitionOf(gun.UseAmmo) >= gun.AmmoAmount * shots ? shots : 0;
}

// ---- Fire control ---------------------------------------------------------------------------------

void House::ProcessOrderQueue() {
    GameObject::ProcessOrderQueue();
    // The timer goes down before MicroAI looks at it and is reset afterwards: from a timeout of 3
    // it runs 2, 1, 0, so MicroAI acts on every third call. The reset also happens when MicroAI
    // found no garrison or no fire position.
    if (MicroAITimer > 0) {
        --MicroAITimer;
    }
    MicroAI();
    if (MicroAITimer == 0) {
        MicroAITimer = GetDesc().MicroAITimeout;
    }
}

void House::MicroAI() {
    if (MicroAITimer != 0 || Garrison.IsEmpty() || FreeFirePositions.empty()) {
        return;
    }
    // Choosing targets and queueing fire orders changes no garrison: the members are walked in
    // place, each one held while it gets its order. Soldier is a final class, told by its leaf id.
    const std::int32_t timeout = GetDesc().MicroAITimeout;
    for (std::size_t i = 0; i < Garrison.Members.size(); ++i) {
        const GameObjectPtr member = Garrison.Members[i];
        if (!member || member->GetLeafId() != TypeSoldier) {
            continue;
        }
        auto& soldier = static_cast<objects::Soldier&>(*member);
        if (!soldier.CanFire()) {
            continue;
        }
        const GameObjectPtr target = soldier.SelectHouseTarget();
        // An id of 0 means no target was found; the pointer itself is followed without a test.
        if (target->GetId() == 0) {
            continue;
        }
        soldier.SetHouseFireCount(RandomInt(timeout));
        OrderFire(soldier, *target);
    }
}

// The soldier gets no order when no free position faces the target or BurstFor grants no shots.
// The chosen position stays in FreeFirePositions, so several soldiers can fire from the same one.
void House::OrderFire(objects::Soldier& soldier, const GameObject& target) {
    const math::vec3 aim = target.CurrentState().Transformation.GetPosition();
    const std::vector<std::int32_t>& facing = FacingPositions(aim);
    if (facing.empty()) {
        return;
    }
    const std::int32_t pick = facing[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(facing.size())))];
    const std::int32_t shots = BurstFor(soldier);
    if (shots > 0) {
        GameObjectCommandPtr(new AttackFromHouseCommand(FireTransform(pick), aim, shots, Command::OriginUnused))
            ->Add(soldier, Command::ModeReplace);
    }
}

void House::AttackPlace(GameObjectCommand& command, const math::vec3& position) {
    // The shot is arranged on the first call only. After that a started order does nothing until a
    // cancel request, which ends it as failed.
    if (command.Status != Command::StatusNew) {
        if (command.Status == Command::StatusCancelRequested) {
            command.Status = Command::StatusFailed;
        }
        return;
    }
    command.Status = Command::StatusStarted;
    if (FreeFirePositions.empty() || Garrison.IsEmpty()) {
        command.Status = Command::StatusFailed;
        return;
    }
    // Without a position facing the point, or a soldier ready, the order waits to be cancelled.
    const std::vector<std::int32_t>& facing = FacingPositions(position);
    if (facing.empty()) {
        return;
    }
    const std::int32_t pick = facing[static_cast<std::size_t>(RandomInt(static_cast<std::int32_t>(facing.size())))];
    for (int draw = 0; draw < kAttackPlaceDraws; ++draw) {
        // The draws are independent: the same soldier can come up twice, and a member that is no
        // soldier, cannot fire or is short of ammunition uses up one of the five.
        const GameObjectPtr& member = Garrison.GetAt(static_cast<std::size_t>(RandomInt(Garrison.GetCount())));
        auto* soldier = dynamic_cast<objects::Soldier*>(member.get());
        if (soldier == nullptr || !soldier->CanFire()) {
            continue;
        }
        const std::int32_t shots = BurstFor(*soldier);
        if (shots == 0) {
            continue;
        }
        GameObjectCommandPtr(new AttackFromHouseCommand(FireTransform(pick), position, shots, Command::OriginPlayer))
            ->Add(*soldier, Command::ModeReplace);
        command.Status = Command::StatusDone;
        return;
    }
}

void House::AttackObject(GameObjectCommand& command, GameObjectPtr target, const math::vec3& position) {
    // The position is an offset from where the target stands now: a target at x 100 with an offset
    // of 5 gives x 105. The target is read before the status is looked at, so it has to be set on
    // every call.
    AttackPlace(command, target->CurrentState().Transformation.GetPosition() + position);
}

// ---- Soldiers out ---------------------------------------------------------------------------------

void House::Unload(GameObjectCommand& command, GameObjectPtr member) {
    if (command.Status == Command::StatusNew) {
        // One unit is on its way out at a time. While the place is taken the order stays new and
        // tries again on its next call.
        if (HasAttachedUnit()) {
            return;
        }
        if (!member || !Garrison.Contains(member.get())) {
            command.Status = Command::StatusFailed;
            return;
        }
        command.Status = Command::StatusStarted;
        SetAttachedUnit(member);
        return;
    }
    if (command.Status == Command::StatusCancelRequested && !HasAttachedUnit()) {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        return;
    }
    // The delay counts calls: from 3 it returns at 2 and 1 and goes on at 0. A cancel request that
    // comes while a unit is attached does not shorten or stop this.
    if (--AttachedUnitDelay > 0) {
        return;
    }
    // Only the named soldier goes, and only while it is still the one on its way out.
    const GameObjectPtr leaving = AttachedMember();
    if (leaving && leaving.get() == member.get() && leaving->Kind == KindUnit) {
        Release(leaving);
    }
    ResetAttachedUnit();
    command.Status = Command::StatusDone;
}

void House::UnloadAll(GameObjectCommand& command) {
    if (command.Status == Command::StatusNew) {
        if (HasAttachedUnit()) {
            return;
        }
        if (Garrison.IsEmpty()) {
            command.Status = Command::StatusDone;
            return;
        }
        command.Status = Command::StatusStarted;
        SetAttachedUnit(Garrison.GetLast());
        return;
    }
    if (command.Status == Command::StatusCancelRequested && !HasAttachedUnit()) {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        return;
    }
    // The garrison can be lost between two calls, as DamageInside removes the dead; the order then
    // ends at once without waiting out the delay.
    if (Garrison.IsEmpty()) {
        ResetAttachedUnit();
        ReleaseToNullPlayer();
        command.Status = Command::StatusDone;
        return;
    }
    if (--AttachedUnitDelay > 0) {
        return;
    }
    // A slot another order emptied releases nothing: the next last member is attached.
    if (const GameObjectPtr leaving = AttachedMember()) {
        Release(leaving);
    }
    // A cancel takes effect after the member already on its way has been released; those still
    // inside stay.
    if (Garrison.IsEmpty() || command.Status == Command::StatusCancelRequested) {
        ResetAttachedUnit();
        command.Status = Command::StatusDone;
        return;
    }
    // The order stays started and the member that is now last gets its turn, so the house empties
    // from the back, one at a time.
    SetAttachedUnit(Garrison.GetLast());
}

// ---- Menu -----------------------------------------------------------------------------------------

void House::GetOrderCommandDescs(OrderCommandDescList& list) {
    list.clear();
    // The entry depends on the desc, not on who is inside: an empty house that can hold a garrison
    // still lists it, with the flag false.
    if (GetDesc().Garrison > 0) {
        list.emplace_back(new GameObjectOrderCommandStateDesc<UnloadAllCommand, UnloadAllCommand::Id>(
            MenuPriority::Order, !Garrison.IsEmpty()));
    }
    // The same two conditions make AttackPlace fail at once, so the attack orders leave the menu
    // with the last soldier or the last fire position.
    if (!Garrison.IsEmpty() && !FreeFirePositions.empty()) {
        list.emplace_back(new GameObjectOrderCommandObjectPositionDesc<AttackObjectCommand, AttackObjectCommand::Id>(
            MenuPriority::Order, true));
        list.emplace_back(
            new GameObjectOrderCommandPositionDesc<AttackPlaceCommand, AttackPlaceCommand::Id>(MenuPriority::Order, true));
    }
    list.emplace_back(new GameObjectOrderCommandStateDesc<StopAllCommand, StopAllCommand::Id>(MenuPriority::Order, true));
}

}  // namespace objects
