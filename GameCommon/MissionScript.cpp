// The mission's own script: its state with the table the script reaches as "game" and as
// "mission", and the hooks the mission calls in it. The hooks run on every peer at the same step
// of the same epoch; the camera, the message box and the messages act on this screen only, so
// what they answer ("CameraSave") must not steer the simulation.

#include <lua5.1/lua.hpp>

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/math/Truncate.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "Engine/Renderer.h"
#include "GUI/MessageBoxDialog.h"
#include "GameCommon/MessageTable.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/scripts/ObjectReaders.h"
#include "GameComponents/scripts/ScriptEnvironment.h"

namespace {

using scripts::LuaState;

constexpr float kRadiansPerDegree = 0.017453292f;
// The camera's own test for zero.
constexpr float kEpsilon = 100.0f * FLT_EPSILON;

bool IsNumberAt(LuaState& state, int index) { return lua_type(state.GetState(), index) == LUA_TNUMBER; }
bool IsStringAt(LuaState& state, int index) { return lua_type(state.GetState(), index) == LUA_TSTRING; }

// A finite number at `index`, else "Incorrect argument": an angle or a distance of NaN would
// leave the camera with a view that never recovers.
float FiniteNumber(LuaState& state, int index) {
    if (!IsNumberAt(state, index)) {
        state.ArgumentError(1);
    }
    const double value = state.ToNumber(index);
    if (!std::isfinite(static_cast<float>(value))) {
        state.ArgumentError(1);
    }
    return static_cast<float>(value);
}

// Shown on the screen log when there is a screen.
void ShowOnScreen(const std::wstring& text) {
    if (render::g_renderer != nullptr) {
        render::g_renderer->AddScreenLogLine(text);
    }
}

int DoObjectScript(LuaState& state) {
    if (state.GetTop() < 2) {
        return 0;
    }
    const objects::GameObjectPtr object = scripts::ReadGameObject(state, 1);
    if (object->Id == 0 || !IsStringAt(state, 2)) {
        return 0;
    }
    object->RunScript(state.ToWString(2), L"?");
    return 0;
}

// (position, tilt, heading, distance), the angles in degrees, the tilt from straight down.
int CameraAt(LuaState& state) {
    math::vec3 target;
    const int used = scripts::ReadPosition(state, 1, target);
    if (used == 0) {
        state.ArgumentError(1);
    }
    const float tilt = FiniteNumber(state, 1 + used);
    const float heading = FiniteNumber(state, 2 + used);
    const float distance = FiniteNumber(state, 3 + used);
    Mission& mission = Mission::Instance();
    mission.MainCamera.SetOrbit(target, tilt * kRadiansPerDegree, heading * kRadiansPerDegree, distance);
    mission.MainCamera.UpdateFrustum();
    mission.ViewNeedsUpdate = true;
    return 0;
}

int CameraFollow(LuaState& state) {
    const objects::GameObjectPtr object = scripts::ReadGameObject(state, 1);
    if (object->Id == 0) {
        return 0;
    }
    Mission& mission = Mission::Instance();
    mission.MainCamera.Follow(map::MapObjectPtr(object.get()));
    mission.ViewNeedsUpdate = true;
    return 0;
}

int CameraSave(LuaState& state) {
    const map::MapCamera& camera = Mission::Instance().MainCamera;
    state.CreateTable(3, 0);
    const math::vec3 vectors[3] = {camera.Eye, camera.Dir, camera.Up};
    for (int i = 0; i < 3; ++i) {
        scripts::PushPosition(state, vectors[i]);
        state.RawSetI(i + 1, -2);
    }
    return 1;
}

// The table's entry `key` as a finite {x, y, z}, else "Incorrect argument".
math::vec3 ViewVector(LuaState& state, int key) {
    state.RawGetI(key, 1);
    math::vec3 vector;
    const int top = state.GetTop();
    if (!state.IsTable(top) || scripts::ReadPosition(state, top, vector) != 1) {
        state.ArgumentError(1);
    }
    state.Pop(1);
    return vector;
}

// A view whose direction or up is zero, or whose two lie along one line, has no screen axes.
int CameraRestore(LuaState& state) {
    if (!state.IsTable(1)) {
        state.ArgumentError(1);
    }
    const math::vec3 eye = ViewVector(state, 1);
    const math::vec3 direction = ViewVector(state, 2);
    const math::vec3 up = ViewVector(state, 3);
    if (direction.Length() <= kEpsilon || up.Length() <= kEpsilon ||
        math::Cross(math::Normalize(direction), math::Normalize(up)).Length() <= kEpsilon) {
        state.ArgumentError(1);
    }
    Mission& mission = Mission::Instance();
    mission.MainCamera.SetView(eye, direction, up);
    mission.MainCamera.Mode = map::MapCamera::ModeFree;
    mission.MainCamera.UpdateFrustum();
    mission.ViewNeedsUpdate = true;
    return 0;
}

int CameraLock(LuaState& state) {
    Mission::Instance().CameraLocked = !state.IsBoolean(1) || state.ToBoolean(1);
    return 0;
}

// In full screen the mission's boxes are off: a box would hide behind the game and hold it, so
// the text goes to the log and the screen log instead.
int MessageBox(LuaState& state) {
    if (!IsStringAt(state, 1)) {
        return 0;
    }
    const std::wstring text = state.ToWString(1);
    if (!Mission::Instance().ShowMessageBoxes) {
        debug::WriteLogLine(L"MessageBox: " + text);
        ShowOnScreen(text);
        return 0;
    }
    gui::MessageBox(nullptr, text, gui::MessageBoxDialog::ButtonOk);
    return 0;
}

int GetPlayerList(LuaState& state) {
    state.CreateTable(0, 0);
    const int list = state.GetTop();
    int count = 0;
    for (const objects::PlayerPtr& player : managers::ObjectManager::Instance().Players) {
        try {
            if (player->PushLua(state) == 1) {
                state.RawSetI(++count, list);
            }
        } catch (const common::exception& e) {
            debug::WriteLogLine(L"GetPlayerList: " + e.GetMessage());
        }
        state.SetTop(list);
    }
    return 1;
}

// (kind, name [, value]): kinds 0 to 5 are aimed at a point and gather uses, kind 6 is used at
// once with its value.
int AddBonus(LuaState& state) {
    if (state.GetTop() < 2 || !IsNumberAt(state, 1) || !IsStringAt(state, 2)) {
        state.ArgumentError(1);
    }
    const std::int32_t kind = math::TruncateToInt32(state.ToNumber(1));
    std::int32_t value = -1;
    if (kind == scripts::Bonus::ValueKind) {
        if (!IsNumberAt(state, 3) || !std::isfinite(state.ToNumber(3))) {
            state.ArgumentError(1);
        }
        value = math::TruncateToInt32(state.ToNumber(3));
    }
    if (kind < 0 || kind > scripts::Bonus::ValueKind) {
        return 0;
    }
    const bool once = kind == scripts::Bonus::ValueKind;
    const scripts::BonusPtr bonus(
        new scripts::Bonus(kind, once ? scripts::Bonus::UseAtOnce : scripts::Bonus::UseAtPoint, value));
    bonus->Name = state.ToWString(2);
    bonus->Uses = once ? -1 : 1;
    Mission::Instance().AddBonus(bonus);
    return state.PushBoolean(true);
}

int OutMessage(LuaState& state) {
    if (!IsNumberAt(state, 1)) {
        state.ArgumentError(1);
    }
    const std::int32_t id = math::TruncateToInt32(state.ToNumber(1));
    const std::wstring text = MessageTable::Instance().GetText(id);
    debug::LogFormatLine(common::format(L"Message(%d): %s") % id % text);
    if (!text.empty()) {
        ShowOnScreen(text);
    }
    return 0;
}

struct Entry {
    const char* name;
    scripts::StateFunction function;
};

constexpr Entry kFunctions[] = {
    {"DoObjectScript", DoObjectScript}, {"CameraAt", CameraAt},
    {"CameraFollow", CameraFollow},     {"CameraSave", CameraSave},
    {"CameraRestore", CameraRestore},   {"CameraLock", CameraLock},
    {"MessageBox", MessageBox},         {"GetPlayerList", GetPlayerList},
    {"AddBonus", AddBonus},             {"OutMessage", OutMessage},
};

}  // namespace

