// The game-object base through the test families: relation to the current player, binding to
// the desc, life and death, synchronised draws, the leaf's state copy and the lock.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameObjects/ObjectFixture.h"
#include "support/WaitFor.h"

namespace {

using objects::GameObject;
using objects::PlayerPtr;
using objects::Transformation;
using testsupport::Effect;
using testsupport::Mine;
using testsupport::Ruin;
using testsupport::Shell;

// The tests share singletons such as the ObjectManager, the TimeManager, the DescRegistry and the
// synchronous generator. A test that depends on an epoch, a seed or an empty history therefore
// sets it itself.
class GameObjects : public objtest::ObjectWorld {};

// Turns a failure into a string that can be compared. When nothing is thrown, the placeholder text
// differs from the expected messages and shows up in the test output; an exception of another type
// passes through.
std::wstring MessageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const common::exception& e) {
        return e.GetMessage();
    }
    return L"(nothing thrown)";
}

TEST_F(GameObjects, EachFamilyStartsWithItsKindAndFlags) {
    struct Case {
        const char* family;
        common::counted_ptr<GameObject> object;
        std::int32_t kind;
        std::uint32_t flags;
        std::uint32_t flags2;
    };
    // The flag words are compared whole, not through a mask, so a new default bit in one of these
    // families fails here until its row is updated.
    const Case cases[] = {
        {"Effect", new Effect, 1, 0x200001, 0},
        {"Ruin", new Ruin, 2, 0x200001, 0},
        {"Shell", new Shell, 1, 0x200081, 0},
        {"Mine", new Mine, 2, 0x201000, 0x5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(c.object->GetKind(), c.kind);
        EXPECT_EQ(c.object->GetFlags(), c.flags);
        EXPECT_EQ(c.object->GetFlags2(), c.flags2);
        EXPECT_EQ(c.object->GetPlayer(), managers::GetNullPlayer());
        EXPECT_EQ(c.object->Clone(), nullptr);
        EXPECT_EQ(c.object->CurrentState().Transformation.Normal, math::AxisY);
        // The comparison is by address: the placed states must be the object's own states, and an
        // equal copy would not do.
        EXPECT_EQ(c.object->PlacedCurrentState(), &c.object->CurrentState());
        EXPECT_EQ(c.object->PlacedNextState(), &c.object->NextState());
    }
    EXPECT_EQ(Effect().GetObjectTypeName(), L"Effect");
    EXPECT_EQ(Ruin().GetLeafId(), 11);
}

TEST_F(GameObjects, RelationFollowsTheAlliancesOfOwnerAndCurrentPlayer) {
    struct Case {
        const char* name;
        std::int32_t ownerAlliance;
        std::int32_t currentAlliance;
        bool sameId;
        std::uint32_t relation;  // Own, Allied, Hostile
        bool visible;
    };
    // Ownership goes before alliance, so the owner's object is Own and Allied even in alliance 0.
    // Otherwise alliance 0 on either side gives no relation at all, and such an object starts
    // visible. Hostile needs two different alliances other than 0, as in 2 against 3, and is the
    // one relation that starts hidden.
    const Case cases[] = {
        {"own", 1, 1, true, GameObject::Own | GameObject::Allied, true},
        {"own without alliance", 0, 0, true, GameObject::Own | GameObject::Allied, true},
        {"allied", 2, 2, false, GameObject::Allied, true},
        {"hostile", 2, 3, false, GameObject::Hostile, false},
        {"owner in no alliance", 0, 3, false, 0, true},
        {"current in no alliance", 2, 0, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        const PlayerPtr owner = AddPlayer(10, c.ownerAlliance);
        // For the "own" rows the current player is the very same object as the owner, so no second
        // player is added.
        const PlayerPtr current = c.sameId ? owner : AddPlayer(20, c.currentAlliance);
        // The current player is set before the object is made, because the relation flags are
        // checked straight after creation with no further update.
        manager.SetCurrentPlayer(current);
        const auto effect = Make<Effect>(objtest::kEffectDesc, 1, owner);
        const std::uint32_t relation = GameObject::Own | GameObject::Allied | GameObject::Hostile;
        EXPECT_EQ(effect->GetFlags2() & relation, c.relation);
        EXPECT_EQ((effect->GetFlags() & GameObject::Visible) != 0, c.visible);
        EXPECT_EQ(effect->IsHostileTo(*current), c.relation == GameObject::Hostile);
        owner->Release();
        current->Release();
        // The next row adds players 10 and 20 again, so the list has to be empty by then. In the
        // "own" rows `owner` and `current` are one player, and Release is called on it twice.
        manager.Players.clear();
    }
}

TEST_F(GameObjects, SetPlayerMovesTheObjectBetweenOwnersUnlessTheIdStays) {
    const PlayerPtr first = AddPlayer(1, 1);
    // A different Player object with the same id 1 but another alliance. It shows that SetPlayer
    // compares ids and not pointers: with a pointer comparison the object would move to the twin.
    const PlayerPtr twin = AddPlayer(1, 2);
    const PlayerPtr second = AddPlayer(2, 1);
    const auto effect = Make<Effect>(objtest::kEffectDesc, 7, first);
    ASSERT_EQ(first->Objects.size(), 1u);

    // The same id: no move, not even the relation update.
    const std::int32_t updates = effect->VisibleStateUpdates;
    // Cleared beforehand so that the flag, if found set after the call, could only come from
    // SetPlayer.
    effect->Flags &= ~GameObject::StatusChanged;
    effect->SetPlayer(twin);
    EXPECT_EQ(effect->GetPlayer(), first);
    EXPECT_EQ(effect->VisibleStateUpdates, updates);
    EXPECT_EQ(effect->GetFlags() & GameObject::StatusChanged, 0u);
    EXPECT_TRUE(twin->Objects.empty());

    effect->SetPlayer(second);
    EXPECT_TRUE(first->Objects.empty());
    ASSERT_EQ(second->Objects.size(), 1u);
    EXPECT_EQ(effect->PlayerId, 2);
    EXPECT_NE(effect->GetFlags() & GameObject::StatusChanged, 0u);

    // The null player: out of every list, and no hold on visibility left.
    effect->VisibleHold = 12;
    effect->SetPlayer(managers::GetNullPlayer());
    EXPECT_TRUE(second->Objects.empty());
    EXPECT_TRUE(managers::GetNullPlayer()->Objects.empty());
    EXPECT_EQ(effect->VisibleHold, 0);
    EXPECT_EQ(effect->PlayerId, 0);
}

TEST_F(GameObjects, ABrokenDescFailsWithItsMessageAndErrorEntry) {
    WriteDesc<objects::ShellDesc>(L"target16.dsc", [](objects::ShellDesc& d) { d.TargetType = 16; });
    struct Case {
        const char* name;
        std::wstring desc;
        std::wstring message;
        std::wstring entryName;  // empty: no entry
        std::wstring entryMessage;
    };
    // The rows fail at three different steps: loading the desc, matching its class and checking
    // its TargetType. The entry for a missing desc carries the object's own name, "Bunker", while
    // the one for a wrong class carries the desc's name. The last row throws but leaves no entry.
    const Case cases[] = {
        {"missing", L"missing.dsc", L"Common/GameComponents/GameObjects/GameObject(227): Can't load desc (missing.dsc)",
         L"Bunker", L"Can't load desc"},
        {"other class", objtest::kRuinDesc,
         L"Common/GameComponents/GameObjects/GameObject(233): Incorrect Desc(Effects/ruins/house_small.dsc) for Shell",
         objtest::kRuinDesc, L"Incorrect class (Shell, desc: Ruin)"},
        {"target type", L"target16.dsc",
         L"Common/GameComponents/GameObjects/GameObject(236): Incorrect TargetType in target16.dsc", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        descs::DescRegistry& registry = descs::DescRegistry::Instance();
        // The registry keeps its entries from row to row, so the test compares against the count
        // before the call and not against a fixed number.
        const std::size_t errors = registry.GetLoadErrors().size();
        // As an object read from an archive binds its desc.
        const common::counted_ptr<Shell> shell(new Shell);
        shell->Id = 42;
        shell->Name = L"Bunker";
        shell->DescName = c.desc;
        // The position is recognisable: its x of 5 must come back as m[3][0] of the entry's
        // transformation, which shows that the entry tells where the failing object stands.
        shell->SetCurrentTransformation(Transformation(math::vec3(5.0f, 0.0f, 6.0f), math::AxisY, 0.0f));
        EXPECT_EQ(MessageOf([&] { shell->ReinitializeFromDesc(); }), c.message);
        if (c.entryName.empty()) {
            EXPECT_EQ(registry.GetLoadErrors().size(), errors);
            continue;
        }
        ASSERT_EQ(registry.GetLoadErrors().size(), errors + 1);
        const descs::DescLoadError& entry = registry.GetLoadErrors().back();
        EXPECT_EQ(entry.DescName, c.entryName);
        EXPECT_EQ(entry.Message, c.entryMessage);
        EXPECT_EQ(entry.ObjectId, 42);
        EXPECT_EQ(entry.Transformation.m[3][0], 5.0f);
        EXPECT_EQ(entry.Flag, 0);
    }
}

TEST_F(GameObjects, ANewObjectWhoseDescFailsJoinsNoPlayer) {
    const PlayerPtr owner = AddPlayer(1, 1);
    // The desc is of class Ruin, so binding it to a Shell throws. The owner's list must stay
    // empty, or the player would keep an object that was never fully set up.
    EXPECT_THROW(Make<Shell>(objtest::kRuinDesc, 3, owner), common::failure);
    EXPECT_TRUE(owner->Objects.empty());
}

TEST_F(GameObjects, TheDescGivesNameValuesAndIndestructibility) {
    // Health 0 in the desc makes the object indestructible, and health 1 makes it an ordinary one
    // that can be destroyed.
    for (const float health : {0.0f, 1.0f}) {
        SCOPED_TRACE(health);
        WriteDesc<objects::ShellDesc>(L"values.dsc", [health](objects::ShellDesc& d) {
            d.Name = L"Shrapnel";
            d.Health = health;
            d.Fuel = 10;
            d.Ammo = 5;
            d.TargetCost = 3;
        });
        // Both rounds write the same file name. Without clearing the caches, the second round
        // could be given the desc of the first, with health 0 instead of 1.
        descs::DescRegistry::Instance().ClearCaches();
        const auto shell = Make<Shell>(L"values.dsc", 1);
        EXPECT_EQ((shell->GetFlags() & GameObject::Indestructible) != 0, health < 1.0f);
        EXPECT_EQ(shell->GetName(), L"Shrapnel");
        EXPECT_EQ(shell->Fuel, 10.0f);
        EXPECT_EQ(shell->TargetCost, 3);
        EXPECT_EQ(shell->ModelFactor, 0.0f);
        EXPECT_EQ(shell->GetModelInstance(), nullptr);

        // Fuel is held between 0 and the amount in the desc: 10 - 25 stops at 0, and 0 + 25 stops
        // at 10.
        shell->ConsumeFuel(25.0f);
        EXPECT_EQ(shell->Fuel, 0.0f);
        shell->AddFuel(25.0f);
        EXPECT_EQ(shell->Fuel, 10.0f);
        // Ammo keeps the same limits: 5 - 2 leaves 3, 3 + 9 would be 12 but stops at 5, and 5 - 9
        // stops at 0.
        shell->ConsumeAmmo(2);
        shell->AddAmmo(9);
        EXPECT_EQ(shell->Ammo, 5);
        shell->ConsumeAmmo(9);
        EXPECT_EQ(shell->Ammo, 0);
    }
}

TEST_F(GameObjects, TheFactoryLeavesTheNextStateWhereTheObjectWasPlaced) {
    // Set before the object is made, since the factory stamps the next state with the processed
    // epoch.
    managers::TimeManager::Instance().ProcessedEpoch = 17;
    const Transformation placement(math::vec3(10.0f, 1.0f, 20.0f), math::AxisY, 1.0f);
    const auto effect = Make<Effect>(objtest::kEffectDesc, 4, managers::GetNullPlayer(), placement);
    EXPECT_TRUE(effect->NextState().Transformation.Matrix.Equals(placement.Matrix));
    EXPECT_EQ(effect->NextState().Epoch, 17);
    EXPECT_EQ(effect->GetId(), 4);
    EXPECT_EQ(effect->PlacedNextState(), &effect->NextState());

    // Even with the flag set, the first publication keeps the placement.
    effect->Flags |= GameObject::NextStateChanged | GameObject::NoInterpolation;
    effect->ApplyChanges();
    EXPECT_TRUE(effect->CurrentState().Transformation.Matrix.Equals(placement.Matrix));
    EXPECT_EQ(effect->GetFlags() & (GameObject::NextStateChanged | GameObject::NoInterpolation), 0u);

    // Without the flag only the epoch is published.
    effect->NextState().Transformation.SetPosition(math::vec3(99.0f, 0.0f, 0.0f));
    effect->NextState().Epoch = 18;
    effect->ApplyChanges();
    EXPECT_EQ(effect->CurrentState().Epoch, 18);
    EXPECT_EQ(effect->CurrentState().Transformation.GetPosition().x, 10.0f);

    // Only a matrix is passed in, so the angle has to be worked back out of it; hence the
    // comparison with a small tolerance. The call also replaces the x = 99 left in the next state.
    effect->SetTransformation(Transformation(math::vec3(3.0f, 0.0f, 4.0f), math::AxisY, 0.5f).Matrix);
    EXPECT_NEAR(effect->NextState().Transformation.Angle, 0.5f, 1e-5f);
    EXPECT_NE(effect->GetFlags() & GameObject::PlacementChanged, 0u);
    // Riding as cargo: not re-filed in the map, but published and marked for drawing.
    effect->Flags |= GameObject::Cargo;
    // The test did not raise NextStateChanged after SetTransformation, yet x = 3 must be
    // published. PlacementChanged is consumed even though the cargo object is not filed in the
    // map.
    effect->ApplyChanges();
    EXPECT_EQ(effect->CurrentState().Transformation.GetPosition().x, 3.0f);
    EXPECT_EQ(effect->GetFlags() & GameObject::PlacementChanged, 0u);
    EXPECT_NE(effect->GetFlags() & GameObject::RenderPlacementStale, 0u);
}

// What the epoch reads of every object lies in its first lines, a step of its queues reading
// only the first, apart from what drawing, the scripts and saving read.
TEST_F(GameObjects, TheEpochsMembersLieAtTheFrontAndTheColdOnesBehind) {
    const auto ruin = std::make_unique<Ruin>();
    const GameObject& object = *ruin;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&object) % 64, 0u);
    // Gives the distance in bytes from the start of the GameObject part to a member, so the checks
    // follow the real layout, including padding and base classes.
    const auto at = [&object](const void* member) {
        return static_cast<std::size_t>(static_cast<const char*>(member) - reinterpret_cast<const char*>(&object));
    };
    // The size of a whole CommandQueue is added to the offset, so a queue must end within the
    // first 64 bytes and not merely begin there.
    for (const void* member : {static_cast<const void*>(&object.Flags), static_cast<const void*>(&object.OrderQueue),
                               static_cast<const void*>(&object.StateQueue)}) {
        EXPECT_LE(at(member) + sizeof(objects::CommandQueue), 64u);
    }
    // From here on the limit applies to where a member begins: below 128 for these and below 256
    // for the next group.
    for (const void* member : {static_cast<const void*>(&object.VisibleHold), static_cast<const void*>(&object.LivedEpoch),
                               static_cast<const void*>(&object.ScriptFlags)}) {
        EXPECT_LT(at(member), 128u);
    }
    for (const void* member : {static_cast<const void*>(&object.Id), static_cast<const void*>(&object.PlayerId),
                               static_cast<const void*>(&object.Health), static_cast<const void*>(&object.Fuel),
                               static_cast<const void*>(&object.Ammo), static_cast<const void*>(&object.AnimationEndEpoch)}) {
        EXPECT_LT(at(member), 256u);
    }
    // RenderMatrix is the border between the two halves. A member moved across it fails one of the
    // two loops below, whatever the exact offsets are.
    const std::size_t cold = at(&object.RenderMatrix);
    for (const void* member : {static_cast<const void*>(&object.Desc), static_cast<const void*>(&object.Model),
                               static_cast<const void*>(&object.Player), static_cast<const void*>(&object.Carrier),
                               static_cast<const void*>(&object.AttachedUnit)}) {
        EXPECT_LT(at(member), cold);
    }
    for (const void* member : {static_cast<const void*>(&object.Lua), static_cast<const void*>(&object.Name),
                               static_cast<const void*>(&object.DescName), static_cast<const void*>(&object.AdditionalScript),
                               static_cast<const void*>(&object.DieEventName), static_cast<const void*>(&object.DebugCircle)}) {
        EXPECT_GT(at(member), cold);
    }
}

// Objects dropped leave their places to the next objects of their size, each starting a line.
TEST_F(GameObjects, ObjectsMadeAndDroppedOverAndOverTakeNoNewMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "under the address sanitizer every object comes from the heap";
#endif
    std::set<const void*> first;
    {
        // The hundred objects are alive together and so occupy a hundred different places. If each
        // were dropped at once, one place could serve them all and the set would prove little.
        std::vector<std::unique_ptr<Ruin>> made;
        for (int i = 0; i < 100; ++i) {
            made.push_back(std::make_unique<Ruin>());
            first.insert(made.back().get());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(made.back().get()) % 64, 0u);
        }
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<Ruin>> made;
        for (int i = 0; i < 100; ++i) {
            made.push_back(std::make_unique<Ruin>());
            // The addresses in the set are just compared, never followed, as their first objects
            // are long gone. An address not in the set means that the round took new memory.
            EXPECT_EQ(first.count(made.back().get()), 1u);
        }
    }
}

