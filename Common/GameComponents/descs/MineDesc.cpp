#include "GameComponents/descs/MineDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void MineDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "BaseType", L"MineDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::MineDesc)
