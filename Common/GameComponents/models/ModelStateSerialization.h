#pragma once
// Archive forms of the model-state records that the game objects keep in their save states
// ("ModelFrames" is a vector of frame states). Kept out of the state's header so that only code
// that reads or writes archives pays for the serialization headers.

#include <boost/serialization/nvp.hpp>

#include "BaseComponents/math/MathSerialization.h"
#include "GameComponents/models/ModelFrameState.h"
#include "GameComponents/models/ModelState.h"

namespace models {

// "Visible", then "Damage": the reverse of the fields' order.
template <class Archive>
void serialize(Archive& archive, ModelFrameState& state, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Visible", state.Visible);
    archive& boost::serialization::make_nvp("Damage", state.Damage);
}

// "Local", then "Transform"; the inverse is rebuilt on loading and the key cursor not stored.
template <class Archive>
void serialize(Archive& archive, ModelState::BoneTransformState& bone, const unsigned int /*version*/) {
    archive& boost::serialization::make_nvp("Local", bone.Local);
    archive& boost::serialization::make_nvp("Transform", bone.Transform);
    if constexpr (Archive::is_loading::value) {
        bone.InverseTransform.SetInverseRigid(bone.Transform);
    }
}

}  // namespace models
