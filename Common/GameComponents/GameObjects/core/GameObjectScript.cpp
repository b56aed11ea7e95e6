// The object's own script: its life (loaded with the desc, started at activation, "Main" every
// epoch, released when detached), the hooks of creation, saving and loading, damage, collision
// and cargo, and the debug dump.

#include <cmath>
#include <exception>
#include <type_traits>
#include <utility>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/scripts/LuaPosition.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/Renderer.h"
#include "GameComponents/GameObjects/core/DamageModels.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/descs/DescRegistry.h"

namespace objects {
namespace {

// The hooks whose ScriptFlags bit says they are defined are called without a look, so that one
// the script removed later fails into its _ALERT; the others only when they are functions.
enum class Lookup { ByFlag, IfFunction };

// Runs an object's Lua script from loading to release and calls its hooks. LoadScript builds a
// fresh state and executes the script text, StartScript runs the initialising hook and records in
// ScriptFlags which hooks exist, and ScriptMain then calls "Main". Hooks go through CallHook
// inside a ScriptCall, which counts the calls in progress in ScriptCalls. Closing or reloading the
// state during a call is noted in ScriptPending and done by RunPendingScriptWork when the
// outermost call ends.
int NoArguments(scripts::LuaState&) { return 0; }

// Counts a call into the object's state while it runs and keeps the object alive until it has
// returned; the outermost call's end does what the calls held back.
class ScriptCall {
public:
    // The reference is taken only if the object already has an owner. With a count of 0, as during
    // construction, the temporary pointer would bring the count back to 0 at the end and delete
    // the object.
    explicit ScriptCall(GameObject& object)
        : m_object(object), m_keep(object.RefCount() > 0 ? GameObjectPtr(&object) : GameObjectPtr()) {
        ++m_object.ScriptCalls;
    }
    ~ScriptCall() {
        // Only the outermost call does the pending work: with two nested calls the inner one takes
        // the count from 2 to 1 and leaves the work alone.
        if (--m_object.ScriptCalls == 0 && m_object.ScriptPending != 0) {
            m_object.RunPendingScriptWork();
        }
    }
    ScriptCall(const ScriptCall&) = delete;
    ScriptCall& operator=(const ScriptCall&) = delete;

private:
    GameObject& m_object;
    // Members are released after the destructor's body, so the object is still alive while the
    // pending work runs.
    const GameObjectPtr m_keep;
};

// Calls the global with the arguments `push` pushes (it returns their count); `read` reads the
// one result of a call that succeeded. The stack is as it was afterwards, whether the call failed
// or not. A call the instruction limit stopped closes the state once the calls have returned.
// Run it inside a ScriptCall.
template <class Push, class Read>
void CallHook(GameObject& object, const char* name, Lookup lookup, Push push, Read read) {
    scripts::LuaState& lua = *object.Lua;
    const int top = lua.GetTop();
    lua.GetGlobal(name);
    if (lookup == Lookup::ByFlag || lua.IsFunction(-1)) {
        // Passing nullptr as `read` settles at compile time that no result is asked for.
        constexpr bool reads = !std::is_same_v<Read, std::nullptr_t>;
        // The arguments must be pushed after the global, since Lua expects the function below them
        // on the stack. `push` has to return exactly the number of values it pushed.
        lua.Call(push(lua), reads ? 1 : 0);
        if (lua.WasStoppedByLimit()) {
            GetObjectScriptInterface().reportStopped(object);
            // The close is only noted here, because `lua` is still used below to restore the stack
            // and outer calls may be running in the same state.
            object.ScriptPending |= GameObject::PendingClose;
        } else if constexpr (reads) {
            // A failed call has left no result, so whatever `read` would fill keeps its old value.
            if (!lua.HasLastCallFailed()) {
                read(lua);
            }
        }
    }
    // Drops whatever is left, including a global that was no function and so was not called.
    lua.SetTop(top);
}

// This form opens its own ScriptCall. The one that takes `read` relies on the caller for that,
// even when `read` is nullptr.
template <class Push>
void CallHook(GameObject& object, const char* name, Lookup lookup, Push push) {
    const ScriptCall call(object);
    CallHook(object, name, lookup, push, nullptr);
}

// Whether the global is a function now.
bool IsGlobalFunction(scripts::LuaState& lua, const char* name) {
    const int top = lua.GetTop();
    lua.GetGlobal(name);
    const bool function = lua.IsFunction(-1);
    lua.SetTop(top);
    return function;
}

// Damage and caliber, the caliber as nil when there is none.
int PushDamage(scripts::LuaState& lua, float damage, float caliber) {
    lua.PushNumber(damage);
    // The nil still takes the argument's place, so the arguments pushed later keep their
    // positions.
    if (caliber > 0.0f) {
        lua.PushNumber(caliber);
    } else {
        lua.PushNil();
    }
    return 2;
}

// The built-in "CheckDamage": the engine's plain damage, for scripts whose own damage hooks
// want it. A value that is no finite number is no damage.
int BuiltInCheckDamage(GameObject* object) {
    scripts::LuaState& lua = *object->Lua;
    if (lua.GetTop() < 1 || !lua.IsNumber(1)) {
        return 0;
    }
    const double damage = lua.ToNumber(1);
    // Damage to an object already dead or dying is ignored, so Die is not started a second time
    // from here.
    if (!std::isfinite(damage) || (object->Flags & (GameObject::Dead | GameObject::Dying)) != 0) {
        return 0;
    }
    object->ApplyDamage(static_cast<float>(damage));
    // The limit is 1, not 0: an object left with 0.6 health dies, and `true` asks for its ruin as
    // well.
    if (object->Health < 1.0f) {
        object->Die(true);
    }
    return 0;
}

}  // namespace

void GameObject::RegisterCheckDamage() {
    // The built-in has the same name as the script's own hook, so it is left out when the script
    // defines one. That bit is set by StartScript, so the answer is only right after it has run.
    if (Lua && (Flags & Indestructible) == 0 && (ScriptFlags & ScriptChecksDamage) == 0) {
        Lua->RegisterObjectFunction(L"CheckDamage", &BuiltInCheckDamage, this);
    }
}

void GameObject::ScriptCheckDirectDamage(float damage, float caliber, const math::vec3& point, float distance,
                                         std::int32_t zone) {
    if (!ScriptDefines(ScriptChecksDirectDamage)) {
        return;
    }
    CallHook(*this, "CheckDirectDamage", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        lua.PushNumber(damage);
        // The caliber goes over as it is, even when 0; the two splash hooks turn such a value into
        // nil.
        lua.PushNumber(caliber);
        scripts::PushPosition(lua, point);
        lua.PushNumber(distance);
        lua.PushInteger(zone);
        // The position counts as one value among the five.
        return 5;
    });
}

