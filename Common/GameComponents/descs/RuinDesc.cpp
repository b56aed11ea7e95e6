/*
 * Reads and writes a ruin's record, which starts from the basic desc and picks out the few
 * game-object fields a ruin uses.
 */
#include "GameComponents/descs/RuinDesc.h"

#include "GameComponents/descs/DescSerialization.h"

namespace objects {

template <class Archive>
void RuinDesc::serialize(Archive& archive, unsigned int version) {
    using boost::serialization::make_nvp;
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"RuinDesc");
    Sounds.SerializeItem(archive, version);
    descs::SerializeTime(archive, "TimeToLive", TimeToLive);
    archive& make_nvp("Transparency", Transparency);
    archive& make_nvp("Passability", VehiclePassability);
    if (version >= 2) {
        archive& make_nvp("HumanPassability", HumanPassability);
    }
    archive& make_nvp("LuaScriptName", LuaScript);
    // Up to version 1 this field follows the script name; from version 2 it precedes it. The two
    // tests exclude each other, so it is handled once.
    if (version <= 1) {
        archive& make_nvp("HumanPassability", HumanPassability);
    }
    if (version >= 2) {
        descs::SerializeList(archive, "RuinDescs", RuinDescs);
        descs::SerializeList(archive, "DecalDescs", DecalDescs);
        descs::SerializeList(archive, "EffectDescs", EffectDescs);
        archive& make_nvp("EffectLocator", EffectLocator);
    }
    // The checks run only on loading and after the last field, since they drop entries from the
    // lists just read.
    if constexpr (Archive::is_loading::value) {
        CheckLuaScript();
        CheckRuinDescs();
        CheckDecalDescs();
        CheckEffectDescs();
    }
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::RuinDesc)
