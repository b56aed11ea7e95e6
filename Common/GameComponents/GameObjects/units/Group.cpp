/*
 * Runs a named set of units under a Lua script with a state of its own. Changes to the list or the
 * player are made first and reported to a script hook afterwards; a hook may call back into the
 * group, so each hook call and the loading of the script run under a ScriptCall that counts
 * nesting. While the count is above zero, closing or replacing the state only sets a pending flag,
 * and the outermost call's end does that work. For a saved game, PrepareSave turns the units into
 * ids and RestoreAfterLoad turns the ids back into units before the script runs again.
 */
#include "GameComponents/GameObjects/units/Group.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <exception>
#include <functional>
#include <utility>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaHooks.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/core/SyncDraws.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/map/GameMap.h"

namespace scripts {
namespace {

// The draws' history lines name groups so, with two blanks.
constexpr wchar_t DrawerName[] = L"Group:  ";
constexpr char HookInitialize[] = "Initialize";

bool IsIn(const std::vector<objects::GameObjectPtr>& units, const objects::GameObject* unit) {
    return std::any_of(units.begin(), units.end(), [unit](const objects::GameObjectPtr& held) { return held.get() == unit; });
}

}  // namespace

// Counts a call into the group while it runs and keeps the group alive until it has returned;
// the outermost call's end does the work the calls held back.
class Group::ScriptCall {
public:
    // The reference is taken only when somebody already holds the group. On an uncounted group the
    // temporary reference would be the first and the last one, and its release would delete the
    // group.
    explicit ScriptCall(Group& group) : m_group(group), m_keep(group.RefCount() > 0 ? GroupPtr(&group) : GroupPtr()) {
        ++m_group.m_scriptCalls;
    }
    // The body runs before m_keep is released, so the pending work still has a living group. With
    // "OnAddUnit" running inside "Main" the count goes 2 to 1 and nothing happens; the end of
    // "Main" takes it to 0 and does the work.
    ~ScriptCall() {
        if (--m_group.m_scriptCalls == 0 && (m_group.m_closePending || m_group.m_reloadPending)) {
            m_group.RunPendingWork();
        }
    }
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

private:
    Group& m_group;
    const GroupPtr m_keep;
};

Group::Group() : m_player(managers::ObjectManager::Instance().GetNullPlayer()) {}

Group::Group(const std::wstring& name) : Name(name), m_player(managers::ObjectManager::Instance().GetNullPlayer()) {}

// Closed here, and not left to the member's own destruction, so that the state goes while every
// field of the group still exists.
Group::~Group() { Lua.Close(); }

std::wstring Group::GetHolderName() const { return L"Group(" + Name + L")"; }

// ---- Membership.

void Group::AddUnit(const objects::GameObjectPtr& unit) {
    // A copy of its own: the caller's reference may point into something the hook changes, and the
    // unit must live until the hook has returned.
    const objects::GameObjectPtr added = unit;
    m_units.push_back(added);
    CallScriptHook("OnAddUnit", [&added](LuaState& state) { return PushGameObject(state, *added); });
}

void Group::RemoveUnit(const objects::GameObjectPtr& unit) {
    const auto found = std::find(m_units.begin(), m_units.end(), unit);
    if (found == m_units.end()) {
        return;
    }
    // The hook's argument outlives the entry.
    const objects::GameObjectPtr removed = unit;
    m_units.erase(found);
    CallScriptHook("OnRemoveUnit", [&removed](LuaState& state) { return PushGameObject(state, *removed); });
}

void Group::AssignPlayer(const common::counted_ptr<objects::Player>& player) {
    // m_player is not set to null here, which lets the hook below and the record's writer read its
    // Id without a check.
    const common::counted_ptr<objects::Player> owner = player ? player : managers::ObjectManager::Instance().GetNullPlayer();
    m_player = owner;
    // The units' own hooks may change the list: a unit that left meanwhile is skipped.
    const std::vector<objects::GameObjectPtr> units = m_units;
    for (const objects::GameObjectPtr& unit : units) {
        if (IsIn(m_units, unit.get())) {
            unit->SetPlayer(owner);
        }
    }
    CallScriptHook("OnAssignPlayer", [&owner](LuaState& state) { return state.PushInteger(owner->Id); });
}

void Group::Alert(const std::wstring& name, const LuaValue& value) {
    // The returned number is the count of arguments pushed, two here, with the name first.
    CallScriptHook("OnAlert", [&](LuaState& state) {
        state.PushWString(name);
        value.Push(state);
        return 2;
    });
}

// ---- The script.

void Group::Initialize(const std::wstring& script) {
    Script = script;
    // An empty text is stored but leaves an open state as it is.
    if (Script.empty()) {
        return;
    }
    if (m_scriptCalls > 0) {
        // The running call's state stays until the outermost call into the group has returned.
        m_reloadPending = true;
        return;
    }
    LoadScript();
}

void Group::InitLua() {
    // The old state goes before the new one is made, and the release request is cleared with it:
    // one left over from the old script would close the new state after its first "Main".
    CloseState();
    Lua.Create();
    ClearReleaseRequest();
    objects::GetGroupScriptInterface().buildEnvironment(Lua, *this);
}

void Group::LoadScript() {
    // Checked here as well as in Initialize, because RestoreAfterLoad comes straight to this
    // method.
    if (m_scriptCalls > 0) {
        m_reloadPending = true;
        return;
    }
    // Cleared before the chunk runs: if the chunk itself calls Initialize, the flag is set again
    // and the reload follows when this call ends.
    m_reloadPending = false;
    InitLua();
    const ScriptCall call(*this);
    const int top = Lua.GetTop();
    Lua.DoString(Script, (common::format(L"Group(%s)") % Name).str());
    // Raw: the globals' metamethods are the script's and run only in its calls.
    lua_State* const L = Lua.GetState();
    lua_pushstring(L, HookPreGame);
    lua_rawget(L, LUA_GLOBALSINDEX);
    // Any value that is not a function counts as missing. The key "PreGame" is pushed first, then
    // lua_rawget replaces the key "Initialize" by its value, so lua_rawset finds key and value in
    // place. Without an "Initialize" the value is nil and "PreGame" stays without a function.
    if (!lua_isfunction(L, -1)) {
        lua_pushstring(L, HookPreGame);
        lua_pushstring(L, HookInitialize);
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    Lua.SetTop(top);
}

void Group::RunPreGame() { CallScriptHook(HookPreGame); }

void Group::RunMain() {
    CallScriptHook(HookMain);
    // Asked again because "Main" may have had the state closed; that happens at the end of its
    // ScriptCall, before this line.
    if (HasScript() && IsReleaseRequested()) {
        CloseLua();
    }
}

void Group::RestoreAfterLoad() {
    if (PendingUnitIds) {
        // Taken out of the group first, so that a second restore does not attach the same units
        // again.
        const std::unique_ptr<std::vector<std::int32_t>> ids = std::move(PendingUnitIds);
        m_units.clear();
        const map::ObjectBuckets& index = map::GameMap::Instance().ObjectIndex;
        const GroupPtr self(this);
        for (const std::int32_t id : *ids) {
            const map::MapObjectPtr found = index.Find(id);
            auto* unit = dynamic_cast<objects::Unit*>(found.get());
            // An id that finds no object, or one that is not a unit of this kind, is skipped
            // without a message. A null pointer passes through the cast as null.
            if (unit != nullptr && unit->Id == id && unit->Kind == objects::GameObject::KindUnit) {
                unit->SetGroup(self);
            }
        }
    }
    if (Script.empty()) {
        return;
    }
    // The units have joined by now. A group just read has no state until this line, so its script
    // hears no "OnAddUnit" for them; it finds them in the group instead.
    LoadScript();
    CallScriptHook(HookPostLoad, [this](LuaState& state) { return LuaData.Push(state); });
}

void Group::PrepareSave() {
    // Reset first, so that a result from an earlier save does not stay when "PreSave" gives none.
    LuaData = LuaValue();
    CallScriptHook(HookPreSave, {}, [this](LuaState& state) { LuaData.ReadFromStack(state, -1); });
    // A group whose record was read but not restored yet (the mission builder's) keeps its ids.
    if (!m_units.empty()) {
        auto ids = std::make_unique<std::vector<std::int32_t>>();
        ids->reserve(m_units.size());
        for (const objects::GameObjectPtr& unit : m_units) {
            ids->push_back(unit->Id);
        }
        PendingUnitIds = std::move(ids);
    }
}

std::vector<std::int32_t> Group::TakePendingUnitIds() {
    const std::unique_ptr<std::vector<std::int32_t>> ids = std::move(PendingUnitIds);
    return ids ? std::move(*ids) : std::vector<std::int32_t>();
}

void Group::CloseLua() {
    if (m_scriptCalls > 0) {
        m_closePending = true;
        return;
    }
    CloseState();
}

void Group::DropUnits() {
    // The units may hold the last references to the group; this one keeps it alive until the loop
    // is done.
    const GroupPtr keep(RefCount() > 0 ? this : nullptr);
    // The list is emptied before any unit lets go, so a RemoveUnit that follows finds nothing and
    // runs no hook.
    const std::vector<objects::GameObjectPtr> units = std::move(m_units);
    m_units.clear();
    for (const objects::GameObjectPtr& held : units) {
        auto* unit = dynamic_cast<objects::Unit*>(held.get());
        // A unit that already belongs to another group keeps it. For a unit listed twice the
        // second pass finds no group and does nothing.
        if (unit != nullptr && unit->GetGroup().get() == this) {
            unit->SetGroup(nullptr);
        }
    }
}

void Group::CallScriptHook(const char* name, const std::function<int(LuaState&)>& pushArguments,
                           const std::function<void(LuaState&)>& readResult) {
    if (!HasScript()) {
        return;
    }
    const ScriptCall call(*this);
    objects::GetGroupScriptInterface().callHook(*this, name, pushArguments, readResult);
}

void Group::CallScriptHook(const char* name) {
    if (!HasScript()) {
        return;
    }
    const ScriptCall call(*this);
    ReleaseIfStopped(CallPlainHook(Lua, name), *this);
}

void Group::RunPendingWork() {
    // With both flags set the old state is closed first and the script then runs in a new one.
    if (m_closePending) {
        CloseState();
    }
    if (!m_reloadPending) {
        return;
    }
    // The end of a script call has nobody to hand a failure to.
    try {
        // This runs within ScriptCall's destructor, where an escaping exception would end the
        // program.
        LoadScript();
    } catch (const std::exception& error) {
        CloseState();
        debug::WriteLogLine(GetHolderName() + L": script not loaded: " + common::ToWide(error.what()));
    }
}

void Group::CloseState() {
    m_closePending = false;
    if (Lua.GetState() == nullptr) {
        return;
    }
    // With no references left, as during destruction, a temporary one would delete the group a
    // second time.
    if (RefCount() == 0) {
        Lua.Close();
        return;
    }
    // The state holds the group's own tables: its last reference may go with the state.
    const GroupPtr self(this);
    Lua.Close();
}

// ---- Draws.

float Group::Random(float x) { return objects::DrawRandom(DrawerName, Id, Name, x); }

float Group::RandomHalf(float x) { return objects::DrawRandomHalf(DrawerName, Id, Name, x); }

std::int32_t Group::RandomInt(std::int32_t n) { return objects::DrawRandomInt(DrawerName, Id, Name, n); }

// ---- The face in scripts.

int Group::PushLua(LuaState& state) {
    return PushHolderTable(state, *this, ClassName, objects::GetGroupScriptInterface().registerClass);
}

int Group::RegisterLua(LuaState& state) {
    objects::GetGroupScriptInterface().registerClass(state);
    return 1;
}

}  // namespace scripts
