// The calls every object makes into its own script: the damage, collision and cargo hooks.

#include <cmath>

#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"

namespace objects {
namespace {

// The hooks whose ScriptFlags bit says they are defined are called without a look, so that one
// the script removed later fails into its _ALERT; the others only when they are functions.
enum class Lookup { ByFlag, IfFunction };

// Calls the global with the arguments `push` pushes (it returns their count); the stack is as it
// was afterwards, whether the call failed or not.
template <class Push>
void CallHook(scripts::LuaState& lua, const char* name, Lookup lookup, Push push) {
    const int top = lua.GetTop();
    lua.GetGlobal(name);
    if (lookup == Lookup::ByFlag || lua.IsFunction(-1)) {
        lua.Call(push(lua), 0);
    }
    lua.SetTop(top);
}

// Damage and caliber, the caliber as nil when there is none.
int PushDamage(scripts::LuaState& lua, float damage, float caliber) {
    lua.PushNumber(damage);
    if (caliber > 0.0f) {
        lua.PushNumber(caliber);
    } else {
        lua.PushNil();
    }
    return 2;
}

// The built-in "CheckDamage": the engine's plain damage, for scripts whose own damage hooks
// want it. A value that is no finite number is no damage.
int BuiltInCheckDamage(GameObject* object) {
    scripts::LuaState& lua = *object->Lua;
    if (lua.GetTop() < 1 || !lua.IsNumber(1)) {
        return 0;
    }
    const double damage = lua.ToNumber(1);
    if (!std::isfinite(damage) || (object->Flags & (GameObject::Dead | GameObject::Dying)) != 0) {
        return 0;
    }
    object->ApplyDamage(static_cast<float>(damage));
    if (object->Health < 1.0f) {
        object->Die(true);
    }
    return 0;
}

}  // namespace

void GameObject::RegisterCheckDamage() {
    if (Lua) {
        Lua->RegisterObjectFunction(L"CheckDamage", &BuiltInCheckDamage, this);
    }
}

void GameObject::ScriptCheckDirectDamage(float damage, float caliber, const math::vec3& point, float distance,
                                         std::int32_t zone) {
    if (!ScriptDefines(ScriptChecksDirectDamage)) {
        return;
    }
    CallHook(*Lua, "CheckDirectDamage", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        lua.PushNumber(damage);
        lua.PushNumber(caliber);
        scripts::PushPosition(lua, point);
        lua.PushNumber(distance);
        lua.PushInteger(zone);
        return 5;
    });
}

void GameObject::ScriptCheckSplashDamage(float damage, float caliber, const math::vec3& point,
                                         const math::vec4& sphere) {
    if (!ScriptDefines(ScriptChecksSplashDamage)) {
        return;
    }
    CallHook(*Lua, "CheckSplashDamage", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        PushDamage(lua, damage, caliber);
        scripts::PushPosition(lua, point);
        lua.PushNumber(SplashDistanceFactor(point, sphere));
        return 4;
    });
}

void GameObject::ScriptCheckSplashDamageZones(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                              const math::vec4& sphere) {
    if (!ScriptDefines(ScriptChecksSplashDamageZones)) {
        return;
    }
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    CallHook(*Lua, "CheckSplashDamageZones", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        PushDamage(lua, damage, caliber);
        lua.CreateTable(0, static_cast<int>(hits.size()));
        for (const models::ZoneHit& hit : hits) {
            const math::vec3 point = math::TransformCoord(hit.Point, placement);
            lua.CreateTable(0, 2);
            scripts::PushPosition(lua, point);
            lua.SetField("Point", -2);
            lua.PushNumber(SplashDistanceFactor(point, sphere));
            lua.SetField("DistanceFactor", -2);
            lua.RawSetI(hit.Zone, -2);
        }
        return 3;
    });
}

void GameObject::ScriptCheckDamage(float damage) {
    if (!ScriptDefines(ScriptChecksDamage)) {
        return;
    }
    CallHook(*Lua, "CheckDamage", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        lua.PushNumber(damage);
        scripts::PushPosition(lua, GetLocalBoundsOrigin());
        return 2;
    });
}

void GameObject::ScriptCheckCollision(GameObject& other) {
    if (ScriptDefines(ScriptChecksCollision)) {
        CallHook(*Lua, "CheckCollision", Lookup::ByFlag, [&](scripts::LuaState& lua) { return scripts::PushGameObject(lua, other); });
    }
}

void GameObject::ScriptOnLoad(const GameObject& carrier) {
    if (Lua && IsScripted()) {
        CallHook(*Lua, "OnLoad", Lookup::IfFunction, [&](scripts::LuaState& lua) { return scripts::PushGameObject(lua, carrier); });
    }
}

void GameObject::ScriptOnUnload(const GameObject& carrier) {
    if (Lua && IsScripted()) {
        CallHook(*Lua, "OnUnload", Lookup::IfFunction, [&](scripts::LuaState& lua) { return scripts::PushGameObject(lua, carrier); });
    }
}

void GameObject::OnChangeDislocation(const math::vec3& position) {
    if (ScriptDefines(ScriptOnChangeDislocation)) {
        CallHook(*Lua, "OnChangeDislocation", Lookup::ByFlag,
                 [&](scripts::LuaState& lua) { return scripts::PushPosition(lua, position); });
    }
}

}  // namespace objects
