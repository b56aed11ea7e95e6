#include "GameComponents/descs/DetonationDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void DetonationDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"DetonationDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::DetonationDesc)
