/*
 * Reads and writes a vehicle's record, which is the unit's record under the name "BaseType";
 * version 1 adds one integer, which loading discards.
 */
#include "GameComponents/descs/VehicleDesc.h"

#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/UnitDescSerialization.h"

namespace objects {

template <class Archive>
void VehicleDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"VehicleDesc");
    if (version == 1) {
        descs::DropItem<std::int32_t>(archive, "TransferFuelPerEpoch");
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::VehicleDesc)
