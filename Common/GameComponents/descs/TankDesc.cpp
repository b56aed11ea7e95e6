/*
 * Archives a tank as its UnitDesc part alone, under the tank's own record name.
 */
#include "GameComponents/descs/TankDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TankDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"TankDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TankDesc)
