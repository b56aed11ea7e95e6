#include "GameComponents/descs/SoldierDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void SoldierDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"SoldierDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::SoldierDesc)
