/*
 * Archives a submarine as its UnitDesc part followed by the two depth-change values, which have no
 * version check and so belong to every record.
 */
#include "GameComponents/descs/SubmarineDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void SubmarineDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"SubmarineDesc");
    archive& boost::serialization::make_nvp("HeightSpeed", HeightSpeed);
    archive& boost::serialization::make_nvp("HeightAcceleration", HeightAcceleration);
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::SubmarineDesc)