TEST_F(GameObjects, PlacementFlagsOfFixAndPendingPlacements) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 1);
    const auto mine = common::counted_ptr<Mine>(new Mine);
    for (GameObject* object : {static_cast<GameObject*>(effect.get()), static_cast<GameObject*>(mine.get())}) {
        // Both objects start from the same state, with a pending placement and neither of the
        // changed flags, so what is found afterwards was set by UpdatePendingPlacement.
        object->Flags &= ~(GameObject::PlacementChanged | GameObject::NextStateChanged);
        object->Flags |= GameObject::PlacementPending;
        object->UpdatePendingPlacement();
    }
    // A pending placement completes only for a placed object.
    EXPECT_NE(effect->GetFlags() & GameObject::PlacementPending, 0u);
    EXPECT_EQ(effect->GetFlags() & GameObject::PlacementChanged, 0u);
    EXPECT_EQ(mine->GetFlags() & GameObject::PlacementPending, 0u);
    // The mask holds two flags and the check is for a result other than 0, so either one of them
    // satisfies it.
    EXPECT_NE(mine->GetFlags() & (GameObject::PlacementChanged | GameObject::NextStateChanged), 0u);
    // ForceFixPlacement completes the placement that UpdatePendingPlacement left pending on the
    // effect.
    effect->ForceFixPlacement();
    EXPECT_EQ(effect->GetFlags() & GameObject::PlacementPending, 0u);
    EXPECT_NE(effect->GetFlags() & GameObject::PlacementChanged, 0u);
}

