/*
 * Ties the house and soldier object types to the functions that build their script tables, through
 * the objects' registrar hook.
 */
#include "GameComponents/scripts/ObjectTables.h"

#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/descs/ObjectTypeNames.h"

namespace scripts {

void RegisterObjectScriptTables() {
    objects::SetScriptTableRegistrar(objects::TypeHouse, &RegisterHouseTable);
    objects::SetScriptTableRegistrar(objects::TypeSoldier, &RegisterSoldierTable);
}

}  // namespace scripts
