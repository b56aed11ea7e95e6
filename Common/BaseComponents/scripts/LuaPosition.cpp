/*
 * Reads a position off the Lua stack, writing the output only once all three coordinates have
 * passed the type and finiteness tests, and pushes a vector back as a table.
 */
#include "BaseComponents/scripts/LuaPosition.h"

#include <cmath>

#include "BaseComponents/scripts/LuaState.h"

namespace scripts {
namespace {

bool IsFinite(const float (&xyz)[3]) { return std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]); }

}  // namespace

int ReadPosition(LuaState& state, int index, math::vec3& out) {
    // The index must be absolute before RawGetI pushes anything, and the three-number form counts
    // upward from it: with 5 slots in use, -3 becomes 3, and slots 3, 4 and 5 are read.
    if (index < 0) {
        index = state.GetTop() + index + 1;
    }
    if (state.IsTable(index)) {
        const int top = state.GetTop();
        float xyz[3];
        for (int key = 1; key <= 3; ++key) {
            state.RawGetI(key, index);
            if (!state.IsNumber(-1)) {
                state.SetTop(top);
                return 0;
            }
            xyz[key - 1] = static_cast<float>(state.ToNumber(-1));
        }
        state.SetTop(top);
        if (!IsFinite(xyz)) {
            return 0;
        }
        out = math::vec3(xyz[0], xyz[1], xyz[2]);
        return 1;
    }
    if (state.IsNumber(index) && state.IsNumber(index + 1) && state.IsNumber(index + 2)) {
        const float xyz[3] = {static_cast<float>(state.ToNumber(index)), static_cast<float>(state.ToNumber(index + 1)),
                              static_cast<float>(state.ToNumber(index + 2))};
        if (!IsFinite(xyz)) {
            return 0;
        }
        out = math::vec3(xyz[0], xyz[1], xyz[2]);
        return 3;
    }
    return 0;
}

int PushPosition(LuaState& state, const math::vec3& position) {
    state.CreateTable(3, 0);
    state.PushNumber(position.x);
    // RawSetI pops the number it stores, so the table lies at -2 again after the next push.
    state.RawSetI(1, -2);
    state.PushNumber(position.y);
    state.RawSetI(2, -2);
    state.PushNumber(position.z);
    state.RawSetI(3, -2);
    return 1;
}

}  // namespace scripts
