#pragma once
// A script group: a named set of units driven by a Lua script of its own. The registry
// (GroupManager.h) owns the groups by name; every unit of a group holds the group too
// (Unit::SetGroup), and a running script call holds the group it runs in. Main thread only.
//
// The script runs in a state of its own whose global "group" is the group's table. It hears
// "OnAddUnit" and "OnRemoveUnit" (with the unit), "OnAssignPlayer" (the player's id), "OnAlert"
// (a name and a copy of a value), "PreGame" (or "Initialize") once when a new game starts,
// "Main" every epoch, "PreSave" (whose result is kept in the saved game) and "PostLoad" (given
// that result back). Hooks run inside the operation that calls them, and may change the group:
// the group walks snapshots of its units, never the live list.
//
// Draws come from the synchronous generator, each after its history line
// "Group:  Id <id> (<name>) <draw> <argument>", so that every peer draws alike.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Counted.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/ScriptHolder.h"
#include "GameComponents/GameObjects/core/GameObject.h"

namespace objects {
class Player;
}

namespace scripts {

class Group : public common::basic_counted, public ScriptHolder {
public:
    // The class of the groups' userdata and class table in scripts.
    static constexpr wchar_t ClassName[] = L"Group";

    // Both: Id 0, the null player, no units, no script, nil data, no pending ids.
    Group();
    explicit Group(const std::wstring& name);
    ~Group() override;
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    // ---- Membership. These change the group's list only; Unit::SetGroup keeps the unit's side.
    // Appends (an object may stand in the list more than once), then "OnAddUnit".
    void AddUnit(const objects::GameObjectPtr& unit);
    // The first occurrence; "OnRemoveUnit" only when it was found.
    void RemoveUnit(const objects::GameObjectPtr& unit);
    // The group's player (the null player for none), then every unit's in list order, then
    // "OnAssignPlayer" with the player's id.
    void AssignPlayer(const common::counted_ptr<objects::Player>& player);
    // "OnAlert" with the name and a copy of the value.
    void Alert(const std::wstring& name, const LuaValue& value);

    // ---- The script.
    // The text becomes Script; a non-empty one replaces the state by a fresh one running it (the
    // chunk "Group(<Name>)"), with "Initialize" standing for a missing "PreGame". While a call
    // into the group runs, the new state is made once the outermost call has returned.
    void Initialize(const std::wstring& script);
    // A fresh state with the common functions, the global API, "group", the owner entry and
    // "ReleaseLua"; the release request is cleared.
    void InitLua();
    // "PreGame": once, when a new game starts (never after a load).
    void RunPreGame();
    // "Main"; then a release asked for closes the state.
    void RunMain();
    // After the record was read: the units of the pending ids join (Unit::SetGroup), then the
    // script runs again in a fresh state and "PostLoad" hears LuaData.
    void RestoreAfterLoad();
    // Before the record is written: "PreSave"'s result becomes LuaData (nil without a state or
    // such a function, or when it failed) and the unit list's ids the pending ids.
    void PrepareSave();
    // Closes the state (the registry's clear step), once no call into it runs any more.
    void CloseLua();
    // Empties the unit list without hooks; the units that hold this group let it go (their crews
    // and passengers too).
    void DropUnits();

    // ---- Draws.
    // In [-x, x).
    float Random(float x);
    // In [0, x).
    float RandomHalf(float x);
    // In [0, n).
    std::int32_t RandomInt(std::int32_t n);

    // ---- The group's moves (scripts/GroupMoves.cpp), in mode 0 with origin 1. Walks a
    // snapshot of the units: their hooks may change the group meanwhile.
    enum class MoveResult { Nothing, False, True };
    // With a radius, every unit that may move and whose home lies farther than the radius from
    // the position is sent to a point of a random circle around it; without, the units that may
    // move keep their formation around the position. A group of one unit sends it unless its
    // home is already within its arrival distance.
    MoveResult MoveUnits(const math::vec3& position, const float* radius, bool assault);

    // ---- The group's face in scripts.
    // Pushes a new group table (the group's userdata under "__Pointer", the class "Group" as
    // metatable); returns 1.
    int PushLua(LuaState& state);
    // Gets or makes the state's class table "Group" and leaves it on the stack; returns 1.
    static int RegisterLua(LuaState& state);

    bool HasScript() const { return Lua.GetState() != nullptr; }
    // "Group(<Name>)", as the log names the group.
    std::wstring GetHolderName() const;
    const common::counted_ptr<objects::Player>& GetPlayer() const { return m_player; }
    const std::vector<objects::GameObjectPtr>& GetUnits() const { return m_units; }
    // The pending ids, taken out of the group (the record writes them once).
    std::vector<std::int32_t> TakePendingUnitIds();

    std::int32_t Id = 0;
    std::wstring Name;

private:
    class ScriptCall;
    template <class Archive>
    friend void serialize(Archive& archive, Group& group, unsigned int version);

    // Calls the hook when the group has a state and the global is a function.
    void CallScriptHook(const char* name, const std::function<int(LuaState&)>& pushArguments,
                        const std::function<void(LuaState&)>& readResult = {});
    // The same for the hooks without arguments or result that every epoch runs, called inline.
    void CallScriptHook(const char* name);
    // InitLua, the chunk and the "PreGame" alias.
    void LoadScript();
    // Work held back while a call into the group ran.
    void RunPendingWork();
    void CloseState();

    common::counted_ptr<objects::Player> m_player;
    std::vector<objects::GameObjectPtr> m_units;

public:
    std::wstring Script;
    LuaState Lua;
    LuaValue LuaData;
    std::unique_ptr<std::vector<std::int32_t>> PendingUnitIds;

private:
    std::int32_t m_scriptCalls = 0;  // calls into the group running now
    bool m_closePending = false;     // the state is to close once they have returned
    bool m_reloadPending = false;    // Script is to run in a fresh state then
};

using GroupPtr = common::counted_ptr<Group>;

}  // namespace scripts
