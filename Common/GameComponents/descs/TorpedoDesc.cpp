/*
 * Archives a torpedo as its ShellObjectDesc part alone, with no version-dependent entries, under
 * its own record name.
 */
#include "GameComponents/descs/TorpedoDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TorpedoDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<ShellObjectDesc>(archive, version, *this, "BaseType", L"TorpedoDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TorpedoDesc)
