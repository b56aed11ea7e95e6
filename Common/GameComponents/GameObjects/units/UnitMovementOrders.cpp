// The orders that move or turn a unit as a whole: change dislocation, assault and rotate, and
// the unit's own order to go somewhere. Each follows the order protocol: it decides whether the
// unit can move or turn, starts the movement with a result callback, watches the progress bits,
// retries, and finishes.

#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

namespace {

// The move and turn status answers.
constexpr std::int32_t kCannot = 3;
constexpr std::int32_t kBlocked = 5;
constexpr std::int32_t kNoFuel = 6;
constexpr std::int32_t kCarried = 7;

// OnMoveResult and OnTurnResult set one bit of such a pair per result. Both bits are cleared
// together, so that a leftover from an earlier movement is never read as the answer to the present
// one.
constexpr std::uint32_t kMoveBits = Unit::OP_MoveDone | Unit::OP_MoveFailed;
constexpr std::uint32_t kTurnBits = Unit::OP_TurnDone | Unit::OP_TurnFailed;

// Orders of any other origin still move the unit but leave its DislocationPoint alone.
bool PostsDislocation(const GameObjectCommand& command) {
    return command.Origin == GameObjectCommand::OriginPlayer || command.Origin == GameObjectCommand::OriginGroup;
}

}  // namespace

// Both orders but for what the assault adds; `assault` picks the assault's ways.
namespace {

// Built anew for a single Step and then dropped, so it can hold references. What must last between
// steps lives in the unit's OrderProgress and OrderState and in the command's Status.
struct MoveOrder {
    Unit& unit;
    GameObjectCommand& command;
    const math::vec3& goal;
    float radius;
    bool assault;

    bool Carried() const { return (unit.Flags & (GameObject::Drawable | GameObject::Cargo)) != 0; }
    const auto& Sounds() const { return unit.GetUnitDesc().AcknowledgeSound; }

