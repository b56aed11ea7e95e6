#include "GameComponents/descs/ShipDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void ShipDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"ShipDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ShipDesc)
