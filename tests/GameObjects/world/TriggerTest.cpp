// The trigger: an invisible object of kind 1 that no blast reaches, whose desc holds only its
// script's name, and whose records are the game object's alone.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "BaseComponents/scripts/LuaState.h"
#include "GameComponents/GameObjects/world/Trigger.h"
#include "GameObjects/RecordArchive.h"
#include "GameObjects/world/SceneryFixture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Trigger;

// Makes triggers from small descs written per test and checks them in three ways: stepping a blast
// on top of one, loading a script that exists beside one that does not, and sending one through
// the XML archive. The round trip runs in a fixed order: the current state is stored into the save
// state, written, read through a base pointer and restored, after which the values appear in the
// next state.
class Triggers : public scenerytest::SceneryWorld {
protected:
    void WriteTrigger(const std::wstring& name, const std::wstring& script) const {
        WriteDesc<objects::TriggerDesc>(name, [&](objects::TriggerDesc& desc) { desc.LuaScript = script; });
    }
};

TEST_F(Triggers, ATriggerIsOfKind1AndNoBlastReachesIt) {
    WriteTrigger(L"trigger.dsc", L"");
    const objects::GameObjectPtr made = managers::ObjectManager::Instance().CreateObject(
        L"trigger.dsc", managers::GetNullPlayer(), objects::Transformation(vec3(50.0f, 1.0f, 50.0f), math::AxisY, 0.0f));
    ASSERT_NE(dynamic_cast<Trigger*>(made.get()), nullptr);
    EXPECT_EQ(made->GetKind(), GameObject::KindTransient);
    // Comparing with the whole mask requires every bit of Hideable, even if it has more than one.
    EXPECT_EQ(made->GetFlags() & GameObject::Hideable, GameObject::Hideable);
    EXPECT_EQ(made->GetFlags2(), 0u);
    made->Activate();
    // The trigger has to be in the world before the blast steps, or its unchanged health would
    // prove nothing.
    Enter(made);
    const float health = made->Health;
    const auto blast = Blast(vec3(50.0f, 1.0f, 50.0f), 0);
    for (std::int32_t epoch = 1; epoch <= 10; ++epoch) {
        Step(*blast, epoch);
    }
    EXPECT_FLOAT_EQ(made->Health, health);
    EXPECT_EQ(made->GetFlags() & (GameObject::Dead | GameObject::Dying), 0u);
    // It draws nothing.
    made->Render();
    made->RenderShadow();
}

TEST_F(Triggers, AMissingScriptLeavesTheNameEmptyAndTheTriggerStillExists) {
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before a trigger loads it.
    std::ofstream((dir / "Scripts" / "here.lua").string()) << "Ran = true\n";
    WriteTrigger(L"missing.dsc", L"nowhere.lua");
    WriteTrigger(L"present.dsc", L"here.lua");
    const auto missing = Make<Trigger>(L"missing.dsc", 1);
    EXPECT_TRUE(missing->GetDesc().LuaScript.empty());
    const auto present = Make<Trigger>(L"present.dsc", 2);
    EXPECT_EQ(present->GetDesc().LuaScript, L"here.lua");
    // Only the trigger whose script is there runs it, in a state of its own.
    EXPECT_FALSE(missing->Lua);
    ASSERT_TRUE(present->Lua);
    EXPECT_EQ(present->ScriptFlags, GameObject::ScriptLoaded);
    // Pushes the global onto the Lua stack, where index -1 is the top. Had the script not run, the
    // value would be nil and read as false.
    present->Lua->GetGlobal("Ran");
    EXPECT_TRUE(present->Lua->ToBoolean(-1));
}

TEST_F(Triggers, ARoundTripKeepsOnlyTheGameObjectsRecords) {
    WriteTrigger(L"trigger.dsc", L"");
    const auto trigger = Make<Trigger>(L"trigger.dsc", 4, managers::GetNullPlayer(),
                                       objects::Transformation(vec3(1.0f, 2.0f, 3.0f), math::AxisY, 0.5f));
    // Must come before StoreSaveState, which captures the current state; the 9 is looked for again
    // after the restore.
    trigger->CurrentState().Epoch = 9;
    trigger->StoreSaveState();
    GameObject* object = trigger.get();
    const std::string xml = objtest::WriteXmlRecord("Object", object);
    // The closing quote matters: without it the search would also match TriggerSave.
    EXPECT_NE(xml.find("class_name=\"Trigger\""), std::string::npos);
    EXPECT_NE(xml.find("class_name=\"TriggerSave\""), std::string::npos);
    EXPECT_NE(xml.find("<GameObjectSave "), std::string::npos);
    EXPECT_NE(xml.find("<GameObjectState "), std::string::npos);
    for (const char* layer : {"StandingObjectState", "SpecialObjectState", "StandingSave", "SpecialSave"}) {
        EXPECT_EQ(xml.find(layer), std::string::npos) << layer;
    }
    GameObject* read = nullptr;
    objtest::ReadXmlRecord(xml, "Object", read);
    const common::counted_ptr<GameObject> back(read);
    back->RestoreFromSaveState();
    ASSERT_NE(dynamic_cast<Trigger*>(back.get()), nullptr);
    EXPECT_EQ(back->Id, 4);
    EXPECT_EQ(back->NextState().Epoch, 9);
    EXPECT_TRUE(back->NextState().Transformation.Matrix.Equals(trigger->CurrentState().Transformation.Matrix));
    // Compares only the length of the second record with the first, not its text.
    EXPECT_EQ(objtest::WriteXmlRecord("Object", static_cast<GameObject*>(back.get())).size(), xml.size());
}

}  // namespace
