// The player's script: its table, its state, its chunk and its hooks.

#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaDataRecord.h"
#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/GameObjects/core/Player.h"

namespace objects {
namespace {

// Counts a call into the player's state while it runs.
class ScriptCall {
public:
    explicit ScriptCall(std::int32_t& calls) : m_calls(calls) { ++m_calls; }
    ~ScriptCall() { --m_calls; }
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

private:
    std::int32_t& m_calls;
};

}  // namespace

int Player::PushLua(scripts::LuaState& state) {
    state.CreateTable(0, 1);
    state.PushObject(common::counted_ptr<common::basic_counted>(this), ClassName);
    state.SetField(scripts::ObjectPointerField, -2);
    RegisterLua(state);
    state.SetMetatable(-2);
    return 1;
}

int Player::RegisterLua(scripts::LuaState& state) {
    GetPlayerScriptInterface().registerClass(state);
    return 1;
}

void Player::InitLua() {
    CloseState();
    Lua.Create();
    ClearReleaseRequest();
    GetPlayerScriptInterface().buildEnvironment(Lua, *this);
}

std::wstring Player::GetHolderName() const { return L"Player(" + Name + L")"; }

std::wstring Player::GetStoredScript() const {
    // The file name was checked as one name: it holds no quote and no backslash.
    return Script.empty() && !ScriptFile.empty() ? L"dofile(\"Scripts/" + ScriptFile + L"\");" : Script;
}

void Player::RunScript() {
    if (Script.empty() && ScriptFile.empty()) {
        CloseScript();
        return;
    }
    try {
        InitLua();
        const ScriptCall call(m_scriptCalls);
        if (!Script.empty()) {
            Lua.DoString(Script, L"PlayerScript(" + Name + L")");
        } else {
            Lua.DoFile(L"Scripts/" + ScriptFile);
        }
    } catch (const std::exception& error) {
        debug::WriteLogLine(GetHolderName() + L": script not started: " + common::ToWide(error.what()));
        Script.clear();
        ScriptFile.clear();
        CloseScript();
    }
}

void Player::CloseScript() {
    // The state of a call still running is closed by that call's end.
    if (m_scriptCalls > 0) {
        RequestRelease();
        Flags |= ReleaseRequested;
        return;
    }
    CloseState();
}

void Player::CloseState() {
    if (Lua.GetState() == nullptr) {
        return;
    }
    if (RefCount() == 0) {
        // No table of the player was made: the closing cannot end it.
        Lua.Close();
        return;
    }
    if (m_loading) {
        // A player being read may have no owner yet: the state's tables may hold its only
        // references. Its next hook closes the state instead.
        RequestRelease();
        Flags |= ReleaseRequested;
        return;
    }
    // The state holds the player's own table: its last reference may go with the state, and
    // the player must outlive the closing.
    const PlayerPtr self(this);
    Lua.Close();
}

void Player::CallScriptHook(const char* name, const char* fallback, const scripts::LuaValue* argument,
                            const std::function<void(scripts::LuaState&)>& readResult) {
    if (!HasScript()) {
        return;
    }
    if (IsReleaseRequested() && m_scriptCalls == 0 && !m_loading) {
        CloseState();
        return;
    }
    {
        const ScriptCall call(m_scriptCalls);
        GetPlayerScriptInterface().callHook(
            *this, name, fallback,
            [argument](scripts::LuaState& state) { return argument != nullptr ? argument->Push(state) : 0; },
            readResult);
    }
    if (IsReleaseRequested()) {
        Flags |= ReleaseRequested;
        if (m_scriptCalls == 0) {
            CloseState();
        }
    }
}

void Player::StartScriptHooks() {
    if (!HasScript()) {
        return;
    }
    CallScriptHook(scripts::HookPreGame, "Initialize", nullptr, {});
    AliasMainAI();
}

void Player::ResumeScript() {
    AliasMainAI();
    const std::vector<scripts::MissionObjectivePtr> objectives = MissionObjectives;
    for (const scripts::MissionObjectivePtr& objective : objectives) {
        objective->Resume();
    }
}

void Player::AliasMainAI() {
    if (!HasScript()) {
        return;
    }
    // A script with "MainAI" alone is called through "Main" from here on.
    const int top = Lua.GetTop();
    Lua.GetGlobal(scripts::HookMain);
    if (!Lua.IsFunction(-1)) {
        Lua.GetGlobal("MainAI");
        if (Lua.IsFunction(-1)) {
            Lua.SetGlobal(scripts::HookMain);
        }
    }
    Lua.SetTop(top);
}

void Player::PostLoad() {
    m_loading = true;
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading{m_loading};
    RunScript();
    // A script that failed to start, or asked for its release already, waits for its state to
    // be closed (not while the player is read): it hears nothing more and keeps no data.
    if (!IsReleaseRequested()) {
        CallScriptHook(scripts::HookPostLoad, nullptr, LuaData.get(), {});
    }
    if (!HasScript() || IsReleaseRequested()) {
        LuaData.reset();
    }
}

void Player::PreSave() {
    CallScriptHook(scripts::HookPreSave, nullptr, nullptr, [this](scripts::LuaState& state) {
        // nil keeps the data there is.
        if (!state.IsNil(-1)) {
            auto result = std::make_unique<scripts::LuaValue>();
            result->ReadFromStack(state, -1);
            LuaData = std::move(result);
        }
    });
}

const scripts::LuaDataRecord* Player::TakeDataToWrite() {
    m_writtenData.reset();
    if (LuaData) {
        m_writtenData = std::make_unique<scripts::LuaDataRecord>();
        m_writtenData->Value = std::move(*LuaData);
        LuaData.reset();
    }
    return m_writtenData.get();
}

}  // namespace objects
