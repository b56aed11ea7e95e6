// The four behaviour settings of a unit and the script hooks that hear of their changes and of
// the start of an active order; the unit's script table. A hook runs before the value changes, so that the script may
// compare the old value with the new one; what the hook does never stops the change.

#include "GameComponents/GameObjects/core/GameObjectCommand.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/Unit.h"

namespace objects {

void Unit::SetMovingBehaviour(std::int32_t value) {
    ScriptNotify("SetMovingBehaviour", &value);
    MovingBehaviour = value;
}

void Unit::SetFiringBehaviour(std::int32_t value) {
    ScriptNotify("SetFiringBehaviour", &value);
    FiringBehaviour = value;
}

void Unit::SetSoldierBehaviour(std::int32_t value) {
    ScriptNotify("SetSoldierBehaviour", &value);
    SoldierBehaviour = value;
}

void Unit::SetMovingStyle(std::int32_t value) {
    ScriptNotify("SetMovingStyle", &value);
    MovingStyle = value;
    if ((MovingFlags & MoveUnderWay) != 0 && !IsMoveSuspended()) {
        SetMovingState(NextUnitState(), UMS_Pathfinding);
    }
}

void Unit::RegisterLua() {
    GameObject::RegisterLua();
    if (const auto registerTable = GetObjectScriptInterface().registerUnitTable) {
        registerTable(*this, *Lua);
    }
}

void Unit::ScriptResetIdle() { ScriptNotify("ResetIdle"); }

void Unit::ResetIdleOnStart(const GameObjectCommand& command, bool anyOrigin) {
    if (command.Status == GameObjectCommand::StatusNew &&
        (anyOrigin || command.Origin == GameObjectCommand::OriginPlayer ||
         command.Origin == GameObjectCommand::OriginGroup)) {
        ScriptResetIdle();
    }
}

// ---- The behaviour orders run their operation once, when they first run.

namespace {

void RunOnce(Unit& unit, void (Unit::*set)(std::int32_t), GameObjectCommand& command, std::int32_t value) {
    if (command.Status == GameObjectCommand::StatusNew) {
        (unit.*set)(value);
    }
    command.Status = GameObjectCommand::StatusDone;
}

}  // namespace

void Unit::ChangeMovingBehaviour(GameObjectCommand& command, std::int32_t value) {
    RunOnce(*this, &Unit::SetMovingBehaviour, command, value);
}

void Unit::ChangeFiringBehaviour(GameObjectCommand& command, std::int32_t value) {
    RunOnce(*this, &Unit::SetFiringBehaviour, command, value);
}

void Unit::ChangeSoldierBehaviour(GameObjectCommand& command, std::int32_t value) {
    RunOnce(*this, &Unit::SetSoldierBehaviour, command, value);
}

void Unit::ChangeMovingStyle(GameObjectCommand& command, std::int32_t value) {
    RunOnce(*this, &Unit::SetMovingStyle, command, value);
}

}  // namespace objects
