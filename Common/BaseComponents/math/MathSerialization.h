#pragma once
// Archive forms of the math value types (boost.serialization). Kept out of the type headers so
// that only code which reads or writes archives pays for the serialization headers.

#include <boost/serialization/nvp.hpp>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Quaternion.h"
#include "BaseComponents/math/Vector.h"

namespace math {

template <class Archive>
void serialize(Archive& ar, vec2& v, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("X", v.x);
    ar& boost::serialization::make_nvp("Y", v.y);
}

template <class Archive>
void serialize(Archive& ar, vec3& v, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("X", v.x);
    ar& boost::serialization::make_nvp("Y", v.y);
    ar& boost::serialization::make_nvp("Z", v.z);
}

template <class Archive>
void serialize(Archive& ar, color4& c, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("R", c.r);
    ar& boost::serialization::make_nvp("G", c.g);
    ar& boost::serialization::make_nvp("B", c.b);
    ar& boost::serialization::make_nvp("A", c.a);
}

template <class Archive>
void serialize(Archive& ar, quaternion& q, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("X", q.x);
    ar& boost::serialization::make_nvp("Y", q.y);
    ar& boost::serialization::make_nvp("Z", q.z);
    ar& boost::serialization::make_nvp("W", q.w);
}

// "data": the sixteen elements in storage order, as one array (a count, then the items).
template <class Archive>
void serialize(Archive& ar, mat4x4& m, const unsigned int /*version*/) {
    auto& data = reinterpret_cast<float (&)[16]>(m.m);
    ar& boost::serialization::make_nvp("data", data);
}

}  // namespace math
