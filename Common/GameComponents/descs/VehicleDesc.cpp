#include "GameComponents/descs/VehicleDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void VehicleDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"VehicleDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::VehicleDesc)
