#pragma once
// The "Player" table, a player's face in every script: a new table for each push, holding the
// player's counted userdata under "__Pointer", whose class table "Player" answers its functions
// (called with the colon form), its name tables "color" and "country" and its properties:
// "Name", "Id", "CountryName", "ColorName" and "Alliance" read only, "Country" (0..7) and
// "Color" (0..8) read and written. Any other key written is a plain field of that one table.

#include <functional>

namespace objects {
class Player;
}

namespace scripts {

class LuaState;

// Leaves the state's class table "Player" on the stack, its "Static" table built when the class
// table was made now (objects::Player::RegisterLua reaches it through the player interface).
void PushPlayerClass(LuaState& state);
// The player's own environment on a state just made (objects::Player::InitLua).
void BuildPlayerEnvironment(LuaState& state, objects::Player& player);
// A hook of the player's own state (CallHook); a call the instruction limit stopped asks for the
// player's release (ReleaseIfStopped).
void CallPlayerHook(objects::Player& player, const char* name, const char* fallback,
                    const std::function<int(LuaState&)>& pushArguments,
                    const std::function<void(LuaState&)>& readResult);

}  // namespace scripts
