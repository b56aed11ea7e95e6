/*
 * Archives a trigger as the BasicDesc part and a script name, bypassing its GameObjectDesc base.
 */
#include "GameComponents/descs/TriggerDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void TriggerDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"TriggerDesc");
    archive& boost::serialization::make_nvp("LuaScriptName", LuaScript);
    // The check needs the name just read, and saving archives compile without it.
    if constexpr (Archive::is_loading::value) {
        CheckLuaScript();
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::TriggerDesc)
