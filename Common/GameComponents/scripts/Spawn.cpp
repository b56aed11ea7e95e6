// "Spawn": one script table brings a unit into the battle, placed exactly or on a free spot
// within a radius, facing its destination, with its state in percent, its owner or group, a
// hitched gun or coupled rail car, its passengers (and theirs), a move to the destination and a
// list of orders. Keys are read with the strict type tests of the readers; what names nothing
// usable is skipped, so that a script's reinforcements never stop the game.

#include "GameComponents/scripts/Spawn.h"

#include <lua5.1/lua.hpp>

#include <array>
#include <cmath>
#include <string>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaFields.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/GroupManager.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/GameObjects/vehicles/Cannon.h"
#include "GameComponents/GameObjects/vehicles/Train.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/GameObjectDesc.h"
#include "GameComponents/descs/SoldierDesc.h"
#include "GameComponents/managers/Event.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/CommonFunctions.h"
#include "GameComponents/scripts/GlobalApiFunctions.h"
#include "GameComponents/scripts/GroupTable.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/UnitParameters.h"

namespace scripts {
namespace {

using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;
using objects::GameObjectPtr;
using objects::Unit;

constexpr float Percent = 0.01f;
constexpr float HalfScale = 3.0518509e-5f;  // the float nearest to 1/32767
// Free spots tried within the radius before the spawn gives up.
constexpr int PlacementCandidates = 5;
constexpr std::int32_t Origin = GameObjectCommand::OriginUnitScript;

// The fields each table of a spawn is read for, the unit parameters' after a table's own.
constexpr std::array<const char*, 10> SpawnOwnNames = {"desc",  "position", "radius",    "destination", "angle",
                                                       "group", "player",   "connected", "cargo",       "commands"};
enum SpawnField {
    SpawnDesc,
    SpawnPosition,
    SpawnRadius,
    SpawnDestination,
    SpawnAngle,
    SpawnGroup,
    SpawnPlayer,
    SpawnConnected,
    SpawnCargoList,
    SpawnCommands,
    SpawnParameters
};
constexpr auto SpawnNames = JoinFieldNames(SpawnOwnNames, UnitParameters::Names);
constexpr LuaFieldNames SpawnFields(SpawnNames);

// A cargo entry; a connected object's table has its "desc" and the parameters.
constexpr std::array<const char*, 3> EntryOwnNames = {"desc", "num", "cargo"};
enum EntryField { EntryDesc, EntryNum, EntryCargo, EntryParameters };
constexpr auto EntryNames = JoinFieldNames(EntryOwnNames, UnitParameters::Names);
constexpr LuaFieldNames EntryFields(EntryNames);
constexpr auto ConnectedNames = JoinFieldNames(std::array<const char*, 1>{"desc"}, UnitParameters::Names);
constexpr LuaFieldNames ConnectedFields(ConnectedNames);
constexpr int ConnectedDesc = 0;
constexpr int ConnectedParameters = 1;

// The cargo list's own fields.
constexpr std::array<const char*, 2> CargoNames = {"group", "player"};
constexpr LuaFieldNames CargoFields(CargoNames);
constexpr int CargoGroup = 0;

// A number field; `fallback` when it holds none. A number that is no finite float is "Incorrect
// argument": it would reach the placement and the obstacle test.
float FiniteNumber(const LuaFields& fields, int field, float fallback) {
    if (!fields.MayHold(field)) {
        return fallback;
    }
    LuaState& state = fields.State();
    const int at = fields.At(field);
    float value = fallback;
    if (state.IsNumber(at)) {
        value = static_cast<float>(state.ToNumber(at));
        if (!std::isfinite(value)) {
            state.ArgumentError(1);
        }
    }
    fields.Drop(at);
    return value;
}

// Whether the value at `index` is a table with numbers at 1, 2 and 3 of which one is no finite
// float, which the position reader refuses as it refuses any other value.
bool HoldsNonFiniteCoordinates(LuaState& state, int index) {
    if (!state.IsTable(index)) {
        return false;
    }
    const int top = state.GetTop();
    bool numbers = true;
    bool finite = true;
    for (int i = 1; i <= 3; ++i) {
        state.RawGetI(i, index);
        numbers = numbers && state.IsNumber(-1);
        finite = finite && numbers && std::isfinite(static_cast<float>(state.ToNumber(-1)));
        state.SetTop(top);
    }
    return numbers && !finite;
}

// The position field: true with `out` set when it holds one; a position table with a coordinate
// that is not finite is "Incorrect argument".
bool PositionField(const LuaFields& fields, int field, math::vec3& out) {
    if (!fields.MayHold(field)) {
        return false;
    }
    LuaState& state = fields.State();
    const int top = state.GetTop();
    // On the top: the reader takes a number there as the first of three.
    fields.Push(field);
    const bool read = ReadPosition(state, top + 1, out) != 0;
    const bool broken = !read && HoldsNonFiniteCoordinates(state, top + 1);
    state.SetTop(top);
    if (broken) {
        state.ArgumentError(1);
    }
    return read;
}

// The string field, empty for any other value.
std::wstring StringField(const LuaFields& fields, int field) {
    if (!fields.MayHold(field)) {
        return std::wstring();
    }
    LuaState& state = fields.State();
    const int at = fields.At(field);
    std::wstring text = state.IsString(at) ? state.ToWString(at) : std::wstring();
    fields.Drop(at);
    return text;
}

UnitParameters ParametersOf(const LuaFields& fields, int first) {
    UnitParameters parameters;
    parameters.Read(fields, first);
    return parameters;
}

// The owner and the group that a table's "group" (a group table or a registered name) or else
// its "player" (the field after "group" in the list) gives; neither when it names none.
struct Allegiance {
    GroupPtr group;
    objects::PlayerPtr owner;

