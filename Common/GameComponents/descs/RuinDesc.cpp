#include "GameComponents/descs/RuinDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void RuinDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"RuinDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::RuinDesc)
