#pragma once
// Angles of descs: held in radians, shown in degrees in Lua tables and desc files. A limited
// angle (a turn limit, a stock angle) is negative when it is not set: every negative value is
// shown as exactly -1 degree and taken back as exactly -1 radian. Other angles and angular
// speeds are converted by plain multiplication, so a negative one stays negative.
//
// The Lua setters add one key to the table on the top of the stack; the readers take a number
// from the table at the absolute stack index `table` and report whether they did (see
// DescLuaFields.h).

#include <boost/serialization/nvp.hpp>

#include "BaseComponents/AngleSerialization.h"
#include "BaseComponents/math/Constants.h"

namespace scripts {
class LuaState;
}

namespace descs {

inline float LimitedAngleToDegrees(float radians) {
    return radians < 0.0f ? -1.0f : radians * common::DegreesPerRadian;
}

inline float LimitedAngleFromDegrees(float degrees) {
    return degrees < 0.0f ? -1.0f : degrees * math::DegToRad;
}

template <class Archive>
void SerializeLimitedAngle(Archive& archive, const char* name, float& radians) {
    float degrees = LimitedAngleToDegrees(radians);
    archive& boost::serialization::make_nvp(name, degrees);
    if constexpr (Archive::is_loading::value) {
        radians = LimitedAngleFromDegrees(degrees);
    }
}

void SetDegreesField(scripts::LuaState& state, const char* key, float radians);
void SetLimitedDegreesField(scripts::LuaState& state, const char* key, float radians);
bool ReadDegreesField(scripts::LuaState& state, const char* key, float& radians, int table = 1);
bool ReadLimitedDegreesField(scripts::LuaState& state, const char* key, float& radians, int table = 1);

}  // namespace descs
