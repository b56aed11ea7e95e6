/*
 * Archives a tracer as its ShellObjectDesc part alone, with no version-dependent entries, under
 * its own record name.
 */
#include "GameComponents/descs/TracerDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TracerDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<ShellObjectDesc>(archive, version, *this, "BaseType", L"TracerDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TracerDesc)
