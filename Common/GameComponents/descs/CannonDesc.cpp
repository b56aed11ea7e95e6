#include "GameComponents/descs/CannonDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void CannonDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"CannonDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::CannonDesc)
