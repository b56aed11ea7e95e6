// The players of the global API, as their tables. The current player differs between the peers
// by design: scripts must not steer the simulation by it.

#include <lua5.1/lua.hpp>

#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/PlayerTable.h"

namespace scripts::api {

int FindPlayer(LuaState& state) {
    objects::PlayerPtr player;
    switch (lua_type(state.GetState(), 1)) {
        case LUA_TNUMBER:
            player = managers::ObjectManager::Instance().GetPlayer(math::TruncateToInt32(state.ToNumber(1)));
            break;
        case LUA_TSTRING:
            player = FindPlayerByName(state.ToWString(1));
            break;
        default:
            state.ArgumentError(1);
    }
    return player->Id != 0 ? player->PushLua(state) : 0;
}

int GetCurrentPlayer(LuaState& state) {
    const objects::PlayerPtr player = managers::GetCurrentPlayer();
    return player->AllianceId != 0 ? player->PushLua(state) : 0;
}

}  // namespace scripts::api