TEST_F(GameObjects, TheDrawnPlacementTurnsTheShortWayRound) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 1,  managers::GetNullPlayer(),
                                     Transformation(math::vec3(0.0f, 0.0f, 0.0f), math::AxisY, 3.0f));
    // The short way from 3.0 to -3.0 is 2 pi - 6, about 0.28 radians, and half of it leads to pi.
    // A plain average of the angles would be 0 and turn the object to face the other way.
    effect->NextState().Transformation = Transformation(math::vec3(2.0f, 0.0f, 0.0f), math::AxisY, -3.0f);
    effect->InterpolateRenderTransformation(0.5f);
    // Half way from 3.0 to -3.0 through pi: facing -x, not +x.
    EXPECT_NEAR(effect->RenderMatrix.m[0][0], -1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(effect->RenderMatrix.m[3][0], 1.0f);
    // The matrix is also handed to the model, so the drawn model and RenderMatrix must agree after
    // the call.
    EXPECT_TRUE(effect->Model.State.World.Equals(effect->RenderMatrix));
}

TEST_F(GameObjects, LiveStampsTheEpochAndLetsTheVisibleHoldRunOut) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 1);
    managers::TimeManager::Instance().ProcessedEpoch = 4;
    effect->Activate();
    EXPECT_EQ(effect->CurrentState().Epoch, 4);
    EXPECT_EQ(effect->NextState().Epoch, 4);
    // A hold of 0 means that no countdown is running, so Live must leave the object visible and
    // not take the 0 for one that has just run out.
    effect->VisibleHold = 0;
    effect->Live(5);
    EXPECT_NE(effect->GetFlags() & GameObject::Visible, 0u);
    EXPECT_NE(effect->GetFlags() & GameObject::Lived, 0u);
    EXPECT_EQ(effect->NextState().Epoch, 5);

    // With a hold of 1, a single Live brings it to 0, takes Visible away and updates the visible
    // state exactly once.
    effect->VisibleHold = 1;
    const std::int32_t updates = effect->VisibleStateUpdates;
    effect->Live(6);
    EXPECT_EQ(effect->GetFlags() & GameObject::Visible, 0u);
    EXPECT_EQ(effect->VisibleStateUpdates, updates + 1);
    EXPECT_EQ(effect->VisibleHold, 0);
}