    // Every refusal comes before AcceptCommand, so a refused order sets no movement goal and
    // leaves the post where it was.
    void Start() {
        if (Carried()) {
            command.Status = GameObjectCommand::StatusDone;
            return;
        }
        unit.OrderProgress &= ~kMoveBits;
        unit.UnitFlags &= ~Unit::AssaultBit;
        // Set before the status is asked, because RejectCommand plays its sound only while this
        // bit is on.
        unit.SetUnitFlags(Unit::AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
        const std::int32_t status = unit.GetMoveStatus();
        if (status == kCannot || status == kBlocked) {
            unit.RejectCommand(command, Sounds().CommandFailed);
            return;
        }
        if (status == kNoFuel) {
            unit.RejectCommand(command, Sounds().LowFuel);
            return;
        }
        // Only the assault is stopped by this answer; a change of dislocation goes on and is
        // accepted. The way out bypasses RejectCommand, so the bit is cleared by hand, no sound is
        // played and OrderState stays as it was.
        if (assault && status == kCarried) {
            unit.UnitFlags &= ~Unit::AcknowledgeBit;
            command.Status = GameObjectCommand::StatusFailed;
            return;
        }
        unit.AcceptCommand(command, Sounds().CommandAccepted);
        // The post moves to the goal at the start, not on arrival. An order that ends early
        // therefore has to bring it back with PostHere.
        if (PostsDislocation(command)) {
            unit.OnChangeDislocation(goal);
        }
        unit.SetMoveGoal(goal, Radius(), &Unit::OnMoveResult);
        // Cleared above and set only after acceptance, so a refused assault leaves the bit off.
        if (assault) {
            unit.UnitFlags |= Unit::AssaultBit;
        }
        unit.OrderState = assault ? Unit::UOS_Assaulting : Unit::UOS_ChangingDislocation;
    }

    // Exactly zero asks for the unit's own distance: with a DistanceToDestination of 5, a radius
    // of 0 gives 5 while a radius of 2 stays 2.
    float Radius() const { return radius == 0.0f ? unit.GetUnitDesc().DistanceToDestination : radius; }

    void Run() {
        // The unit was taken aboard after the order began. The order counts as done, and
        // CompleteCommand gives the unit its crew or passenger state.
        if (Carried()) {
            unit.OrderProgress &= ~kMoveBits;
            unit.CompleteCommand(command);
            return;
        }
        // The aim callbacks set this bit when the gun is aimed and halt the unit. The order stays
        // started and its result bits wait unread; when the aiming finishes, the callback clears
        // the hold and sets OP_MoveFailed, which leads to the retry below.
        if ((unit.OrderProgress & Unit::OP_HoldPosition) != 0) {
            return;
        }
        // Tested before OP_MoveDone, so if both bits are set the failure wins and the arrival is
        // dropped with it.
        if ((unit.OrderProgress & Unit::OP_MoveFailed) != 0) {
            unit.OrderProgress &= ~kMoveBits;
            switch (unit.GetMoveStatus()) {
                case kCannot:
                    // At the start this answer rejects the order, but here the unit has already
                    // been under way: the order completes, and the post becomes the place it got
                    // to.
                    PostHere();
                    unit.CompleteCommand(command);
                    break;
                case kBlocked:
                    // The change of dislocation re-checks every epoch; the assault waits for
                    // the next movement result.
                    if (!assault) {
                        // Puts back the bit cleared above, so that the next Step enters this
                        // branch again and asks the status anew. Without it the order would wait
                        // for a movement result.
                        unit.OrderProgress |= Unit::OP_MoveFailed;
                    }
                    break;
                case kNoFuel:
                    PostHere();
                    unit.RejectCommand(command, Sounds().LowFuel);
                    break;
                default:
                    // The way is open again, or the unit was only held for aiming: the same goal
                    // is set once more and the order stays started.
                    unit.SetMoveGoal(goal, Radius(), &Unit::OnMoveResult);
                    break;
            }
            return;
        }
        if ((unit.OrderProgress & Unit::OP_MoveDone) != 0) {
            unit.OrderProgress &= ~kMoveBits;
            unit.CompleteCommand(command);
        }
    }

    // Ends as done, not failed, and without a sound. The bits are cleared after Halt, so a result
    // reported while halting is dropped too.
    void Cancel() {
        PostHere();
        unit.Halt();
        unit.OrderProgress &= ~kMoveBits;
        unit.OrderState = unit.GetBaseOrderState();
        unit.UnitFlags &= ~Unit::AcknowledgeBit;
        command.Status = GameObjectCommand::StatusDone;
    }

    // The post becomes where the unit stands.
    void PostHere() {
        if (PostsDislocation(command)) {
            unit.OnChangeDislocation(unit.CurrentUnitState().Transformation.GetPosition());
        }
    }

    // Handles one status per call: an order accepted by Start is first looked at by Run in the
    // next Step. Done and failed orders fall through untouched.
    void Step() {
        switch (command.Status) {
            case GameObjectCommand::StatusNew:
                Start();
                break;
            case GameObjectCommand::StatusStarted:
                Run();
                break;
            case GameObjectCommand::StatusCancelRequested:
                Cancel();
                break;
            default:
                break;
        }
    }
};

}  // namespace

void Unit::ChangeDislocation(GameObjectCommand& command, const math::vec3& goal, float radius) {
    ResetIdleOnStart(command, false);
    MoveOrder{*this, command, goal, radius, false}.Step();
}

void Unit::Assault(GameObjectCommand& command, const math::vec3& goal, float radius) {
    MoveOrder{*this, command, goal, radius, true}.Step();
}

// Goes through the same phases as MoveOrder, but has no post to move, no hold and no retry.
void Unit::Rotate(GameObjectCommand& command, const math::vec3& point) {
    ResetIdleOnStart(command, false);
    switch (command.Status) {
        case GameObjectCommand::StatusNew: {
            if ((Flags & (Drawable | Cargo)) != 0) {
                command.Status = GameObjectCommand::StatusDone;
                return;
            }
            OrderProgress &= ~kTurnBits;
            UnitFlags &= ~AssaultBit;
            SetUnitFlags(AcknowledgeBit, command.Origin == GameObjectCommand::OriginPlayer);
            const std::int32_t status = GetTurnStatus();
            // The carried answer is not among the refusals, so a turn with that status is
            // accepted.
            if (status == kCannot || status == kBlocked) {
                RejectCommand(command, GetUnitDesc().AcknowledgeSound.CommandFailed);
                return;
            }
            if (status == kNoFuel) {
                RejectCommand(command, GetUnitDesc().AcknowledgeSound.LowFuel);
                return;
            }
            AcceptCommand(command, GetUnitDesc().AcknowledgeSound.CommandAccepted);
            // OnTurnResult later sets one of the turn bits, which the started case below waits
            // for.
            TurnTo(point, &Unit::OnTurnResult);
            OrderState = UOS_Rotating;
            break;
        }
        case GameObjectCommand::StatusStarted:
            // A failed turn ends the order as well.
            if ((OrderProgress & kTurnBits) != 0) {
                OrderProgress &= ~kTurnBits;
                CompleteCommand(command);
            }
            break;
        case GameObjectCommand::StatusCancelRequested:
            Halt();
            OrderProgress &= ~kTurnBits;
            OrderState = GetBaseOrderState();
            UnitFlags &= ~AcknowledgeBit;
            command.Status = GameObjectCommand::StatusDone;
            break;
        default:
            break;
    }
}

// The group origin makes the order move the post to the goal, yet leaves AcknowledgeBit off, so
// the unit neither confirms nor refuses it aloud.
void Unit::SendToDislocation(const math::vec3& goal, float radius) {
    const GameObjectCommandPtr command(new ChangeDislocationCommand(goal, radius, GameObjectCommand::OriginGroup));
    command->Add(*this, GameObjectCommand::ModeReplace);
}

}  // namespace objects
