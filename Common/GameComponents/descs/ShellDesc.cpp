#include "GameComponents/descs/ShellDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void ShellDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<ShellObjectDesc>(archive, version, *this, "BaseType", L"ShellDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ShellDesc)