TEST_F(GameObjects, DeathIsLoggedCountedForUnitsAndLeavesEveryRelation) {
    const PlayerPtr owner = AddPlayer(4, 1, L"Red");
    const PlayerPtr viewer = AddPlayer(5, 2, L"Blue");
    const auto shell = Make<Shell>(objtest::kShellDesc, 9, owner);
    const auto unit = Make<Shell>(objtest::kShellDesc, 10, owner);
    // Both objects are shells; changing the kind of this one makes it count as a unit, so the two
    // deaths differ in the statistics alone.
    unit->Kind = GameObject::KindUnit;
    // The detection is entered by hand on both sides, in SeenBy with its count and in the viewer's
    // list. All three must agree, as death has to undo them together.
    shell->SeenBy.push_back(viewer);
    shell->SeenByCount = 1;
    viewer->VisibleEnemies.push_back(shell);
    shell->Carrier = unit;

    math::RandomNG::ClearHistory();
    shell->Die(false);
    ASSERT_FALSE(math::RandomNG::History().empty());
    EXPECT_EQ(math::RandomNG::History().back(), L"Die 9 (Small shell - Shell) 0");
    // The mask takes in both flags, so the check demands that Dead is set and also that Dying is
    // not.
    EXPECT_EQ(shell->GetFlags() & (GameObject::Dead | GameObject::Dying), GameObject::Dead);
    EXPECT_NE(shell->GetFlags() & (GameObject::Removed | GameObject::StatusChanged), 0u);
    EXPECT_EQ(shell->GetPlayer(), managers::GetNullPlayer());
    EXPECT_EQ(shell->Carrier, nullptr);
    EXPECT_TRUE(shell->SeenBy.empty());
    EXPECT_EQ(shell->SeenByCount, 0);
    EXPECT_TRUE(viewer->VisibleEnemies.empty());
    EXPECT_EQ(owner->LostStat.Total, 0);  // not a unit

    unit->DieEventName = L"UnitLost";
    // Alive is raised by hand so that RaiseDieEvent has something to clear.
    unit->Flags2 |= GameObject::Alive;
    unit->RaiseDieEvent();
    EXPECT_EQ(unit->GetFlags2() & GameObject::Alive, 0u);
    EXPECT_NE(unit->GetFlags() & GameObject::Dying, 0u);
    // The loss must reach the owner although the dead unit also leaves that player's list, so it
    // has to be counted while the owner is still known.
    EXPECT_EQ(owner->LostStat.Total, 1);
    EXPECT_EQ(owner->LostStat.Planes, 1);  // shells fly
    EXPECT_TRUE(owner->Objects.empty());
    const auto event = managers::EventManager::Instance().GetEvent(L"UnitLost");
    ASSERT_NE(event, nullptr);
    // The event is found under the object's DieEventName and carries the object's id, 10, as a
    // double.
    EXPECT_EQ(event->Data.Get<double>(), 10.0);
}

