#pragma once
// Archive form of the keyed curves: a LinearFunc is its base "BasicFunc" only (no class
// information of its own), which holds "Nodes", a vector of nodes of "x" then "y"; a colour
// value is four bare floats "R", "G", "B", "A". Reading replaces the nodes; a count beyond any
// curve of the game, or beyond the data left, is refused before it is allocated.

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/level.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/tracking.hpp>
#include <boost/serialization/vector.hpp>

#include <cstddef>

#include "BaseComponents/CheckedVector.h"
#include "BaseComponents/math/LinearFunc.h"
#include "BaseComponents/math/MathSerialization.h"

namespace math {

inline constexpr std::size_t kMaxCurveNodes = 4096;

template <class Archive>
void SerializeNodeValue(Archive& ar, float& value) {
    ar& boost::serialization::make_nvp("y", value);
}

template <class Archive>
void SerializeNodeValue(Archive& ar, color4& value) {
    BareValue<color4> bare(value);
    ar& boost::serialization::make_nvp("y", bare);
}

template <class T>
template <class Archive>
void BasicFunc<T>::Node::serialize(Archive& ar, unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("x", Time);
    SerializeNodeValue(ar, Value);
}

template <class T>
template <class Archive>
void BasicFunc<T>::serialize(Archive& ar, unsigned int /*version*/) {
    if constexpr (Archive::is_loading::value) {
        common::CheckedVector<Node> nodes(Nodes, kMaxCurveNodes, L"a curve");
        ar >> boost::serialization::make_nvp("Nodes", nodes);
    } else {
        ar << boost::serialization::make_nvp("Nodes", Nodes);
    }
}

template <class T>
template <class Archive>
void LinearFunc<T>::serialize(Archive& ar, unsigned int /*version*/) {
    ar& boost::serialization::make_nvp("BasicFunc", boost::serialization::base_object<BasicFunc<T>>(*this));
}

}  // namespace math

BOOST_CLASS_IMPLEMENTATION(math::LinearFunc<float>, boost::serialization::object_serializable)
BOOST_CLASS_IMPLEMENTATION(math::LinearFunc<math::color4>, boost::serialization::object_serializable)
BOOST_CLASS_TRACKING(math::LinearFunc<float>, boost::serialization::track_never)
BOOST_CLASS_TRACKING(math::LinearFunc<math::color4>, boost::serialization::track_never)
