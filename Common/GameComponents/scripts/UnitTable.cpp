// The table "unit" of a unit's own script: 65 functions bound to the unit and the seven behaviour
// constants, on top of the table "object". Orders are queued on the unit inside the call, marked
// as the script's (origin 4), so that every peer running the same script queues the same orders
// at the same epoch; the lists read the owner's detection lists in their stored order, and the
// draws are the unit's synchronised ones.

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/GameObjectCommands.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/Zone.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ObjectTables.h"

namespace scripts {
namespace {

using objects::GameObject;
using objects::GameObjectCommand;
using objects::GameObjectCommandPtr;
using objects::GameObjectPtr;
using objects::Unit;
using ObjectList = objects::Player::ObjectList;

const std::wstring kUnitTable = L"unit";

// How many cells MoveToZone and GetRandomWaypoint try before they give up.
constexpr int kTries = 5;
// The arrival distance of a move into a zone.
constexpr float kZoneArrival = 32.0f;

LuaState& StateOf(Unit* unit) { return *unit->Lua; }

math::vec3 PositionOf(const GameObject& object) { return object.CurrentPosition(); }

void Queue(Unit& unit, GameObjectCommand* command, std::int32_t mode = GameObjectCommand::ModeReplace) {
    GameObjectCommandPtr(command)->Add(unit, mode);
}

// A number argument that is finite, else "Incorrect argument".
double FiniteArgument(LuaState& state, int index) {
    if (state.GetTop() < index || !state.IsNumber(index) || !std::isfinite(state.ToNumber(index))) {
        state.ArgumentError(1);
    }
    return state.ToNumber(index);
}

// The integer of a number argument, `fallback` without one.
std::int32_t IndexArgument(LuaState& state, int index, std::int32_t fallback) {
    return state.GetTop() >= index && state.IsNumber(index) ? math::TruncateToInt32(state.ToNumber(index)) : fallback;
}

// The position at argument 1, else "Incorrect argument"; returns its width.
int PositionArgument(LuaState& state, math::vec3& position) {
    const int width = state.GetTop() < 1 ? 0 : ReadPosition(state, 1, position);
    if (width == 0) {
        state.ArgumentError(1);
    }
    return width;
}

// The goal of MoveTo and Assault: the position, at most `distance` away from the unit when a
// distance follows it, that offset turned about the unit's normal by `angle` times pi when an
// angle follows too. An offset of no length keeps the goal as given.
math::vec3 GoalArgument(LuaState& state, const Unit& unit) {
    math::vec3 goal;
    const int width = PositionArgument(state, goal);
    if (!state.IsNumber(width + 1)) {
        return goal;
    }
    const math::vec3 from = PositionOf(unit);
    math::vec3 offset = goal - from;
    const float length = offset.Length();
    const double distance = state.ToNumber(width + 1);
    if (length > 0.0f && std::isfinite(distance) && distance / length < 1.0) {
        offset = offset * static_cast<float>(distance / length);
    }
    if (state.IsNumber(width + 2) && std::isfinite(state.ToNumber(width + 2))) {
        math::mat4x4 turn;
        turn.SetRotationAxis(unit.CurrentState().Transformation.Normal,
                             static_cast<float>(state.ToNumber(width + 2)) * math::Pi);
        offset = math::TransformNormal(offset, turn);
    }
    return from + offset;
}

// The object of argument 1, the null object included.
GameObjectPtr TargetArgument(LuaState& state) { return ReadGameObject(state, 1); }

// Argument 1 as a real object, else "Incorrect argument".
GameObjectPtr RequiredTarget(LuaState& state) {
    if (state.GetTop() < 1) {
        state.ArgumentError(1);
    }
    GameObjectPtr target = TargetArgument(state);
    if (target->Id == 0) {
        state.ArgumentError(1);
    }
    return target;
}

Unit& UnitOrSelf(Unit* unit, int index) {
    return static_cast<Unit&>(*ReadUnitOr(StateOf(unit), unit, index));
}

// The angle of a direction in the ground plane: acos of its normalised x part, negative when its
// z part is 0 or more; 0 for no direction.
float PlaneAngle(float x, float z) {
    const float length = std::sqrt(x * x + z * z);
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    const float angle = std::acos(std::clamp(x / length, -1.0f, 1.0f));
    return z >= 0.0f ? -angle : angle;
}

// The angle between two directions of the ground plane, in units of pi (0 alike, 1 opposite).
float AngleBetween(const math::vec3& a, const math::vec3& b) {
    const float la = std::sqrt(a.x * a.x + a.z * a.z);
    const float lb = std::sqrt(b.x * b.x + b.z * b.z);
    if (!(la > 0.0f) || !(lb > 0.0f)) {
        return 0.0f;
    }
    const float cosine = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
    return std::acos(cosine) / math::Pi;
}

math::vec3 ForwardOf(const GameObject& object) {
    const math::mat4x4& m = object.CurrentState().Transformation.Matrix;
    return math::vec3(m.m[0][0], m.m[0][1], m.m[0][2]);
}

// ---- Orders.

// MoveTo, AppendWaypoint and Assault: none when the unit cannot move or enter the goal's cell.
template <class Command, bool Offset, std::int32_t Mode>
int MoveOrder(Unit* unit) {
    LuaState& state = StateOf(unit);
    math::vec3 goal;
    if constexpr (Offset) {
        goal = GoalArgument(state, *unit);
    } else {
        PositionArgument(state, goal);
    }
    if (!unit->CanMove() || !unit->IsPositionPassable(goal)) {
        return 0;
    }
    Queue(*unit, new Command(goal, 0.0f, GameObjectCommand::OriginUnitScript), Mode);
    return state.PushBoolean(true);
}

constexpr auto MoveTo = MoveOrder<objects::ChangeDislocationCommand, true, GameObjectCommand::ModeReplace>;
constexpr auto AppendWaypoint = MoveOrder<objects::ChangeDislocationCommand, false, GameObjectCommand::ModeAppend>;
constexpr auto Assault = MoveOrder<objects::AssaultCommand, true, GameObjectCommand::ModeReplace>;

// A zone by id or by name; nothing for a value that names none.
const map::Zone* ZoneArgument(LuaState& state) {
    map::GameMap& gameMap = map::GameMap::Instance();
    switch (lua_type(state.GetState(), 1)) {
        case LUA_TNUMBER:
            return gameMap.Zones.FindZone(math::TruncateToInt32(state.ToNumber(1)));
        case LUA_TSTRING:
            return gameMap.FindZone(state.ToWString(1));
        default:
            return nullptr;
    }
}

int MoveToZone(Unit* unit) {
    LuaState& state = StateOf(unit);
    const map::Zone* zone = state.GetTop() < 1 ? nullptr : ZoneArgument(state);
    if (zone == nullptr || zone->Leaves.empty()) {
        state.ArgumentError(1);
    }
    if (!unit->CanMove()) {
        return 0;
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    const std::int32_t side = gameMap.GetSectorCount();
    const std::vector<std::int32_t> leaves = zone->Leaves;
    for (int i = 0; i < kTries; ++i) {
        const std::int32_t leaf = leaves[static_cast<std::size_t>(unit->RandomInt(static_cast<std::int32_t>(leaves.size())))];
        // A zone of a saved game may name sectors this map has not.
        if (leaf < 0 || leaf >= side * side) {
            continue;
        }
        math::vec3 point = gameMap.GetObjectLeaf(leaf).Box.Origin;
        if (gameMap.GetCellHeight(point, point.y) && unit->IsPositionPassable(point)) {
            Queue(*unit, new objects::ChangeDislocationCommand(point, kZoneArrival, GameObjectCommand::OriginUnitScript));
            return state.PushBoolean(true);
        }
    }
    return 0;
}

int TurnTo(Unit* unit) {
    LuaState& state = StateOf(unit);
    math::vec3 point;
    PositionArgument(state, point);
    if (!map::GameMap::Instance().IsInside(point) || !unit->CanTurn()) {
        return 0;
    }
    Queue(*unit, new objects::RotateCommand(point, GameObjectCommand::OriginUnitScript));
    return state.PushBoolean(true);
}

int Stop(Unit* unit) {
    unit->StopAllActions();
    return StateOf(unit).PushBoolean(true);
}

int FollowObject(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 2 || !state.IsNumber(2)) {
        state.ArgumentError(1);
    }
    const GameObjectPtr target = TargetArgument(state);
    if (target->Id == 0) {
        return 0;
    }
    Queue(*unit, new objects::FollowCommand(target, static_cast<float>(state.ToNumber(2)),
                                            GameObjectCommand::OriginUnitScript));
    return state.PushBoolean(true);
}

int AttackPlace(Unit* unit) {
    LuaState& state = StateOf(unit);
    math::vec3 point;
    PositionArgument(state, point);
    if (!map::GameMap::Instance().IsInside(point) || (unit->Flags & GameObject::Water) != 0) {
        return 0;
    }
    Queue(*unit, new objects::AttackPlaceCommand(point, GameObjectCommand::OriginUnitScript));
    return state.PushBoolean(true);
}

int AttackObject(Unit* unit) {
    LuaState& state = StateOf(unit);
    const GameObjectPtr target = TargetArgument(state);
    if (target->Id == 0) {
        return 0;
    }
    Queue(*unit, new objects::AttackObjectCommand(target, target->GetLocalBoundsOrigin(),
                                                  GameObjectCommand::OriginUnitScript));
    return state.PushBoolean(true);
}

int EnableMove(Unit* unit) {
    Queue(*unit, new objects::EnableMovingCommand(true, GameObjectCommand::OriginUnitScript));
    return 0;
}

int DisableMove(Unit* unit) {
    Queue(*unit, new objects::EnableMovingCommand(false, GameObjectCommand::OriginUnitScript));
    return 0;
}

int UnloadAll(Unit* unit) {
    Queue(*unit, new objects::UnloadAllScriptCommand(GameObjectCommand::OriginUnitScript));
    return 0;
}

int UnloadCargo(Unit* unit) {
    Queue(*unit, new objects::UnloadAllCommand(GameObjectCommand::OriginUnitScript));
    return 0;
}

int UnloadLast(Unit* unit) {
    Queue(*unit, new objects::UnloadLastCommand(GameObjectCommand::OriginUnitScript));
    if (unit->Passengers.IsEmpty()) {
        return 0;
    }
    return StateOf(unit).PushInteger(unit->Passengers.Members.front()->Id);
}

int UnloadTo(Unit* unit) {
    LuaState& state = StateOf(unit);
    math::vec3 point;
    PositionArgument(state, point);
    if (!unit->CanMove()) {
        state.ArgumentError(1);
    }
    if (map::GameMap::Instance().IsInside(point)) {
        Queue(*unit, new objects::UnloadToCommand(point, GameObjectCommand::OriginUnitScript));
    }
    return 0;
}

// Load, Land, Supply, SupplyFrom and Heal: an order on a real object.
template <class Command>
int TargetOrder(Unit* unit) {
    Queue(*unit, new Command(RequiredTarget(StateOf(unit)), GameObjectCommand::OriginUnitScript));
    return 0;
}

// Detaches the unit, its tractors before it and the units it tows, and takes them off the map.
int RemoveUnit(Unit* unit) {
    std::vector<objects::UnitPtr> chain;
    for (objects::UnitPtr parent = unit->GetParent(); parent; parent = parent->GetParent()) {
        chain.push_back(parent);
    }
    for (objects::UnitPtr child = unit->GetChild(); child; child = child->GetChild()) {
        chain.push_back(child);
    }
    chain.push_back(objects::UnitPtr(unit));
    map::GameMap& gameMap = map::GameMap::Instance();
    for (const objects::UnitPtr& member : chain) {
        member->Detach();
        gameMap.RemoveObject(map::MapObjectPtr(member.get()));
    }
    return 0;
}

// ---- Queries of the unit.

int IsStopped(Unit* unit) {
    LuaState& state = StateOf(unit);
    state.PushBoolean(unit->CurrentUnitState().MovingState == Unit::UMS_Stopped);
    state.PushBoolean((unit->MovingFlags & 0x2u) != 0);
    return 2;
}

int IsSuspended(Unit* unit) { return StateOf(unit).PushBoolean(unit->IsMoveSuspended()); }

template <std::uint32_t Bit>
int OrderFlag(Unit* unit) {
    return StateOf(unit).PushBoolean((unit->UnitFlags & Bit) != 0);
}

int CanFire(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1) {
        return state.PushBoolean(unit->CanFire());
    }
    const GameObjectPtr target = ReadUnit(state, 1);
    if (target->Id == 0) {
        state.ArgumentError(1);
    }
    return state.PushBoolean(static_cast<Unit&>(*target).CanFire());
}

int GetMovingBehaviour(Unit* unit) { return StateOf(unit).PushInteger(unit->MovingBehaviour); }
int GetFiringBehaviour(Unit* unit) { return StateOf(unit).PushInteger(unit->FiringBehaviour); }
int GetCrewNumber(Unit* unit) { return StateOf(unit).PushInteger(unit->CountCrew()); }

// An amount of ammunition, -1 for a kind the unit holds none of and has no maximum for.
std::int32_t AmmoOrNone(std::int32_t amount, std::int32_t maximum) { return amount <= 0 && maximum <= 0 ? -1 : amount; }

std::int32_t AmmoOfKind(const Unit& unit, std::int32_t kind) {
    return kind == 0 ? AmmoOrNone(unit.GetAmmo1(), unit.GetMaxAmmo1()) : AmmoOrNone(unit.GetAmmo2(), unit.GetMaxAmmo2());
}

int GetAmmo(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1) {
        return state.PushInteger(unit->Ammo);
    }
    if (!state.IsNumber(1)) {
        return 0;
    }
    const double index = state.ToNumber(1);
    if (index != 0.0 && index != 1.0) {
        return 0;
    }
    return state.PushInteger(AmmoOfKind(*unit, static_cast<std::int32_t>(index)));
}