TEST_F(GameObjects, AUnitsDeathCountsForThePlayerWhoseHitCameLast) {
    const PlayerPtr owner = AddPlayer(4, 1, L"Red");
    const PlayerPtr first = AddPlayer(5, 2, L"Blue");
    const PlayerPtr last = AddPlayer(6, 3, L"Green");
    const PlayerPtr unallied = AddPlayer(7, 0, L"Neutral");
    struct Case {
        const char* what;
        std::vector<PlayerPtr> hits;
        PlayerPtr counted;  // whose KilledStat holds the unit afterwards; null for none
    };
    // The latest hit wins unless it comes from the unit's own owner or the null player; those
    // leave an earlier credit in place, as {first, owner} still counts for `first`. A hit by a
    // player of alliance 0 does take the credit, but no KilledStat grows.
    const std::vector<Case> cases = {
        {"the last of two hitting players", {first, last}, last},
        {"its own owner's hit credits no one", {first, owner}, first},
        {"the null player's blast credits no one", {last, managers::GetNullPlayer()}, last},
        {"a player of alliance 0 is credited but counts nothing", {unallied}, nullptr},
        {"never hit", {}, nullptr},
    };
    std::int32_t id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const PlayerPtr& player : {owner, first, last, unallied}) {
            // The players are shared by all rows, so their statistics start from zero each time;
            // otherwise the totals of 1 below would add up from row to row.
            player->KilledStat = {};
            player->LostStat = {};
        }
        const auto unit = Make<Shell>(objtest::kShellDesc, id++, owner);
        unit->Kind = GameObject::KindUnit;
        for (const PlayerPtr& player : c.hits) {
            unit->CreditHit(player);
        }
        unit->RaiseDieEvent();
        EXPECT_EQ(owner->LostStat.Total, 1);
        for (const PlayerPtr& player : {owner, first, last, unallied}) {
            // When `counted` is null it equals none of the four players, so each of them must show
            // 0 kills.
            EXPECT_EQ(player->KilledStat.Total, player == c.counted ? 1 : 0) << common::ToAnsi(player->Name);
        }
        if (c.counted) {
            EXPECT_EQ(c.counted->KilledStat.Planes, 1);
        }
        // Gone from the game, it holds on to no player; a late hit changes nothing.
        EXPECT_EQ(unit->GetCreditedPlayer(), nullptr);
        // `first` would be a valid player to credit while the unit lives, so a null result
        // afterwards shows that the dead unit refuses the hit.
        unit->CreditHit(first);
        EXPECT_EQ(unit->GetCreditedPlayer(), nullptr);
    }
}

