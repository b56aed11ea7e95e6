#include "GameComponents/descs/TreeDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TreeDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"TreeDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TreeDesc)