int GetAmmo1(Unit* unit) { return StateOf(unit).PushInteger(AmmoOfKind(*unit, 0)); }
int GetAmmo2(Unit* unit) { return StateOf(unit).PushInteger(AmmoOfKind(*unit, 1)); }

template <std::int32_t Kind>
int SetAmmo(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        state.ArgumentError(1);
    }
    unit->Armament.AmmunitionOf(Kind) = math::TruncateToInt32(state.ToNumber(1));
    return 0;
}

int GetExperience(Unit* unit) { return StateOf(unit).PushNumber(unit->GetExperience()); }

int AddExperience(Unit* unit) {
    unit->AddExperience(static_cast<float>(FiniteArgument(StateOf(unit), 1)));
    return 0;
}

// A count below 1 kills nobody; the crew's size bounds it.
int KillCrewMembers(Unit* unit) {
    const std::int32_t count = IndexArgument(StateOf(unit), 1, 1);
    if (count >= 1) {
        unit->KillCrewMembers(std::min(count, unit->Crew.GetCount()));
    }
    return 0;
}

template <void (Unit::*Damage)(std::int32_t, float)>
int MemberDamage(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 2 || !state.IsNumber(1) || !state.IsNumber(2)) {
        state.ArgumentError(1);
    }
    const double damage = state.ToNumber(2);
    if (std::isfinite(damage)) {
        (unit->*Damage)(math::TruncateToInt32(state.ToNumber(1)), static_cast<float>(damage));
    }
    return 0;
}