TEST_F(GameObjects, DrawsWriteTheirHistoryLineBeforeTheSynchronousDraw) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 3);
    effect->Name = L"Smoke";
    // The seed is set after the object is made, so that draws made during its creation cannot
    // shift the sequence worked out below.
    math::RandomNG::Synchronous().SetSeed(1);
    math::RandomNG::ClearHistory();
    // The generator's sequence from seed 1, worked by hand: 41, 18467, 6334, 26500.
    EXPECT_FLOAT_EQ(effect->Random(2.0f), (41 * 6.103702e-05f - 1.0f) * 2.0f);
    EXPECT_FLOAT_EQ(effect->RandomHalf(4.0f), 18467 * 4.0f * 3.0518509e-05f);
    EXPECT_EQ(effect->RandomInt(100), 6334 % 100);
    EXPECT_EQ(effect->RandomInt(), 26500);
    const std::vector<std::wstring> expected = {
        L"Object: Id 3 (Smoke) Random 2.000000",
        L"Object: Id 3 (Smoke) RandomHalf 4.000000",
        L"Object: Id 3 (Smoke) RandomInt 100",
        L"Object: Id 3 (Smoke) RandomInt",
    };
    // The lines must match in number and order as well as in text: one for each call, with the
    // argument where the call has one.
    EXPECT_EQ(math::RandomNG::History(), expected);
}

