/*
 * Reads and writes a mine's record: the game-object part, then the detonation name and the mine
 * type, which are there whatever the version.
 */
#include "GameComponents/descs/MineDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void MineDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    // The game-object record itself, not the special-object one.
    descs::BeginRecord<GameObjectDesc>(archive, version, *this, "BaseType", L"MineDesc");
    archive& make_nvp("DetonationDescName", DetonationDescName);
    archive& make_nvp("Type", Type);
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::MineDesc)