int NeedAmmo(Unit* unit) {
    LuaState& state = StateOf(unit);
    const double percent = FiniteArgument(state, 2);
    const GameObjectPtr held = ReadUnit(state, 1);
    if (held->Id == 0) {
        state.ArgumentError(1);
    }
    const auto& target = static_cast<const Unit&>(*held);
    const double need1 = percent * target.GetMaxAmmo1();
    const double need2 = percent * target.GetMaxAmmo2();
    if (need1 > 0.0 && target.GetAmmo1() * 100.0 < need1) {
        return state.PushBoolean(true);
    }
    return state.PushBoolean(need2 > 0.0 && target.GetAmmo2() * 100.0 < need2);
}

int NeedFuel(Unit* unit) {
    LuaState& state = StateOf(unit);
    const double percent = FiniteArgument(state, 2);
    const GameObjectPtr target = ReadUnit(state, 1);
    if (target->Id == 0) {
        state.Error("Incorrect unit", 1);
    }
    const double need = target->Desc->Fuel * percent;
    return state.PushBoolean(need > 0.0 && need > target->Fuel * 100.0);
}

int GetRandomWaypoint(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 2 || !state.IsNumber(2) || !unit->CanMove()) {
        state.ArgumentError(1);
    }
    math::vec3 centre;
    const double radius = state.ToNumber(2);
    if (ReadPosition(state, 1, centre) != 1 || !std::isfinite(radius) || !(radius > 0.0)) {
        state.ArgumentError(1);
    }
    map::GameMap& gameMap = map::GameMap::Instance();
    for (int i = 0; i < kTries; ++i) {
        // The angle before the distance, on every peer.
        const float angle = unit->Random(math::Pi);
        const float distance = unit->RandomHalf(static_cast<float>(radius));
        math::vec3 point(centre.x + distance * std::cos(angle), centre.y, centre.z + distance * std::sin(angle));
        if (unit->IsPositionPassable(point)) {
            gameMap.GetCellHeight(point, point.y);
            return PushPosition(state, point);
        }
    }
    return 0;
}

