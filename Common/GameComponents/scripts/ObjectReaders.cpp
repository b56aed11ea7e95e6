#include "GameComponents/scripts/ObjectReaders.h"

#include <lua5.1/lua.hpp>

#include <cstdint>
#include <cstring>

#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"

namespace scripts {
namespace {

objects::GameObjectPtr AsGameObject(const map::MapObjectPtr& object) {
    auto* found = dynamic_cast<objects::GameObject*>(object.get());
    return found != nullptr ? objects::GameObjectPtr(found) : managers::GetNullGameObject();
}

// objects::Player::ClassName as the state holds it.
constexpr char PlayerClassNameAnsi[] = "Player";
static_assert(sizeof PlayerClassNameAnsi == sizeof objects::Player::ClassName / sizeof(wchar_t));

// Their addresses key, in the registry, the string "__Pointer" and the metatable of the players'
// userdata once one has passed the test by its names: a player function, called on every
// epoch by the scripts, finds them again without hashing the names.
const char PointerFieldKey = 0;
const char PlayerMetatableKey = 0;

void PushRegistryEntry(lua_State* L, const char& key) {
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
}

void SetRegistryEntryFromTop(lua_State* L, const char& key) {
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

void PushPointerField(lua_State* L) {
    PushRegistryEntry(L, PointerFieldKey);
    if (lua_type(L, -1) != LUA_TSTRING) {
        lua_pop(L, 1);
        lua_pushstring(L, ObjectPointerField);
        SetRegistryEntryFromTop(L, PointerFieldKey);
    }
}

// Whether the value at the (absolute) index is a counted object userdata of the class
// "Player": LuaState::GetClassName's test, without making the name's text.
bool IsPlayerObject(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) {
        return false;
    }
    // One metatable serves the class's userdata in a state, and scripts cannot reach it.
    PushRegistryEntry(L, PlayerMetatableKey);
    const bool known = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 1);
    if (known) {
        lua_pop(L, 1);
        return true;
    }
    lua_getfield(L, -1, IntrusivePtrMarker);
    lua_getfield(L, -2, UserDataClassField);
    std::size_t length = 0;
    const char* name = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    const bool player = lua_toboolean(L, -2) && name != nullptr && length == sizeof PlayerClassNameAnsi - 1 &&
                        std::memcmp(name, PlayerClassNameAnsi, length) == 0;
    lua_pop(L, 2);
    if (player) {
        SetRegistryEntryFromTop(L, PlayerMetatableKey);
    }
    lua_pop(L, 1);
    return player;
}

bool IsLive(const objects::GameObject& object) {
    return (object.Flags & (objects::GameObject::Dead | objects::GameObject::Dying)) == 0;
}

// The table of the objects `keep` answers true for, among the live ones: PushGameObject's
// handles (the list filed first), pushed through the raw API since the lists run to hundreds
// of objects.
template <class Keep>
int PushKept(LuaState& state, const std::vector<objects::GameObjectPtr>& objects, const Keep& keep) {
    managers::ObjectManager::IndexObjects(objects);
    lua_State* const L = state.GetState();
    lua_createtable(L, static_cast<int>(objects.size()), 0);
    int key = 0;
    for (const objects::GameObjectPtr& object : objects) {
        if (object && IsLive(*object) && keep(*object)) {
            lua_pushlightuserdata(L, HandleOfId(object->Id));
            lua_rawseti(L, -2, ++key);
        }
    }
    return 1;
}

}  // namespace

objects::GameObjectPtr ReadGameObject(LuaState& state, int index) {
    switch (lua_type(state.GetState(), index)) {
        case LUA_TLIGHTUSERDATA: {
            objects::GameObject* object = ToGameObject(state, index);
            return object != nullptr ? objects::GameObjectPtr(object) : managers::GetNullGameObject();
        }
        case LUA_TNUMBER: {
            // Truncated toward zero; a number no id can be (beyond the int range, not a number)
            // names nothing.
            const double id = state.ToNumber(index);
            if (!(id > -2147483648.0 && id < 2147483648.0)) {
                return managers::GetNullGameObject();
            }
            return AsGameObject(map::GameMap::Instance().GetObject(static_cast<std::int32_t>(id)));
        }
        case LUA_TSTRING:
            return AsGameObject(map::GameMap::Instance().FindObjectByName(state.ToWString(index)));
        default:
            return managers::GetNullGameObject();
    }
}

