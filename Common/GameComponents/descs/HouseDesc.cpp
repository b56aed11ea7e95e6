#include "GameComponents/descs/HouseDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void HouseDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"HouseDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::HouseDesc)
