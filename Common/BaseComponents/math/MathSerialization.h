#pragma once
// Archive forms of the math value types (boost.serialization). Kept out of the type headers so
// that only code which reads or writes archives pays for the serialization headers.

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/traits.hpp>
#include <boost/serialization/version.hpp>

#include "BaseComponents/math/BaseCamera.h"
#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/CameraPosition.h"
#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Frustrum.h"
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
void serialize(Archive& ar, vec4& v, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("X", v.x);
    ar& boost::serialization::make_nvp("Y", v.y);
    ar& boost::serialization::make_nvp("Z", v.z);
    ar& boost::serialization::make_nvp("W", v.w);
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
    auto& data = reinterpret_cast<float(&)[16]>(m.m);
    ar& boost::serialization::make_nvp("data", data);
}

template <class Archive>
void serialize(Archive& ar, box& b, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("Origin", b.Origin);
    ar& boost::serialization::make_nvp("Size", b.Size);
}

// Aspect, planes and corners are not stored: they are stale after loading until the owner's
// next view or projection operation.
template <class Archive>
void serialize(Archive& ar, frustrum& f, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("FovY", f.FovY);
    ar& boost::serialization::make_nvp("Height", f.Height);
    ar& boost::serialization::make_nvp("ZNear", f.ZNear);
    ar& boost::serialization::make_nvp("ZFar", f.ZFar);
}

// The matrices and the Changed flag are not stored.
template <class Archive>
void serialize(Archive& ar, BaseCamera& c, const unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("frustrum", boost::serialization::base_object<frustrum>(c));
    ar& boost::serialization::make_nvp("Eye", c.Eye);
    ar& boost::serialization::make_nvp("Dir", c.Dir);
    ar& boost::serialization::make_nvp("Up", c.Up);
    ar& boost::serialization::make_nvp("Right", c.Right);
}

// The fields of a value type without the class information (tracking and version) that boost
// gives every class by default: the form of files that store vectors and colours as bare floats.
template <class T>
struct BareValue : boost::serialization::traits<BareValue<T>, boost::serialization::object_serializable,
                                                boost::serialization::track_never> {
    explicit BareValue(T& value) : value(value) {}

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version) {
        math::serialize(ar, value, version);
    }

    T& value;
};

template <class T>
BareValue<T> Bare(T& value) {
    return BareValue<T>(value);
}

// A version 0 record is read, but its vectors are not kept: they load as zero.
template <class Archive>
void serialize(Archive& ar, CameraPosition& p, const unsigned int version) {
    ar& boost::serialization::make_nvp("Eye", p.Eye);
    ar& boost::serialization::make_nvp("Dir", p.Dir);
    ar& boost::serialization::make_nvp("Up", p.Up);
    if (Archive::is_loading::value && version == 0) {
        p.Eye = p.Dir = p.Up = vec3();
    }
}

}  // namespace math

BOOST_CLASS_VERSION(math::CameraPosition, 1)
