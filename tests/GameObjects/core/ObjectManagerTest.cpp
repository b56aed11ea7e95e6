// The object manager's factory, ids and null object, the class table and its registration, and
// the replacement of a destroyed object by effect, decal and ruin.

#include <gtest/gtest.h>

#include <functional>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/ObjectClasses.h"
#include "GameComponents/GameObjects/world/Ruin.h"
#include "GameComponents/descs/AirfieldDesc.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/descs/WeaponDesc.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"
#include "support/LogCapture.h"
#include "support/TestObjectArchive.h"

namespace {

using objects::GameObject;
using objects::GameObjectPtr;
using objects::Ruin;
using testsupport::Effect;
using testsupport::Shell;

class ObjectFactory : public objtest::ObjectWorld {
protected:
    // The test families come first because the first registration of a name stays. In the other
    // order a class of the game would keep any name that both register.
    ObjectFactory() {
        testsupport::RegisterTestFamilies();
        managers::RegisterObjectClasses();
    }
    // The manager outlives the test, so its ids, players and objects are cleared here. The
    // registered creators stay, as Clear does not remove them.
    ~ObjectFactory() override { managers::ObjectManager::Instance().Clear(); }
};

// Gives the message of the exception a call throws, or a fixed text if it returns normally, so one
// comparison covers both outcomes. Only common::exception is caught; any other exception goes on
// to the test framework.
std::wstring MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const common::exception& e) {
        return e.GetMessage();
    }
    return L"(nothing thrown)";
}

TEST_F(ObjectFactory, IdsCountUpFromTheLastOneHandedOutAndRestartAfterClear) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const objects::PlayerPtr player = AddPlayer(3, 0);
    const GameObjectPtr first = manager.CreateObject(objtest::kEffectDesc, player);
    const GameObjectPtr second = manager.CreateObject(objtest::kRuinDesc, managers::GetNullPlayer());
    EXPECT_EQ(first->Id, 1);
    EXPECT_EQ(second->Id, 2);
    EXPECT_NE(dynamic_cast<Effect*>(first.get()), nullptr);
    // Ruin is the game's own class in this file, not the test double of the same name, so this
    // also shows that RegisterObjectClasses supplied the creator.
    EXPECT_NE(dynamic_cast<Ruin*>(second.get()), nullptr);
    EXPECT_EQ(first->GetPlayer(), player);
    // Two objects were made but only the effect was given to this player; the ruin went to the
    // null player.
    ASSERT_EQ(player->Objects.size(), 1u);

    // A loaded mission carries its last id.
    manager.OIDs = 57;
    EXPECT_EQ(manager.CreateObject(objtest::kEffectDesc, player)->Id, 58);

    manager.RandSeed = 9;
    // The counters are set to something other than zero so that the check after Clear proves a
    // reset.
    manager.PIDs = manager.AIDs = manager.MIDs = 4;
    manager.Clear();
    EXPECT_EQ(manager.PIDs + manager.AIDs + manager.MIDs, 0);
    // Unlike the id counters, the random seed is kept by Clear.
    EXPECT_EQ(manager.RandSeed, 9);
    EXPECT_TRUE(manager.Players.empty());
    // The local pointer keeps the player alive after the manager has dropped it, which makes it
    // possible to see that its object list was emptied too.
    EXPECT_TRUE(player->Objects.empty());
    EXPECT_EQ(manager.GetCurrentPlayer(), manager.GetNullPlayer());
    // The creators survive: the next mission creates at once, from id 1.
    EXPECT_EQ(manager.CreateObject(objtest::kEffectDesc, managers::GetNullPlayer())->Id, 1);
}

TEST_F(ObjectFactory, TheCreatorGetsThePlacementAndTheFirstRegistrationStays) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // A second creator for a name already taken. It must be ignored without an error, so that the
    // desc below still makes an Effect.
    manager.RegisterClass(L"Effect", managers::CreateObjectOf<testsupport::Ruin>);
    objects::Transformation placement(math::vec3(5.0f, 1.0f, -2.0f), math::vec3(0.0f, 1.0f, 0.0f), 0.5f);
    const GameObjectPtr made =
        manager.CreateObjectByDesc(objtest::kEffectDesc, 12, managers::GetNullPlayer(), placement);
    EXPECT_NE(dynamic_cast<Effect*>(made.get()), nullptr);
    EXPECT_EQ(made->Id, 12);
    EXPECT_EQ(made->CurrentState().Transformation.GetPosition(), placement.GetPosition());
    // Both states receive the placement; if only the current one did, the object would be drawn
    // moving away from its start towards the next state's position.
    EXPECT_EQ(made->NextState().Transformation.GetPosition(), placement.GetPosition());
    // An id passed in by the caller does not advance the counter; only CreateObject takes ids from
    // it.
    EXPECT_EQ(manager.OIDs, 0);
}