void GameObject::ScriptCheckSplashDamage(float damage, float caliber, const math::vec3& point,
                                         const math::vec4& sphere) {
    if (!ScriptDefines(ScriptChecksSplashDamage)) {
        return;
    }
    CallHook(*this, "CheckSplashDamage", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        PushDamage(lua, damage, caliber);
        scripts::PushPosition(lua, point);
        lua.PushNumber(SplashDistanceFactor(point, sphere));
        return 4;
    });
}

void GameObject::ScriptCheckSplashDamageZones(float damage, float caliber, const std::vector<models::ZoneHit>& hits,
                                              const math::vec4& sphere) {
    if (!ScriptDefines(ScriptChecksSplashDamageZones)) {
        return;
    }
    const math::mat4x4& placement = CurrentState().Transformation.Matrix;
    CallHook(*this, "CheckSplashDamageZones", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        PushDamage(lua, damage, caliber);
        lua.CreateTable(0, static_cast<int>(hits.size()));
        for (const models::ZoneHit& hit : hits) {
            // The hit point is relative to the object. The current placement turns it into the
            // world point that the script gets and the distance factor is worked out from.
            const math::vec3 point = math::TransformCoord(hit.Point, placement);
            lua.CreateTable(0, 2);
            scripts::PushPosition(lua, point);
            lua.SetField("Point", -2);
            lua.PushNumber(SplashDistanceFactor(point, sphere));
            lua.SetField("DistanceFactor", -2);
            // The table is keyed by zone number, not by order of hits: a hit on zone 3 becomes
            // entry 3 with its "Point" and "DistanceFactor". A second hit on the same zone
            // replaces the first.
            lua.RawSetI(hit.Zone, -2);
        }
        return 3;
    });
}

void GameObject::ScriptCheckDamage(float damage) {
    if (!ScriptDefines(ScriptChecksDamage)) {
        return;
    }
    CallHook(*this, "CheckDamage", Lookup::ByFlag, [&](scripts::LuaState& lua) {
        lua.PushNumber(damage);
        scripts::PushPosition(lua, GetLocalBoundsOrigin());
        return 2;
    });
}