int GetGroupName(Unit* unit) {
    const scripts::GroupPtr& group = unit->GetGroup();
    return group ? StateOf(unit).PushWString(group->Name) : 0;
}

int GetGroup(Unit* unit) {
    const scripts::GroupPtr& group = unit->GetGroup();
    return group ? group->PushLua(StateOf(unit)) : 0;
}

int GetZoneId(Unit* unit) {
    const math::vec3 at = PositionOf(*unit);
    const map::Zone* zone = map::GameMap::Instance().GetZoneAt(at.x, at.z);
    return zone != nullptr ? StateOf(unit).PushInteger(zone->Id) : 0;
}

int IsCargoEmpty(Unit* unit) { return StateOf(unit).PushBoolean(UnitOrSelf(unit, 1).Passengers.IsEmpty()); }

template <std::int32_t CargoType>
int FreeCargo(Unit* unit) {
    const Unit& target = UnitOrSelf(unit, 1);
    return StateOf(unit).PushInteger(target.GetUnitDesc().CargoType == CargoType ? target.Passengers.GetFreePlaces() : 0);
}

// IsGunIdle and IsGunReady: nothing for a gun the unit has not.
template <std::int32_t State>
int GunInState(Unit* unit) {
    LuaState& state = StateOf(unit);
    const std::int32_t gun = IndexArgument(state, 1, 0);
    if (!unit->Armament.IsGun(gun)) {
        return 0;
    }
    return state.PushBoolean(unit->Armament.Guns[static_cast<std::size_t>(gun)].State() == State);
}

