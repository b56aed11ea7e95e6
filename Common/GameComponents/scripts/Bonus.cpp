/*
 * Calls the script's global handler with a bonus's kind and value. Both public methods go through
 * Call, where a null point means the form without a place.
 */
#include "GameComponents/scripts/Bonus.h"

#include "BaseComponents/scripts/LuaState.h"

namespace scripts {

void Bonus::Execute(LuaState& state) const { Call(state, nullptr); }

void Bonus::ExecuteAt(LuaState& state, const math::vec3& point) const { Call(state, &point); }

void Bonus::Call(LuaState& state, const math::vec3* point) const {
    if (state.GetState() == nullptr) {
        return;
    }
    const int top = state.GetTop();
    state.GetGlobal("ExecuteBonus");
    if (state.IsFunction(-1)) {
        state.PushInteger(Kind);
        state.PushInteger(Value);
        if (point != nullptr) {
            state.CreateTable(3, 0);
            const float coordinates[3] = {point->x, point->y, point->z};
            for (int i = 0; i < 3; ++i) {
                state.PushNumber(coordinates[i]);
                // Lua lists start at 1, hence i + 1.
                state.RawSetI(i + 1, -2);
            }
        }
        state.Call(point != nullptr ? 3 : 2, 0);
    }
    // Resetting to the saved top also drops a global that was not a function.
    state.SetTop(top);
}

}  // namespace scripts