void Mission::RegisterLua() {
    CloseScript();
    scripts::BuildEnvironment(Lua, true, [this](LuaState& face) {
        face.CreateTable(0, 11);
        for (const Entry& entry : kFunctions) {
            face.RegisterTableFunction(entry.name, entry.function);
        }
        face.PushValue(-1);
        face.SetGlobal("mission");
        face.SetGlobal("game");
        scripts::RegisterReleaseLua(face, *this);
    });
    Lua.CollectGarbage();
    BonusScript = &Lua;
}

scripts::HookResult Mission::CallScriptHook(const char* name, const char* fallback,
                                            const std::function<int(LuaState&)>& pushArguments,
                                            const std::function<void(LuaState&)>& readResult) {
    // A script that asked to end (or that the limit stopped) hears nothing more; its state is
    // closed at the next epoch's step.
    if (IsReleaseRequested()) {
        return scripts::HookResult::Missing;
    }
    const scripts::HookResult result = scripts::CallHook(Lua, name, fallback, pushArguments, readResult);
    scripts::ReleaseIfStopped(result, *this, L"Mission");
    return result;
}

void Mission::CallPreSave() {
    if (!HasScript()) {
        LuaData.reset();
        return;
    }
    CallScriptHook(scripts::HookPreSave, nullptr, {}, [this](LuaState& state) {
        auto result = std::make_unique<scripts::LuaValue>();
        result->ReadFromStack(state, -1);
        // nil keeps the data there is.
        if (!result->IsNil()) {
            LuaData = std::move(result);
        }
    });
}

void Mission::StartScriptHooks() {
    if (!HasScript()) {
        return;
    }
    CallScriptHook(scripts::HookPreGame, "Initialize");
    ResumeScriptHooks();
}

void Mission::ResumeScriptHooks() {
    if (!HasScript()) {
        return;
    }
    // A script with "MainAI" alone is called through "Main" from here on. The globals may have a
    // metatable of the script's: its failure is the script's, not the start's.
    const int top = Lua.GetTop();
    try {
        Lua.GetGlobal(scripts::HookMain);
        if (!Lua.IsFunction(-1)) {
            Lua.GetGlobal("MainAI");
            if (Lua.IsFunction(-1)) {
                Lua.SetGlobal(scripts::HookMain);
            }
        }
    } catch (const common::exception& e) {
        debug::WriteLogLine(L"Mission: " + e.GetMessage());
    }
    Lua.SetTop(top);
    Lua.CollectGarbage();
}

void Mission::RunScriptMain() {
    if (!HasScript()) {
        return;
    }
    CallScriptHook(scripts::HookMain);
    // Also a request of another hook's: the state goes after this epoch's step.
    if (IsReleaseRequested()) {
        CloseScript();
    }
}

void Mission::CloseScript() {
    BonusScript = nullptr;
    Lua.Close();
    ClearReleaseRequest();
}