TEST_F(GameObjects, TheSoundWorkerNeverReadsAHalfPublishedPosition) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 1);
    GameObject* object = effect.get();  // the reader takes no reference of its own
    std::atomic<bool> stop{false};
    // The counters are atomic because the reader thread writes them while the test thread reads
    // them. The reader counts mismatches, and the test checks the total after the join.
    std::atomic<int> reads{0};
    std::atomic<int> mixed{0};
    std::thread reader([&] {
        while (!stop.load()) {
            math::vec3 p;
            object->GetPositionLocked(p);
            math::vec3 v;
            object->GetVelocityLocked(v);
            // Published positions have the form (k, 2k, 3k), and the difference of two such
            // positions keeps the same ratio. A vector put together from two epochs, such as x
            // from k = 7 and y from k = 8, breaks it.
            if (p.y != 2.0f * p.x || p.z != 3.0f * p.x || v.y != 2.0f * v.x || v.z != 3.0f * v.x) {
                ++mixed;
            }
            ++reads;
        }
    });
    // Waiting for the first read makes sure the thread is running before the publishing starts;
    // otherwise the loop could be over before anything was read.
    ASSERT_TRUE(WaitFor([&] { return reads.load() > 0; }));
    for (int i = 1; i <= 100000; ++i) {
        // k stays between 0 and 999, so 2k and 3k are whole numbers that a float holds exactly,
        // and the reader can compare without a tolerance.
        const float k = static_cast<float>(i % 1000);
        effect->NextState().Transformation.SetPosition(math::vec3(k, 2.0f * k, 3.0f * k));
        effect->Flags |= GameObject::NextStateChanged;
        effect->ApplyChanges();
    }
    const int before = reads.load();
    // One more read after the loop shows that the reader is still getting through the lock and has
    // not been stuck since the start.
    EXPECT_TRUE(WaitFor([&] { return reads.load() > before; }));
    stop = true;
    // The reader holds a plain pointer to the effect, so it must have ended before `effect` goes
    // out of scope.
    reader.join();
    EXPECT_EQ(mixed.load(), 0);
}

