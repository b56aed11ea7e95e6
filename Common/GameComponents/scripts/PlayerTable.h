#pragma once
// The "Player" table, a player's face in every script: a new table for each push, holding the
// player's counted userdata under "__Pointer", whose class table "Player" answers its functions
// (called with the colon form), its name tables "color" and "country" and its properties:
// "Name", "Id", "CountryName", "ColorName" and "Alliance" read only, "Country" (0..7) and
// "Color" (0..8) read and written. Any other key written is a plain field of that one table.

namespace objects {
class Player;
}

namespace scripts {

class LuaState;

// Pushes a new table of the player; returns 1.
int PushPlayerTable(LuaState& state, objects::Player& player);

}  // namespace scripts
