// The battle and march configurations of guns and the like: the switch between them, which
// takes an animation of the model, and the two orders that drive it: deploy and crew the unit,
// or send its crew away and limber it for towing.

#include "BaseComponents/math/Truncate.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

namespace {

// PrepareToBattle raises this bit in MovingFlags when the order starts and takes it off both when
// the crew is seated and when the order is cancelled, so a new way out of that order must clear it
// too.
constexpr std::uint32_t kPreparingForBattle = 0x8000;

}  // namespace

void Unit::PlaySwitchAnimation(std::int32_t set) {
    Model.SetAnimationSet(set);
    // Ten epochs go to one unit of animation length, and the fraction is cut off: a length of 2.55
    // started at epoch 100 ends at epoch 125.
    AnimationEndEpoch = CurrentState().Epoch + math::TruncateToInt32(Model.GetAnimationSetLength(set) * 10.0f);
}

void Unit::SwitchToBattle() {
    // A request is taken from the finished march state alone, so repeating it during the switch
    // does not start the animation again.
    if (BattleState != March) {
        return;
    }
    BattleState = SwitchingToBattle;
    const UnitDesc& desc = GetUnitDesc();
    // A group id of -1 means the model has no separate parts for that configuration.
    if (desc.MarchFrameGroupId != -1) {
        Model.SetFrameGroupVisible(desc.MarchFrameGroupId, false);
    }
    PlayMarchToBattleAnimation();
    if (desc.BattleFrameGroupId != -1) {
        Model.SetFrameGroupVisible(desc.BattleFrameGroupId, true);
    }
    OrderProgress &= ~OP_TransportMode;
}

void Unit::SwitchToMarch() {
    // Mirror of SwitchToBattle: a unit still deploying ignores the request. The guns are stopped
    // before their battle parts are hidden.
    if (BattleState != Battle) {
        return;
    }
    BattleState = SwitchingToMarch;
    StopAllGuns();
    const UnitDesc& desc = GetUnitDesc();
    if (desc.BattleFrameGroupId != -1) {
        Model.SetFrameGroupVisible(desc.BattleFrameGroupId, false);
    }
    PlayBattleToMarchAnimation();
    if (desc.MarchFrameGroupId != -1) {
        Model.SetFrameGroupVisible(desc.MarchFrameGroupId, true);
    }
    OrderProgress |= OP_TransportMode;
}

bool Unit::IsInBattleState() {
    // The query itself completes the switch: the state becomes Battle when someone asks after the
    // animation has ended. Code that reads BattleState directly may still see SwitchingToBattle at
    // that point.
    if (BattleState == SwitchingToBattle && IsAnimationFinished()) {
        BattleState = Battle;
    }
    return BattleState == Battle;
}

bool Unit::IsInMarchState() {
    if (BattleState == SwitchingToMarch && IsAnimationFinished()) {
        BattleState = March;
    }
    return BattleState == March;
}

void Unit::PrepareToBattle(GameObjectCommand& command, GameObjectPtr) {
    switch (command.Status) {
        case GameObjectCommand::StatusNew:
            command.Status = GameObjectCommand::StatusStarted;
            SwitchToBattle();
            MovingFlags |= kPreparingForBattle;
            return;
        case GameObjectCommand::StatusCancelRequested:
            // Cancelling ends the order but does not fold the unit back; soldiers already seated
            // stay in the crew.
            MovingFlags &= ~kPreparingForBattle;
            command.Status = GameObjectCommand::StatusDone;
            return;
        case GameObjectCommand::StatusStarted:
            break;
        default:
            return;
    }
    if (!IsInBattleState()) {
        return;
    }
    // One soldier takes his place an epoch.
    const GameObjectPtr soldier = Crew.IsFull() ? GameObjectPtr() : TakeFirstSoldierPassenger();
    // Null means either a full crew or no soldier left among the passengers. Both end the order as
    // done, so it can finish with seats still empty.
    if (!soldier) {
        MovingFlags &= ~kPreparingForBattle;
        command.Status = GameObjectCommand::StatusDone;
        return;
    }
    AddCrew(soldier);
}

void Unit::PrepareToTransport(GameObjectCommand& command, GameObjectPtr transport) {
    const UnitDesc& desc = GetUnitDesc();
    switch (command.Status) {
        case GameObjectCommand::StatusNew:
            command.Status = GameObjectCommand::StatusStarted;
            // The countdown before the first soldier leaves. With a delay of 3 the later calls
            // count 2, 1, 0, and the third lets him go.
            AttachedUnitDelay = desc.UnloadDelay;
            return;
        case GameObjectCommand::StatusCancelRequested:
            command.Status = GameObjectCommand::StatusDone;
            return;
        case GameObjectCommand::StatusStarted:
            break;
        default:
            return;
    }
    // With the crew gone, what remains is to wait for the march animation; the order is done once
    // IsInMarchState reports its end.
    if (IsCrewMissing()) {
        if (IsInMarchState()) {
            command.Status = GameObjectCommand::StatusDone;
        }
        return;
    }
    // The test order matters: while the crew cannot dismount, the counter is not touched, so the
    // delay is not used up by waiting.
    if (!CanCrewDismount() || --AttachedUnitDelay > 0) {
        return;
    }
    GameObjectPtr soldier;
    if (CrewMember) {
        soldier = std::move(CrewMember);
        CrewMember.reset();
    } else {
        // The local pointer holds the soldier while he belongs to neither the crew nor the
        // carrier.
        soldier = Crew.GetFirst();
        Crew.Remove(soldier.get());
        Flags |= CargoChanged | StatusChanged;
    }
    // The cast gives null for a missing transport as well as for one that is not a Unit; both lead
    // to the soldier being put on the ground.
    Unit* carrier = dynamic_cast<Unit*>(transport.get());
    if (carrier != nullptr && !carrier->Passengers.IsFull()) {
        math::mat4x4 placement = carrier->CurrentState().Transformation.Matrix;
        const std::vector<CargoDescription>& places = carrier->GetUnitDesc().PassengersDescriptors;
        // Read before AddPassenger, the count is the index of the place he will take: with two
        // aboard, he gets descriptor 2, the third.
        const std::size_t index = static_cast<std::size_t>(carrier->Passengers.GetCount());
        if (index < places.size() && places[index].Locator >= 0 && carrier->Model.Model &&
            carrier->Model.IsValidLocator(places[index].Locator)) {
            math::mat4x4 local;
            carrier->Model.GetLocatorTransform(places[index].Locator, local);
            // The locator is relative to the model, so it is multiplied by the carrier's matrix to
            // reach the map. Without a usable locator he is placed at the carrier's own origin.
            placement = local * placement;
        }
        carrier->AddPassenger(soldier);
        // The crew and passenger animations of the carrier are reassigned with the cargo orders.
        soldier->LoadInto(placement, transport);
        AttachedUnitDelay = desc.UnloadDelay;
    } else {
        // Beside the unit; the next soldier follows in the next epoch.
        EjectUnit(soldier, false, true, CurrentState().Transformation.GetPosition());
    }
    // The switch starts in the same epoch as the last soldier leaves; later calls then take the
    // crew-missing branch above.
    if (IsCrewMissing()) {
        SwitchToMarch();
    }
}

}  // namespace objects
