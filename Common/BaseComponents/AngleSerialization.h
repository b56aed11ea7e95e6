#pragma once
// Angles are kept in radians and stored in degrees. In binary archives the name is not written;
// it names the item for the readers of the code and for archives that write names.

#include <boost/serialization/nvp.hpp>

#include "BaseComponents/math/Constants.h"

namespace common {

// Stored degrees per radian: 180/pi rounded to a float. Its product with math::DegToRad rounds to
// 1, so an angle read back and written again keeps its digits from the first pass on;
// math::RadToDeg (180 over the float pi) is one step smaller and loses a last digit each pass.
inline constexpr float DegreesPerRadian = 57.29578f;

template <class Archive>
void LoadAngleInDegreesBinary(Archive& archive, const char* name, float& radians) {
    float degrees = 0.0f;
    archive >> boost::serialization::make_nvp(name, degrees);
    radians = degrees * math::DegToRad;
}

// XML archives read such an item as a plain float and convert it in place.
template <class Archive>
void SaveAngleInDegrees(Archive& archive, const char* name, float radians) {
    float degrees = radians * DegreesPerRadian;
    archive << boost::serialization::make_nvp(name, degrees);
}

template <class Archive>
void SaveAngleInDegreesBinary(Archive& archive, const char* name, float radians) {
    SaveAngleInDegrees(archive, name, radians);
}

// The record body's form: one call for reading and writing.
template <class Archive>
void SerializeAngleInDegrees(Archive& archive, const char* name, float& radians) {
    if constexpr (Archive::is_loading::value) {
        LoadAngleInDegreesBinary(archive, name, radians);
    } else {
        SaveAngleInDegrees(archive, name, radians);
    }
}

}  // namespace common