TEST_F(ObjectFactory, ADescOfAnUnregisteredClassMakesNothing) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // A weapon's desc names a class that no object has.
    WriteDesc<objects::WeaponDesc>(L"rifle.dsc", [](objects::WeaponDesc&) {});
    EXPECT_EQ(MessageOf([&] { manager.CreateObject(L"rifle.dsc", managers::GetNullPlayer()); }),
              L"Common/GameComponents/ObjectManager(98): Unknown ClassName Weapon");
    EXPECT_EQ(manager.OIDs, 1);  // the id was taken before the class was looked up
    // The desc's own failure passes through.
    EXPECT_NE(MessageOf([&] { manager.CreateObjectByDesc(L"missing.dsc", 5, managers::GetNullPlayer()); }),
              L"(nothing thrown)");
}

TEST_F(ObjectFactory, TheNullObjectIsWhatLookupsGiveAndRefusesTheClassOperations) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const GameObjectPtr null = manager.GetNullGameObject();
    EXPECT_EQ(null, managers::GetNullGameObject());
    EXPECT_EQ(null->GetKind(), GameObject::KindNull);
    EXPECT_EQ(null->GetId(), 0);
    EXPECT_EQ(null->GetPlayer(), manager.GetNullPlayer());
    // Id 0 is the null object's own id, so a map lookup with it finds that object. The cast is
    // needed because the map hands out MapObject pointers.
    EXPECT_EQ(map::GameMap::Instance().GetObject(0).get(), static_cast<map::MapObject*>(null.get()));

    GameObject& object = *null;
    // A const view of the same object, needed to reach the const overloads of CurrentState and
    // NextState. The other overloads report themselves with "Ref" added to the name.
    const GameObject& constant = object;
    // Each row pairs the name expected in the message with the call that must throw it. The last
    // row differs on purpose: CurrentPosition is refused under the name CurrentState, since it
    // asks that method for the position.
    const std::pair<const wchar_t*, std::function<void()>> calls[] = {
        {L"GetObjectTypeName", [&] { object.GetObjectTypeName(); }},
        {L"GetLeafId", [&] { object.GetLeafId(); }},
        {L"ApplyChanges", [&] { object.ApplyChanges(); }},
        {L"Live", [&] { object.Live(1); }},
        {L"Render", [&] { object.Render(); }},
        {L"RenderShadow", [&] { object.RenderShadow(); }},
        {L"FixPlacement", [&] { object.FixPlacement(); }},
        {L"CurrentState", [&] { constant.CurrentState(); }},
        {L"NextState", [&] { constant.NextState(); }},
        {L"NextStateRef", [&] { object.NextState(); }},
        {L"Clone", [&] { object.Clone(); }},
        {L"RenderEditor", [&] { object.RenderEditor(); }},
        {L"CurrentStateRef", [&] { object.CurrentState(); }},
        {L"DoUpdateAnimation", [&] { object.DoUpdateAnimation(0.5f); }},
        {L"CreateSaveState", [&] { object.CreateSaveState(); }},
        {L"SetCurrentTransformation", [&] { object.SetCurrentTransformation(objects::Transformation()); }},
        {L"CurrentState", [&] { constant.CurrentPosition(); }},
    };
    for (const auto& [name, call] : calls) {
        // Copying the characters one by one narrows the name for the trace, which is enough for
        // plain ASCII names.
        SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
        const std::wstring message = MessageOf(call);
        EXPECT_NE(message.find(std::wstring(L"NullGameObject::") + name), std::wstring::npos);
        EXPECT_NE(message.find(L"Common/GameComponents/ObjectManager"), std::wstring::npos);
    }
    // As an object of the game it draws and hits nothing.
    math::vec3 at;
    EXPECT_FALSE(object.IntersectRay(math::ray(), at));
    object.RenderDebugModel();
    object.AddViewer();
    EXPECT_FALSE(object.HasAttachedUnit());
}