    // The unit becomes the owner's and joins the group.
    void Apply(GameObject& object) const {
        if (owner) {
            object.SetPlayer(owner);
        }
        if (group) {
            static_cast<Unit&>(object).SetGroup(group);
        }
    }
};

Allegiance AllegianceOf(const LuaFields& fields, int groupField) {
    LuaState& state = fields.State();
    Allegiance allegiance;
    const int top = state.GetTop();
    if (fields.MayHold(groupField)) {
        fields.Push(groupField);
        if (state.IsTable(-1)) {
            allegiance.group = ToGroup(state, top + 1);
        } else if (state.IsString(-1)) {
            allegiance.group = managers::GroupManager::Instance().FindGroup(state.ToWString(-1));
        }
        state.SetTop(top);
    }
    if (allegiance.group) {
        allegiance.owner = allegiance.group->GetPlayer() ? allegiance.group->GetPlayer()
                                                         : managers::ObjectManager::Instance().GetNullPlayer();
        return allegiance;
    }
    if (fields.MayHold(groupField + 1)) {
        fields.Push(groupField + 1);
        if (!state.IsNil(-1)) {
            allegiance.owner = ReadPlayer(state, top + 1);
        }
        state.SetTop(top);
    }
    return allegiance;
}

// Health, fuel, ammunition and the selectable mark, for any object.
void ApplyObjectParameters(GameObject& object, const UnitParameters& parameters) {
    if (parameters.health < 100.0f) {
        object.Health = object.GetMaxHealth() * parameters.health * Percent;
        object.Flags |= GameObject::StatusChanged;
    }
    if (parameters.fuel < 100.0f) {
        object.Fuel = object.GetMaxFuel() * parameters.fuel * Percent;
    }
    if (parameters.ammo < 100.0f) {
        object.SetAmmo(math::TruncateToInt32(static_cast<float>(object.GetMaxAmmo()) * parameters.ammo * Percent));
    }
    if (!parameters.selectable) {
        object.SetSelectable(false);
    }
}

void ApplyAmmunitionKinds(Unit& unit, const UnitParameters& parameters) {
    if (parameters.ammo1 < 100.0f) {
        unit.Armament.Ammunition1 =
            math::TruncateToInt32(static_cast<float>(unit.GetMaxAmmo1()) * parameters.ammo1 * Percent);
    }
    if (parameters.ammo2 < 100.0f) {
        unit.Armament.Ammunition2 =
            math::TruncateToInt32(static_cast<float>(unit.GetMaxAmmo2()) * parameters.ammo2 * Percent);
    }
}

void ApplyExperience(Unit& unit, const UnitParameters& parameters) {
    if (parameters.experience > 0.0f) {
        unit.SetExperience(10000.0f * parameters.experience * Percent);
    }
}

// Every object of the unit kind is a unit.
Unit* AsUnit(GameObject& object) {
    return object.Kind == GameObject::KindUnit ? static_cast<Unit*>(&object) : nullptr;
}

void Enter(GameObject& object) {
    object.Activate();
    map::GameMap::Instance().AddObject(map::MapObjectPtr(&object));
}

// ---- Cargo.

// What one "Spawn" carries through its cargo tables.
struct CargoWalk {
    managers::ObjectManager& manager;
    bool depthReported = false;
};

// Where the carrier's next passenger sits: its place's locator in the carrier placed by
// `placement`, else the placement itself (a place beyond the desc's list included).
math::mat4x4 SeatPlacement(const Unit& carrier, const math::mat4x4& placement) {
    const auto& places = carrier.GetUnitDesc().PassengersDescriptors;
    const auto k = static_cast<std::size_t>(carrier.Passengers.GetCount());
    if (k >= places.size()) {
        return placement;
    }
    const std::int32_t locator = places[k].Locator;
    if (locator < 0 || !carrier.Model.Model || !carrier.Model.IsValidLocator(locator)) {
        return placement;
    }
    math::mat4x4 local;
    carrier.Model.GetLocatorTransform(locator, local);
    return local * placement;
}

// The carrier's boarding test for an object of the desc, asked before any id is taken.
bool CanCarry(const Unit& carrier, const std::wstring& descName) {
    const bool soldier = dynamic_cast<const objects::SoldierDesc*>(descs::GetDesc(descName).get()) != nullptr;
    return soldier ? carrier.CanTakeSoldier() : carrier.CanTakeVehicle();
}

void FillCargo(LuaState& state, Unit& carrier, const math::mat4x4& placement, CargoWalk& walk, std::int32_t depth);

// The entry's passengers, `count` at most.
void LoadEntry(const LuaFields& entry, Unit& carrier, const math::mat4x4& placement, const Allegiance& allegiance,
               CargoWalk& walk, std::int32_t depth, const std::wstring& descName) {
    LuaState& state = entry.State();
    std::int32_t count = 1;
    if (entry.MayHold(EntryNum)) {
        const int num = entry.At(EntryNum);
        if (state.IsNumber(num)) {
            count = math::TruncateToInt32(state.ToNumber(num));
        }
        entry.Drop(num);
    }
    const UnitParameters parameters = ParametersOf(entry, EntryParameters);
    if (count <= 0 || carrier.Passengers.IsFull() || !CanCarry(carrier, descName)) {
        return;
    }
    // The passengers' own cargo, one table for all of them.
    const int cargo = entry.MayHold(EntryCargo) ? entry.At(EntryCargo) : 0;
    const bool nested = cargo != 0 && state.IsTable(cargo);
    const int kept = state.GetTop();
    for (std::int32_t i = 0; i < count && !carrier.Passengers.IsFull(); ++i) {
        objects::Transformation seat;
        seat.SetMatrix(SeatPlacement(carrier, placement));
        const GameObjectPtr passenger = walk.manager.CreateObjectByDesc(descName, ++walk.manager.OIDs,
                                                                        walk.manager.GetNullPlayer(), seat);
        carrier.InsertPassenger(passenger, -1);
        Unit* unit = AsUnit(*passenger);
        if (unit != nullptr) {
            allegiance.Apply(*unit);
        }
        ApplyObjectParameters(*passenger, parameters);
        if (unit != nullptr) {
            ApplyAmmunitionKinds(*unit, parameters);
            if (nested) {
                state.PushValue(cargo);
                FillCargo(state, *unit, seat.Matrix, walk, depth + 1);
                state.SetTop(kept);
            }
            ApplyExperience(*unit, parameters);
        }
        passenger->Activate();
    }
}

// `depth` counts the carriers above the passengers made here, the spawned unit being the first.
void FillCargo(LuaState& state, Unit& carrier, const math::mat4x4& placement, CargoWalk& walk, std::int32_t depth) {
    const int table = state.GetTop();
    if (!state.IsTable(table)) {
        return;
    }
    // A table that holds itself as a passenger's cargo would nest without end.
    if (depth > MaxCargoDepth) {
        if (!walk.depthReported) {
            walk.depthReported = true;
            debug::WriteLogLine((common::format(L"Spawn: cargo nested deeper than %d carriers left out") % MaxCargoDepth).str());
        }
        return;
    }
    const Allegiance allegiance = AllegianceOf(LuaFields(state, table, CargoFields), CargoGroup);
    const int entries = state.GetTop();
    for (int i = 1;; ++i) {
        state.RawGetI(i, table);
        if (!state.IsTable(-1)) {
            break;
        }
        const LuaFields entry(state, -1, EntryFields);
        const std::wstring descName = StringField(entry, EntryDesc);
        if (!descName.empty()) {
            LoadEntry(entry, carrier, placement, allegiance, walk, depth, descName);
            carrier.AssignCrewLocators();
        }
        state.SetTop(entries);
    }
    state.SetTop(table);
}

// ---- The connected gun or rail car.

// Made behind the unit from "connected" (a desc name, or a table with "desc" and the unit
// parameters); a towable gun is hitched, a rail car behind a rail car coupled, anything else
// released at once, its id consumed all the same.
void Connect(const LuaFields& fields, Unit& unit, const objects::Transformation& placement,
             const Allegiance& allegiance) {
    if (!fields.MayHold(SpawnConnected)) {
        return;
    }
    LuaState& state = fields.State();
    const int top = state.GetTop();
    fields.Push(SpawnConnected);
    std::wstring descName;
    UnitParameters parameters;
    if (state.IsString(-1)) {
        descName = state.ToWString(-1);
    } else if (state.IsTable(-1)) {
        const LuaFields connected(state, top + 1, ConnectedFields);
        descName = StringField(connected, ConnectedDesc);
        parameters = ParametersOf(connected, ConnectedParameters);
    }
    state.SetTop(top);
    if (descName.empty()) {
        return;
    }
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const GameObjectPtr object = manager.CreateObjectByDesc(descName, ++manager.OIDs, manager.GetNullPlayer(), placement);
    ApplyObjectParameters(*object, parameters);
    Unit* connected = AsUnit(*object);
    if (connected != nullptr) {
        ApplyAmmunitionKinds(*connected, parameters);
        ApplyExperience(*connected, parameters);
    }
    auto* gun = object->GetLeafId() == objects::TypeCannon ? dynamic_cast<objects::Cannon*>(object.get()) : nullptr;
    auto* car = object->GetLeafId() == objects::TypeTrain ? dynamic_cast<objects::Train*>(object.get()) : nullptr;
    auto* leader = unit.GetLeafId() == objects::TypeTrain ? dynamic_cast<objects::Train*>(&unit) : nullptr;
    if (gun != nullptr && (gun->Capabilities & Unit::CanBeTowedBit) != 0) {
        allegiance.Apply(*gun);
        gun->HitchTo(objects::UnitPtr(&unit));
    } else if (car != nullptr && leader != nullptr) {
        allegiance.Apply(*car);
        car->CoupleTo(*leader);
    } else {
        DiscardUnentered(*object);
        return;
    }
    Enter(*object);
}

// ---- Orders.

// The order of one command entry's pair (key at -2, value at -1); null for none.
GameObjectCommand* OrderOf(LuaState& state) {
    if (!state.IsString(-2)) {
        return nullptr;
    }
    const std::string key = state.ToString(-2);
    const int value = state.GetTop();
    math::vec3 position;
    const auto at = [&] { return ReadPosition(state, value, position) != 0; };
    if (key == "dislocation") {
        return at() ? new objects::ChangeDislocationCommand(position, 0.0f, Origin) : nullptr;
    }
    if (key == "assault") {
        return at() ? new objects::AssaultCommand(position, 0.0f, Origin) : nullptr;
    }
    if (key == "unload_to") {
        return at() ? new objects::UnloadToCommand(position, Origin) : nullptr;
    }
    if (key == "unload") {
        return new objects::UnloadAllCommand(Origin);
    }
    if (key == "unload_all") {
        return new objects::UnloadAllScriptCommand(Origin);
    }
    if (key == "disconnect") {
        return new objects::ConnectCommand(GameObjectPtr(), Origin);
    }
    if (key == "die") {
        return new objects::DieCommand(Origin);
    }
    if (key == "disappear") {
        return new objects::DisappearCommand(Origin);
    }
    if (key == "set_event" && state.IsTable(value)) {
        state.GetField("name", value);
        const std::wstring name = state.IsString(-1) ? state.ToWString(-1) : std::wstring();
        state.SetTop(value);
        if (name.empty()) {
            return nullptr;
        }
        // The data as it is now: later changes of the script's table do not reach the event.
        common::counted_ptr<Event> event(new Event);
        state.GetField("data", value);
        if (state.IsNil(-1)) {
            event->Data = LuaValue(true);
        } else {
            event->Data.ReadFromStack(state, value + 1);
        }
        state.SetTop(value);
        return new objects::SetEventCommand(name, event, Origin);
    }
    return nullptr;
}

// "commands": t[1], t[2], ... up to the first nil, each entry's first pair an order appended.
void QueueCommands(const LuaFields& fields, Unit& unit) {
    if (!fields.MayHold(SpawnCommands)) {
        return;
    }
    LuaState& state = fields.State();
    const int top = state.GetTop();
    fields.Push(SpawnCommands);
    const int commands = top + 1;
    if (state.IsTable(commands)) {
        for (int i = 1;; ++i) {
            state.RawGetI(i, commands);
            const int entry = state.GetTop();
            if (state.IsNil(entry)) {
                break;
            }
            if (state.IsTable(entry)) {
                state.PushNil();
                if (state.Next(entry)) {
                    if (GameObjectCommand* order = OrderOf(state)) {
                        GameObjectCommandPtr(order)->Add(unit, GameObjectCommand::ModeAppend);
                    }
                }
            }
            state.SetTop(commands);
        }
    }
    state.SetTop(top);
}

// ---- Placement.

// At most five spots within the radius, each tested against the boxes of the solid objects
// near the position; false when all five are taken. The draws stay drawn either way.
bool FindFreeSpot(objects::Transformation& placement, const math::vec3& position, float radius, const math::box& bounds) {
    map::ObjectSet obstacles;
    map::GameMap::Instance().CollectSolidObjectsInSphere(math::vec4(position, radius), obstacles);
    math::RandomNG& random = math::RandomNG::Synchronous();
    for (int i = 0; i < PlacementCandidates; ++i) {
        const float d = static_cast<float>(random.Next(32767)) * radius * HalfScale;
        const float a = random.RandomSymmetric(math::Pi);
        math::mat4x4 candidate = placement.Matrix;
        candidate.m[3][0] = position.x + std::cos(a) * d;
        candidate.m[3][1] = position.y;
        candidate.m[3][2] = position.z + std::sin(a) * d;
        bool hit = false;
        for (const map::MapObjectPtr& obstacle : obstacles) {
            const math::mat4x4 local = candidate * obstacle->CurrentState().Transformation.Inverse;
            if (obstacle->GetLocalBounds().IntersectsOrientedBox(bounds, local)) {
                hit = true;
                break;
            }
        }
        if (!hit) {
            placement.SetPosition(math::vec3(candidate.m[3][0], candidate.m[3][1], candidate.m[3][2]));
            return true;
        }
    }
    return false;
}

// The model's box of the desc; false for a desc without a model.
bool ModelBounds(const std::wstring& descName, math::box& bounds) {
    auto* desc = dynamic_cast<objects::GameObjectDesc*>(descs::GetDesc(descName).get());
    const models::ModelPtr model = desc != nullptr ? desc->GetModel() : models::ModelPtr();
    if (!model) {
        return false;
    }
    bounds = model->Box;
    return true;
}

}  // namespace

void SpawnCargo(LuaState& state, Unit& carrier, const math::mat4x4& placement, managers::ObjectManager& manager) {
    CargoWalk walk{manager};
    FillCargo(state, carrier, placement, walk, 1);
}

void DiscardUnentered(GameObject& object) {
    object.Detach();
    if (Unit* unit = AsUnit(object)) {
        unit->Crew.Clear();
        unit->Passengers.Clear();
    }
}

namespace api {

int Spawn(LuaState& state) {
    const int entry = state.GetTop();
    if (entry < 1 || !state.IsTable(1)) {
        state.ArgumentError(1);
    }
    const LuaFields fields(state, 1, SpawnFields);
    const int read = state.GetTop();
    const std::wstring descName = StringField(fields, SpawnDesc);
    if (descName.empty()) {
        state.ArgumentError(1);
    }
    math::vec3 position;
    if (!PositionField(fields, SpawnPosition, position)) {
        state.ArgumentError(1);
    }
    const float radius = FiniteNumber(fields, SpawnRadius, 0.0f);
    math::vec3 destination;
    const bool hasDestination = PositionField(fields, SpawnDestination, destination);
    const float angle = FiniteNumber(fields, SpawnAngle, 0.0f);
    // A destination on the spot gives no direction: the angle holds then.
    const bool faces = hasDestination && std::hypot(destination.x - position.x, destination.z - position.z) > math::Epsilon;
    objects::Transformation placement(position, math::AxisY, faces ? HeadingTo(position, destination) : angle);

    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    math::box bounds;
    if (radius > 0.0f && ModelBounds(descName, bounds)) {
        if (!FindFreeSpot(placement, position, radius, bounds)) {
            return 0;
        }
    } else if (radius > 0.0f) {
        math::RandomNG& random = math::RandomNG::Synchronous();
        const float d = static_cast<float>(random.Next(32767)) * radius * HalfScale;
        const float a = random.RandomSymmetric(math::Pi);
        placement.SetPosition(math::vec3(position.x + std::cos(a) * d, position.y, position.z + std::sin(a) * d));
    }
    const GameObjectPtr object = manager.CreateObjectByDesc(descName, ++manager.OIDs, manager.GetNullPlayer(), placement);
    if (!object) {
        return 0;
    }
    const UnitParameters parameters = ParametersOf(fields, SpawnParameters);
    ApplyObjectParameters(*object, parameters);
    Enter(*object);
    Unit* unit = AsUnit(*object);
    if (unit != nullptr) {
        ApplyAmmunitionKinds(*unit, parameters);
        ApplyExperience(*unit, parameters);
        const Allegiance allegiance = AllegianceOf(fields, SpawnGroup);
        allegiance.Apply(*unit);
        if ((unit->Capabilities & Unit::CanTowBit) != 0) {
            Connect(fields, *unit, placement, allegiance);
        }
        if (fields.MayHold(SpawnCargoList)) {
            fields.Push(SpawnCargoList);
            SpawnCargo(state, *unit, placement.Matrix, manager);
            state.SetTop(read);
        }
        if (hasDestination && unit->CanMove()) {
            GameObjectCommandPtr(new objects::ChangeDislocationCommand(destination, 0.0f, Origin))
                ->Add(*unit, GameObjectCommand::ModeReplace);
        }
        QueueCommands(fields, *unit);
    }
    state.SetTop(entry);
    state.PushInteger(object->Id);
    PushGameObject(state, *object);
    return 2;
}

}  // namespace api
}  // namespace scripts
