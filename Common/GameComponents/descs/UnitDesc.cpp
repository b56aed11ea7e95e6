#include "GameComponents/descs/UnitDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void UnitDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "GameObjectDesc", L"UnitDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::UnitDesc)
