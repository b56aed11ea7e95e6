#pragma once
// The script face of objects and players that the scripting library above them writes: the table
// an object class adds to its own script's state ("house", "soldier"), one registrar per class,
// and the global mission-script API that every environment gets, players' included. The
// scripting library fills every hook here at once (scripts::RegisterScriptInterface, at start-up
// and in every test that scripts); a class whose registrar was never set adds no table.
//
// Scripts hold objects as handles, a light userdata whose value is the object's id, resolved
// through the object manager's index: a handle of an object destroyed since reads as the null
// object, never as freed memory.

#include <cstdint>
#include <functional>

#include "BaseComponents/Counted.h"

namespace scripts {
class LuaState;
}

namespace objects {
class GameObject;
}

namespace scripts {

// The handle of the object of that id: a light userdata's value holding the id.
inline void* HandleOfId(std::int32_t id) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(id)); }
// Pushes the object's handle (the null object's is 0), the object filed under its id for the
// handle to find it; returns 1.
int PushGameObject(LuaState& state, const objects::GameObject& object);
// The object of the handle at `index` (a light userdata), else null.
objects::GameObject* ToGameObject(LuaState& state, int index);
// The object of a handle's value (what a light userdata holds), else null.
objects::GameObject* HandleObject(const void* handle);

// The holders' tables (an objective's, a group's): a new table holding the holder's counted
// userdata of the class under "__Pointer", whose metatable is the class table `pushClass`
// leaves on the stack; returns 1.
int PushHolderTable(LuaState& state, common::basic_counted& holder, const wchar_t* className,
                    void (*pushClass)(LuaState& state));
// The holder of the class that the table at `index` holds under "__Pointer", else null; the
// table's userdata keeps it alive while the table lives.
common::basic_counted* ToHolder(LuaState& state, int index, const wchar_t* className);

}  // namespace scripts

namespace objects {

class GameObject;

using ScriptTableRegistrar = void (*)(GameObject& object, scripts::LuaState& state);

// For a class type id (1..24); a null registrar clears the class's. Other ids are ignored.
void SetScriptTableRegistrar(std::int32_t typeId, ScriptTableRegistrar registrar);
// Runs the class's registrar on the object's state; false when the class has none.
bool RegisterScriptTable(std::int32_t typeId, GameObject& object, scripts::LuaState& state);

// The global mission-script API's registration (scripts::RegisterGlobalApi).
using GlobalApiRegistrar = void (*)(scripts::LuaState& state);
void SetGlobalApiRegistrar(GlobalApiRegistrar registrar);
// Registers the API on the state; false when no registrar was set.
bool RegisterGlobalApi(scripts::LuaState& state);

// The players' script face, which the scripting library writes: the class table "Player"
// (Player::RegisterLua), the player's environment on a state just made (the common functions,
// the global API, "player", the owner entry and "ReleaseLua"; Player::InitLua), and the hook
// caller (scripts::CallHook, a stopped script's release asked for by scripts::ReleaseIfStopped).
class Player;
struct PlayerScriptInterface {
    using ArgumentPusher = std::function<int(scripts::LuaState&)>;
    using ResultReader = std::function<void(scripts::LuaState&)>;
    void (*registerClass)(scripts::LuaState& state) = nullptr;
    void (*buildEnvironment)(scripts::LuaState& state, Player& player) = nullptr;
    void (*callHook)(Player& player, const char* name, const char* fallback, const ArgumentPusher& pushArguments,
                     const ResultReader& readResult) = nullptr;
};
void SetPlayerScriptInterface(const PlayerScriptInterface& face);
// Without the interface set, a common::failure.
const PlayerScriptInterface& GetPlayerScriptInterface();

// The objects' script face, which the scripting library writes: the environment of an object's
// state (GameObject::RegisterLua: the common functions, the global API, the table "object" with
// "Flag", the owner entry and "ReleaseLua"), and what becomes of an object whose hook the
// instruction limit stopped (the log's line; the object then closes its state), and the table
// "unit" a unit adds to it (Unit::RegisterLua; none when it is not set).
struct ObjectScriptInterface {
    void (*buildEnvironment)(GameObject& object, scripts::LuaState& state) = nullptr;
    void (*reportStopped)(GameObject& object) = nullptr;
    void (*registerUnitTable)(GameObject& unit, scripts::LuaState& state) = nullptr;
};
void SetObjectScriptInterface(const ObjectScriptInterface& face);
// Without the interface set, a common::failure.
const ObjectScriptInterface& GetObjectScriptInterface();

}  // namespace objects

namespace scripts {
class MissionObjective;
}

namespace objects {

// The mission objectives' script face, written by the scripting library like the players': the
// class table "MissionObjective" (MissionObjective::RegisterLua), the objective's environment on
// a state just made (the common functions, the global API, "objective", the owner entry and
// "ReleaseLua"; MissionObjective::InitLua), and the hook caller (every epoch's plain "Main" is
// called through LuaHooks.h, below the scripting library).
struct ObjectiveScriptInterface {
    using ArgumentPusher = PlayerScriptInterface::ArgumentPusher;
    using ResultReader = PlayerScriptInterface::ResultReader;
    void (*registerClass)(scripts::LuaState& state) = nullptr;
    void (*buildEnvironment)(scripts::LuaState& state, scripts::MissionObjective& objective) = nullptr;
    void (*callHook)(scripts::MissionObjective& objective, const char* name, const char* fallback,
                     const ArgumentPusher& pushArguments, const ResultReader& readResult) = nullptr;
};
void SetObjectiveScriptInterface(const ObjectiveScriptInterface& face);
// Without the interface set, a common::failure.
const ObjectiveScriptInterface& GetObjectiveScriptInterface();

}  // namespace objects

namespace scripts {
class Group;
}

namespace objects {

// The script groups' face, written by the scripting library like the objectives': the class
// table "Group" (Group::RegisterLua), the group's environment on a state just made (the common
// functions, the global API, "group", the owner entry and "ReleaseLua"; Group::InitLua), and the
// hook caller.
struct GroupScriptInterface {
    using ArgumentPusher = PlayerScriptInterface::ArgumentPusher;
    using ResultReader = PlayerScriptInterface::ResultReader;
    void (*registerClass)(scripts::LuaState& state) = nullptr;
    void (*buildEnvironment)(scripts::LuaState& state, scripts::Group& group) = nullptr;
    void (*callHook)(scripts::Group& group, const char* name, const ArgumentPusher& pushArguments,
                     const ResultReader& readResult) = nullptr;
};
void SetGroupScriptInterface(const GroupScriptInterface& face);
// Without the interface set, a common::failure.
const GroupScriptInterface& GetGroupScriptInterface();

}  // namespace objects
