// An object's own script over the demo map, on objects of the shipped descs: its life from the
// desc to the detach, the hooks of creation, saving, loading and damage, the table "object" and
// the debug dump.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/Renderer.h"
#include "Engine/ScreenLog.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"
#include "DemoScriptSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::GameObjectPtr;

constexpr wchar_t kTruck[] = L"Units/Vehicles/truck.dsc";
constexpr wchar_t kRifleman[] = L"Units/Infantry/rifleman.dsc";
constexpr wchar_t kHouse[] = L"Objects/Buildings/house_small.dsc";
constexpr wchar_t kTrigger[] = L"Objects/Triggers/trigger_demo.dsc";

// Every object of these tests records what its script reported.
constexpr char kAlerts[] = "alerts = {}\nfunction _ALERT(m) alerts[#alerts + 1] = m end\n";

class ObjectScripts : public scripttest::DemoScriptTest {
protected:
    // A new object of the desc with the additional script (after the alert recorder), its desc
    // applied again so that the script loads, then activated on the map unless asked not to.
    GameObjectPtr Make(const wchar_t* desc, const std::string& added, bool activate = true,
                       const vec3& at = vec3(-100.0f, 0.0f, 0.0f)) {
        vec3 ground = at;
        map::GameMap::Instance().GetGroundHeight(ground, ground.y);
        const GameObjectPtr object = managers::ObjectManager::Instance().CreateObject(
            desc, mission.Players[0], objects::Transformation(ground, math::AxisY, 0.0f));
        if (!added.empty()) {
            object->AdditionalScript = common::ToWide((kAlerts + added).c_str());
            object->ReinitializeFromDesc();
        }
        if (activate) {
            Enter(*object);
        }
        return object;
    }
    static void Enter(GameObject& object) {
        object.Activate();
        map::GameMap::Instance().AddObject(map::MapObjectPtr(&object));
        map::GameMap::Instance().FlushAddedObjects();
    }
    // The global of the object's state as tostring gives it.
    static std::string Global(GameObject& object, const char* name) {
        scripts::LuaState& lua = *object.Lua;
        const int top = lua.GetTop();
        lua.GetGlobal("tostring");
        lua.GetGlobal(name);
        lua.Call(1, 1);
        const std::string text = lua.ToString(-1);
        lua.SetTop(top);
        return text;
    }
    static void Run(GameObject& object, const std::string& code) { object.RunScript(common::ToWide(code.c_str()), L"test"); }
    // Runs the chunk in the object's state and gives its global `result`.
    static std::string Eval(GameObject& object, const std::string& code) {
        Run(object, code);
        return Global(object, "result");
    }
    static std::string Alerts(GameObject& object) {
        return Eval(object, "result = table.concat(alerts, '|') alerts = {}");
    }
    std::int32_t Epochs(std::int32_t count) {
        mission.Step(count);
        return mission.GetEpoch();
    }
};

