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
    const int top = state.GetTop();
    float* const percentages[] = {&health, &fuel, &ammo, &ammo1, &ammo2, &experience};
    int field = first;
    for (float* percentage : percentages) {
        fields.Push(field++);
        if (state.IsNumber(-1)) {
            const double value = state.ToNumber(-1);
            *percentage = value > 100.0 ? 100.0f : (value >= 0.0 ? static_cast<float>(value) : 0.0f);
        }
        state.SetTop(top);
    }
    fields.Push(field);
    if (state.IsBoolean(-1) && !state.ToBoolean(-1)) {
        selectable = false;
    }
    state.SetTop(top);
}

}  // namespace scripts
