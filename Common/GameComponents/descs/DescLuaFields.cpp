/*
 * Moves single desc members to and from keys of a Lua table, one key per call. Setters push a
 * value and let SetField store it, so calls can follow one another on the same table. Number
 * readers share ReadNumber, which takes the value as a double before it is narrowed; the time and
 * rate variants wrap the plain number functions and convert with the game clock. A refused value
 * leaves the member as it was, so defaults set beforehand survive.
 */
#include "GameComponents/descs/DescLuaFields.h"

#include "BaseComponents/GameTime.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaArrays.h"
#include "BaseComponents/scripts/LuaState.h"

namespace descs {
namespace {

// Pushes the value of `key` and pops it again when the reading is done.
class FieldValue {
public:
    FieldValue(scripts::LuaState& state, const char* key, int table) : m_state(state) {
        m_state.GetField(key, table);
    }
    // Pops exactly one value, so whatever runs during the guard's life must leave the stack
    // balanced. A missing key is covered too, since Lua pushes nil for it.
    ~FieldValue() { m_state.Pop(1); }
    FieldValue(const FieldValue&) = delete;
    FieldValue& operator=(const FieldValue&) = delete;

private:
    scripts::LuaState& m_state;
};

bool ReadNumber(scripts::LuaState& state, const char* key, double& value, int table) {
    const FieldValue field(state, key, table);
    if (!state.IsNumber(-1)) {
        return false;
    }
    value = state.ToNumber(-1);
    return true;
}

}  // namespace

void SetIntField(scripts::LuaState& state, const char* key, std::int32_t value) {
    state.PushInteger(value);
    // The pushed value is on top, so the table that was there is now at -2.
    state.SetField(key, -2);
}

void SetNumberField(scripts::LuaState& state, const char* key, float value) {
    state.PushNumber(value);
    state.SetField(key, -2);
}

void SetStringField(scripts::LuaState& state, const char* key, const std::wstring& value) {
    state.PushWString(value);
    state.SetField(key, -2);
}

void SetStringListField(scripts::LuaState& state, const char* key, const std::vector<std::wstring>& values) {
    scripts::PushStringArray(state, values);
    state.SetField(key, -2);
}

void SetSecondsField(scripts::LuaState& state, const char* key, std::int32_t epochs) {
    SetNumberField(state, key, common::TicksToSeconds(epochs));
}

void SetPerSecondField(scripts::LuaState& state, const char* key, float perEpoch) {
    SetNumberField(state, key, common::RatePerSecond(perEpoch));
}

bool ReadIntField(scripts::LuaState& state, const char* key, std::int32_t& value, int table) {
    double number = 0.0;
    if (!ReadNumber(state, key, number, table)) {
        return false;
    }
    // 2.9 gives 2 and -2.9 gives -2; 3e9 ends at 2147483647.
    value = math::TruncateToInt32(number);
    return true;
}

bool ReadNumberField(scripts::LuaState& state, const char* key, float& value, int table) {
    double number = 0.0;
    if (!ReadNumber(state, key, number, table)) {
        return false;
    }
    value = static_cast<float>(number);
    return true;
}

bool ReadStringField(scripts::LuaState& state, const char* key, std::wstring& value, int table) {
    const FieldValue field(state, key, table);
    if (!state.IsString(-1)) {
        return false;
    }
    state.ToWString(-1, value);
    return true;
}

bool ReadStringListField(scripts::LuaState& state, const char* key, std::vector<std::wstring>& values,
                         int table) {
    const FieldValue field(state, key, table);
    // Takes no index: it works on the list that `field` has just put on the top.
    return scripts::ReadStringArray(state, values);
}

bool ReadSecondsField(scripts::LuaState& state, const char* key, std::int32_t& epochs, int table) {
    // Read into a local first, so `epochs` never holds unconverted seconds.
    float seconds = 0.0f;
    if (!ReadNumberField(state, key, seconds, table)) {
        return false;
    }
    epochs = common::SecondsToTicks(seconds);
    return true;
}

bool ReadPerSecondField(scripts::LuaState& state, const char* key, float& perEpoch, int table) {
    float perSecond = 0.0f;
    if (!ReadNumberField(state, key, perSecond, table)) {
        return false;
    }
    perEpoch = common::RatePerEpoch(perSecond);
    return true;
}

LuaStackGuard::LuaStackGuard(scripts::LuaState& state) : m_state(state), m_top(state.GetTop()) {}

// Drops whatever was pushed since construction, however many values, unlike FieldValue's single
// pop.
LuaStackGuard::~LuaStackGuard() { m_state.SetTop(m_top); }

}  // namespace descs