TEST_F(ObjectScripts, TheScriptLivesFromItsDescToItsRelease) {
    // "MainAI" alone becomes "Main", which runs every epoch.
    const GameObjectPtr ai = Make(kTruck, "n = 0\nfunction MainAI() n = n + 1 end");
    EXPECT_NE(ai->ScriptFlags & GameObject::ScriptHasMain, 0u);
    EXPECT_EQ(Eval(*ai, "result = Main == MainAI"), "true");
    Epochs(3);
    EXPECT_EQ(Global(*ai, "n"), "3");

    // With a desc script, "PreGame" is called and not "Initialize".
    const GameObjectPtr trigger = Make(kTrigger, "", false);
    EXPECT_EQ(trigger->ScriptFlags, GameObject::ScriptLoaded);
    Run(*trigger, "calls = ''\nfunction PreGame() calls = calls .. 'P' end\nfunction Initialize() calls = calls .. 'I' end");
    Enter(*trigger);
    EXPECT_EQ(Global(*trigger, "calls"), "P");
    // "PostCreate" ran at creation, in the desc's script alone.
    EXPECT_EQ(Global(*trigger, "Created"), "true");

    // With only an additional script neither runs, and the chunk is named after the desc and id.
    const GameObjectPtr added = Make(kTruck,
                                     "calls = ''\nfunction PreGame() calls = calls .. 'P' end\n"
                                     "function Initialize() calls = calls .. 'I' end\nerror('stop')");
    EXPECT_EQ(added->ScriptFlags & (GameObject::ScriptLoaded | GameObject::AdditionalScriptLoaded),
              GameObject::AdditionalScriptLoaded);
    EXPECT_EQ(Global(*added, "calls"), "");
    const std::string chunk = "added(" + common::ToAnsi(std::wstring(kTruck)) + "," + std::to_string(added->Id) + ")";
    EXPECT_NE(Alerts(*added).find(chunk), std::string::npos) << chunk;

    // ReleaseLua without "Main" keeps the state and its hooks; with one the state closes after it.
    const GameObjectPtr kept = Make(kTruck, "function CheckDamage() hits = (hits or 0) + 1 end\nReleaseLua()");
    const GameObjectPtr closed = Make(kTruck, "function Main() mains = (mains or 0) + 1; ReleaseLua() end");
    Epochs(2);
    ASSERT_TRUE(kept->Lua);
    kept->ReceiveDamage(5.0f);
    EXPECT_EQ(Global(*kept, "hits"), "1");
    EXPECT_FALSE(closed->Lua);
    EXPECT_EQ(closed->ScriptFlags, 0u);

    // Applying the desc again runs its script again, in a fresh state.
    Run(*trigger, "marker = 1");
    trigger->ReinitializeFromDesc();
    EXPECT_EQ(Eval(*trigger, "result = tostring(marker) .. tostring(TriggerReady)"), "niltrue");

    // A dead object hears nothing more, not even "PreSave".
    const GameObjectPtr dead = Make(kTruck, "function PreSave() return 'kept' end\nfunction Main() mains = (mains or 0) + 1 end");
    dead->StoreSaveState();
    EXPECT_EQ(dead->GetSaveState()->LuaData, scripts::LuaValue(std::wstring(L"kept")));
    Epochs(1);
    dead->Die(false);
    EXPECT_EQ(dead->ScriptFlags, GameObject::ScriptReleased);
    dead->StoreSaveState();
    EXPECT_EQ(dead->GetSaveState()->LuaData, scripts::LuaValue());
    Epochs(2);
    ASSERT_TRUE(dead->Lua) << "the state closes with the object";
    EXPECT_EQ(Global(*dead, "mains"), "1");

    // Removed by its own "Main": the call goes on in the state it runs in, which closes after it;
    // no hook is called again.
    const GameObjectPtr removed = Make(kTruck, "function CheckDamage() object.SetHealth(1) end\n"
                                               "function Main() local o = object o.RemoveObject() o.SetHealth(42) end");
    Epochs(1);
    EXPECT_EQ(removed->Health, 42.0f);
    EXPECT_FALSE(removed->Lua);
    EXPECT_EQ(removed->ScriptFlags, 0u);
    removed->ReceiveDamage(5.0f);
    EXPECT_NE(removed->Health, 1.0f) << "the engine's damage, not the hook's";
}