TEST_F(ObjectFactory, TheClassTableFollowsTheTypeNamesAndRegistersOnlyWrittenClasses) {
    const auto& rows = managers::ObjectClasses();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const managers::ObjectClassRow& row = rows[i];
        // Type ids start at 1 and have no gaps, so row i describes type i + 1. A row inserted in
        // the wrong place shifts the ones after it and fails here.
        EXPECT_EQ(row.TypeId, static_cast<std::int32_t>(i) + 1);
        const std::wstring& name = objects::ObjectTypeNames[row.TypeId];
        const std::string key(name.begin(), name.end());
        EXPECT_EQ(row.ObjectKey, key);
        // The archive keys are built from the type name: a class named Ruin has the keys Ruin,
        // RuinSave and RuinDesc.
        EXPECT_EQ(std::string(row.SaveKey), key + "Save");
        EXPECT_EQ(std::string(row.DescKey), key + "Desc");
    }
    // Runs for the second time, after the fixture's constructor, so repeating the registration
    // must do no harm.
    managers::RegisterObjectClasses();
    for (const managers::ObjectClassRow& row : rows) {
        const bool registered = managers::ObjectManager::Instance().IsRegistered(objects::ObjectTypeNames[row.TypeId]);
        // A row with a creator must be registered and must also have an archive function. A row
        // without one must leave its name free, except for the three types named below: Effect,
        // for one, can be made here through the test families.
        if (row.Creator != nullptr) {
            EXPECT_TRUE(registered) << row.ObjectKey;
            EXPECT_NE(row.ExportArchive, nullptr) << row.ObjectKey;
        } else if (row.TypeId != objects::TypeEffect && row.TypeId != objects::TypeShell &&
                   row.TypeId != objects::TypeMine) {
            EXPECT_FALSE(registered) << row.ObjectKey;
        }
    }
}

class Ruins : public ObjectFactory {
protected:
    std::vector<std::wstring> HistoryAfter(std::size_t from) const {
        const auto& all = math::RandomNG::History();
        return std::vector<std::wstring>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    }
};

TEST_F(Ruins, EmptyListsStillDrawThreeTimes) {
    WriteDesc<objects::ShellDesc>(L"bare.dsc", [](objects::ShellDesc& desc) { desc.Name = L"bare"; });
    const common::counted_ptr<Shell> object = Make<Shell>(L"bare.dsc", 7);
    // Cleared after the object is made, so that the exact comparison below sees only what
    // CreateRuin writes.
    math::RandomNG::ClearHistory();
    object->CreateRuin();
    const std::wstring draw = L"Object: Id 7 (" + object->Name + L") RandomInt";
    // One draw each for effect, decal and ruin, even with nothing to choose from. The generator
    // thus moves on equally far whether the desc's lists are filled or not. The 0 that ends the
    // first line says that the ruin does not topple.
    EXPECT_EQ(math::RandomNG::History(),
              (std::vector<std::wstring>{L"CreateRuinGameObject 7 (bare) 0", draw, draw, draw}));
}

TEST_F(Ruins, ABadEffectIsLoggedAndTheDecalStillMadeAGoodOneEntersTheMap) {
    // A desc no file holds, then a good one.
    for (const std::wstring& effect : {std::wstring(L"missing.dsc"), objtest::kEffectDesc}) {
        SCOPED_TRACE(testing::Message() << effect.size());
        // Both passes write the same file name with another effect in it. The list holds a single
        // entry, so the draw cannot change which effect is chosen.
        WriteDesc<objects::ShellDesc>(L"burning.dsc", [&](objects::ShellDesc& desc) {
            desc.Name = L"burning";
            desc.EffectDescs = {effect};
            desc.DecalDescs = {L"crater"};
        });
        // Without this the second pass could be given the desc cached in the first one and would
        // try the missing effect again.
        descs::DescRegistry::Instance().ClearCaches();
        const testsupport::LogCapture log(dir / "log.txt");
        const common::counted_ptr<Shell> object = Make<Shell>(L"burning.dsc", 7);
        math::RandomNG::ClearHistory();
        // Set to the object's own id, so that an effect made next takes 8 and a failed one leaves
        // 7.
        managers::ObjectManager::Instance().OIDs = 7;
        // Emptied in each pass, because the count at the end must not include the effect of an
        // earlier one.
        map::GameMap::Instance().PendingAdds.clear();
        object->CreateRuinGameObject(true, math::vec3(1.0f, 0.0f, 0.0f));
        const std::vector<std::wstring>& history = math::RandomNG::History();
        // The opening line, the three draws from the lists and the decal's heading. The number is
        // the same in both passes, so a failed effect does not disturb the random sequence.
        ASSERT_EQ(history.size(), 5u);
        EXPECT_EQ(history[0], L"CreateRuinGameObject 7 (burning) 1");
        // The decal's heading is drawn after the effect, failed or not.
        EXPECT_EQ(history[3], L"Object: Id 7 (burning) Random 3.141593");
        const bool bad = effect == L"missing.dsc";
        // Only a made effect takes the next id.
        EXPECT_EQ(managers::ObjectManager::Instance().OIDs, bad ? 7 : 8);
        // The failure does not reach the caller: the log names the desc that could not be loaded,
        // and the rest of the replacement goes on.
        EXPECT_EQ(log.Contents().find("missing.dsc") != std::string::npos, bad);
        // Only the effect is queued for the map. The decal is made in both passes, yet the queue
        // stays empty when the effect fails.
        EXPECT_EQ(map::GameMap::Instance().PendingAdds.size(), bad ? 0u : 1u);
    }
}

}  // namespace
