#include "GameComponents/descs/EffectDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void EffectDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"EffectDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::EffectDesc)
