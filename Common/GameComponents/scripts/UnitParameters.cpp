#include "GameComponents/scripts/UnitParameters.h"

#include "BaseComponents/scripts/LuaState.h"

namespace scripts {

void UnitParameters::Read(LuaState& state, int index) {
    if (index < 0) {
        index = state.GetTop() + index + 1;
    }
    if (!state.IsTable(index)) {
        return;
    }
    const int top = state.GetTop();
    struct Field {
        const char* key;
        float UnitParameters::*member;
    };
    static constexpr Field percentages[] = {
        {"health", &UnitParameters::health}, {"fuel", &UnitParameters::fuel},
        {"ammo", &UnitParameters::ammo},     {"ammo1", &UnitParameters::ammo1},
        {"ammo2", &UnitParameters::ammo2},   {"experience", &UnitParameters::experience},
    };
    for (const Field& field : percentages) {
        state.GetField(field.key, index);
        if (state.IsNumber(-1)) {
            const double value = state.ToNumber(-1);
            this->*field.member = value > 100.0 ? 100.0f : (value >= 0.0 ? static_cast<float>(value) : 0.0f);
        }
        state.SetTop(top);
    }
    state.GetField("selectable", index);
    if (state.IsBoolean(-1) && !state.ToBoolean(-1)) {
        selectable = false;
    }
    state.SetTop(top);
}

}  // namespace scripts
