#include "GameComponents/descs/ShellDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

void ShellDesc::FromLua(scripts::LuaState& state) { descs::BasicDesc::FromLua(state); }

template <class Archive>
void ShellDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<ShellObjectDesc>(archive, version, *this, "BaseType", L"ShellDesc");
    if (version == 0) {
        // Old records named a detonation here; it is read and dropped.
        std::wstring detonation;
        archive& boost::serialization::make_nvp("DetonationDescName", detonation);
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::ShellDesc)
