#include "GameComponents/GameObjects/core/ObjectScriptTables.h"

#include <array>

#include "GameComponents/GameObjects/core/ClassConstants.h"

namespace objects {
namespace {

std::array<ScriptTableRegistrar, managers::ObjectClassCount + 1>& Registrars() {
    static std::array<ScriptTableRegistrar, managers::ObjectClassCount + 1> registrars{};
    return registrars;
}

bool IsClassId(std::int32_t typeId) {
    return typeId >= 1 && typeId <= static_cast<std::int32_t>(managers::ObjectClassCount);
}

}  // namespace

void SetScriptTableRegistrar(std::int32_t typeId, ScriptTableRegistrar registrar) {
    if (IsClassId(typeId)) {
        Registrars()[static_cast<std::size_t>(typeId)] = registrar;
    }
}

bool RegisterScriptTable(std::int32_t typeId, GameObject& object, scripts::LuaState& state) {
    if (!IsClassId(typeId) || Registrars()[static_cast<std::size_t>(typeId)] == nullptr) {
        return false;
    }
    Registrars()[static_cast<std::size_t>(typeId)](object, state);
    return true;
}

}  // namespace objects
