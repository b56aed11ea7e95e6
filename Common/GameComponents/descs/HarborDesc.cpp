#include "GameComponents/descs/HarborDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void HarborDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"HarborDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::HarborDesc)