objects::GameObject* ReadGameObjectOr(LuaState& state, objects::GameObject* fallback, int index) {
    switch (lua_type(state.GetState(), index)) {
        case LUA_TNUMBER:
            if (!(state.ToNumber(index) > 0.0)) {
                return fallback;
            }
            [[fallthrough]];
        case LUA_TLIGHTUSERDATA:
        case LUA_TSTRING:
            // The map or the object index keeps the object alive: no reference is taken.
            return ReadGameObject(state, index).get();
        default:
            return fallback;
    }
}

objects::GameObject* ReadExistingObjectOr(LuaState& state, objects::GameObject* fallback, int index) {
    objects::GameObject* object = ReadGameObjectOr(state, fallback, index);
    return object != nullptr && object->Id != 0 ? object : fallback;
}

objects::GameObjectPtr ReadUnit(LuaState& state, int index) {
    objects::GameObjectPtr object = ReadGameObject(state, index);
    return object->Kind == objects::GameObject::KindUnit ? object : managers::GetNullGameObject();
}

objects::GameObject* ReadUnitOr(LuaState& state, objects::GameObject* fallback, int index) {
    objects::GameObject* object = ReadGameObjectOr(state, fallback, index);
    return object != nullptr && object->Kind == objects::GameObject::KindUnit ? object : fallback;
}

objects::PlayerPtr FindPlayerByName(const std::wstring& name) {
    return managers::ObjectManager::Instance().GetPlayerByName(name);
}

objects::PlayerPtr ToPlayer(LuaState& state, int index, int level) {
    lua_State* lua = state.GetState();
    if (index < 0) {
        index = state.GetTop() + index + 1;
    }
    if (lua_type(lua, index) == LUA_TTABLE) {
        PushPointerField(lua);
        lua_rawget(lua, index);
        if (IsPlayerObject(lua, lua_gettop(lua))) {
            auto* player = dynamic_cast<objects::Player*>(state.ToObject(-1).get());
            state.Pop(1);
            if (player != nullptr) {
                return objects::PlayerPtr(player);
            }
        } else {
            state.Pop(1);
        }
    }
    state.Error("incorrect object", level);
}

objects::PlayerPtr ReadPlayer(LuaState& state, int index) {
    switch (lua_type(state.GetState(), index)) {
        case LUA_TSTRING:
            return FindPlayerByName(state.ToWString(index));
        case LUA_TNUMBER:
            return managers::ObjectManager::Instance().GetPlayer(math::TruncateToInt32(state.ToNumber(index)));
        default:
            return ToPlayer(state, index);
    }
}

int PushObjectList(LuaState& state, const std::vector<objects::GameObjectPtr>& objects) {
    return PushKept(state, objects, [](const objects::GameObject&) { return true; });
}

int PushObjectsInRadius(LuaState& state, const std::vector<objects::GameObjectPtr>& objects,
                        const math::vec3& centre, float radius) {
    return PushKept(state, objects, [&](const objects::GameObject& object) {
        return math::Distance(object.CurrentState().Transformation.GetPosition(), centre) < radius;
    });
}

}  // namespace scripts

namespace scripts {

bool PushZoneObjects(LuaState& state, const std::wstring& zone, std::int32_t playerId) {
    std::vector<map::MapObjectPtr> found;
    if (!map::GameMap::Instance().CollectZoneObjects(zone, playerId, found)) {
        return false;
    }
    std::vector<objects::GameObjectPtr> listed;
    listed.reserve(found.size());
    for (const map::MapObjectPtr& object : found) {
        if (auto* gameObject = dynamic_cast<objects::GameObject*>(object.get())) {
            listed.emplace_back(gameObject);
        }
    }
    PushObjectList(state, listed);
    return true;
}

}  // namespace scripts