void GameObject::ScriptCheckCollision(GameObject& other) {
    if (ScriptDefines(ScriptChecksCollision)) {
        CallHook(*this, "CheckCollision", Lookup::ByFlag, [&](scripts::LuaState& lua) { return scripts::PushGameObject(lua, other); });
    }
}

// No ScriptFlags bit stands for this hook, so the global is looked up at each call and a script
// without it is left alone.
void GameObject::ScriptOnLoad(const GameObject& carrier) {
    if (Lua && IsScripted()) {
        CallHook(*this, "OnLoad", Lookup::IfFunction, [&](scripts::LuaState& lua) { return scripts::PushGameObject(lua, carrier); });
    }
}

void GameObject::ScriptOnUnload(const GameObject& carrier) {
    if (Lua && IsScripted()) {
        CallHook(*this, "OnUnload", Lookup::IfFunction, [&](scripts::LuaState& lua) { return scripts::PushGameObject(lua, carrier); });
    }
}

void GameObject::OnChangeDislocation(const math::vec3& position) {
    if (ScriptDefines(ScriptOnChangeDislocation)) {
        CallHook(*this, "OnChangeDislocation", Lookup::ByFlag,
                 [&](scripts::LuaState& lua) { return scripts::PushPosition(lua, position); });
    }
}

// ---- The script's life.

void GameObject::RegisterLua() { GetObjectScriptInterface().buildEnvironment(*this, *Lua); }

void GameObject::LoadScript() {
    // Resetting the state now would destroy it under the Lua code that is still running in it, so
    // the load waits for the outermost ScriptCall to end.
    if (ScriptCalls > 0) {
        ScriptPending |= PendingReload;
        return;
    }
    // Every load starts from a fresh state.
    Lua.reset();
    ScriptFlags &= ~(ScriptLoaded | AdditionalScriptLoaded | ScriptReleased);
    if (!AdditionalScript.empty()) {
        ScriptFlags |= AdditionalScriptLoaded;
    }
    const std::wstring& fileName = Desc->LuaScript;
    const std::wstring& text = fileName.empty() ? fileName : descs::DescRegistry::Instance().GetScriptText(fileName);
    // With neither a file nor an additional script, Lua stays null and the flags 0, which makes
    // the later entry points return at once.
    if (text.empty() && AdditionalScript.empty()) {
        ScriptFlags = 0;
        return;
    }
    // Without the scripting library's table the object cannot be scripted: it fails to load.
    GetObjectScriptInterface();
    Lua = std::make_unique<scripts::LuaState>(true);
    const ScriptCall call(*this);
    // The environment and the "desc" field must be in place before the text runs, because its
    // top-level code may already use them.
    RegisterLua();
    scripts::LuaState& lua = *Lua;
    const int top = lua.GetTop();
    lua.GetGlobal("object");
    if (lua.IsTable(-1) && Desc->PushLua(lua, DescName) == 1) {
        lua.SetField("desc", -2);
    }
    lua.SetTop(top);
    if (!text.empty()) {
        // By Lua's convention a leading "@" marks the chunk name as a file name, which is how
        // error messages then show it. The additional script is not run here; StartScript or
        // ScriptPostLoad does that.
        lua.DoString(text, L"@" + fileName);
        ScriptFlags |= ScriptLoaded;
    }
    // The desc this load applies is the one a reload asked for by its own script would apply.
    ScriptPending &= ~PendingReload;
}

