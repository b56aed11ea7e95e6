// The rail car's orders and cargo: the Connect order that drives a locomotive to a free wagon
// and couples it (or uncouples the cars behind a car), the Unload-all order handed to every
// car of a train, the march and battle switches a car has none of, and where passengers leave.

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Compare.h"
#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/vehicles/Train.h"

namespace objects {
namespace {

// Orders here are state machines driven by repeated calls: a method reads the command's status,
// does one step and writes the status back. Connect sets a move goal and an interaction target on
// its first call, then on later calls measures the gap until LinkWagon can join the cars.
// UnloadAll waits for the car to stand, then passes the order along the Parent and Child links.
// Passengers are filtered by CanBePassenger and set down by EjectUnit from the car's own
// placement.
Train* AsTrain(const GameObjectPtr& object) { return TrainOrNull(object.get()); }

}  // namespace

// ---- Connect ------------------------------------------------------------------------------------

void Train::FinishConnect(GameObjectCommand& command, std::int32_t status) {
    // The endings of Connect pass through here, so the bit raised when a player's order starts
    // doesn't outlive that order.
    command.Status = status;
    if (command.Origin == GameObjectCommand::OriginPlayer) {
        UnitFlags &= ~PlayerLinkOrderBit;
    }
}

void Train::Connect(GameObjectCommand& command, GameObjectPtr target) {
    // No target, or one with id 0, means uncouple: the Child side is released and the order ends
    // at once.
    if (!target || target->Id == 0) {
        ReleaseChild();
        FinishConnect(command, GameObjectCommand::StatusDone);
        return;
    }
    Train* wagon = AsTrain(target);
    if (wagon == nullptr) {
        FinishConnect(command, GameObjectCommand::StatusFailed);
        return;
    }
    // Tested on every call, not just the first, so a wagon that dies or gains a locomotive during
    // the approach fails the order. A wagon with both a Child and a Parent has no free end to
    // couple.
    if (!IsLocomotive() || (wagon->Capabilities & WagonBit) == 0 || (wagon->Flags & (Dead | Dying)) != 0 ||
        wagon->FindLocomotive() != nullptr || (wagon->Child && wagon->Parent)) {
        ResetInteractionTarget();
        StopMoving();
        FinishConnect(command, GameObjectCommand::StatusFailed);
        return;
    }
    if (command.Status == GameObjectCommand::StatusNew) {
        if (wagon == this) {
            FinishConnect(command, GameObjectCommand::StatusFailed);
            return;
        }
        command.Status = GameObjectCommand::StatusStarted;
        const std::int32_t h = LiesBehind(wagon->CurrentStateRecord) ? 1 : 0;
        Train& end = GetEndCar(h);
        // The two connectors that will face each other are h on the train's end car and 1 - h on
        // the wagon. Their offsets from the car origins add up to the coupling distance: offsets
        // of 6 and 5 give a reach of 11.
        const float reach = end.GetConnectorPoint(h).Length() + wagon->GetConnectorPoint(1 - h).Length();
        // CheckCollisions skips a pair joined by CouplingPartner, so the approach itself isn't
        // handled as a contact between these two cars.
        wagon->CouplingPartner = TrainPtr(&end);
        SetMoveGoal(wagon->CurrentStateRecord.Transformation.GetPosition(), GetUnitDesc().DistanceToDestination,
                    nullptr);
        SetInteractionTarget(target, reach);
        if (command.Origin == GameObjectCommand::OriginPlayer) {
            UnitFlags |= PlayerLinkOrderBit;
        }
        return;
    }
    // A cancelled order, or one whose car can't move or has lost its target, ends as done rather
    // than failed.
    if (command.Status == GameObjectCommand::StatusCancelRequested || !CanMove() || !InteractionTarget) {
        ResetInteractionTarget();
        StopMoving();
        FinishConnect(command, GameObjectCommand::StatusDone);
        return;
    }
    // Side and end car are worked out anew on each call, as both depend on where the cars stand
    // now.
    const std::int32_t h = LiesBehind(wagon->NextStateRecord) ? 1 : 0;
    Train& end = GetEndCar(h);
    wagon->CouplingPartner = TrainPtr(&end);
    // The straight-line gap counts only once the end car is within two rail points of the
    // locomotive's target: next point 10 with target 13 still waits.
    if (std::abs(end.NextStateRecord.NextPoint - NextStateRecord.TargetPoint) > 2) {
        return;
    }
    const float reach = InteractionDistance;
    const float gap = math::Distance(InteractionTarget->CurrentState().Transformation.GetPosition(),
                                     end.NextStateRecord.Transformation.GetPosition());
    // With a reach of 10, a gap of 15 gives half the rail speed and a gap of 30 or more the full
    // speed. As the gap exceeds the reach here, the factor stays above a third.
    if (gap > reach) {
        // The approach slows with the distance left.
        NextStateRecord.MaxSpeed = GetRailSpeed() * std::min(gap / (3.0f * reach), 1.0f);
        return;
    }
    NextStateRecord.Speed = 0.0f;
    // LinkWagon leaves the wagon with a pending coupling, so its next advance covers the distance
    // between the connectors instead of following the locomotive's speed.
    LinkWagon(*wagon, h, false);
    StopMoving();
    ResetInteractionTarget();
    FinishConnect(command, GameObjectCommand::StatusDone);
}

bool Train::IsInteractionTargetInRange() const {
    if (!InteractionTarget) {
        return false;
    }
    // Measured from the last car down the Child links, not from this one; the limit of under 3
    // points matches the one in Connect.
    const Train* tail = this;
    while (const Train* child = TrainOrNull(tail->Child.get())) {
        tail = child;
    }
    return std::abs(tail->NextStateRecord.NextPoint - NextStateRecord.TargetPoint) < 3 &&
           math::Distance(InteractionTarget->CurrentState().Transformation.GetPosition(),
                          tail->NextStateRecord.Transformation.GetPosition()) <= InteractionDistance;
}

// ---- Unload all ---------------------------------------------------------------------------------

void Train::UnloadAll(GameObjectCommand& command) {
    // A moving car leaves the order new, so a later call can still start it once the car has come
    // to rest.
    if (command.Status == GameObjectCommand::StatusNew && !math::IsZero(NextStateRecord.Speed, math::Epsilon)) {
        return;
    }
    if (!IsLocomotive()) {
        Unit::UnloadAll(command);
        return;
    }
    if (command.Status != GameObjectCommand::StatusNew) {
        if (command.Status == GameObjectCommand::StatusCancelRequested) {
            command.Status = GameObjectCommand::StatusDone;
        }
        return;
    }
    // Each car gets a command of its own with the same origin, replacing what it was doing.
    const auto hand = [&command](const UnitPtr& car) {
        const GameObjectCommandPtr order(new UnloadAllCommand(command.Origin));
        order->Add(*car, GameObjectCommand::ModeReplace);
    };
    // Both directions are walked because wagons can be coupled on the Child side and on the Parent
    // side of a locomotive.
    for (UnitPtr car = Child; car; car = car->GetChild()) {
        hand(car);
    }
    for (UnitPtr car = Parent; car; car = car->GetParent()) {
        hand(car);
    }
    // Done means handed out: the locomotive doesn't wait for the cars to finish unloading.
    command.Status = GameObjectCommand::StatusDone;
}

// ---- Cargo --------------------------------------------------------------------------------------

bool Train::CanBePassenger(GameObjectPtr object) const {
    // Refused before the cargo type is looked at, so no type can admit them. The object must not
    // be null.
    if ((object->Flags & (Water | Aerial)) != 0) {
        return false;
    }
    switch (GetUnitDesc().CargoType) {
        case 0: return (object->Flags & Soldier) != 0;
        case 1: return object->Kind == KindUnit && (object->Flags & Soldier) == 0;
        case 2: return object->Kind != KindUnit;
        default: return false;
    }
}

void Train::EjectUnit(const GameObjectPtr& unit, bool injured, bool /*reverse*/, const math::vec3& /*point*/) {
    if ((Flags & (Visible | Drawable | Cargo)) == 0 || (Flags & Removed) != 0) {
        unit->Flags &= ~Visible;
        unit->UpdateVisibleState();
    }
    const math::box own = GetLocalBounds();
    const float h = NextStateRecord.Transformation.Angle - math::Pi;
    // The drop point lies opposite the car's angle, one and a half times both lengths away:
    // lengths of 2 and 10 put it 18 from the car's position.
    const float e = 1.5f * (unit->GetLocalBounds().Size.z + own.Size.z);
    math::vec3 p = CurrentStateRecord.Transformation.GetPosition() + math::vec3(std::sin(h), 0.0f, std::cos(h)) * e;
    float heading = h - math::Pi;
    // Soldiers get a random offset and heading, so that several leaving together don't share one
    // spot; other units keep the car's heading, less a full turn.
    if ((unit->Flags & Soldier) != 0) {
        const float k = math::TwoPi - h;
        const float u = Random(own.Size.x);
        const float w = RandomHalf(2.0f * own.Size.z);
        p.x += u * std::cos(k) + w * std::sin(k);
        p.z += u * std::sin(k) + w * std::cos(k);
        heading = Random(math::Pi) - math::Pi;
    }
    unit->UnloadFrom(Transformation(p, math::AxisY, heading).Matrix, GameObjectPtr(this));
    if (injured) {
        unit->Health *= 0.5f + RandomHalf(0.5f);
        unit->Flags |= StatusChanged;
    }
    Flags |= CargoChanged | StatusChanged;
    AttachedUnitDelay = GetUnitDesc().UnloadDelay;
}

// ---- Switches a car has none of ----------------------------------------------------------------

void Train::PrepareToTransport(GameObjectCommand& command, GameObjectPtr /*target*/) {
    // Reported as done without touching the car, so the order ends at once and doesn't count as
    // failed.
    command.Status = GameObjectCommand::StatusDone;
}

void Train::PrepareToBattle(GameObjectCommand& command, GameObjectPtr target) { PrepareToTransport(command, target); }

}  // namespace objects