int IsShotDone(Unit* unit) {
    const auto& guns = unit->Armament.Guns;
    return StateOf(unit).PushBoolean(!guns.empty() && guns.front().Has(objects::Armament::GF_BurstDone));
}

// The turret a weapon is mounted on, else null.
const objects::Armament::Turret* TurretOf(const Unit& unit, std::int32_t weapon) {
    const std::int32_t turret = unit.Armament.GunDesc(weapon).TurretNumber;
    const auto& turrets = unit.Armament.Turrets;
    return turret >= 0 && static_cast<std::size_t>(turret) < turrets.size() ? &turrets[static_cast<std::size_t>(turret)]
                                                                             : nullptr;
}

int GetTargetDistance(Unit* unit) {
    LuaState& state = StateOf(unit);
    const GameObjectPtr target = RequiredTarget(state);
    const std::int32_t weapon = IndexArgument(state, 2, 0);
    if (!unit->Armament.IsGun(weapon)) {
        return 0;
    }
    const objects::Armament::Turret* turret = TurretOf(*unit, weapon);
    const math::vec3 from = turret != nullptr
                                ? math::TransformCoord(turret->Position, unit->CurrentState().Transformation.Matrix)
                                : PositionOf(*unit);
    return state.PushNumber((PositionOf(*target) - from).Length());
}

int GetAimAngle(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1) {
        return 0;
    }
    const GameObjectPtr target = TargetArgument(state);
    const std::int32_t weapon = IndexArgument(state, 2, 0);
    if (target->Id == 0 || !unit->Armament.IsGun(weapon)) {
        return 0;
    }
    const math::vec3 local = math::TransformCoord(PositionOf(*target), unit->CurrentState().Transformation.Inverse);
    float a;
    float g = 0.0f;
    if (const objects::Armament::Turret* turret = TurretOf(*unit, weapon)) {
        a = PlaneAngle(local.x - turret->Position.x, local.z - turret->Position.z);
        g = turret->CurrentAngle;
    } else {
        a = PlaneAngle(local.x, local.z);
        // The locator's offset, normalised in the ground plane: its direction is all that counts.
        const std::vector<std::int32_t>& locators = unit->Armament.GunDesc(weapon).FireLocators;
        const models::ModelInstance* model = unit->GetModelInstance();
        if (!locators.empty() && model != nullptr && model->IsValidLocator(locators.front())) {
            const math::vec3 offset = model->GetLocatorPosition(locators.front());
            g = PlaneAngle(offset.x, offset.z);
        }
    }
    const float angle = a * g > FLT_EPSILON ? std::fabs(a - g) : std::fabs(a) + std::fabs(g);
    return state.PushNumber(angle / math::Pi);
}

int GetMoveAngle(Unit* unit) {
    LuaState& state = StateOf(unit);
    const GameObjectPtr target = TargetArgument(state);
    if (target->Id == 0) {
        return 0;
    }
    return state.PushNumber(AngleBetween(ForwardOf(*unit), PositionOf(*target) - PositionOf(*unit)));
}

int GetTargetAngle(Unit* unit) {
    LuaState& state = StateOf(unit);
    const GameObjectPtr target = TargetArgument(state);
    if (target->Id == 0) {
        return 0;
    }
    return state.PushNumber(AngleBetween(ForwardOf(*target), PositionOf(*target) - PositionOf(*unit)));
}