TEST_F(ObjectScripts, SavingLoadingAndDamageReachTheirHooks) {
    // The trigger's desc script keeps its table Saved through "PreSave" and "PostLoad".
    const GameObjectPtr trigger = Make(kTrigger, "");
    Run(*trigger, "Saved.count = 7");
    trigger->StoreSaveState();
    trigger->RestoreFromSaveState();
    EXPECT_EQ(Eval(*trigger, "result = Saved.count"), "7");
    trigger->PostLoad();
    EXPECT_EQ(Global(*trigger, "Loads"), "1");

    // A soldier without a "CheckDamage" takes the engine's damage and then lowers its stance.
    const GameObjectPtr soldier = Make(kRifleman, "CheckDamage = nil\nfunction LowerStandMode() lowered = (lowered or 0) + 1 end");
    EXPECT_EQ(soldier->ScriptFlags & GameObject::ScriptChecksDamage, 0u);
    const float health = soldier->Health;
    soldier->ReceiveDamage(5.0f);
    EXPECT_LT(soldier->Health, health);
    EXPECT_EQ(Global(*soldier, "lowered"), "1");
    soldier->ReceiveDamage(100000.0f);
    EXPECT_TRUE(soldier->IsDeadOrDying());
    EXPECT_EQ(Global(*soldier, "lowered"), "1");

    // A "CheckDamage" of the script keeps the health unless the script applies the damage.
    const GameObjectPtr ignores = Make(kTruck, "function CheckDamage(d, centre) heard = d .. ',' .. #centre end");
    const GameObjectPtr applies = Make(kTruck, "function CheckDamage(d) object.ApplyDamage(d) end");
    const float full = ignores->Health;
    ignores->ReceiveDamage(30.0f);
    applies->ReceiveDamage(30.0f);
    EXPECT_EQ(ignores->Health, full);
    EXPECT_EQ(Global(*ignores, "heard"), "30,3");
    EXPECT_EQ(applies->Health, full - 30.0f);

    // The small house halves a blast at its centre; a caliber of 0 is nil, the edge factor 0.
    const GameObjectPtr house = Make(kHouse,
                                     "local halve = CheckSplashDamage\n"
                                     "function CheckSplashDamage(d, c, p, f) heard = tostring(c) .. ',' .. f; halve(d, c, p, f) end",
                                     true, vec3(-150.0f, 0.0f, 60.0f));
    const vec3 centre = math::TransformCoord(house->GetLocalBoundsOrigin(), house->CurrentState().Transformation.Matrix);
    const float before = house->Health;
    house->ReceiveSplashDamage(40.0f, 0.0f, {}, math::vec4(centre.x + 10.0f, centre.y, centre.z, 10.0f));
    EXPECT_EQ(Global(*house, "heard"), "nil,0");
    EXPECT_EQ(house->Health, before);
    house->ReceiveSplashDamage(40.0f, 7.0f, {}, math::vec4(centre.x, centre.y, centre.z, 10.0f));
    EXPECT_EQ(Global(*house, "heard"), "7,1");
    EXPECT_EQ(house->Health, before - 20.0f);
}

