#include "GameComponents/descs/WeaponDesc.h"

#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"
#include "GameComponents/descs/ObjectTypeNames.h"

namespace objects {

const std::wstring& WeaponDesc::GetClassName() const { return ObjectTypeNames[TypeWeapon]; }

void WeaponDesc::Register() {
    descs::DescRegistry::Instance().RegisterCreator(ObjectTypeNames[TypeWeapon],
                                                    &descs::CreateDesc<WeaponDesc>);
}

template <class Archive>
void WeaponDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"WeaponDesc");
}

}  // namespace objects

DESCS_ARCHIVE_BODIES(objects::WeaponDesc)