// ---- The owner's lists.

// The radius of argument 2 squared, when it is a number.
bool RadiusArgument(LuaState& state, int index, float& squared) {
    if (!state.IsNumber(index)) {
        return false;
    }
    const auto radius = static_cast<float>(state.ToNumber(index));
    squared = radius * radius;
    return true;
}

// The list of the owner of the unit-or-self argument 1: its live objects, within the radius of
// argument 2 from the bound unit when there is one; nothing without arguments.
template <ObjectList objects::Player::*List>
int OwnerList(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1) {
        return 0;
    }
    const ObjectList& list = (*UnitOrSelf(unit, 1).GetPlayer()).*List;
    if (state.IsNumber(2)) {
        return PushObjectsInRadius(state, list, PositionOf(*unit), static_cast<float>(state.ToNumber(2)));
    }
    return PushObjectList(state, list);
}

int GetEnemyTargets(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        state.ArgumentError(1);
    }
    float squared = 0.0f;
    RadiusArgument(state, 1, squared);
    const math::vec3 raised(0.0f, 1.0f, 0.0f);
    const math::vec3 eye = PositionOf(*unit) + raised;
    const map::VisibilityTracker& sight = map::GameMap::Instance().Visibility;
    state.CreateTable(0, 0);
    int key = 0;
    for (const GameObjectPtr& object : unit->GetPlayer()->VisibleEnemies) {
        if (object->IsDeadOrDying()) {
            continue;
        }
        const math::vec3 at = PositionOf(*object);
        if (!((at - PositionOf(*unit)).LengthSq() < squared) || sight.CheckLineOfSight(eye, at + raised) != 1) {
            continue;
        }
        PushGameObject(state, *object);
        state.RawSetI(++key, -2);
    }
    return 1;
}

// The sizes of the owner's two lists, or how many of each lie within the radius (dead ones
// counted too).
int GetVisibleCounters(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1) {
        return 0;
    }
    const objects::Player& owner = *UnitOrSelf(unit, 1).GetPlayer();
    float squared = 0.0f;
    const bool within = RadiusArgument(state, 2, squared);
    const math::vec3 centre = PositionOf(*unit);
    for (const ObjectList* list : {&owner.VisibleEnemies, &owner.VisibleFriends}) {
        std::size_t count = list->size();
        if (within) {
            count = 0;
            for (const GameObjectPtr& object : *list) {
                count += (PositionOf(*object) - centre).LengthSq() < squared ? 1 : 0;
            }
        }
        state.PushInteger(static_cast<std::ptrdiff_t>(count));
    }
    return 2;
}

// The objects of a detection list beside their current positions, for the scans that measure
// every object of the list: a flat copy, which the last lists copied keep while their objects
// and every position stay as they were (GameObject::PositionRevision), so that the scans of one
// list between two moves, as a side's units make in an epoch, read one run of memory. The
// first scan after a change reads the objects and only notes the list and the count; the second
// takes the copy as it measures, so that a list asked once between two moves costs no copy.
struct ListPositions {
    const ObjectList* List = nullptr;
    std::uint64_t Revision = 0;
    bool Taken = false;
    std::vector<const GameObject*> Objects;
    std::vector<math::vec3> Positions;

    bool Seen(const ObjectList& list, std::uint64_t revision) const { return List == &list && Revision == revision; }
    bool Holds(const ObjectList& list, std::uint64_t revision) const {
        if (!Taken || !Seen(list, revision) || Objects.size() != list.size()) {
            return false;
        }
        // The list's pointers are its objects' addresses, side by side as the copy's are.
        static_assert(sizeof(GameObjectPtr) == sizeof(const GameObject*));
        return Objects.empty() || std::memcmp(Objects.data(), list.data(), Objects.size() * sizeof(const GameObject*)) == 0;
    }
};

// The copy of the list that holds, else the one to take it in: the list's own, or else the
// oldest of the last few lists' (each side's two lists may be asked in turn).
ListPositions& CopyOf(const ObjectList& list, std::uint64_t revision, bool& holds) {
    constexpr std::size_t kCopies = 4;
    thread_local ListPositions copies[kCopies];
    thread_local std::size_t oldest = 0;
    ListPositions* own = nullptr;
    for (ListPositions& copy : copies) {
        if (copy.Holds(list, revision)) {
            holds = true;
            return copy;
        }
        own = copy.List == &list ? &copy : own;
    }
    holds = false;
    if (own == nullptr) {
        own = &copies[oldest];
        oldest = (oldest + 1) % kCopies;
    }
    return *own;
}

