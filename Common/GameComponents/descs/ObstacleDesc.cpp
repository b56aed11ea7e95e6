/*
 * Reads and writes an obstacle's record, which is the special-object record under its own name
 * with no further fields.
 */
#include "GameComponents/descs/ObstacleDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void ObstacleDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<SpecialObjectDesc>(archive, version, *this, "BaseType", L"ObstacleDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ObstacleDesc)
