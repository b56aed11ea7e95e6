/*
 * Archives an airfield's desc, whose record is nothing more than the UnitDesc record under
 * "BaseType" with a version.
 */
#include "GameComponents/descs/AirfieldDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void AirfieldDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"AirfieldDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::AirfieldDesc)