// The closest of `count` objects to the centre but `selected` itself, the first of equally
// close ones, and its squared distance, within `limit` (squared) when `within`: `objectAt(i)`
// and `positionAt(i)` give the objects, each position asked once, in order.
struct ClosestFound {
    const GameObject* Object = nullptr;
    float Squared = INFINITY;
};
template <class ObjectAt, class PositionAt>
ClosestFound ScanClosest(std::size_t count, const ObjectAt& objectAt, const PositionAt& positionAt,
                         const GameObject* selected, math::vec3 centre, bool within, float limit) {
    const GameObject* closest = nullptr;
    float best = limit;
    std::size_t i = 0;
    if (!within) {
        // Without a radius the first other object counts, however far (or not finite).
        for (; i < count && closest == nullptr; ++i) {
            const math::vec3 at = positionAt(i);
            if (objectAt(i) != selected) {
                closest = objectAt(i);
                best = (at - centre).LengthSq();
            }
        }
    }
    // A plain minimum over the rest: the unit itself is measured too and only then passed over.
    for (; i < count; ++i) {
        const float squared = (positionAt(i) - centre).LengthSq();
        if (squared < best && objectAt(i) != selected) {
            best = squared;
            closest = objectAt(i);
        }
    }
    return {closest, best};
}

// The scan over the list's copy where it holds, else over the objects, taking the copy on the
// second scan. An object without a published position yet (one being read) is measured where
// CurrentPosition finds it, and the copy is then not kept.
ClosestFound ClosestOf(const ObjectList& list, const GameObject* selected, math::vec3 centre, bool within,
                       float limit) {
    const std::uint64_t revision = GameObject::PositionRevision();
    bool holds = false;
    ListPositions& copy = CopyOf(list, revision, holds);
    const auto listed = [&list](std::size_t i) -> const GameObject* { return list[i].get(); };
    if (holds) {
        const GameObject* const* objects = copy.Objects.data();
        const math::vec3* positions = copy.Positions.data();
        return ScanClosest(
            copy.Objects.size(), [objects](std::size_t i) { return objects[i]; },
            [positions](std::size_t i) { return positions[i]; }, selected, centre, within, limit);
    }
    if (!copy.Seen(list, revision)) {
        copy.List = &list;
        copy.Revision = revision;
        copy.Taken = false;
        return ScanClosest(list.size(), listed, [&list](std::size_t i) { return PositionOf(*list[i]); }, selected,
                           centre, within, limit);
    }
    copy.Objects.resize(list.size());
    copy.Positions.resize(list.size());
    const GameObject** objects = copy.Objects.data();
    math::vec3* positions = copy.Positions.data();
    bool published = true;
    const ClosestFound found = ScanClosest(
        list.size(), listed,
        [&](std::size_t i) {
            const GameObject& object = *list[i];
            objects[i] = &object;
            if (!object.PublishedPosition(positions[i])) {
                positions[i] = PositionOf(object);
                published = false;
            }
            return positions[i];
        },
        selected, centre, within, limit);
    copy.Taken = published;
    return found;
}

// The closest of the owner's list to the selected unit, the first of equally close ones, and
// its distance; nothing when none lies strictly within the radius.
template <ObjectList objects::Player::*List>
int Closest(Unit* unit) {
    LuaState& state = StateOf(unit);
    if (state.GetTop() < 1) {
        return 0;
    }
    const Unit& selected = UnitOrSelf(unit, 1);
    float limit = INFINITY;
    const bool within = RadiusArgument(state, 2, limit);
    const math::vec3 centre = PositionOf(selected);
    const objects::PlayerPtr owner = selected.GetPlayer();
    const ClosestFound found = ClosestOf((*owner).*List, &selected, centre, within, limit);
    if (found.Object == nullptr) {
        return 0;
    }
    PushGameObject(state, *found.Object);
    state.PushNumber(std::sqrt(found.Squared));
    return 2;
}

struct Entry {
    const wchar_t* name;
    int (*function)(Unit*);
};

