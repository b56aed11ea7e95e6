/*
 * Reads a unit's starting percentages and its selectable flag from a script table, leaving members
 * without a usable value unchanged.
 */
#include "GameComponents/scripts/UnitParameters.h"

#include "BaseComponents/scripts/LuaFields.h"
#include "BaseComponents/scripts/LuaState.h"

namespace scripts {
namespace {

constexpr LuaFieldNames ParameterFields(UnitParameters::Names);

}  // namespace

void UnitParameters::Read(LuaState& state, int index) {
    if (!state.IsTable(index)) {
        return;
    }
    const int top = state.GetTop();
    Read(LuaFields(state, index, ParameterFields), 0);
    state.SetTop(top);
}

void UnitParameters::Read(const LuaFields& fields, int first) {
    LuaState& state = fields.State();
    // The order here fixes the field numbers: health is read at `first`, experience at first + 5
    // and the flag at first + 6.
    float* const percentages[] = {&health, &fuel, &ammo, &ammo1, &ammo2, &experience};
    int field = first;
    for (float* percentage : percentages) {
        if (fields.MayHold(field)) {
            const int at = fields.At(field);
            if (state.IsNumber(at)) {
                // Clamped to 0..100: 150 becomes 100, -5 becomes 0, and so does NaN, which fails
                // both comparisons.
                const double value = state.ToNumber(at);
                *percentage = value > 100.0 ? 100.0f : (value >= 0.0 ? static_cast<float>(value) : 0.0f);
            }
            fields.Drop(at);
        }
        ++field;
    }
    if (fields.MayHold(field)) {
        const int at = fields.At(field);
        // Only an explicit false counts; true leaves the member as it was.
        if (state.IsBoolean(at) && !state.ToBoolean(at)) {
            selectable = false;
        }
        fields.Drop(at);
    }
}

}  // namespace scripts