void GameObject::StartScript() {
    if (!Lua || !IsScripted()) {
        return;
    }
    const ScriptCall call(*this);
    scripts::LuaState& lua = *Lua;
    const PlayerPtr current = managers::GetCurrentPlayer();
    if (current->AllianceId != 0) {
        const int top = lua.GetTop();
        if (current->PushLua(lua) == 1) {
            lua.SetGlobal("current_player");
        }
        lua.SetTop(top);
        // The owner's field may name the current player, which the relation update before did
        // not know yet.
        UpdateScriptPlayer();
    }
    // A resumed game must not initialise its objects again. Otherwise the pre-game hook is
    // preferred, and "Initialize" is called only when that one is not defined.
    if ((ScriptFlags & ScriptLoaded) != 0 && !Resuming) {
        CallHook(*this, IsGlobalFunction(lua, scripts::HookPreGame) ? scripts::HookPreGame : "Initialize",
                 Lookup::IfFunction, &NoArguments, nullptr);
    }
    // When resuming, the additional script is run by ScriptPostLoad instead.
    if ((ScriptFlags & AdditionalScriptLoaded) != 0 && !Resuming) {
        RunAdditionalScript();
    }
    // Looked up only after the initialising code has run, since that code may itself define the
    // function.
    if (IsGlobalFunction(lua, scripts::HookMain)) {
        ScriptFlags |= ScriptHasMain;
    } else if (IsGlobalFunction(lua, "MainAI")) {
        const int top = lua.GetTop();
        lua.GetGlobal("MainAI");
        // "MainAI" is stored under the main hook's name, so ScriptMain has one name to call. If
        // the script defines both, "MainAI" is not used.
        lua.SetGlobal(scripts::HookMain);
        lua.SetTop(top);
        ScriptFlags |= ScriptHasMain;
    }
    static constexpr std::pair<const char*, std::uint32_t> kHooks[] = {
        {"CheckSplashDamage", ScriptChecksSplashDamage}, {"CheckSplashDamageZones", ScriptChecksSplashDamageZones},
        {"CheckDirectDamage", ScriptChecksDirectDamage}, {"CheckDamage", ScriptChecksDamage},
        {"CheckCollision", ScriptChecksCollision},       {"OnChangeDislocation", ScriptOnChangeDislocation},
    };
    for (const auto& [name, bit] : kHooks) {
        // Each bit is set or cleared, so none survives from an earlier script. A hook that the
        // script defines later is not noticed until StartScript runs again.
        ScriptFlags = IsGlobalFunction(lua, name) ? ScriptFlags | bit : ScriptFlags & ~bit;
    }
}

void GameObject::ScriptMain() {
    if (!Lua || (ScriptFlags & ScriptHasMain) == 0) {
        return;
    }
    const ScriptCall call(*this);
    CallHook(*this, scripts::HookMain, Lookup::ByFlag, &NoArguments, nullptr);
    // ReleaseScript replaces all flags, including ScriptHasMain, so this finds a release that
    // happened during the "Main" just called. The state is closed when `call` ends.
    if ((ScriptFlags & ScriptReleased) != 0) {
        ScriptPending |= PendingClose;
    }
}

void GameObject::RunPendingScriptWork() {
    // The requests are taken and zeroed first, because LoadScript opens a ScriptCall of its own
    // whose end would otherwise run them again. When both are set, the close comes first and the
    // reload then starts anew.
    const std::uint32_t pending = std::exchange(ScriptPending, 0u);
    if ((pending & PendingClose) != 0) {
        Lua.reset();
        ScriptFlags = 0;
    }
    if ((pending & PendingReload) != 0) {
        // This runs from ScriptCall's destructor, where an escaping exception would terminate the
        // program. After a failed reload the object goes on without a script.
        try {
            LoadScript();
        } catch (const std::exception& error) {
            Lua.reset();
            ScriptFlags = 0;
            debug::WriteLogLine(GetScriptHolderName() + L": script not reloaded: " + common::ToWide(error.what()));
        }
    }
}

// Lets go of the script's references to the object but keeps the state itself, since the release
// may come from a call still running in it.
void GameObject::ReleaseScript() {
    if (!Lua || !IsScripted()) {
        return;
    }
    scripts::LuaState& lua = *Lua;
    try {
        lua.PushNil();
        lua.SetGlobal("object");
        lua.PushNil();
        lua.SetGlobal("unit");
        lua.CollectGarbage();
    } catch (const std::exception& error) {
        // A script whose globals refuse the change is silenced all the same.
        debug::WriteLogLine(GetScriptHolderName() + L": " + common::ToWide(error.what()));
    }
    // Assigned, not added: the loaded and hook bits go as well, so hooks called by flag stop from
    // here on.
    ScriptFlags = ScriptReleased;
}

void GameObject::UpdateScriptPlayer() {
    if (!Lua || !IsScripted()) {
        return;
    }
    scripts::LuaState& lua = *Lua;
    const int top = lua.GetTop();
    lua.GetGlobal("object");
    if (lua.IsTable(-1)) {
        if (PlayerId == 0) {
            lua.PushNil();
        } else if ((Flags2 & Own) != 0) {
            // An object of the current player shares the table StartScript stored in this global;
            // until then the field is nil.
            lua.GetGlobal("current_player");
        } else if (Player->PushLua(lua) != 1) {
            // Cuts back to just above the "object" table, whatever the failed push left, so that
            // the table is at -2 for SetField.
            lua.SetTop(top + 1);
            lua.PushNil();
        }
        lua.SetField("player", -2);
    }
    lua.SetTop(top);
}

