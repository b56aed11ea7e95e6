#include "GameComponents/scripts/ObjectReaders.h"

#include <lua5.1/lua.hpp>

#include <cstdint>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"

namespace scripts {
namespace {

objects::GameObjectPtr AsGameObject(const map::MapObjectPtr& object) {
    auto* found = dynamic_cast<objects::GameObject*>(object.get());
    return found != nullptr ? objects::GameObjectPtr(found) : managers::GetNullGameObject();
}

bool IsLive(const objects::GameObject& object) {
    return (object.Flags & (objects::GameObject::Dead | objects::GameObject::Dying)) == 0;
}

// The table of the objects `keep` answers true for, among the live ones.
template <class Keep>
int PushKept(LuaState& state, const std::vector<objects::GameObjectPtr>& objects, const Keep& keep) {
    state.CreateTable(static_cast<int>(objects.size()), 0);
    int key = 0;
    for (const objects::GameObjectPtr& object : objects) {
        if (object && IsLive(*object) && keep(*object)) {
            state.PushLightUserData(object.get());
            state.RawSetI(++key, -2);
        }
    }
    return 1;
}

}  // namespace

objects::GameObjectPtr ReadGameObject(LuaState& state, int index) {
    switch (lua_type(state.GetState(), index)) {
        case LUA_TLIGHTUSERDATA: {
            auto* object = static_cast<objects::GameObject*>(state.ToUserData(index));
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
