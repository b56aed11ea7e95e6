#pragma once
// Angles are kept in radians and stored in degrees. In binary archives the name is not written;
// it names the item for the readers of the code and for archives that write names.

#include <boost/serialization/nvp.hpp>

#include "BaseComponents/math/Constants.h"

namespace common {

template <class Archive>
void LoadAngleInDegreesBinary(Archive& archive, const char* name, float& radians) {
    float degrees = 0.0f;
    archive >> boost::serialization::make_nvp(name, degrees);
    radians = degrees * math::DegToRad;
}

template <class Archive>
void SaveAngleInDegreesBinary(Archive& archive, const char* name, float radians) {
    float degrees = radians * math::RadToDeg;
    archive << boost::serialization::make_nvp(name, degrees);
}

}  // namespace common
