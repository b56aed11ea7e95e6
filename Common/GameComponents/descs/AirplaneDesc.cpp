#include "GameComponents/descs/AirplaneDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void AirplaneDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"AirplaneDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::AirplaneDesc)
