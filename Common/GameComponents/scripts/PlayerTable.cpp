/*
 * Lets Lua scripts query a player, change its country and color and draw random numbers through
 * it, and runs the hooks of the player's own script. PushPlayerClass registers the functions and
 * two name tables when a state first gets the class table. Each function recovers the player from
 * argument 1 through Self and works on the live object, so a write to "Country" or "Color" shows
 * at once in every later read. BuildPlayerEnvironment and CallPlayerHook serve the state that
 * belongs to the player itself.
 */
#include "GameComponents/scripts/PlayerTable.h"

#include <lua5.1/lua.hpp>

#include <cmath>
#include <string>

#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ScriptEnvironment.h"

namespace scripts {
namespace {

using objects::Player;

// The player of the table the function was called on (the colon form's first argument).
Player& Self(LuaState& state, int level = 1) { return *ToPlayer(state, 1, level); }

// A range or count argument that must be a number above 0.
double PositiveArgument(LuaState& state) {
    // The comparison is negated so that NaN, which compares false with everything, is refused
    // along with 0 and negative numbers. A fraction such as 0.5 passes.
    if (!state.IsNumber(2) || !(state.ToNumber(2) > 0.0)) {
        state.ArgumentError(1);
    }
    return state.ToNumber(2);
}

int GetZoneObjects(LuaState& state) {
    Player& player = Self(state);
    if (state.GetTop() < 2 || !state.IsString(2)) {
        state.ArgumentError(1);
    }
    // The zone lookup leaves its result on the stack, which the 1 returned below hands to the
    // script; a lookup that reports false becomes an argument error.
    if (!PushZoneObjects(state, state.ToWString(2), player.Id)) {
        state.ArgumentError(1);
    }
    return 1;
}

int Random(LuaState& state) {
    Player& player = Self(state);
    return state.PushNumber(player.Random(static_cast<float>(PositiveArgument(state))));
}

int RandomHalf(LuaState& state) {
    Player& player = Self(state);
    return state.PushNumber(player.RandomHalf(static_cast<float>(PositiveArgument(state))));
}

int RandomInt(LuaState& state) {
    Player& player = Self(state);
    // A missing or wrong argument becomes 0 and so shares the error of a count that is too small.
    // The test follows the truncation: 3.9 counts as 3, and 0.9 becomes 0 and is refused.
    const std::int32_t count = state.IsNumber(2) ? math::TruncateToInt32(state.ToNumber(2)) : 0;
    if (count <= 0) {
        state.ArgumentError(1);
    }
    // One is added after the draw, so a draw of 0 reaches the script as 1.
    return state.PushInteger(player.RandomInt(count) + 1);
}

int GetObjectList(LuaState& state) { return PushObjectList(state, Self(state).Objects); }

// The size of the whole list, with no filter by kind or by being carried, so it can exceed
// GetUnitCount.
int GetObjectCount(LuaState& state) { return state.PushInteger(static_cast<std::ptrdiff_t>(Self(state).Objects.size())); }

// Units of their own: crew members and passengers (both carried) are not counted.
int GetUnitCount(LuaState& state) {
    std::ptrdiff_t count = 0;
    for (const objects::GameObjectPtr& object : Self(state).Objects) {
        // Both tests must hold. A truck listed with three soldiers that carry the Cargo flag adds
        // 1, not 4, and an object of another kind adds nothing.
        if (object->Kind == objects::GameObject::KindUnit && (object->Flags & objects::GameObject::Cargo) == 0) {
            ++count;
        }
    }
    return state.PushInteger(count);
}

// A stored value outside the table (a damaged record's) reads as the table's first name.
const std::wstring& NameIn(const std::wstring* names, std::int32_t count, std::int32_t value) {
    // The table needs at least one name, because the fallback reads the first. The result refers
    // into the table and is not a copy.
    return value >= 0 && value < count ? names[value] : names[0];
}

int GetValue(LuaState& state) {
    Player& player = Self(state, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    if (key == L"Name") {
        return state.PushWString(player.Name);
    }
    if (key == L"Id") {
        return state.PushInteger(player.Id);
    }
    if (key == L"CountryName") {
        // The name is looked up at each read, while "Country" and "Color" below give the stored
        // number as it is. With 8 countries, a stored 12 reads as 12 there but as the first name
        // here.
        return state.PushWString(NameIn(Player::CountryNames, Player::CountryCount, player.Country));
    }
    if (key == L"ColorName") {
        return state.PushWString(NameIn(Player::ColorNames, Player::ColorCount, player.Color));
    }
    if (key == L"Alliance") {
        return state.PushInteger(player.AllianceId);
    }
    if (key == L"Country") {
        return state.PushInteger(player.Country);
    }
    if (key == L"Color") {
        return state.PushInteger(player.Color);
    }
    return 0;
}

// The integer value of argument 3 when it is a finite number in [0, count), else the script
// error "Incorrect argument".
std::int32_t EnumerationArgument(LuaState& state, std::int32_t count) {
    const double value = state.IsNumber(3) ? state.ToNumber(3) : std::nan("");
    if (!std::isfinite(value)) {
        state.ArgumentError(2);
    }
    // Unlike an objective's state, a fraction is accepted and cut: 2.9 selects entry 2.
    const std::int32_t number = math::TruncateToInt32(value);
    if (number < 0 || number >= count) {
        state.ArgumentError(2);
    }
    return number;
}

// False when the property took the value (the table stores nothing), true for a plain field.
int SetValue(LuaState& state) {
    Player& player = Self(state, 2);
    const std::wstring key = state.IsString(2) ? state.ToWString(2) : std::wstring();
    // "CountryName" and "ColorName" are derived from the numbers, so a script changes them by
    // writing "Country" or "Color".
    for (const wchar_t* readOnly : {L"Name", L"Id", L"CountryName", L"ColorName", L"Alliance"}) {
        if (key == readOnly) {
            state.ErrorW(L"write protected value(" + key + L")", 2);
        }
    }
    if (key == L"Country") {
        // The argument is checked before the assignment, so a refused value leaves the player's
        // country as it was.
        player.Country = EnumerationArgument(state, Player::CountryCount);
        return state.PushBoolean(false);
    }
    if (key == L"Color") {
        player.Color = EnumerationArgument(state, Player::ColorCount);
        return state.PushBoolean(false);
    }
    return state.PushBoolean(true);
}

// A table of names both ways: name to value and value to name.
void PushNameTable(LuaState& state, const std::wstring* names, std::int32_t count) {
    // Each name takes two entries, one under the name and one under its number, hence the count
    // for both the array and the named part.
    state.CreateTable(count, count);
    for (std::int32_t value = 0; value < count; ++value) {
        state.PushInteger(value);
        state.SetFieldW(names[value], -2);
        state.PushWString(names[value]);
        // With "red" at index 1, the table holds red = 1 and [1] = "red". Values start at 0, so a
        // script's ipairs, which starts at 1, passes over the first name.
        state.RawSetI(value, -2);
    }
}

}  // namespace

void PushPlayerClass(LuaState& state) {
    if (!state.RegisterClass(PlayerClassName)) {
        return;
    }
    struct Entry {
        const char* name;
        StateFunction function;
    };
    static constexpr Entry functions[] = {
        {PropertyGetterName, GetValue},    {PropertySetterName, SetValue},   {"GetZoneObjects", GetZoneObjects},
        {"Random", Random},                {"RandomHalf", RandomHalf},       {"RandomInt", RandomInt},
        {"GetObjectList", GetObjectList},  {"GetObjectCount", GetObjectCount}, {"GetUnitCount", GetUnitCount},
    };
    // Nine functions and the two name tables, 11 fields; the 2 must follow when another table is
    // added below.
    state.CreateTable(0, static_cast<int>(std::size(functions)) + 2);
    for (const Entry& entry : functions) {
        state.RegisterTableFunction(entry.name, entry.function);
    }
    PushNameTable(state, Player::ColorNames, Player::ColorCount);
    state.SetField("color", -2);
    PushNameTable(state, Player::CountryNames, Player::CountryCount);
    state.SetField("country", -2);
    // Stores the finished table in the class table, which is then on top, just as after the early
    // return.
    state.SetField(StaticTableName, -2);
}

void CallPlayerHook(objects::Player& player, const char* name, const char* fallback,
                    const std::function<int(LuaState&)>& pushArguments,
                    const std::function<void(LuaState&)>& readResult) {
    // The hook has returned before its outcome is examined, so the release is not requested in the
    // middle of the call.
    ReleaseIfStopped(CallHook(player.Lua, name, fallback, pushArguments, readResult), player);
}

void BuildPlayerEnvironment(LuaState& state, objects::Player& player) {
    BuildEnvironment(state, false, [&player](LuaState& face) {
        player.PushLua(face);
        InstallHolderTable(face, "player", HolderClass::Player, player);
    });
}

}  // namespace scripts
