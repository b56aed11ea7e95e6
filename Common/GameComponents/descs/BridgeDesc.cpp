/*
 * Archives a bridge as its StandingObjectDesc part alone, under the name "BaseType"; the record
 * adds no fields.
 */
#include "GameComponents/descs/BridgeDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void BridgeDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<StandingObjectDesc>(archive, version, *this, "BaseType", L"BridgeDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::BridgeDesc)
