// The object and unit functions of the global API: identity and position, making and removing
// objects, the selectable and strategic marks, cargo, towed guns, links, orders and die events.
// Objects reach scripts as handles (scripts::PushGameObject); what they change acts at once,
// alike on every peer.

#include <lua5.1/lua.hpp>

#include <cmath>
#include <string>

#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/projectiles/Detonation.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/descs/UnitDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ObjectTables.h"
#include "GameComponents/scripts/Spawn.h"

namespace scripts::api {
namespace {

using objects::GameObject;
using objects::GameObjectPtr;

void RequireArguments(LuaState& state, int count) {
    if (state.GetTop() < count) {
        state.ArgumentError(1);
    }
}

// The real object of argument 1, else "Incorrect object".
GameObjectPtr RealObject(LuaState& state) {
    RequireArguments(state, 1);
    GameObjectPtr object = ReadGameObject(state, 1);
    if (object->Id == 0) {
        state.Error("Incorrect object", 1);
    }
    return object;
}

// The real unit of argument 1 with a description name at argument 2, else "Incorrect argument".
objects::Unit& UnitWithDesc(LuaState& state, GameObjectPtr& held, std::wstring& descName) {
    if (state.GetTop() < 2 || !state.IsString(2)) {
        state.ArgumentError(1);
    }
    held = ReadUnit(state, 1);
    if (held->Id == 0) {
        state.ArgumentError(1);
    }
    descName = state.ToWString(2);
    return static_cast<objects::Unit&>(*held);
}

bool IsLive(const GameObject& object) {
    return object.Id != 0 && (object.Flags & (GameObject::Dead | GameObject::Dying)) == 0;
}

// The truth of argument 2 when there is one, else true.
bool SwitchArgument(LuaState& state) { return state.GetTop() < 2 || state.ToBoolean(2); }

// A new object enters the game: activated and queued for the map.
int Enter(LuaState& state, const GameObjectPtr& object) {
    object->Activate();
    map::GameMap::Instance().AddObject(map::MapObjectPtr(object.get()));
    return PushGameObject(state, *object);
}

}  // namespace

int GetObjectId(LuaState& state) { return state.PushInteger(RealObject(state)->Id); }

int GetPosition(LuaState& state) {
    return PushPosition(state, RealObject(state)->CurrentState().Transformation.GetPosition());
}

int SetPosition(LuaState& state) {
    RequireArguments(state, 2);
    const GameObjectPtr object = RealObject(state);
    math::vec3 position;
    if (ReadPosition(state, 2, position) == 0) {
        state.Error("Incorrect position", 1);
    }
    objects::Transformation& next = object->NextState().Transformation;
    next.SetPosition(position);
    object->Flags |= GameObject::NextStateChanged | GameObject::PlacementChanged;
    if ((object->Flags & GameObject::Aerial) != 0) {
        object->SetCurrentTransformation(next);
    } else {
        object->ForceFixPlacement();
    }
    map::GameMap::Instance().UpdateObject(map::MapObjectPtr(object.get()));
    return 0;
}

// Scripts ask it of their handles in every epoch: a handle is looked up without a reference.
namespace {

// Any other argument: a name, a table, an id.
[[gnu::noinline]] int IsAliveRead(LuaState& state) {
    RequireArguments(state, 1);
    return state.PushBoolean(IsLive(*ReadGameObject(state, 1)));
}

}  // namespace

int IsAlive(LuaState& state) {
    lua_State* const L = state.GetState();
    if (lua_type(L, 1) != LUA_TLIGHTUSERDATA) {
        return IsAliveRead(state);
    }
    const GameObject* object = HandleObject(lua_touserdata(L, 1));
    lua_pushboolean(L, object != nullptr && IsLive(*object));
    return 1;
}

// The selectable bit is the relation word's second (Flags2), which selection asks beside the
// own-selectable flag the relation update derives from it.
int SetSelectable(LuaState& state) {
    RequireArguments(state, 1);
    const GameObjectPtr object = ReadGameObject(state, 1);
    if (object->Id != 0) {
        object->SetSelectable(SwitchArgument(state));
    }
    return 0;
}

int SetStrategic(LuaState& state) {
    RequireArguments(state, 1);
    const GameObjectPtr object = ReadGameObject(state, 1);
    if (object->Id != 0) {
        object->SetFlags(GameObject::Strategic, SwitchArgument(state));
    }
    return 0;
}

int GetUnitType(LuaState& state) {
    RequireArguments(state, 1);
    const GameObjectPtr unit = ReadUnit(state, 1);
    if (unit->Id == 0 || !unit->Desc) {
        return 0;
    }
    return state.PushInteger(unit->Desc->TargetType);
}

int CreateObject(LuaState& state) {
    const std::wstring name = state.IsString(1) ? state.ToWString(1) : std::wstring();
    math::vec3 position;
    const int slots = name.empty() ? 0 : ReadPosition(state, 2, position);
    if (slots == 0) {
        state.ArgumentError(1);
    }
    objects::Transformation placement(position, math::AxisY, 0.0f);
    if (state.IsNumber(2 + slots)) {
        placement.SetAngle(static_cast<float>(state.ToNumber(2 + slots)));
    }
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    return Enter(state, manager.CreateObject(name, manager.GetNullPlayer(), placement));
}

int CreateDetonation(LuaState& state) {
    if (state.GetTop() < 3 || !state.IsString(1) || !state.IsNumber(2)) {
        state.ArgumentError(1);
    }
    const std::wstring name = state.ToWString(1);
    math::vec3 position;
    const int slots = name.empty() ? 0 : ReadPosition(state, 3, position);
    if (slots == 0) {
        state.ArgumentError(1);
    }
    objects::Transformation placement(position, math::AxisY, 0.0f);
    if (state.IsNumber(3 + slots)) {
        placement.SetAngle(static_cast<float>(state.ToNumber(3 + slots)));
    }
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const GameObjectPtr object = manager.CreateObject(name, manager.GetNullPlayer(), placement);
    if (object->GetLeafId() == objects::TypeDetonation) {
        static_cast<objects::Detonation&>(*object).Start(math::TruncateToInt32(state.ToNumber(2)), -1.0f);
    }
    return Enter(state, object);
}

// A passenger or crew member leaves its carrier's list first, and a towing link is cut, so
// that nothing unloads or drags the object later.
int RemoveObject(LuaState& state) {
    RequireArguments(state, 1);
    const GameObjectPtr object = ReadGameObject(state, 1);
    if (object->Id == 0) {
        return 0;
    }
    const GameObjectPtr carrier = object->Carrier;
    if (auto* unit = dynamic_cast<objects::Unit*>(carrier.get())) {
        unit->Passengers.Remove(object.get());
        unit->Crew.Remove(object.get());
        unit->Flags |= GameObject::CargoChanged;
    }
    if (auto* unit = dynamic_cast<objects::Unit*>(object.get())) {
        unit->ReleaseParent();
        unit->ReleaseChild();
    }
    object->Detach();
    object->Flags |= GameObject::Dead;
    if (!carrier) {
        map::GameMap::Instance().RemoveObject(map::MapObjectPtr(object.get()));
    }
    return 0;
}

int AddCargo(LuaState& state) {
    GameObjectPtr held;
    std::wstring descName;
    objects::Unit& unit = UnitWithDesc(state, held, descName);
    if (unit.Passengers.IsFull()) {
        return 0;
    }
    if (descName.empty()) {
        state.Error("Incorrect cargo desc name", 1);
    }
    // A place the desc lists no locator for, or lists no place at all, rides at the unit's own
    // placement.
    objects::Transformation placement = unit.CurrentState().Transformation;
    const auto& places = unit.GetUnitDesc().PassengersDescriptors;
    const auto k = static_cast<std::size_t>(unit.Passengers.GetCount());
    if (k < places.size() && places[k].Locator >= 0) {
        placement.SetMatrix(unit.GetLocatorMatrix(places[k].Locator) * placement.Matrix);
    }
    const GameObjectPtr passenger =
        managers::ObjectManager::Instance().CreateObject(descName, unit.Player, placement);
    // Aboard at the end, as a passenger of the unit's owner, carried by the unit.
    unit.InsertPassenger(passenger, -1);
    passenger->Activate();
    return PushGameObject(state, *passenger);
}

int AddConnected(LuaState& state) {
    GameObjectPtr held;
    std::wstring descName;
    objects::Unit& unit = UnitWithDesc(state, held, descName);
    if ((unit.Capabilities & objects::Unit::CanTowBit) == 0) {
        return 0;
    }
    const descs::DescPtr desc = descName.empty() ? descs::DescPtr() : descs::GetDesc(descName);
    const auto* gunDesc = dynamic_cast<const objects::UnitDesc*>(desc.get());
    if (gunDesc == nullptr || desc->GetClassName() != L"Cannon" || gunDesc->ConnectorLocator < 0) {
        state.Error("Incorrect gun desc name", 1);
    }
    const GameObjectPtr gun =
        managers::ObjectManager::Instance().CreateObject(descName, unit.Player, unit.CurrentState().Transformation);
    auto* cannon = dynamic_cast<objects::Cannon*>(gun.get());
    if (cannon == nullptr || unit.Passengers.GetFreePlaces() < cannon->Crew.GetCount()) {
        DiscardUnentered(*gun);
        return 0;
    }
    cannon->HitchTo(objects::UnitPtr(&unit));
    return Enter(state, gun);
}

int Connect(LuaState& state) {
    if (state.GetTop() < 2 || !state.IsString(2)) {
        state.ArgumentError(1);
    }
    const GameObjectPtr unit = ReadUnit(state, 1);
    const GameObjectPtr target = ReadUnit(state, 2);
    auto* tower = dynamic_cast<objects::Unit*>(unit.get());
    auto* gun = dynamic_cast<objects::Unit*>(target.get());
    // The tower tows, the gun is towable and neither is connected yet.
    if (tower == nullptr || gun == nullptr || tower == gun || (tower->Capabilities & objects::Unit::CanTowBit) == 0 ||
        (gun->Capabilities & objects::Unit::CanBeTowedBit) == 0 || tower->IsConnected() || gun->IsConnected()) {
        state.ArgumentError(1);
    }
    objects::GameObjectCommandPtr(new objects::ConnectCommand(target, objects::GameObjectCommand::OriginUnitScript))
        ->Add(*tower, objects::GameObjectCommand::ModeReplace);
    return state.PushBoolean(true);
}

int AppendWaypoint(LuaState& state) {
    RequireArguments(state, 2);
    const GameObjectPtr unit = ReadUnit(state, 1);
    if (unit->Id == 0) {
        return 0;
    }
    math::vec3 position;
    if (ReadPosition(state, 2, position) == 0) {
        state.ArgumentError(1);
    }
    objects::GameObjectCommandPtr(
        new objects::ChangeDislocationCommand(position, 0.0f, objects::GameObjectCommand::OriginGroup))
        ->Add(*unit, objects::GameObjectCommand::ModeAppend);
    return 0;
}

// Only an object that may be given away changes owner; an unknown player is the null player.
int AssignPlayer(LuaState& state) {
    RequireArguments(state, 2);
    const GameObjectPtr object = ReadGameObject(state, 1);
    if (object->Id == 0) {
        return 0;
    }
    return AssignToNamedPlayer(state, *object, 2);
}

// Absolute values; a negative one (or one that is no finite number) leaves its field as it is.
int SetupUnitParameters(LuaState& state) {
    RequireArguments(state, 7);
    const GameObjectPtr held = ReadUnit(state, 1);
    if (held->Id == 0) {
        state.ArgumentError(1);
    }
    const objects::PlayerPtr player = ReadPlayer(state, 2);
    if (!player) {
        state.ArgumentError(1);
    }
    for (int index = 3; index <= 7; ++index) {
        if (!state.IsNumber(index)) {
            state.ArgumentError(1);
        }
    }
    const auto given = [&state](int index) {
        const double value = state.ToNumber(index);
        return std::isfinite(value) && value >= 0.0;
    };
    auto& unit = static_cast<objects::Unit&>(*held);
    GiveToPlayer(unit, player);
    if (given(3)) {
        unit.Health = static_cast<float>(state.ToNumber(3));
        unit.Flags |= GameObject::StatusChanged;
    }
    if (given(4)) {
        unit.SetExperience(static_cast<float>(state.ToNumber(4)));
    }
    if (given(5)) {
        unit.Armament.Ammunition1 = math::TruncateToInt32(state.ToNumber(5));
    }
    if (given(6)) {
        unit.Armament.Ammunition2 = math::TruncateToInt32(state.ToNumber(6));
    }
    if (given(7)) {
        unit.Fuel = static_cast<float>(state.ToNumber(7));
    }
    return 0;
}

// The text runs in the object's own state; nothing for an object without a script.
int DoObjectScript(LuaState& state) {
    RequireArguments(state, 2);
    const GameObjectPtr object = RealObject(state);
    lua_State* const L = state.GetState();
    const std::wstring text = lua_type(L, 2) == LUA_TSTRING ? state.ToWString(2) : std::wstring();
    if (text.empty()) {
        state.Error("Incorrect script", 1);
    }
    object->RunScript(text, lua_type(L, 3) == LUA_TSTRING ? state.ToWString(3) : std::wstring(L"?"));
    return 0;
}

// The object by handle or id only: a name is not looked up.
int SetupDieEvent(LuaState& state) {
    if (state.GetTop() < 2 || !state.IsString(2)) {
        state.ArgumentError(1);
    }
    const int type = lua_type(state.GetState(), 1);
    if (type != LUA_TLIGHTUSERDATA && type != LUA_TNUMBER) {
        return 0;
    }
    const GameObjectPtr object = ReadGameObject(state, 1);
    if (object->Id != 0) {
        object->DieEventName = state.ToWString(2);
    }
    return 0;
}

}  // namespace scripts::api
