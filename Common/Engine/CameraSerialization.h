#pragma once
// The archive form of the renderer's camera, shared by every holder of one (the map camera,
// the sun's light): the math camera's record under "BaseCamera". ProjectionScale is not stored.

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/nvp.hpp>

#include "BaseComponents/math/MathSerialization.h"
#include "Engine/Camera.h"

namespace render {

template <class Archive>
void serialize(Archive& archive, Camera& camera, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp(
        "BaseCamera", boost::serialization::base_object<math::BaseCamera>(camera));
}

}  // namespace render