TEST_F(GameObjects, TheSoundWorkerHearsTheMovementOfTheLastPublishedEpoch) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 1);
    effect->NextState().Transformation.SetPosition(math::vec3(2.0f, 0.0f, 1.0f));
    effect->Flags |= GameObject::NextStateChanged;
    math::vec3 move;
    // The move is the next position minus the current one and is available before publication;
    // here it is (2, 0, 1) from the origin. ApplyChanges then makes the same vector the velocity.
    effect->GetMoveDelta(move);
    EXPECT_EQ(move, math::vec3(2.0f, 0.0f, 1.0f));
    effect->ApplyChanges();
    math::vec3 velocity;
    effect->GetVelocityLocked(velocity);
    EXPECT_EQ(velocity, math::vec3(2.0f, 0.0f, 1.0f));
    EXPECT_EQ(effect->CurrentPosition(), math::vec3(2.0f, 0.0f, 1.0f));
    // What the simulation writes next is not the worker's to read until it is published.
    effect->NextState().Transformation.SetPosition(math::vec3(5.0f, 0.0f, 1.0f));
    effect->GetVelocityLocked(velocity);
    EXPECT_EQ(velocity, math::vec3(2.0f, 0.0f, 1.0f));
    EXPECT_EQ(effect->CurrentPosition(), math::vec3(2.0f, 0.0f, 1.0f));
    // An epoch without a change stands still.
    effect->NextState().Transformation.SetPosition(math::vec3(2.0f, 0.0f, 1.0f));
    // The first ApplyChanges consumed NextStateChanged and it has not been raised since. The
    // velocity must still fall back to zero, or the sound would go on moving with the last step of
    // (2, 0, 1).
    effect->ApplyChanges();
    effect->GetVelocityLocked(velocity);
    EXPECT_EQ(velocity, math::vec3());
    math::vec3 position;
    EXPECT_TRUE(effect->PublishedPosition(position));
    EXPECT_EQ(position, math::vec3(2.0f, 0.0f, 1.0f));
}

TEST_F(GameObjects, TheFieldTableShowsTheNameAndTheDesc) {
    const auto effect = Make<Effect>(objtest::kEffectDesc, 1);
    effect->Name = L"Smoke";
    const auto table = effect->CreateFieldDescriptor(L"Object");
    EXPECT_EQ(table->GetName(), L"Object");
    ASSERT_EQ(table->GetFields().size(), 2u);
    // The reference points into the table, which must stay alive as long as its fields are used.
    common::FieldDescriptor& name = *table->GetFields()[0];
    EXPECT_EQ(name.GetName(), L"Name");
    EXPECT_EQ(name.GetKind(), common::FieldDescriptor::KindString);
    const std::wstring renamed = L"Fog";
    // SetValue takes the address of a string of the field's type, and the change reaches the
    // object itself, as GetName shows on the next line.
    name.SetValue(&renamed);
    EXPECT_EQ(effect->GetName(), L"Fog");
    common::FieldDescriptor& desc = *table->GetFields()[1];
    EXPECT_EQ(desc.GetName(), L"Desc");
    EXPECT_EQ(desc.GetKind(), common::FieldDescriptor::KindStatic);
    // The value comes back as an untyped pointer, so the cast must match the wide string behind
    // it. It holds the name of the desc and not the desc object.
    EXPECT_EQ(*static_cast<const std::wstring*>(desc.GetValue()), objtest::kEffectDesc);
}

}  // namespace
