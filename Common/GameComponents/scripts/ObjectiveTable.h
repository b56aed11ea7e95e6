#pragma once
// The "MissionObjective" table, an objective's face in its own script (the global "objective"):
// a new table for each push, holding the objective's counted userdata under "__Pointer", whose
// class table "MissionObjective" answers its functions (called with the colon form), the
// constants of its type and state, and its properties: "Name", "Id", "Type" and "Player" read
// only, "State" (0..4) read and written. Any other key written is a plain field of that table.

#include <functional>

namespace scripts {

class LuaState;
class MissionObjective;

// Leaves the state's class table "MissionObjective" on the stack, its "Static" table built when
// the class table was made now (MissionObjective::RegisterLua reaches it through the objective
// interface).
void PushObjectiveClass(LuaState& state);
// The objective's own environment on a state just made (MissionObjective::InitLua).
void BuildObjectiveEnvironment(LuaState& state, MissionObjective& objective);
// A hook of the objective's own state (CallHook); a call the instruction limit stopped asks for
// the objective's release (ReleaseIfStopped).
void CallObjectiveHook(MissionObjective& objective, const char* name, const char* fallback,
                       const std::function<int(LuaState&)>& pushArguments,
                       const std::function<void(LuaState&)>& readResult);

}  // namespace scripts
