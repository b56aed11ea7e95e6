#pragma once
// The "Group" table, a script group's face in every state that meets it (the group's own global
// "group", and what the global API's group functions hand out): a new table for each push,
// holding the group's counted userdata under "__Pointer", whose class table "Group" answers its
// functions (called with the colon form) and its read-only properties "Name", "Player",
// "UnitList" and "UnitListCount". Any other key written is a plain field of that table.
//
// Its functions (GroupFunctions.h) count, list and order the group's units.

#include <functional>

#include "GameComponents/GameObjects/units/Group.h"

namespace scripts {

class LuaState;

// Leaves the state's class table "Group" on the stack, its "Static" table built when the class
// table was made now (Group::RegisterLua reaches it through the group interface).
void PushGroupClass(LuaState& state);
// The group's own environment on a state just made (Group::InitLua).
void BuildGroupEnvironment(LuaState& state, Group& group);
// A hook of the group's own state (CallHook); a call the instruction limit stopped asks for the
// group's release (ReleaseIfStopped), which the end of its next "Main" carries out.
void CallGroupHook(Group& group, const char* name, const std::function<int(LuaState&)>& pushArguments,
                   const std::function<void(LuaState&)>& readResult);

// The group of the group table at `index`; anything else raises the script error "incorrect
// object" at the position of the function `level` calls up (call it only from functions a
// trampoline runs).
GroupPtr ToGroup(LuaState& state, int index, int level = 1);

}  // namespace scripts