// In registration order.
constexpr Entry Functions[] = {
    {L"IsStopped", IsStopped},
    {L"MoveToZone", MoveToZone},
    {L"MoveTo", MoveTo},
    {L"Assault", Assault},
    {L"AppendWaypoint", AppendWaypoint},
    {L"TurnTo", TurnTo},
    {L"Stop", Stop},
    {L"FollowObject", FollowObject},
    {L"AttackPlace", AttackPlace},
    {L"AttackObject", AttackObject},
    {L"GetVisibleCounters", GetVisibleCounters},
    {L"GetClosestEnemy", Closest<&objects::Player::VisibleEnemies>},
    {L"GetClosestAlly", Closest<&objects::Player::VisibleFriends>},
    {L"GetEnemyList", OwnerList<&objects::Player::VisibleEnemies>},
    {L"GetEnemyTargets", GetEnemyTargets},
    {L"GetAllyList", OwnerList<&objects::Player::VisibleFriends>},
    {L"GetEnemyPlanes", OwnerList<&objects::Player::VisibleAircraft>},
    {L"GetAllyPlanes", OwnerList<&objects::Player::AlliedAircraft>},
    {L"GetTargetDistance", GetTargetDistance},
    {L"GetAimAngle", GetAimAngle},
    {L"GetMoveAngle", GetMoveAngle},
    {L"GetTargetAngle", GetTargetAngle},
    {L"GetMovingBehaviour", GetMovingBehaviour},
    {L"GetFiringBehaviour", GetFiringBehaviour},
    {L"GetCrewNumber", GetCrewNumber},
    {L"EnableMove", EnableMove},
    {L"DisableMove", DisableMove},
    {L"UnloadAll", UnloadAll},
    {L"UnloadCargo", UnloadCargo},
    {L"UnloadLast", UnloadLast},
    {L"UnloadTo", UnloadTo},
    {L"GetAmmo", GetAmmo},
    {L"GetAmmo1", GetAmmo1},
    {L"GetAmmo2", GetAmmo2},
    {L"SetAmmo1", SetAmmo<0>},
    {L"SetAmmo2", SetAmmo<1>},
    {L"GetExperience", GetExperience},
    {L"AddExperience", AddExperience},
    {L"Load", TargetOrder<objects::LoadCommand>},
    {L"Land", TargetOrder<objects::BoardCommand>},
    {L"KillCrewMembers", KillCrewMembers},
    {L"DoCrewDamage", MemberDamage<&Unit::DoCrewDamage>},
    {L"DoPassengerDamage", MemberDamage<&Unit::DoPassengerDamage>},
    {L"Supply", TargetOrder<objects::SupplyCommand>},
    {L"SupplyFrom", TargetOrder<objects::SupplyFromCommand>},
    {L"Heal", TargetOrder<objects::HealCommand>},
    {L"NeedAmmo", NeedAmmo},
    {L"NeedFuel", NeedFuel},
    {L"GetRandomWaypoint", GetRandomWaypoint},
    {L"GetGroupName", GetGroupName},
    {L"GetGroup", GetGroup},
    {L"GetZoneId", GetZoneId},
    {L"IsSuspended", IsSuspended},
    {L"IsHumanAttack", OrderFlag<Unit::OrderMarkABit>},
    {L"IsHumanMoving", OrderFlag<Unit::PlayerLinkOrderBit>},
    {L"IsAttack", OrderFlag<Unit::OrderMarkBBit>},
    {L"IsAssaultMode", OrderFlag<Unit::AssaultBit>},
    {L"CanFire", CanFire},
    {L"GetFreeSoldierCargo", FreeCargo<1>},
    {L"GetFreeVehicleCargo", FreeCargo<0>},
    {L"IsCargoEmpty", IsCargoEmpty},
    {L"RemoveUnit", RemoveUnit},
    {L"IsGunIdle", GunInState<objects::Armament::GS_Idle>},
    {L"IsGunReady", GunInState<objects::Armament::GS_Ready>},
    {L"IsShotDone", IsShotDone},
};
static_assert(std::size(Functions) == 65);

constexpr std::pair<const char*, std::int32_t> Constants[] = {
    {"StandStill", Unit::StandStill}, {"MovingFree", Unit::MovingFree}, {"HoldFire", Unit::HoldFire},
    {"FiringFree", Unit::FiringFree}, {"Prone", Unit::Prone},           {"Crouch", Unit::Crouch},
    {"Stand", Unit::Stand},
};

}  // namespace

void RegisterUnitTable(objects::GameObject& object, LuaState& state) {
    auto& unit = static_cast<Unit&>(object);
    const int top = state.GetTop();
    for (const Entry& entry : Functions) {
        state.RegisterMethod(entry.name, entry.function, &unit, kUnitTable);
    }
    state.GetGlobal("unit");
    for (const auto& [name, value] : Constants) {
        state.PushInteger(value);
        state.SetField(name, -2);
    }
    state.SetTop(top);
}

}  // namespace scripts
