/*
 * Converts between the radians of desc fields and the degrees of Lua tables, with a plain and a
 * limited form of each setter and reader. For -0.5 radians the plain setter stores about -28.6,
 * the limited one -1.
 */
#include "GameComponents/descs/DescAngles.h"

#include "GameComponents/descs/DescLuaFields.h"

namespace descs {

void SetDegreesField(scripts::LuaState& state, const char* key, float radians) {
    SetNumberField(state, key, radians * common::DegreesPerRadian);
}

void SetLimitedDegreesField(scripts::LuaState& state, const char* key, float radians) {
    SetNumberField(state, key, LimitedAngleToDegrees(radians));
}

bool ReadDegreesField(scripts::LuaState& state, const char* key, float& radians, int table) {
    // Read into a local first, so a failed read leaves the caller's angle unchanged.
    float degrees = 0.0f;
    if (!ReadNumberField(state, key, degrees, table)) {
        return false;
    }
    radians = degrees * math::DegToRad;
    return true;
}

bool ReadLimitedDegreesField(scripts::LuaState& state, const char* key, float& radians, int table) {
    float degrees = 0.0f;
    if (!ReadNumberField(state, key, degrees, table)) {
        return false;
    }
    radians = LimitedAngleFromDegrees(degrees);
    return true;
}

}  // namespace descs
