#include "GameComponents/descs/ShellObjectDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void ShellObjectDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "GameObjectDesc", L"ShellObjectDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ShellObjectDesc)