void GameObject::RunScript(const std::wstring& text, const std::wstring& chunkName) {
    if (!Lua || !IsScripted()) {
        return;
    }
    const ScriptCall call(*this);
    Lua->DoString(text, chunkName);
}

void GameObject::ScriptDebug() {
    if (Lua && IsScripted() && IsGlobalFunction(*Lua, "Debug")) {
        // The function was looked up just before, so it is called without a second check.
        CallHook(*this, "Debug", Lookup::ByFlag, &NoArguments);
    } else {
        DebugDump();
    }
}

void GameObject::DebugDump() {
    if (render::g_renderer == nullptr) {
        return;
    }
    render::Renderer& renderer = *render::g_renderer;
    renderer.AddDebugLogLine((common::format(L"GameObjectId: %d") % Id).str());
    renderer.AddDebugLogLine(DescName);
    renderer.AddDebugLogLine((common::format(L"PlayerId: %d") % PlayerId).str());
    renderer.AddDebugLogLine((common::format(L"GameObjectFlags: 0x%08x") % Flags).str());
    renderer.AddDebugLogLine((common::format(L"Health: %.2f") % Health).str());
    renderer.AddDebugLogLine((common::format(L"Ammo: %d") % Ammo).str());
}

void GameObject::ScriptPostCreate() {
    if (Lua && IsScripted()) {
        CallHook(*this, scripts::HookPostCreate, Lookup::IfFunction, &NoArguments);
    }
}

void GameObject::ScriptLowerStandMode() {
    if (Lua && IsScripted()) {
        CallHook(*this, "LowerStandMode", Lookup::IfFunction, &NoArguments);
    }
}

void GameObject::ScriptNotify(const char* name, const std::int32_t* value) {
    if (Lua && IsScripted()) {
        CallHook(*this, name, Lookup::IfFunction, [value](scripts::LuaState& lua) {
            // A null `value` calls the hook with no argument at all, not with nil.
            return value != nullptr ? lua.PushInteger(*value) : 0;
        });
    }
}

void GameObject::ScriptPreSave(scripts::LuaValue& data) {
    if (!Lua || !IsScripted()) {
        return;
    }
    const ScriptCall call(*this);
    // `data` is left untouched when the script lacks the hook or the call fails.
    CallHook(*this, scripts::HookPreSave, Lookup::IfFunction, &NoArguments,
             [&data](scripts::LuaState& lua) { data.ReadFromStack(lua, -1); });
}

void GameObject::RunAdditionalScript() {
    // The chunk name tells errors in added code from those in the desc's file: desc "Tank" with id
    // 12 gives added(Tank,12).
    Lua->DoString(AdditionalScript, (common::format(L"added(%s,%d)") % DescName % Id).str());
}

// Shared by all objects. While it is true, StartScript skips the initialising code and
// ScriptPostLoad runs the additional script.
bool GameObject::Resuming = false;

void GameObject::ScriptPostLoad(const scripts::LuaValue* data) {
    // Runs before the hook below, so the hook can use or be defined by the added code.
    if (Lua && Resuming && (ScriptFlags & AdditionalScriptLoaded) != 0) {
        const ScriptCall call(*this);
        RunAdditionalScript();
    }
    // Lua is tested again because the end of the block above may have done pending work that
    // closed the state.
    if (Lua && IsScripted()) {
        CallHook(*this, scripts::HookPostLoad, Lookup::IfFunction, [data](scripts::LuaState& lua) {
            return data != nullptr ? data->Push(lua) : lua.PushNil();
        });
    }
}

void GameObject::PostLoad() {
    // The saved links are taken up before the hook, so that the script runs with them in place.
    TakeSavedLinks();
    if (Lua && IsScripted()) {
        CallHook(*this, "GlobalPostLoad", Lookup::IfFunction, &NoArguments);
    }
    // Comes last, as the record is gone afterwards and GetFamilySaveState then returns null.
    SaveState.reset();
}

std::wstring GameObject::GetScriptHolderName() const {
    return (common::format(L"Object(%d,%s)") % Id % Name).str();
}

}  // namespace objects
