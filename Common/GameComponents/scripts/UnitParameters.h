#pragma once
// The state a spawned unit starts in, as a script gives it: percentages of the description's
// maxima, the experience, and whether the player may select the unit.

#include <array>

namespace scripts {

class LuaFields;
class LuaState;

struct UnitParameters {
    float health = 100.0f;
    float fuel = 100.0f;
    float ammo = 100.0f;
    float ammo1 = 100.0f;
    float ammo2 = 100.0f;
    float experience = 0.0f;
    bool selectable = true;

    // The table fields read, in this order.
    static constexpr std::array<const char*, 7> Names = {"health", "fuel",       "ammo",      "ammo1",
                                                         "ammo2",  "experience", "selectable"};

    // From the table at `index`: each percentage given as a number, clamped to [0, 100] (NaN
    // gives 0); any other value keeps the field. "selectable" turns false only for the value
    // false. Anything but a table changes nothing; the stack is left as it was.
    void Read(LuaState& state, int index);
    // The same from a table's fields, Names being the fields `first` on of their list.
    void Read(const LuaFields& fields, int first);
};

}  // namespace scripts
