// The table "object" of an object's own script: 49 functions bound to the object, most of whose
// getters may be pointed at another object, and the flag constants "Flag"; with the owner entry
// and "ReleaseLua". What the functions change acts at once, alike on every peer.

#include <lua5.1/lua.hpp>

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "BaseComponents/Log.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ObjectTables.h"
#include "GameComponents/scripts/ScriptEnvironment.h"

namespace scripts {
namespace {

using objects::GameObject;

// BuildObjectEnvironment fetches this table again under the narrow name "object" to add "Flag" to
// it, so the two spellings must change together.
const std::wstring kObjectTable = L"object";

// The flags a script may set and clear on an object; the others belong to the game, whose
// filing and death they steer.
constexpr std::uint32_t kScriptFlags = GameObject::Logged | GameObject::Strategic;
// The registry entry that marks the state's script as told so.
const std::wstring kFlagWarning = L"ObjectFlagsRefused";

// Pass the bound object here, never the one an argument names: arguments and results lie on the
// stack of the bound object's state. There is no null test, so the object must hold a state.
LuaState& StateOf(GameObject* object) { return *object->Lua; }

// The object of argument `index` (the object-argument rule): the bound object for anything that
// names no object.
GameObject& Target(GameObject* object, int index) {
    // An unknown name reads as the null object, whose id is 0, and so falls back to the bound
    // object, as do a number of 0 or less and a missing argument. The result therefore needs no
    // test by the callers.
    return *ReadExistingObjectOr(StateOf(object), object, index);
}

// Argument 1 as a whole number: truncated, saturating at the int32 range, NaN 0.
std::int32_t IntegerArgument(LuaState& state, int index) { return math::TruncateToInt32(state.ToNumber(index)); }

// Argument 1 as an on/off switch: on without it.
bool OnArgument(LuaState& state) { return state.GetTop() < 1 || state.ToBoolean(1); }

// A number argument above 0 (NaN is none), else "Incorrect argument".
float PositiveArgument(LuaState& state) {
    // The comparison is negated instead of written as <= 0.0 because a comparison with NaN is
    // false: only this form refuses it.
    if (state.GetTop() < 1 || !state.IsNumber(1) || !(state.ToNumber(1) > 0.0)) {
        state.ArgumentError(1);
    }
    return static_cast<float>(state.ToNumber(1));
}

const models::ModelInstance* ModelOf(const GameObject& object) { return object.GetModelInstance(); }

// The frame group of argument `index` when it is a real group with frames, else -1.
std::int32_t FramedGroup(LuaState& state, const models::ModelInstance& model, int index) {
    // Callers must have checked that the model is there. The index is tested before it is used:
    // with 3 groups, 2.9 is truncated to 2 and passes if that group has frames, while 3 and -1
    // give -1.
    const std::int32_t group = IntegerArgument(state, index);
    const std::vector<models::FrameGroup>& groups = model.Model->Groups;
    if (group < 0 || static_cast<std::size_t>(group) >= groups.size() ||
        groups[static_cast<std::size_t>(group)].SubFrames.empty()) {
        return -1;
    }
    return group;
}

// A group argument of SetGroupDamage and SetGroupVisible: a number, a frame group's name, else -1.
std::int32_t GroupArgument(LuaState& state, const models::ModelInstance& model, int index) {
    // The raw type decides, so the string "3" is looked up as a group's name and not read as group
    // 3. A number is handed on without a range check, unlike in FramedGroup, and a missing
    // argument gives -1.
    switch (lua_type(state.GetState(), index)) {
        case LUA_TNUMBER: return IntegerArgument(state, index);
        case LUA_TSTRING: return model.FindFrameGroup(state.ToWString(index));
        default: return -1;
    }
}

// What the push returns goes back to Lua as the number of results, here and in the getters below.
int PushFlagTest(GameObject* object, std::uint32_t flag) {
    return StateOf(object).PushBoolean((Target(object, 1).Flags & flag) != 0);
}

int Debug(GameObject* object) {
    object->DebugDump();
    return 0;
}

int IsCurrentPlayer(GameObject* object) {
    // This flag lies in Flags2, which PushFlagTest does not read.
    return StateOf(object).PushBoolean((Target(object, 1).Flags2 & GameObject::Own) != 0);
}

int IsHumanControlled(GameObject* object) {
    return StateOf(object).PushBoolean((Target(object, 1).GetPlayer()->Flags & objects::Player::HumanControlled) != 0);
}

int IsSoldier(GameObject* object) { return PushFlagTest(object, GameObject::Soldier); }
int IsAerial(GameObject* object) { return PushFlagTest(object, GameObject::Aerial); }
int IsWater(GameObject* object) { return PushFlagTest(object, GameObject::Water); }

// Without a number the script gets no result, not false. A mask of several bits answers true as
// soon as one of them is set on the object, and -1 tests all 32 bits.
int IsFlag(GameObject* object) {
    LuaState& state = StateOf(object);
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    const auto flag = static_cast<std::uint32_t>(IntegerArgument(state, 1));
    return state.PushBoolean((Target(object, 2).Flags & flag) != 0);
}

// SetFlag and ClearFlag: only the script's flags change, on an object that exists; a script
// that asks for others is told once.
int ChangeFlags(GameObject* object, bool set) {
    LuaState& state = StateOf(object);
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    const auto flag = static_cast<std::uint32_t>(IntegerArgument(state, 1));
    // Target is not used here on purpose of safety for the bound object: for an unknown name it
    // would give that object, and its flags would change in place of the missing one's.
    // ReadGameObjectOr gives the null object instead, which the id test below filters out.
    GameObject& target = *ReadGameObjectOr(state, object, 2);
    // A refused bit does not cancel the call: for Logged together with Soldier the refusal is
    // logged, and Logged is still changed below.
    if ((flag & ~kScriptFlags) != 0) {
        const int top = state.GetTop();
        state.GetRegistryFieldW(kFlagWarning);
        const bool told = state.ToBoolean(-1);
        // Drops the registry value, so that the stack holds only the script's arguments again; the
        // answer has to be read before this.
        state.SetTop(top);
        if (!told) {
            // The mark lives in the registry of this state, so each object's script gets the log
            // line at most once, however often it asks.
            state.PushBoolean(true);
            state.SetRegistryFieldW(kFlagWarning);
            debug::WriteLogLine(object->GetScriptHolderName() +
                                L": object.SetFlag and object.ClearFlag change only Logged and Strategic");
        }
    }
    // Id 0 is the null object, which must not take on flags.
    if (target.Id != 0) {
        target.SetFlags(flag & kScriptFlags, set);
    }
    return 0;
}

int SetFlag(GameObject* object) { return ChangeFlags(object, true); }
int ClearFlag(GameObject* object) { return ChangeFlags(object, false); }

int EnableLogs(GameObject* object) {
    // Argument 1 is the switch, so this works on the bound object alone. An explicit nil counts as
    // an argument and reads as false: EnableLogs() turns the logs on, EnableLogs(nil) turns them
    // off.
    object->SetFlags(GameObject::Logged, OnArgument(StateOf(object)));
    return 0;
}

int GetId(GameObject* object) {
    // Gives two results, the object's id first and its player's id second.
    const GameObject& target = Target(object, 1);
    LuaState& state = StateOf(object);
    state.PushInteger(target.Id);
    state.PushInteger(target.PlayerId);
    return 2;
}

// This getter and those down to GetPosition take the object as an optional argument 1 through
// Target, so a name that no object has yields the bound object's value rather than nothing.
int GetObjectId(GameObject* object) { return StateOf(object).PushInteger(Target(object, 1).Id); }
int GetObjectName(GameObject* object) { return StateOf(object).PushWString(Target(object, 1).Name); }
int GetObjectClass(GameObject* object) { return StateOf(object).PushWString(Target(object, 1).GetObjectTypeName()); }
int GetTargetType(GameObject* object) { return StateOf(object).PushInteger(Target(object, 1).Desc->TargetType); }
int GetTargetCost(GameObject* object) { return StateOf(object).PushInteger(Target(object, 1).TargetCost); }
int GetModelName(GameObject* object) { return StateOf(object).PushWString(Target(object, 1).GetModelName()); }
int GetPlayerId(GameObject* object) { return StateOf(object).PushInteger(Target(object, 1).PlayerId); }
int GetPlayerName(GameObject* object) { return StateOf(object).PushWString(Target(object, 1).GetPlayer()->Name); }
int GetDescName(GameObject* object) { return StateOf(object).PushWString(Target(object, 1).DescName); }

int GetDesc(GameObject* object) {
    GameObject& target = Target(object, 1);
    // The description is the target's, but it is pushed to the bound object's state, where the
    // calling script runs.
    return target.Desc->ToLua(StateOf(object), target.DescName);
}

int GetPosition(GameObject* object) {
    return PushPosition(StateOf(object), Target(object, 1).CurrentState().Transformation.GetPosition());
}

// The three single coordinates are those of the bound object; unlike GetPosition, they ignore an
// argument.
int GetPositionX(GameObject* object) {
    return StateOf(object).PushNumber(object->CurrentState().Transformation.GetPosition().x);
}
int GetPositionY(GameObject* object) {
    return StateOf(object).PushNumber(object->CurrentState().Transformation.GetPosition().y);
}
int GetPositionZ(GameObject* object) {
    return StateOf(object).PushNumber(object->CurrentState().Transformation.GetPosition().z);
}

int GetAngle(GameObject* object) { return StateOf(object).PushNumber(Target(object, 1).CurrentState().Transformation.Angle); }

// GetFrameGroupId and GetDamageZoneId: no result without a name or a model.
template <std::int32_t (models::ModelInstance::*Find)(const std::wstring&) const>
int FindByName(GameObject* object) {
    // The search method is a template argument, so that each instance is a plain function of one
    // GameObject pointer, as the Functions table requires. The raw type test keeps a number from
    // being taken for a name.
    LuaState& state = StateOf(object);
    const models::ModelInstance* model = ModelOf(*object);
    if (state.GetTop() < 1 || lua_type(state.GetState(), 1) != LUA_TSTRING || model == nullptr) {
        return 0;
    }
    return state.PushInteger((model->*Find)(state.ToWString(1)));
}

int GetFrameGroupId(GameObject* object) { return FindByName<&models::ModelInstance::FindFrameGroup>(object); }
int GetDamageZoneId(GameObject* object) { return FindByName<&models::ModelInstance::FindDamageZone>(object); }

int GetLocatorId(GameObject* object) {
    LuaState& state = StateOf(object);
    const models::ModelInstance* model = ModelOf(*object);
    // Here a missing name or model gives -1, where FindByName gives no result, so the script
    // receives a number in every case.
    if (state.GetTop() < 1 || lua_type(state.GetState(), 1) != LUA_TSTRING || model == nullptr) {
        return state.PushInteger(-1);
    }
    return state.PushInteger(model->FindLocator(state.ToWString(1)));
}

// The matrix that takes points from the model's own coordinates to the object's current place in
// the world.
const math::mat4x4& Placement(const GameObject& object) { return object.CurrentState().Transformation.Matrix; }

int GetLocatorPosition(GameObject* object) {
    LuaState& state = StateOf(object);
    const models::ModelInstance* model = ModelOf(*object);
    if (model == nullptr || state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    const std::int32_t index = IntegerArgument(state, 1);
    // The index comes from the script, so it has to be checked before the position is looked up.
    if (!model->IsValidLocator(index)) {
        return 0;
    }
    return PushPosition(state, math::TransformCoord(model->GetLocatorPosition(index), Placement(*object)));
}

int Die(GameObject* object) {
    // A script may call this repeatedly; an object already dead or dying is left as it is.
    if (!object->IsDeadOrDying()) {
        object->Die(true);
    }
    return 0;
}

int GetHealth(GameObject* object) { return StateOf(object).PushNumber(object->Health); }

int SetHealth(GameObject* object) {
    LuaState& state = StateOf(object);
    // Infinities and NaN are ignored, as a NaN in Health would make later comparisons with it
    // false. Nothing is clamped, and storing 0 or less does not call Die from here.
    if (state.GetTop() >= 1 && state.IsNumber(1) && std::isfinite(state.ToNumber(1))) {
        object->Health = static_cast<float>(state.ToNumber(1));
    }
    return 0;
}

int GetFuel(GameObject* object) { return StateOf(object).PushNumber(object->Fuel); }
int GetAmmo(GameObject* object) { return StateOf(object).PushInteger(object->Ammo); }

int ActivateDamageZone(GameObject* object) {
    LuaState& state = StateOf(object);
    // The switch comes first and must be a real boolean, the zone second: ActivateDamageZone(true,
    // 2) puts zone 2 in state 1, and false puts it in state 0. Other arguments change nothing.
    if (state.GetTop() < 2 || !state.IsBoolean(1) || !state.IsNumber(2) || !object->Model.Model) {
        return 0;
    }
    object->Model.SetDamageZoneState(IntegerArgument(state, 2), state.ToBoolean(1) ? 1 : 0);
    object->Flags |= GameObject::DamageZonesChanged;
    return 0;
}

int GetDamageZoneCenter(GameObject* object) {
    LuaState& state = StateOf(object);
    math::vec3 origin;
    // The tests run from left to right, so the zone is looked up only for a number, and origin is
    // used only after the lookup has succeeded.
    if (state.GetTop() < 1 || !state.IsNumber(1) || !object->GetDamageZoneOrigin(IntegerArgument(state, 1), origin)) {
        return 0;
    }
    return PushPosition(state, math::TransformCoord(origin, Placement(*object)));
}

// A group that does not exist fails as the model's group error.
int SetGroupDamage(GameObject* object) {
    LuaState& state = StateOf(object);
    if (!object->Model.Model || state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    const auto damage = static_cast<float>(state.ToNumber(1));
    // The damage is argument 1 and the group argument 2; with the group left out, -1 goes to the
    // model.
    object->Model.SetFrameGroupDamage(GroupArgument(state, object->Model, 2), damage);
    object->Flags |= GameObject::ModelFramesChanged;
    return 0;
}

int GetGroupDamage(GameObject* object) {
    LuaState& state = StateOf(object);
    if (!object->Model.Model || state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    // The group is argument 1 here, unlike in SetGroupDamage, and has to be a number. One out of
    // range or without frames gives no result.
    const std::int32_t group = FramedGroup(state, object->Model, 1);
    return group < 0 ? 0 : state.PushNumber(object->Model.GetFrameGroupDamage(group));
}

int SetGroupVisible(GameObject* object) {
    LuaState& state = StateOf(object);
    // Both arguments are required, so the group cannot be left out as in SetGroupDamage.
    if (!object->Model.Model || state.GetTop() < 2 || !state.IsBoolean(1)) {
        return 0;
    }
    object->Model.SetFrameGroupVisible(GroupArgument(state, object->Model, 2), state.ToBoolean(1));
    object->Flags |= GameObject::ModelFramesChanged;
    return 0;
}

int GetGroupVisible(GameObject* object) {
    LuaState& state = StateOf(object);
    if (!object->Model.Model || state.GetTop() < 1 || !state.IsNumber(1)) {
        return 0;
    }
    const std::int32_t group = FramedGroup(state, object->Model, 1);
    // 1 all shown, 2 some.
    return group < 0 ? 0 : state.PushBoolean(object->Model.Model->GetFrameGroupState(object->Model.State, group) != 0);
}

// Answers true whatever the arguments or the object's state.
int AirfieldFree(GameObject* object) { return StateOf(object).PushBoolean(true); }

int Random(GameObject* object) {
    LuaState& state = StateOf(object);
    // The argument is checked before object->Random is called, so a refused call spends no draw.
    return state.PushNumber(object->Random(PositiveArgument(state)));
}

int RandomHalf(GameObject* object) {
    LuaState& state = StateOf(object);
    return state.PushNumber(object->RandomHalf(PositiveArgument(state)));
}

int RandomInt(GameObject* object) {
    LuaState& state = StateOf(object);
    // A missing argument counts as 0 and is refused with the rest. The test follows the
    // truncation: 2.9 draws with a count of 2, while 0.5 becomes 0 and is an error.
    const std::int32_t count = state.GetTop() >= 1 && state.IsNumber(1) ? IntegerArgument(state, 1) : 0;
    if (count <= 0) {
        state.ArgumentError(1);
    }
    // A draw of 0 reaches the script as 1, the first index of a Lua list.
    return state.PushInteger(object->RandomInt(count) + 1);
}

int ApplyDamage(GameObject* object) {
    LuaState& state = StateOf(object);
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        state.ArgumentError(1);
    }
    const double amount = state.ToNumber(1);
    // A missing amount is a script error, but an infinite or NaN one is dropped silently. A
    // negative amount is passed on as it is.
    if (std::isfinite(amount)) {
        object->ApplyDamage(static_cast<float>(amount));
    }
    return 0;
}

int SetSelectable(GameObject* object) {
    object->SetSelectable(OnArgument(StateOf(object)));
    return 0;
}

int AssignPlayer(GameObject* object) {
    LuaState& state = StateOf(object);
    // Narrower than AssignToNamedPlayer, whose ReadPlayer also takes a name or a player table:
    // what is not a number is an error here.
    if (state.GetTop() < 1 || !state.IsNumber(1)) {
        state.ArgumentError(1);
    }
    return AssignToNamedPlayer(state, *object, 1);
}

int RemoveObject(GameObject* object) {
    object->Detach();
    // The temporary pointer holds a reference of its own, which keeps the object alive while the
    // map lets go of it. Nothing may use the object after this call.
    map::GameMap::Instance().RemoveObject(map::MapObjectPtr(object));
    return 0;
}

int ReleaseLua(GameObject* object) {
    // Only leaves a mark: the calling script is still running in this state, which therefore
    // cannot be closed here.
    object->ScriptFlags |= GameObject::ScriptReleased;
    return 0;
}

// A script name and its function; BuildObjectEnvironment supplies the bound object as the
// function's argument.
struct Entry {
    const wchar_t* name;
    int (*function)(GameObject*);
};

// In registration order.
constexpr Entry Functions[] = {
    {L"Debug", Debug},
    {L"IsCurrentPlayer", IsCurrentPlayer},
    {L"IsHumanControlled", IsHumanControlled},
    {L"IsSoldier", IsSoldier},
    {L"IsAerial", IsAerial},
    {L"IsWater", IsWater},
    {L"IsFlag", IsFlag},
    {L"SetFlag", SetFlag},
    {L"ClearFlag", ClearFlag},
    {L"EnableLogs", EnableLogs},
    {L"GetId", GetId},
    {L"GetObjectId", GetObjectId},
    {L"GetObjectName", GetObjectName},
    {L"GetObjectClass", GetObjectClass},
    {L"GetTargetType", GetTargetType},
    {L"GetTargetCost", GetTargetCost},
    {L"GetModelName", GetModelName},
    {L"GetPlayerId", GetPlayerId},
    {L"GetPlayerName", GetPlayerName},
    {L"GetDescName", GetDescName},
    {L"GetDesc", GetDesc},
    {L"GetPosition", GetPosition},
    {L"GetPositionX", GetPositionX},
    {L"GetPositionY", GetPositionY},
    {L"GetPositionZ", GetPositionZ},
    {L"GetAngle", GetAngle},
    {L"GetFrameGroupId", GetFrameGroupId},
    {L"GetDamageZoneId", GetDamageZoneId},
    {L"GetLocatorId", GetLocatorId},
    {L"GetLocatorPosition", GetLocatorPosition},
    {L"Die", Die},
    {L"GetHealth", GetHealth},
    {L"SetHealth", SetHealth},
    {L"GetFuel", GetFuel},
    {L"GetAmmo", GetAmmo},
    {L"ActivateDamageZone", ActivateDamageZone},
    {L"GetDamageZoneCenter", GetDamageZoneCenter},
    {L"SetGroupDamage", SetGroupDamage},
    {L"GetGroupDamage", GetGroupDamage},
    {L"SetGroupVisible", SetGroupVisible},
    {L"GetGroupVisible", GetGroupVisible},
    {L"AirfieldFree", AirfieldFree},
    {L"Random", Random},
    {L"RandomHalf", RandomHalf},
    {L"RandomInt", RandomInt},
    {L"ApplyDamage", ApplyDamage},
    {L"SetSelectable", SetSelectable},
    {L"AssignPlayer", AssignPlayer},
    {L"RemoveObject", RemoveObject},
};
// Stops the build when a function is added or removed without this count; the comments that give
// the number 49 have to follow it.
static_assert(std::size(Functions) == 49);

// Scripts read these as fields of object.Flag, mainly to pass them to IsFlag; of them, SetFlag and
// ClearFlag accept only Logged and Strategic.
constexpr std::pair<const char*, std::uint32_t> Flags[] = {
    {"Soldier", GameObject::Soldier}, {"Aerial", GameObject::Aerial}, {"Water", GameObject::Water},
    {"Train", GameObject::Train},     {"Logged", GameObject::Logged}, {"Cargo", GameObject::Cargo},
    {"Strategic", GameObject::Strategic},
};

}  // namespace

// The player is dereferenced for a unit, so it must not be null. Both the cast and the kind have
// to agree: an object of another kind keeps its behaviour even if its class derives from Unit.
void GiveToPlayer(GameObject& object, const objects::PlayerPtr& player) {
    object.SetPlayer(player);
    if (auto* unit = dynamic_cast<objects::Unit*>(&object); unit != nullptr && object.Kind == GameObject::KindUnit) {
        const bool human = (player->Flags & objects::Player::HumanControlled) != 0;
        unit->SetMovingBehaviour(human ? objects::Unit::StandStill : objects::Unit::MovingFree);
    }
}

int AssignToNamedPlayer(LuaState& state, GameObject& object, int index) {
    // Tested before the argument is read, so for an object that may not be given away even an
    // unusable player argument raises no error.
    if ((object.Flags2 & GameObject::Relation1) == 0) {
        return 0;
    }
    const objects::PlayerPtr player = ReadPlayer(state, index);
    if (!player) {
        return 0;
    }
    GiveToPlayer(object, player);
    // True is pushed only after the change; the early exits give no result, which a script's
    // condition reads as false.
    return state.PushBoolean(true);
}

void BuildObjectEnvironment(GameObject& object, LuaState& state) {
    // The address of the object is bound into the functions, so the state must not be used after
    // the object is gone.
    BuildEnvironment(state, false, [&object](LuaState& face) {
        for (const Entry& entry : Functions) {
            face.RegisterMethod(entry.name, entry.function, &object, kObjectTable);
        }
        // The table has to exist by now, which is why the functions are registered first. Each
        // SetField below takes the value on top of the stack and stores it in the table under it,
        // at -2: first the numbers into the new table, then that table into "object" as "Flag".
        face.GetGlobal("object");
        face.CreateTable(0, static_cast<int>(std::size(Flags)));
        for (const auto& [name, value] : Flags) {
            face.PushNumber(value);
            face.SetField(name, -2);
        }
        face.SetField("Flag", -2);
        SetOwner(face, HolderClass::Object, &object);
        // Registered apart from the Functions list and without the table's name, so it is not one
        // of the 49.
        face.RegisterObjectFunction(L"ReleaseLua", &ReleaseLua, &object);
    });
}

void ReportObjectStopped(GameObject& object) {
    // ReleaseIfStopped gets this empty local holder and the object's name only, so the object's
    // own state is not handed to it for release.
    struct Stopped : ScriptHolder {
    } holder;
    ReleaseIfStopped(HookResult::Stopped, holder, object.GetScriptHolderName());
}

}  // namespace scripts
