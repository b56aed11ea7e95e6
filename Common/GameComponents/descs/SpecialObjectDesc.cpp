/*
 * Archives the part that special objects share, which adds no fields of its own to the
 * GameObjectDesc it wraps.
 */
#include "GameComponents/descs/SpecialObjectDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void SpecialObjectDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "GameObjectDesc", L"SpecialObjectDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::SpecialObjectDesc)
