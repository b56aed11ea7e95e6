// Sounds and music of the global API. They play on this machine only and return nothing. Scheme
// and file names are data names: one that leaves its folder ("..", "."), is absolute or a drive
// is refused, and the refusal reaches the script's _ALERT.

#include <string>

#include "BaseComponents/Exception.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyPath.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/sound/SoundManager.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"

namespace scripts::api {
namespace {

// The non-empty data name of argument 1.
std::wstring NameArgument(LuaState& state) {
    std::wstring name = state.IsString(1) ? state.ToWString(1) : std::wstring();
    if (name.empty()) {
        state.ArgumentError(1);
    }
    if (!poly::IsDataPath(name)) {
        throw common::failure(L"Refused sound name \"%s\": not a data path") % common::AbbreviateForMessage(name);
    }
    return name;
}

}  // namespace

int PlaySound(LuaState& state) {
    const std::wstring scheme = NameArgument(state);
    math::vec3 position;
    if (ReadPosition(state, 2, position) == 0) {
        state.ArgumentError(1);
    }
    sound::SoundManager::Instance().PlayAt(position, scheme);
    return 0;
}

int PlaySound2D(LuaState& state) {
    sound::SoundManager::Instance().PlaySound(NameArgument(state));
    return 0;
}

int PlayMusic(LuaState& state) {
    const std::wstring file = NameArgument(state);
    sound::SoundManager& sounds = sound::SoundManager::Instance();
    sounds.PlayMusic(1, file);
    sounds.StartMusic(1);
    return 0;
}

}  // namespace scripts::api
