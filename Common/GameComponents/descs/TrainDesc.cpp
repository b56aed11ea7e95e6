/*
 * Archives a locomotive or wagon as its UnitDesc part and, from version 1, its couplings.
 */
#include "GameComponents/descs/TrainDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TrainDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<UnitDesc>(archive, version, *this, "BaseType", L"TrainDesc");
    // Loading a version 0 record leaves both couplings at their present values.
    if (version >= 1) {
        archive& boost::serialization::make_nvp("ConnectorFront", ConnectorFront);
        archive& boost::serialization::make_nvp("ConnectorBack", ConnectorBack);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TrainDesc)
