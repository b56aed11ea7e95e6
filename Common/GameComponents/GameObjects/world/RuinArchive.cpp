// The ruin's records: the object (version 1), its state (version 1) and its save record.

#include <cmath>

#include "BaseComponents/Exception.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "GameComponents/GameObjects/world/Ruin.h"

BOOST_CLASS_EXPORT_KEY2(objects::Ruin, "Ruin")
BOOST_CLASS_EXPORT_KEY2(objects::RuinSaveState, "RuinSave")
BOOST_CLASS_VERSION(objects::Ruin, 1)
BOOST_CLASS_VERSION(objects::RuinState, 1)

namespace objects {
namespace {

// The fall's rotation as the ruin's record holds it: "data", four rows of four floats, each an
// array with its count, so that a row of more than four entries is the archive's array-size
// error.
struct FallRotationRecord {
    math::mat4x4& Matrix;

    template <class Archive>
    void serialize(Archive& archive, unsigned int /*version*/) {
        archive& boost::serialization::make_nvp("data", Matrix.m);
    }
};

bool IsFinite(const math::mat4x4& matrix) {
    for (const auto& row : matrix.m) {
        for (const float value : row) {
            if (!std::isfinite(value)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

template <class Archive>
void serialize(Archive& archive, RuinState& state, const unsigned int version) {
    SerializeFamilyState<StandingObjectState>(archive, state, version, L"RuinState");
}

template <class Archive>
void serialize(Archive& archive, RuinSaveState& save, const unsigned int version) {
    SerializeFamilySave<StandingObjectSaveState>(archive, save, version, L"RuinSave");
}

template <class Archive>
void Ruin::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    common::CheckRecordVersion<Ruin>(version, L"Ruin");
    archive& make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
    archive& make_nvp("ModelName", ModelName);
    if (version < 1) {
        return;
    }
    archive& make_nvp("TimeToLive", TimeToLive);
    bool falling = static_cast<bool>(FallRotation);
    archive& make_nvp("Falling", falling);
    if (!falling) {
        return;
    }
    if constexpr (Archive::is_loading::value) {
        auto rotation = std::make_unique<math::mat4x4>();
        FallRotationRecord record{*rotation};
        archive >> make_nvp("Rotation", record);
        // A rotation that is not a number would tilt the ruin into NaN placements for ever.
        if (!IsFinite(*rotation)) {
            throw common::failure(L"The Rotation of the Ruin record is not finite");
        }
        FallRotation = std::move(rotation);
    } else {
        const FallRotationRecord record{*FallRotation};
        archive << make_nvp("Rotation", record);
    }
}

void Ruin::ExportArchive() { ExportObjectClasses(poly::ClassList<Ruin, RuinSaveState>()); }

}  // namespace objects
