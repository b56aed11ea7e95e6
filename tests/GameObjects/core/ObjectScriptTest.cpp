// What an object hands its own script: the damage, collision and cargo hooks, on a real Lua
// state whose script writes down every call it gets.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <cwchar>
#include <string>
#include <vector>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/core/ObjectScriptTables.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/models/Model.h"
#include "GameObjects/ObjectFixture.h"

namespace {

using math::vec3;
using math::vec4;
using objects::GameObject;
using testsupport::Ruin;

// Each hook writes "Name(arguments)": numbers as Lua prints them, tables with their keys in
// order (arrays as their values), objects by their type.
const wchar_t kRecorder[] = LR"lua(
calls = {}
local function put(v)
  if type(v) ~= "table" then return tostring(v) end
  local keys, count = {}, 0
  for k in pairs(v) do count = count + 1; keys[count] = k end
  table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
  local parts = {}
  for i, k in ipairs(keys) do
    parts[i] = (count == #v and "" or tostring(k) .. "=") .. put(v[k])
  end
  return "{" .. table.concat(parts, ",") .. "}"
end
local function record(name, ...)
  local parts = {}
  for i = 1, select("#", ...) do parts[i] = put((select(i, ...))) end
  calls[#calls + 1] = name .. "(" .. table.concat(parts, ",") .. ")"
end
function CheckDirectDamage(...) record("CheckDirectDamage", ...) end
function CheckSplashDamage(...) record("CheckSplashDamage", ...) end
function CheckSplashDamageZones(...) record("CheckSplashDamageZones", ...) end
function CheckDamage(...) record("CheckDamage", ...) end
function CheckCollision(o) record("CheckCollision", type(o)); other = o end
function OnLoad(c) record("OnLoad", type(c)); carrier = c end
function OnUnload(c) record("OnUnload", type(c)); carrier = c end
function OnChangeDislocation(...) record("OnChangeDislocation", ...) end
function _ALERT(message) alerts = (alerts or 0) + 1 end
function Calls() local text = table.concat(calls, ";"); calls = {}; return text end
)lua";

// OnLoad and OnUnload have no bit in this mask. The cargo test switches them through the loaded
// flag and through what the Lua globals of those names hold.
constexpr std::uint32_t kAllHooks =
    GameObject::ScriptChecksSplashDamage | GameObject::ScriptChecksSplashDamageZones |
    GameObject::ScriptChecksDirectDamage | GameObject::ScriptChecksDamage |
    GameObject::ScriptChecksCollision | GameObject::ScriptOnChangeDislocation;

// A ruin at (3, 0, 4) with a model of its own: bounds about (0, 1, 0), damage zone 0 about
// (0, 2, 1); its script records what it hears.
class ObjectScript : public objtest::ObjectWorld {
protected:
    // Runs after the member initializers below, so both ruins already stand in the world. Only
    // object gets a model and a script; other stays without a Lua state.
    ObjectScript() {
        const models::ModelPtr model(new models::Model(L"scripted.mdl"));
        // A box is its centre and half extents. With the ruin unturned at (3, 0, 4) the bounds
        // centre lands at (3, 1, 4), the point the splash rows without zones expect.
        model->Box = math::box(vec3(0.0f, 1.0f, 0.0f), vec3(1.0f, 1.0f, 1.0f));
        // The only damage zone, so index 0 is the one valid zone. Its centre (0, 2, 1) becomes (3,
        // 2, 5) in the world.
        model->DamageZones.push_back({L"hull", math::box(vec3(0.0f, 2.0f, 1.0f), vec3(0.5f, 0.5f, 0.5f)), -1});
        object->Model.SetModel(model, -1);
        Script(*object, kRecorder);
    }

    // Gives the target a fresh state that has run the text. The hook bits are set by hand rather
    // than derived from the text, so an entry point may call a hook that the script doesn't
    // define.
    static void Script(GameObject& target, const wchar_t* text) {
        target.Lua = std::make_unique<scripts::LuaState>(true);
        target.Lua->DoString(text, L"recorder");
        target.ScriptFlags = GameObject::ScriptLoaded | kAllHooks;
    }
    // The calls since the last look, in order, separated by ';'.
    static std::string Calls(GameObject& target) {
        // Asking also empties the recorder's list, so each look sees only the calls made since the
        // one before. The text is copied into a std::string before the stack is cut back to its
        // old height.
        scripts::LuaState& lua = *target.Lua;
        const int top = lua.GetTop();
        lua.GetGlobal("Calls");
        lua.Call(0, 1);
        const std::string text = lua.ToString(-1);
        lua.SetTop(top);
        return text;
    }
    // Reads a global as a number and leaves the stack as it was. A counter that was never raised
    // is nil, and the tests count on that reading as 0.
    static double Number(GameObject& target, const char* global) {
        target.Lua->GetGlobal(global);
        const double value = target.Lua->ToNumber(-1);
        target.Lua->Pop(1);
        return value;
    }

    // An angle of 0 keeps local and world axes the same, so the expected points are plain sums of
    // a local point and (3, 0, 4).
    common::counted_ptr<Ruin> object = Make<Ruin>(objtest::kRuinDesc, 1, managers::GetNullPlayer(),
                                                  objects::Transformation(vec3(3.0f, 0.0f, 4.0f), math::AxisY, 0.0f));
    // The second party: what object collides with, and the carrier it is loaded into.
    common::counted_ptr<Ruin> other = Make<Ruin>(objtest::kRuinDesc, 2);
};

// Each row is played in three ways: with its hook present, with the hook or the whole script
// absent, and with the object dying or dead. The exact text of the recorder tells what arrived in
// each.
TEST_F(ObjectScript, EachEntryPointReachesItsHookOnlyWhenTheScriptDefinesItAndTheObjectLives) {
    struct Row {
        const char* name;
        // The one bit that is taken away in the second pass while all the others stay set.
        std::uint32_t hook;
        std::function<void(Ruin&, Ruin&)> call;
        std::string heard;
        // Set for the change of place alone: the damage and collision hooks fall silent once the
        // object is dying or dead.
        bool evenWhenDead;
    };
    // The hit point given to a direct hit does not reach the hook. A valid zone reports its own
    // centre, (3, 2, 5) for zone 0. An index without a zone, such as 1 here, reports the object's
    // position (3, 0, 4) and zone -1.
    const vec3 anywhere(50.0f, 50.0f, 50.0f);
    // The last number of a blast is its radius, and the factor handed over is 1 minus distance
    // over radius. From (3, 1, 6) to the bounds centre (3, 1, 4) is 2 of 4, so 0.5; a blast at the
    // centre itself gives 1. A caliber of zero or less reaches the script as nil.
    const Row rows[] = {
        {"direct hit on a zone", GameObject::ScriptChecksDirectDamage,
         [&](Ruin& o, Ruin&) { o.ReceiveDirectDamage(100.0f, 7.0f, 0, anywhere, 50.0f); },
         "CheckDirectDamage(100,7,{3,2,5},50,0)", false},
        {"direct hit elsewhere", GameObject::ScriptChecksDirectDamage,
         [&](Ruin& o, Ruin&) { o.ReceiveDirectDamage(100.0f, 7.0f, 1, anywhere, 50.0f); },
         "CheckDirectDamage(100,7,{3,0,4},50,-1)", false},
        {"splash without zones", GameObject::ScriptChecksSplashDamage,
         [](Ruin& o, Ruin&) { o.ReceiveSplashDamage(100.0f, 0.0f, {}, vec4(3.0f, 1.0f, 6.0f, 4.0f)); },
         "CheckSplashDamage(100,nil,{3,1,4},0.5)", false},
        {"splash with a caliber", GameObject::ScriptChecksSplashDamage,
         [](Ruin& o, Ruin&) { o.ReceiveSplashDamage(100.0f, 3.0f, {}, vec4(3.0f, 1.0f, 4.0f, 4.0f)); },
         "CheckSplashDamage(100,3,{3,1,4},1)", false},
        // Zone 0 lies at the edge of the blast, zone 2 half way in.
        {"splash on zones", GameObject::ScriptChecksSplashDamageZones,
         [](Ruin& o, Ruin&) {
             // Zone points come in local space and are handed over in world space: (0, 2, 1)
             // becomes (3, 2, 5), 4 from the blast at (3, 2, 9) and so factor 0; (0, 2, 3) becomes
             // (3, 2, 7), 2 away and so 0.5. The table is keyed by zone index, and index 2 is
             // passed on although the model has only zone 0.
             o.ReceiveSplashDamage(100.0f, -1.0f, {{0, vec3(0.0f, 2.0f, 1.0f)}, {2, vec3(0.0f, 2.0f, 3.0f)}},
                                   vec4(3.0f, 2.0f, 9.0f, 4.0f));
         },
         "CheckSplashDamageZones(100,nil,{0={DistanceFactor=0,Point={3,2,5}},2={DistanceFactor=0.5,Point={3,2,7}}})",
         false},
        {"plain damage", GameObject::ScriptChecksDamage, [](Ruin& o, Ruin&) { o.ReceiveDamage(30.0f); },
         "CheckDamage(30,{0,1,0})", false},
        {"collision", GameObject::ScriptChecksCollision, [](Ruin& o, Ruin& u) { o.OnCollision(u); },
         "CheckCollision(userdata)", false},
        {"new place", GameObject::ScriptOnChangeDislocation,
         [](Ruin& o, Ruin&) { o.OnChangeDislocation(vec3(1.5f, 0.0f, -2.0f)); }, "OnChangeDislocation({1.5,0,-2})",
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Read anew for each row, so a row is compared with the health it starts from and not with
        // that of the fixture.
        const float health = object->Health;
        object->ScriptFlags = GameObject::ScriptLoaded | kAllHooks;
        row.call(*object, *other);
        EXPECT_EQ(Calls(*object), row.heard);
        // The recorder's hooks do nothing with the damage, so unchanged health shows that the
        // engine applies none of its own once a hook is there to decide.
        EXPECT_EQ(object->Health, health) << "the hook decides";
        EXPECT_EQ(object->GetFlags() & GameObject::Dead, 0u);

        // The other hooks stay on, so a silent recorder proves that the entry point asks for its
        // own bit and doesn't fall back to a neighbour's.
        object->ScriptFlags = GameObject::ScriptLoaded | (kAllHooks & ~row.hook);
        row.call(*object, *other);
        // The second way to have no hook: the script is marked released, with neither the loaded
        // flag nor a hook bit left.
        object->ScriptFlags = GameObject::ScriptReleased;
        row.call(*object, *other);
        EXPECT_EQ(Calls(*object), "") << "not defined";

        object->ScriptFlags = GameObject::ScriptLoaded | kAllHooks;
        // The two flags are set one at a time, since either alone must silence the hook. Each is
        // cleared again so that the next row starts with a living object.
        for (const std::uint32_t ending : {GameObject::Dying, GameObject::Dead}) {
            object->Flags |= ending;
            row.call(*object, *other);
            object->Flags &= ~ending;
        }
        // A row that is heard even when dead is heard twice, once for each of the two flags.
        EXPECT_EQ(Calls(*object), row.evenWhenDead ? row.heard + ";" + row.heard : "") << "dead or dying";
    }
    // With the collision hook alone switched on, this call leaves its argument in the Lua global
    // named other, which is looked at below.
    object->ScriptFlags = GameObject::ScriptLoaded | GameObject::ScriptChecksCollision;
    object->OnCollision(*other);
    // The flags claim a loaded script with every hook while there is no state behind them, so each
    // entry point has to look at the state as well as at the bits.
    other->Lua.reset();
    other->ScriptFlags = GameObject::ScriptLoaded | kAllHooks;
    for (const Row& row : rows) {
        row.call(*other, *object);  // no state, nothing to call
    }
    // The recorder wrote down only the type of the argument. The global it kept shows that the
    // userdata leads back to the very object that was hit.
    object->Lua->GetGlobal("other");
    EXPECT_EQ(scripts::ToGameObject(*object->Lua, -1), other.get());
}

// An error inside a hook must not reach the C++ caller. It is counted by the script's _ALERT, and
// the Lua stack keeps its height after each failure.
TEST_F(ObjectScript, AFailingHookGoesToTheScriptsAlertAndLeavesTheStackAsItWas) {
    object->Lua->DoString(L"function CheckDamage() error('no') end", L"failing");
    const int top = object->Lua->GetTop();
    object->ReceiveDamage(30.0f);
    // The second call shows that a failing hook is called again the next time and not switched
    // off, and it would double anything left on the stack.
    object->ReceiveDamage(30.0f);
    EXPECT_EQ(object->Lua->GetTop(), top);
    EXPECT_EQ(Number(*object, "alerts"), 2.0);
    // A hook the start of the script found is called by its bit, even when it is gone since.
    object->Lua->DoString(L"CheckDirectDamage = nil", L"gone");
    // The bit is still set while the global is nil, so the call itself fails and raises the third
    // alert.
    object->ReceiveDirectDamage(1.0f, 1.0f, -1, vec3(), 1.0f);
    EXPECT_EQ(Number(*object, "alerts"), 3.0);
    EXPECT_EQ(object->Lua->GetTop(), top);
}

TEST_F(ObjectScript, TheCargoHooksHearOfTheCarrierAndTheNewPlaceAfterUnloading) {
    map::GameMap& gameMap = map::GameMap::Instance();
    const objects::Transformation inside(vec3(11.0f, 1.0f, 0.0f), math::AxisY, 0.0f);
    const objects::Transformation outside(vec3(14.0f, 0.0f, 2.0f), math::AxisY, 1.0f);
    // On the way in only OnLoad is heard; the new place inside the carrier is not reported as a
    // change of dislocation.
    object->LoadInto(inside.Matrix, other);
    EXPECT_EQ(Calls(*object), "OnLoad(userdata)");
    object->Lua->GetGlobal("carrier");
    EXPECT_EQ(scripts::ToGameObject(*object->Lua, -1), other.get());
    object->Lua->Pop(1);
    // OnUnload comes first and the change of place second, with the position taken from the matrix
    // given here.
    object->UnloadFrom(outside.Matrix, other);
    EXPECT_EQ(Calls(*object), "OnUnload(userdata);OnChangeDislocation({14,0,2})");

    // Without the hooks among its functions, or unscripted, nothing is called and nothing fails.
    object->Lua->DoString(L"OnLoad = nil; OnUnload = 7", L"undefined");
    // Neither nil nor the number 7 is a function, so both hooks are passed over without an alert.
    // Calling them by a bit, as the damage hooks are, would raise one.
    object->LoadInto(inside.Matrix, other);
    // Drops the dislocation bit too, which would otherwise add a call on unloading.
    object->ScriptFlags = GameObject::ScriptLoaded;
    object->UnloadFrom(outside.Matrix, other);
    // OnLoad is a working function again on the next line, so only the missing loaded flag can
    // keep it from being called.
    object->ScriptFlags = 0;
    object->Lua->DoString(L"OnLoad = function(c) calls[#calls + 1] = 'loaded' end", L"again");
    object->LoadInto(inside.Matrix, other);
    EXPECT_EQ(Calls(*object), "");
    EXPECT_EQ(Number(*object, "alerts"), 0.0);
    // The map is a single instance that outlives the test, so nothing queued here may be left for
    // the next one.
    gameMap.PendingRemovals.clear();
    gameMap.PendingAdds.clear();
}

TEST_F(ObjectScript, TheBuiltInCheckDamageAppliesTheEnginesPlainDamageAndKillsBelowOne) {
    // The recorder's own CheckDamage is replaced; a script's damage hook calls the built-in one.
    object->Health = 10.0f;
    // Installed while no CheckDamage of the script's own was found.
    object->ScriptFlags &= ~GameObject::ScriptChecksDamage;
    // Puts the engine's function into the object's Lua state under the name CheckDamage, in place
    // of the recorder's.
    object->RegisterCheckDamage();
    // Passes on exactly the arguments it gets, so an empty list reaches CheckDamage as no argument
    // at all and not as a nil.
    object->Lua->DoString(L"function Hit(...) CheckDamage(...) end", L"hit");
    const auto hit = [&](const wchar_t* arguments) {
        object->Lua->DoString(std::wstring(L"Hit(") + arguments + L")", L"call");
    };
    struct Row {
        const wchar_t* arguments;
        float health;
    };
    // Health carries over from row to row: 10 - 3 leaves 7. A missing argument, a string that is
    // no number, a table, NaN and infinity change nothing, and -2 heals to 9.
    const Row rows[] = {
        {L"3", 7.0f}, {L"", 7.0f}, {L"'x'", 7.0f}, {L"{}", 7.0f}, {L"0/0", 7.0f}, {L"1/0", 7.0f}, {L"-2", 9.0f},
    };
    for (const Row& row : rows) {
        hit(row.arguments);
        EXPECT_FLOAT_EQ(object->Health, row.health) << std::string(row.arguments, row.arguments + wcslen(row.arguments));
        EXPECT_EQ(object->Flags & GameObject::Dead, 0u);
    }
    // 9 - 8.5 leaves 0.5, which is below one: health is set to 0 and the object dies.
    hit(L"8.5");
    EXPECT_EQ(object->Health, 0.0f);
    EXPECT_NE(object->Flags & (GameObject::Dead | GameObject::Dying), 0u);
    const std::uint32_t flags = object->Flags;
    // A further hit on the dead object must not change its flags again.
    hit(L"5");
    EXPECT_EQ(object->Flags, flags);
    // The unusable arguments above were ignored quietly; none of them raised a Lua error.
    EXPECT_EQ(Number(*object, "alerts"), 0.0);

    // Without a script state there is nothing to bind.
    other->RegisterCheckDamage();
    EXPECT_EQ(other->Lua, nullptr);
    map::GameMap::Instance().PendingRemovals.clear();
    map::GameMap::Instance().PendingAdds.clear();
}

}  // namespace