TEST_F(ObjectScripts, TheObjectTableReadsAndChangesOnlyWhatItMay) {
    const GameObjectPtr truck = Make(kTruck, "function Main() end");
    const GameObjectPtr other = Make(kTruck, "");
    other->Name = L"Other";
    const std::string id = std::to_string(truck->Id);
    const std::uint32_t nullFlags = managers::GetNullGameObject()->Flags;
    struct Case {
        const char* code;
        std::string result;
        const char* alert;  // a part of what the script reported, or nothing
    };
    const Case cases[] = {
        {"result = object.GetObjectId('nobody')", id, ""},
        {"result = object.GetObjectId(0)", id, ""},
        {"result = object.GetObjectId('Other')", std::to_string(other->Id), ""},
        {"local a, b = object.GetId() result = a .. ',' .. b", id + ",1", ""},
        {"result = object.RandomInt(1)", "1", ""},
        {"result = object.RandomInt(1e300) >= 1", "true", ""},
        {"result = 'ran' object.Random(0)", "ran", "Incorrect argument"},
        {"result = 'ran' object.RandomHalf(0/0)", "ran", "Incorrect argument"},
        {"result = 'ran' object.ApplyDamage()", "ran", "Incorrect argument"},
        {"object.SetHealth(50) object.ApplyDamage(1000) result = object.GetHealth() .. tostring(object.IsFlag(4))", "0false", ""},
        {"object.SetHealth(50) object.SetHealth(0/0) object.ApplyDamage(1/0) result = object.GetHealth()", "50", ""},
        {"result = object.AirfieldFree()", "true", ""},
        {"result = select('#', object.GetGroupDamage(99)) .. select('#', object.GetGroupVisible(-1)) .. "
         "select('#', object.GetLocatorPosition(1e9))",
         "000", ""},
        {"result = 'ran' object.SetGroupDamage(1, 'no such group')", "ran", "Incorrect GroupId(-1)"},
        {"object.SetFlag(object.Flag.Aerial) object.SetFlag(4) result = tostring(object.IsAerial()) .. tostring(object.IsFlag(4))",
         "falsefalse", ""},
        {"object.SetFlag(object.Flag.Logged, 'nobody') result = object.IsFlag(object.Flag.Logged)", "false", ""},
        {"object.SetFlag(object.Flag.Logged, 'Other') result = object.IsFlag(object.Flag.Logged, 'Other')", "true", ""},
        {"object.EnableLogs() local on = object.IsFlag(object.Flag.Logged) object.EnableLogs(false) "
         "result = tostring(on) .. tostring(object.IsFlag(object.Flag.Logged))",
         "truefalse", ""},
    };
    const testsupport::TempDir dir;
    const testsupport::LogCapture log(dir.Path() / "log.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Run(*truck, "result = nil");
        EXPECT_EQ(Eval(*truck, c.code), c.result);
        const std::string alerts = Alerts(*truck);
        if (*c.alert == '\0') {
            EXPECT_EQ(alerts, "");
        } else {
            EXPECT_NE(alerts.find(c.alert), std::string::npos) << alerts;
        }
    }
    EXPECT_EQ(managers::GetNullGameObject()->Flags, nullFlags);
    const std::string logged = log.Contents();
    const std::string refusal = "change only Logged and Strategic";
    EXPECT_NE(logged.find(refusal), std::string::npos) << logged;
    EXPECT_EQ(logged.find(refusal), logged.rfind(refusal)) << "once per script";
    EXPECT_NE(math::RandomNG::History().back().find(L"Object: Id " + std::to_wstring(truck->Id)), std::wstring::npos);

    // Death by the table: 1000 on 50 leaves it alive at 0, Die kills it, a second Die does nothing.
    Run(*truck, "local o = object o.Die() o.Die()");
    EXPECT_TRUE(truck->IsDeadOrDying());
    EXPECT_EQ(Alerts(*truck), "");
}

TEST_F(ObjectScripts, TheDebugDumpWritesSixLinesAndAScriptedObjectItsOwnHook) {
    const render::ScreenLog& screen = render::g_renderer->GetScreenLog();
    const GameObjectPtr plain = Make(kTruck, "");
    plain->Health = 12.5f;
    plain->ScriptDebug();
    std::vector<std::wstring> lines;
    for (const render::ScreenLog::Line& line : screen.GetLines()) {
        EXPECT_EQ(line.Channel, render::ScreenLog::ChannelError);
        lines.push_back(line.Text);
    }
    const std::wstring flags = (common::format(L"GameObjectFlags: 0x%08x") % plain->Flags).str();
    // The truck is a unit: its own five lines follow the object's six.
    ASSERT_EQ(lines.size(), 11u);
    lines.resize(6);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"GameObjectId: " + std::to_wstring(plain->Id), kTruck, L"PlayerId: 1",
                                                flags, L"Health: 12.50",
                                                L"Ammo: " + std::to_wstring(plain->Ammo)}));

    const GameObjectPtr scripted = Make(kTruck, "function Debug() debugged = true end");
    scripted->ScriptDebug();
    EXPECT_EQ(Global(*scripted, "debugged"), "true");
    EXPECT_EQ(screen.GetLines().size(), 11u);
    Run(*scripted, "object.Debug()");
    EXPECT_EQ(screen.GetLines().size(), 22u);
}

}  // namespace
