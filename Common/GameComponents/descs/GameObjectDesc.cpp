#include "GameComponents/descs/GameObjectDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void GameObjectDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"GameObjectDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::GameObjectDesc)
