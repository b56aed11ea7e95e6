/*
 * Supplies the constructor and the archive functions of a map object without behaviour of its own;
 * the state and the save record go through the shared family functions, and ExportArchive
 * registers the object together with its save record.
 */
#include "GameComponents/GameObjects/world/Obstacle.h"

#include "GameComponents/GameObjects/core/GameObjectSerialization.h"

// An archive knows the classes by these quoted names, so they have to stay as they are for
// existing saves to load.
BOOST_CLASS_EXPORT_KEY2(objects::Obstacle, "Obstacle")
BOOST_CLASS_EXPORT_KEY2(objects::ObstacleSaveState, "ObstacleSave")
BOOST_CLASS_VERSION(objects::ObstacleState, 1)

namespace objects {
Obstacle::Obstacle(const std::wstring& descName, std::int32_t id, const Transformation& placement)
    : Leaf(descName, id, placement) {}

template <class Archive>
void serialize(Archive& archive, ObstacleState& state, const unsigned int version) {
    SerializeFamilyState<SpecialObjectState>(archive, state, version, L"ObstacleState");
}

template <class Archive>
void serialize(Archive& archive, ObstacleSaveState& save, const unsigned int version) {
    SerializeFamilySave<SpecialObjectSaveState>(archive, save, version, L"ObstacleSave", ObstacleSaveItem);
}

template <class Archive>
void Obstacle::serialize(Archive& archive, unsigned int version) {
    common::CheckRecordVersion<Obstacle>(version, L"Obstacle");
    archive& boost::serialization::make_nvp("Leaf", boost::serialization::base_object<Leaf>(*this));
}

void Obstacle::ExportArchive() { ExportObjectClasses(poly::ClassList<Obstacle, ObstacleSaveState>()); }

}  // namespace objects
