#include "GameComponents/descs/StandDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void StandDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"StandDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::StandDesc)
