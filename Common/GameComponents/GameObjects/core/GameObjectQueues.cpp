// The game object's command queues, the base's command handlers and its (empty) command offers.

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/core/CommandDescs.h"
#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {

// Holds the object's steps around its command queues and the base's answers to commands. LiveSteps
// runs the script's "Main" first, then counts down the visibility hold, and steps the queues last,
// so they run after whatever the script did in this epoch. The base handlers refuse their command
// by marking it failed, and the offer methods give back nothing, so an object has only the orders
// its own class handles.
void GameObject::LiveSteps() {
    // A dead or dying object no longer runs its script, but its visibility hold and its queues are
    // still stepped below.
    if (ScriptFlags != 0 && (Flags & (Dead | Dying)) == 0) {
        ScriptMain();
    }
    // The first test keeps a hold of 0 at 0, so Visible is cleared once, when the count runs out:
    // a hold of 3 clears it on the third call.
    if (VisibleHold > 0 && --VisibleHold == 0) {
        Flags &= ~Visible;
        UpdateVisibleState();
    }
    StepCommandQueues();
}

// Steps the order queue alone and leaves the state queue untouched. The handlers are looked up by
// the class that the leaf's constructor set with SetCommandHandlerClass.
void GameObject::ProcessOrderQueue() { StepQueue(OrderQueue, CommandHandlers::OfClass(m_handlerClass)); }

// Returns the front command and leaves it in the queue. An empty queue throws instead of giving a
// null pointer, so callers must know that a state command is there.
GameObjectCommandPtr GameObject::GetStateCommand() const {
    if (StateQueue.empty()) {
        throw common::failure(
            common::SourceLocation(std::wstring(L"common/gamecomponents/gameobjects/GameObjectInternal"), 114),
            L"CommandQueue is empty!");
    }
    return StateQueue.front();
}

namespace {

// Calls Cancel on each command but removes none from the queue here. The queue is walked in place,
// so a Cancel that added to or removed from this same queue could upset the loop.
void CancelAll(const CommandQueue& queue) {
    for (const GameObjectCommandPtr& command : queue) {
        command->Cancel();
    }
}

// The handlers return nothing, so the status is how a refusal gets back to whoever runs the
// command.
void Fail(GameObjectCommand& command) { command.Status = GameObjectCommand::StatusFailed; }

}  // namespace

void GameObject::CancelAllOrders() { CancelAll(OrderQueue); }

void GameObject::CancelAllStateCommands() { CancelAll(StateQueue); }

// This handler and those after it ignore their arguments and fail the command at once. An order
// given to an object whose class has no handling for it is thereby marked as failed and not left
// without an answer.
void GameObject::ChangeDislocation(GameObjectCommand& command, const math::vec3&, float) { Fail(command); }
void GameObject::Rotate(GameObjectCommand& command, const math::vec3&) { Fail(command); }
void GameObject::StopAll(GameObjectCommand& command) { Fail(command); }
void GameObject::Assault(GameObjectCommand& command, const math::vec3&, float) { Fail(command); }
void GameObject::AttackPlace(GameObjectCommand& command, const math::vec3&) { Fail(command); }
void GameObject::AttackObject(GameObjectCommand& command, GameObjectPtr, const math::vec3&) { Fail(command); }
void GameObject::AttackFromHouse(GameObjectCommand& command, const math::mat4x4&, const math::vec3&, std::int32_t) {
    Fail(command);
}
void GameObject::ExecuteStateSwitch(GameObjectCommand& command, bool) { Fail(command); }
void GameObject::ChangeMovingBehaviour(GameObjectCommand& command, std::int32_t) { Fail(command); }
void GameObject::ChangeFiringBehaviour(GameObjectCommand& command, std::int32_t) { Fail(command); }
void GameObject::ChangeSoldierBehaviour(GameObjectCommand& command, std::int32_t) { Fail(command); }
void GameObject::ChangeMovingStyle(GameObjectCommand& command, std::int32_t) { Fail(command); }
void GameObject::EnableMoving(GameObjectCommand& command, bool) { Fail(command); }
void GameObject::Board(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::BoardToTrench(GameObjectCommand& command, GameObjectPtr, std::int32_t) { Fail(command); }
void GameObject::Connect(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::Disconnect(GameObjectCommand& command, const math::vec3&) { Fail(command); }
void GameObject::Load(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::StartPlane(GameObjectCommand& command, GameObjectPtr, const math::vec3&) { Fail(command); }
void GameObject::UnloadAll(GameObjectCommand& command) { Fail(command); }
void GameObject::UnloadAllScript(GameObjectCommand& command) { Fail(command); }
void GameObject::UnloadLast(GameObjectCommand& command) { Fail(command); }
void GameObject::Unload(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::UnloadTo(GameObjectCommand& command, const math::vec3&) { Fail(command); }
void GameObject::Follow(GameObjectCommand& command, GameObjectPtr, float) { Fail(command); }
void GameObject::PrepareToTransport(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::PrepareToBattle(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::Refuel(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::Supply(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::Heal(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::Repair(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::RefuelFrom(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::SupplyFrom(GameObjectCommand& command, GameObjectPtr) { Fail(command); }
void GameObject::Mine(GameObjectCommand& command, const math::vec3&) { Fail(command); }
void GameObject::MineSearch(GameObjectCommand& command) { Fail(command); }
void GameObject::Demine(GameObjectCommand& command) { Fail(command); }
void GameObject::BinocularView(GameObjectCommand& command, const math::vec3&) { Fail(command); }

// An empty pointer means that the object offers no command for what is pointed at.
GameObjectContextCommandDescPtr GameObject::GetContextCommandDesc(const GameObjectPtr&, const math::ray&,
                                                                  const math::vec3&) {
    return {};
}

// The list is the caller's and may hold another object's offers, so it is emptied even though
// nothing is added.
void GameObject::GetOrderCommandDescs(OrderCommandDescList& list) { list.clear(); }

GameObjectContextCommandDescPtr GameObject::GetStrategicContextCommandDesc(const GameObjectPtr&,
                                                                           const math::vec3&) {
    return {};
}

// Clears the list for the same reason as GetOrderCommandDescs.
void GameObject::GetStrategicOrderCommandDescs(OrderCommandDescList& list) { list.clear(); }

}  // namespace objects
