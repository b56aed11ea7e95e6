/*
 * Gives an objective's Lua script its functions, constants and properties, and runs the hooks of
 * that script. PushObjectiveClass fills the class table when a state first gets it; the functions
 * it registers take the objective's table as argument 1 and turn it back into the objective
 * through Self before they look at any other argument. Property reads and writes arrive in
 * GetValue and SetValue. BuildObjectiveEnvironment makes the table a global of the script, and
 * CallObjectiveHook calls from the game into that script.
 */
#include "GameComponents/scripts/ObjectiveTable.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/MissionObjective.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/scripts/ScriptEnvironment.h"

namespace scripts {
namespace {

// The objective of the table the function was called on (the colon form's first argument).
MissionObjective& Self(LuaState& state, int level = 1) { return MissionObjective::FromLua(state, 1, level); }

// A finite number at `index`, else the script error "Incorrect argument".
double NumberArgument(LuaState& state, int index, int level) {
    // Anything that is no number becomes NaN, so the one test below turns away a wrong type, NaN
    // and both infinities alike.
    const double value = state.IsNumber(index) ? state.ToNumber(index) : std::nan("");
    if (!std::isfinite(value)) {
        state.ArgumentError(level);
    }
    return value;
}

// One of the five states at `index`, as an integer, else "Incorrect argument".
std::int32_t StateArgument(LuaState& state, int index, int level) {
    const double value = NumberArgument(state, index, level);
    // Fractions are refused, not rounded: 2.5 fails the floor test, 4.0 passes, and 5.0 fails
    // against the count of five. The cast below therefore gets a whole number in range.
    if (value != std::floor(value) || value < 0.0 || value >= static_cast<double>(MissionObjective::StateCount)) {
        state.ArgumentError(level);
    }
    return static_cast<std::int32_t>(value);
}

int Random(LuaState& state) {
    MissionObjective& objective = Self(state);
    return state.PushNumber(objective.Random(static_cast<float>(NumberArgument(state, 2, 1))));
}

int RandomHalf(LuaState& state) {
    MissionObjective& objective = Self(state);
    return state.PushNumber(objective.RandomHalf(static_cast<float>(NumberArgument(state, 2, 1))));
}

int RandomInt(LuaState& state) {
    MissionObjective& objective = Self(state);
    const double count = NumberArgument(state, 2, 1);
    // The range is tested on the double, because converting one beyond int32 is undefined in C++.
    // A fraction is cut only after the test: 3.7 draws with 3, while 0.5 is refused.
    if (!(count >= 1.0) || count > INT32_MAX) {
        state.ArgumentError(1);
    }
    return state.PushInteger(objective.RandomInt(static_cast<std::int32_t>(count)));
}

int GetType(LuaState& state) { return state.PushInteger(Self(state).Type); }

int GetState(LuaState& state) { return state.PushInteger(Self(state).State); }

int SetState(LuaState& state) {
    MissionObjective& objective = Self(state);
    objective.SetState(StateArgument(state, 2, 1));
    return 0;
}

int GetPlayer(LuaState& state) { return Self(state).GetPlayer()->PushLua(state); }

int GetPlayerId(LuaState& state) { return state.PushInteger(Self(state).GetPlayer()->Id); }

int GetId(LuaState& state) { return state.PushInteger(Self(state).Id); }

int GetName(LuaState& state) { return state.PushWString(Self(state).Name); }

int GetValue(LuaState& state) {
    MissionObjective& objective = Self(state, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    if (key == L"Name") {
        return state.PushWString(objective.Name);
    }
    if (key == L"Id") {
        return state.PushInteger(objective.Id);
    }
    if (key == L"State") {
        return state.PushInteger(objective.State);
    }
    if (key == L"Type") {
        return state.PushInteger(objective.Type);
    }
    if (key == L"Player") {
        return objective.GetPlayer()->PushLua(state);
    }
    // An unknown key, or one that is no string, gives no value and raises no error.
    return 0;
}

// False when the property took the value (the table stores nothing), true for a plain field.
int SetValue(LuaState& state) {
    MissionObjective& objective = Self(state, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    // Without this loop a write to "Name" would reach the last line, return true and be kept as a
    // plain field of the script's table.
    for (const wchar_t* readOnly : {L"Name", L"Id", L"Type", L"Player"}) {
        if (key == readOnly) {
            state.ErrorW(L"write protected value(" + key + L")", 2);
        }
    }
    if (key == L"State") {
        // The arguments are table, key and value, so the new state is argument 3. Writing 2 goes
        // through the same SetState as the function form; writing 7 raises the error before the
        // objective changes.
        objective.SetState(StateArgument(state, 3, 2));
        return state.PushBoolean(false);
    }
    return state.PushBoolean(true);
}

}  // namespace

void PushObjectiveClass(LuaState& state) {
    // False means the class table already existed with its functions, so nothing is added and it
    // stays on the stack for the caller.
    if (!state.RegisterClass(MissionObjective::ClassName)) {
        return;
    }
    struct Entry {
        const char* name;
        StateFunction function;
    };
    static constexpr Entry functions[] = {
        {PropertyGetterName, GetValue}, {PropertySetterName, SetValue}, {"Random", Random},
        {"RandomHalf", RandomHalf},     {"RandomInt", RandomInt},       {"GetType", GetType},
        {"GetState", GetState},         {"SetState", SetState},         {"GetPlayer", GetPlayer},
        {"GetPlayerId", GetPlayerId},   {"GetId", GetId},               {"GetName", GetName},
    };
    struct Constant {
        const char* name;
        std::int32_t value;
    };
    static constexpr Constant constants[] = {
        {"Primary", MissionObjective::Primary},     {"Secondary", MissionObjective::Secondary},
        {"Active", MissionObjective::Active},       {"Passive", MissionObjective::Passive},
        {"Disabled", MissionObjective::Disabled},   {"Completed", MissionObjective::Completed},
        {"Failed", MissionObjective::Failed},
    };
    // Room for 12 functions and 7 constants, 19 named fields in all; entries added to either array
    // are counted by themselves.
    state.CreateTable(0, static_cast<int>(std::size(functions) + std::size(constants)));
    for (const Entry& entry : functions) {
        state.RegisterTableFunction(entry.name, entry.function);
    }
    for (const Constant& constant : constants) {
        state.PushInteger(constant.value);
        // The value is on top with the table just under it, hence -2. Storing takes the value off,
        // so the table is on top again for the next constant.
        state.SetField(constant.name, -2);
    }
    state.SetField(StaticTableName, -2);
}

void CallObjectiveHook(MissionObjective& objective, const char* name, const char* fallback,
                       const std::function<int(LuaState&)>& pushArguments,
                       const std::function<void(LuaState&)>& readResult) {
    ReleaseIfStopped(CallHook(objective.Lua, name, fallback, pushArguments, readResult), objective);
}

void BuildObjectiveEnvironment(LuaState& state, MissionObjective& objective) {
    BuildEnvironment(state, false, [&objective](LuaState& face) {
        // The push must come first, since InstallHolderTable takes the table from the top of the
        // stack. The captured reference is used only while BuildEnvironment runs.
        objective.PushLua(face);
        InstallHolderTable(face, "objective", HolderClass::Objective, objective);
    });
}

}  // namespace scripts
