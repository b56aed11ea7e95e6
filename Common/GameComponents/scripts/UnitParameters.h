#pragma once
// The state a spawned unit starts in, as a script gives it: percentages of the description's
// maxima, the experience, and whether the player may select the unit.

namespace scripts {

class LuaState;

struct UnitParameters {
    float health = 100.0f;
    float fuel = 100.0f;
    float ammo = 100.0f;
    float ammo1 = 100.0f;
    float ammo2 = 100.0f;
    float experience = 0.0f;
    bool selectable = true;

    // From the table at `index`: each percentage given as a number, clamped to [0, 100] (NaN
    // gives 0); any other value keeps the field. "selectable" turns false only for the value
    // false. Anything but a table changes nothing; the stack is left as it was.
    void Read(LuaState& state, int index);
};

}  // namespace scripts
