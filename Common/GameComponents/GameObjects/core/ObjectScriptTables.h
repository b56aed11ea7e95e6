#pragma once
// The script table an object class adds to its own script's state ("house", "soldier"). The
// tables are written in GameComponents/scripts, above the objects, beside the readers of
// objects, players and positions they use; that library fills in one registrar per class
// (scripts::RegisterObjectScriptTables) and the class's RegisterLua calls its own through
// RegisterScriptTable. A class whose registrar was never set adds no table.

#include <cstdint>

namespace scripts {
class LuaState;
}

namespace objects {

class GameObject;

using ScriptTableRegistrar = void (*)(GameObject& object, scripts::LuaState& state);

// For a class type id (1..24); a null registrar clears the class's. Other ids are ignored.
void SetScriptTableRegistrar(std::int32_t typeId, ScriptTableRegistrar registrar);
// Runs the class's registrar on the object's state; false when the class has none.
bool RegisterScriptTable(std::int32_t typeId, GameObject& object, scripts::LuaState& state);

}  // namespace objects
