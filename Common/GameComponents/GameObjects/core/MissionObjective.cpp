/*
 * Keeps a mission objective's state and schedule and runs the hooks of its Lua script. The steps
 * the player drives reach the script through CallScriptHook, which counts the calls running in the
 * Lua state. A state must not be closed under a running call, so CloseScript then only marks the
 * close as pending, and EndScriptCall or a later step carries it out. From that mark on HasScript
 * is false and no new hook starts.
 */
#include "GameComponents/GameObjects/core/MissionObjective.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <utility>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "BaseComponents/scripts/LuaHooks.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/GameObjects/core/SyncDraws.h"

namespace scripts {
namespace {

// The draws' history lines name objectives so.
constexpr wchar_t DrawerName[] = L"MisObj: ";
constexpr char HookInitialize[] = "Initialize";
constexpr char HookGetPosition[] = "OnGetPosition";

// Counts a call into the objective's state while it runs.
class RunningCall {
public:
    explicit RunningCall(std::int32_t& calls) : m_calls(calls) { ++m_calls; }
    // The destructor lowers the count on an exception too; a count left above 0 would hold the
    // state open for good.
    ~RunningCall() { --m_calls; }
    RunningCall(const RunningCall&) = delete;
    RunningCall& operator=(const RunningCall&) = delete;

private:
    std::int32_t& m_calls;
};

// a + b for b >= 0, saturating: a period too long for the epoch counter never comes due again.
std::int32_t AddSaturated(std::int32_t a, std::int32_t b) { return a > INT32_MAX - b ? INT32_MAX : a + b; }

}  // namespace

MissionObjective::MissionObjective() : m_player(managers::ObjectManager::Instance().GetNullPlayer()) {}

MissionObjective::~MissionObjective() = default;

void MissionObjective::SetPlayer(const common::counted_ptr<objects::Player>& owner) {
    // An empty pointer is replaced by the null player, as in the constructor.
    m_player = owner ? owner : managers::ObjectManager::Instance().GetNullPlayer();
    FinishPendingClose();
}

std::wstring MissionObjective::GetHolderName() const { return L"MissionObjective(" + Name + L")"; }

bool MissionObjective::SetState(std::int32_t state) {
    // The accepted values are 0 to 4; -1 or 5 leaves State unchanged.
    if (state < Active || state >= StateCount) {
        return false;
    }
    State = state;
    return true;
}

float MissionObjective::Random(float a) { return objects::DrawRandom(DrawerName, Id, Name, a); }

float MissionObjective::RandomHalf(float a) { return objects::DrawRandomHalf(DrawerName, Id, Name, a); }

std::int32_t MissionObjective::RandomInt(std::int32_t n) { return objects::DrawRandomInt(DrawerName, Id, Name, n); }

// ---- The steps the player drives.

void MissionObjective::Start() {
    FinishPendingClose();
    // With a Timeout of 10 the first run falls on epoch 0 to 9. The draw comes before the script
    // test, so an objective without a script makes it too.
    m_nextRun = Timeout > 0 ? RandomInt(Timeout) : 0;
    if (!HasScript()) {
        return;
    }
    CallScriptHook(HookPreGame, HookInitialize, nullptr, {});
    // Noted after the hook has run, so that functions it defines count as well.
    NoteHooks();
}

void MissionObjective::Resume() {
    FinishPendingClose();
    if (HasScript()) {
        NoteHooks();
    }
}

void MissionObjective::NoteHooks() {
    if (HasFunction(HookMain)) {
        ScriptFlags |= HasMain;
    }
    if (HasFunction(HookGetPosition)) {
        ScriptFlags |= HasGetPosition;
    }
}

void MissionObjective::Live(std::int32_t epoch) {
    FinishPendingClose();
    if (epoch < m_nextRun) {
        return;
    }
    // Counted from the planned epoch, not the current one: with a Timeout of 10 a run due at 7 is
    // followed by 17 and 27, even if a call came late. It also moves on while the objective is not
    // active, so no overdue runs pile up. At a Timeout of 0 every call is due.
    m_nextRun = AddSaturated(m_nextRun, std::max(Timeout, 0));
    if (State == Active && HasScript() && (ScriptFlags & HasMain) != 0) {
        CallScriptHook(HookMain);
    }
}

bool MissionObjective::GetPosition(math::vec3& out) {
    FinishPendingClose();
    if (!HasScript() || (ScriptFlags & HasGetPosition) == 0) {
        return false;
    }
    bool found = false;
    CallScriptHook(HookGetPosition, nullptr, nullptr, [&](LuaState& state) {
        math::vec3 position;
        // `out` is written only when a position was read, so a false result leaves the caller's
        // value alone.
        if (ReadPosition(state, -1, position) != 0) {
            out = position;
            found = true;
        }
    });
    return found;
}

void MissionObjective::Release() {
    // If the script itself led here, this only marks the close; it happens when the running call
    // ends.
    CloseScript();
    State = Disabled;
    SetPlayer(nullptr);
}

// ---- The script.

int MissionObjective::PushLua(LuaState& state) {
    return PushHolderTable(state, *this, ClassName, objects::GetObjectiveScriptInterface().registerClass);
}

int MissionObjective::RegisterLua(LuaState& state) {
    objects::GetObjectiveScriptInterface().registerClass(state);
    return 1;
}

void MissionObjective::InitLua() {
    // CloseScript would not do here: during PostLoad it only marks the close, and the old state
    // has to be gone before the new one is created.
    CloseState();
    Lua.Create();
    // A request made to the former state must not release the new one.
    ClearReleaseRequest();
    ScriptFlags = 0;
    objects::GetObjectiveScriptInterface().buildEnvironment(Lua, *this);
}

MissionObjective& MissionObjective::FromLua(LuaState& state, int index, int level) {
    // The state holds a reference to it for as long as the table lives.
    auto* objective = dynamic_cast<MissionObjective*>(ToHolder(state, index, ClassName));
    if (objective == nullptr) {
        state.Error("incorrect object", level);
    }
    return *objective;
}

void MissionObjective::LoadScript() {
    if (Script.empty()) {
        CloseScript();
        return;
    }
    // The failure is only noted inside the try block and handled after it, when `call` is gone;
    // before that CloseScript could not close anything.
    std::wstring failure;
    try {
        InitLua();
        const RunningCall call(m_scriptCalls);
        const int top = Lua.GetTop();
        Lua.DoString(Script, (common::format(L"MissionObjective(%s)") % Name).str());
        if (Lua.HasLastCallFailed()) {
            failure = Lua.WasStoppedByLimit() ? common::ToWide(InstructionLimitText)
                                              : common::ToWide(Lua.GetLastChunkError().c_str());
        }
        Lua.SetTop(top);
        if (failure.empty() && IsReleaseRequested()) {
            ScriptFlags |= ReleaseRequested;
        }
    } catch (const std::exception& error) {
        failure = common::ToWide(error.what());
    }
    if (!failure.empty()) {
        RemoveScript(failure);
    } else if (IsReleaseRequested()) {
        // A script that asked for its release is no failure: its state closes, but Script keeps
        // its text.
        CloseScript();
    }
}

void MissionObjective::PostLoad() {
    // While this is set, a close asked for by the chunk or by "PostLoad" stays pending. It is
    // carried out by a later step such as SetPlayer or Start.
    m_loading = true;
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading{m_loading};
    LoadScript();
    if (HasScript()) {
        CallScriptHook(HookPostLoad, nullptr, LuaData.get(), {});
    }
    // Also true for a script that has just asked for its release, so its data goes too.
    if (!HasScript()) {
        LuaData.reset();
    }
}

void MissionObjective::PreSave() {
    FinishPendingClose();
    if (!HasScript()) {
        LuaData.reset();
        return;
    }
    CallScriptHook(HookPreSave, nullptr, nullptr, [this](LuaState& state) {
        // nil keeps the data there is.
        if (!state.IsNil(-1)) {
            // Read into a new value first: if the reading throws, LuaData still holds the old
            // data.
            auto result = std::make_unique<LuaValue>();
            result->ReadFromStack(state, -1);
            LuaData = std::move(result);
        }
    });
}

const LuaDataRecord* MissionObjective::TakeDataToWrite() {
    m_writtenData.reset();
    if (LuaData) {
        m_writtenData = std::make_unique<LuaDataRecord>();
        // The data moves out of LuaData, so a second call without new data returns null and frees
        // the first record.
        m_writtenData->Value = std::move(*LuaData);
        LuaData.reset();
    }
    return m_writtenData.get();
}

void MissionObjective::CallScriptHook(const char* name, const char* fallback, const LuaValue* argument,
                                      const std::function<void(LuaState&)>& readResult) {
    if (!HasScript()) {
        return;
    }
    {
        // The inner block ends this count before EndScriptCall; otherwise the count would still be
        // above 0 there and the close would stay pending.
        const RunningCall call(m_scriptCalls);
        const objects::ObjectiveScriptInterface& face = objects::GetObjectiveScriptInterface();
        if (argument != nullptr) {
            face.callHook(*this, name, fallback, [argument](LuaState& state) { return argument->Push(state); },
                          readResult);
        } else {
            face.callHook(*this, name, fallback, {}, readResult);
        }
    }
    EndScriptCall();
}

void MissionObjective::CallScriptHook(const char* name) {
    if (!HasScript()) {
        return;
    }
    {
        const RunningCall call(m_scriptCalls);
        ReleaseIfStopped(CallPlainHook(Lua, name), *this);
    }
    EndScriptCall();
}

// When hooks nest, the inner call ends with the count still at 1, so the close is only marked; the
// outer call brings it to 0 and closes the state.
void MissionObjective::EndScriptCall() {
    if (IsReleaseRequested()) {
        ScriptFlags |= ReleaseRequested;
        CloseScript();
    }
    // A release during the call (the objective's own, or its player's) closes the state now.
    FinishPendingClose();
}

bool MissionObjective::HasFunction(const char* name) {
    if (!HasScript()) {
        return false;
    }
    lua_State* const L = Lua.GetState();
    // Raw: the globals' metamethods are the script's and run only in its calls.
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
    const bool function = lua_isfunction(L, -1);
    // lua_rawget has replaced the name by the value, so one pop restores the stack.
    lua_pop(L, 1);
    return function;
}

void MissionObjective::RemoveScript(const std::wstring& reason) {
    debug::WriteLogLine(GetHolderName() + L": script removed: " + reason);
    // Later saves then write an empty script.
    Script.clear();
    ScriptFlags = 0;
    CloseScript();
}

void MissionObjective::CloseScript() {
    if (Lua.GetState() == nullptr) {
        return;
    }
    if (m_scriptCalls > 0 || m_loading) {
        // The call running now, or the reader's owner, closes it.
        m_closePending = true;
        return;
    }
    CloseState();
}

void MissionObjective::FinishPendingClose() {
    if (m_closePending && m_scriptCalls == 0 && !m_loading) {
        CloseState();
    }
}

void MissionObjective::CloseState() {
    // Cleared before the closing, so that a FinishPendingClose reached during it does not close
    // again.
    m_closePending = false;
    if (Lua.GetState() == nullptr) {
        return;
    }
    // The hook flags go only with a release the script asked for; other closings leave them as
    // they are.
    if ((ScriptFlags & ReleaseRequested) != 0) {
        ScriptFlags = 0;
    }
    // With no references yet, the counted pointer below would be the first and last one, and
    // dropping it would end the objective.
    if (RefCount() == 0) {
        // No table of the objective was made: the closing cannot end it.
        Lua.Close();
        return;
    }
    // The state holds the objective's own table: its last reference may go with the state, and
    // the objective must outlive the closing.
    const MissionObjectivePtr self(this);
    Lua.Close();
}

}  // namespace scripts
