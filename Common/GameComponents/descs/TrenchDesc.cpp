/*
 * Archives a trench as its SpecialObjectDesc part alone, with no version-dependent entries, under
 * its own record name.
 */
#include "GameComponents/descs/TrenchDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TrenchDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<SpecialObjectDesc>(archive, version, *this, "BaseType", L"TrenchDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TrenchDesc)
