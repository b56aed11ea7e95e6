/*
 * Archives the part that standing objects share, which adds no fields of its own to the
 * GameObjectDesc it wraps.
 */
#include "GameComponents/descs/StandingObjectDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void StandingObjectDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "GameObjectDesc", L"StandingObjectDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::StandingObjectDesc)
