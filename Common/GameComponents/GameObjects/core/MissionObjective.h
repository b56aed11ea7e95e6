#pragma once
// One goal of one player: primary or secondary, with a state, texts and an icon for the
// interface, and optionally a Lua script of its own that watches the battle and changes the
// state. The player owns its objectives: it binds them when its record was read, starts them
// with itself, drives them every epoch after its own "Main" and releases them when it leaves
// play. Main thread only.
//
// The script runs in a state of its own whose global "objective" is the objective's table; it
// hears "PostLoad" (with the data its "PreSave" gave when the game was saved), "PreGame" (or
// "Initialize") at the start and "Main" every Timeout epochs while the objective is active, and
// is asked "OnGetPosition" for the marker of the map windows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/scripts/LuaState.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/ScriptHolder.h"

namespace objects {
class Player;
}

namespace scripts {

struct LuaDataRecord;

class MissionObjective : public common::basic_counted, public ScriptHolder {
    // What every epoch's Live reads comes first, in the first 64 bytes with the holder's release
    // request: the schedule, the call bookkeeping, the state, the hooks there are, and the head
    // of the Lua state that every call from the game reads and writes. The objective comes from
    // the plain heap: an allocation aligned to a cache line measured slower over a hundred
    // objectives.
    std::int32_t m_nextRun = 0;
    std::int32_t m_scriptCalls = 0;  // calls into the state running now

public:
    std::int32_t State = Active;
    std::uint32_t ScriptFlags = 0;
    std::int32_t Timeout = DefaultTimeout;  // epochs; below 0 counts as 0

private:
    bool m_loading = false;       // in PostLoad
    bool m_closePending = false;  // the state is to close once nothing runs in it

public:
    LuaState Lua;

    enum ObjectiveType : std::int32_t { Primary = 0, Secondary = 1 };
    enum ObjectiveState : std::int32_t { Active = 0, Passive, Disabled, Completed, Failed, StateCount };
    // The script flags: which hooks the script has (set at the start, never cleared but by a
    // release) and its request to be released.
    enum ScriptFlagBits : std::uint32_t {
        HasMain = 0x1,
        HasGetPosition = 0x2,
        ReleaseRequested = 0x80000000,
    };

    // The class of the objectives' userdata and class table in scripts.
    static constexpr wchar_t ClassName[] = L"MissionObjective";
    // Epochs between two runs of "Main" of a new objective.
    static constexpr std::int32_t DefaultTimeout = 10;
    // Epochs per second of game time, as records store Timeout.
    static constexpr float EpochsPerSecond = 10.0f;

    MissionObjective();
    ~MissionObjective() override;
    MissionObjective(const MissionObjective&) = delete;
    MissionObjective& operator=(const MissionObjective&) = delete;

    // The owner; the null player until a player binds it.
    void SetPlayer(const common::counted_ptr<objects::Player>& owner);
    const common::counted_ptr<objects::Player>& GetPlayer() const { return m_player; }

    // Spreads the first runs of "Main" over the first Timeout epochs (one synchronous draw), runs
    // "PreGame" (or "Initialize") and notes which hooks the script has.
    void Start();
    // A saved game's objective goes on: its schedule as it was stored, no "PreGame", the hooks
    // noted as Start notes them.
    void Resume();
    // Once per epoch with its number: "Main" runs when the epoch has come and the objective is
    // active; the next run comes Timeout epochs later whatever happens.
    void Live(std::int32_t epoch);
    // The position of the marker as "OnGetPosition" answers it: false without one (no such hook,
    // no position, or coordinates that are not finite). The stack is left as it was.
    bool GetPosition(math::vec3& out);
    // The end with the player: the state is closed (once any call into it has returned), the
    // objective disabled and bound to the null player.
    void Release();

    // Before the record is written: a script's "PreSave" result becomes LuaData (nil keeps it);
    // without a script there is no data.
    void PreSave();
    // After the record was read: the script runs (LoadScript), its "PostLoad" hears LuaData; an
    // objective left without a script keeps no data.
    void PostLoad();
    // Without a Script the state is closed; else InitLua and the chunk "MissionObjective(<Name>)".
    // A failure there clears Script, closes the state and logs why.
    void LoadScript();

    // ---- The objective's face in scripts.
    // Pushes a new objective table (its own table each time, the class "MissionObjective" as
    // metatable); returns 1.
    int PushLua(LuaState& state);
    // Gets or makes the state's class table "MissionObjective" and leaves it on the stack;
    // returns 1.
    static int RegisterLua(LuaState& state);
    // A new state with the common functions, the global API, "objective", the owner entry and
    // "ReleaseLua".
    void InitLua();
    // The objective of the table at `index`; anything else raises the script error "incorrect
    // object" at the position of the function `level` calls up (call it only from functions a
    // trampoline runs).
    static MissionObjective& FromLua(LuaState& state, int index, int level = 1);

    // ---- Synchronised draws: each writes its history line, naming the objective, first.
    // In [-a, a).
    float Random(float a);
    // In [0, a).
    float RandomHalf(float a);
    // In [0, n).
    std::int32_t RandomInt(std::int32_t n);

    bool HasScript() const { return Lua.GetState() != nullptr && !m_closePending; }
    // "MissionObjective(<Name>)", as the log names the objective.
    std::wstring GetHolderName() const;
    // The data to write, taken out of LuaData (one save writes it); it lives until the next call
    // or the objective's end, as the archive that wrote its address needs. Null without data.
    const LuaDataRecord* TakeDataToWrite();
    // Sets the state when it is one of the five; false otherwise.
    bool SetState(std::int32_t state);
    std::int32_t GetNextRun() const { return m_nextRun; }
    void SetNextRun(std::int32_t epoch) { m_nextRun = epoch; }

    // With State, ScriptFlags, Timeout and Lua above.
    std::int32_t Type = Primary;
    std::int32_t Id = 0;
    std::int32_t IconId = 0;
    std::wstring Name;
    std::wstring Text;
    std::wstring BriefText;
    std::wstring Script;
    std::unique_ptr<LuaValue> LuaData;

private:
    // Calls the hook (with `fallback` when `name` is no function); a release asked for during
    // the call closes the state once no call into it runs any more.
    void CallScriptHook(const char* name, const char* fallback, const LuaValue* argument,
                        const std::function<void(LuaState&)>& readResult);
    // The same for a hook without fallback, argument or result.
    void CallScriptHook(const char* name);
    // After a call into the state: a release asked for closes it now, or once no call runs.
    void EndScriptCall();
    // Whether the state has the global function.
    bool HasFunction(const char* name);
    // The script flags of the hooks the state has.
    void NoteHooks();
    // Clears Script, closes the state and logs the reason.
    void RemoveScript(const std::wstring& reason);
    // Closes the state, or asks for it while a call into it runs or the record is being read.
    void CloseScript();
    void CloseState();
    // Closes a state whose closing had to wait, when nothing holds it open any more.
    void FinishPendingClose();

    common::counted_ptr<objects::Player> m_player;
    std::unique_ptr<LuaDataRecord> m_writtenData;
};

using MissionObjectivePtr = common::counted_ptr<MissionObjective>;

}  // namespace scripts
