// The players objects belong to: the manager's lookups and relation bits, the loss statistics,
// and the release that detaches a player's objects.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"

namespace {

using objects::GameObject;
using objects::Player;
using objects::PlayerPtr;
using testsupport::Shell;

// Players added through the fixture join the shared ObjectManager in the order they are added. The
// lookups for duplicates and the removal by position both rely on that order.
class Players : public objtest::ObjectWorld {};

TEST_F(Players, LookupsAnswerTheNullPlayerForIdZeroAndForNoMatch) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    // A player with id 0 can be found by name but not by id, because id 0 stands for the null
    // player.
    const PlayerPtr zero = AddPlayer(0, 1, L"Zero");
    const PlayerPtr first = AddPlayer(3, 1, L"Axis");
    // Same id and same name as the one before: both lookups answer the player that was added
    // first.
    AddPlayer(3, 2, L"Axis");
    EXPECT_EQ(manager.GetPlayer(0), manager.GetNullPlayer());
    EXPECT_EQ(manager.GetPlayer(3), first);
    EXPECT_EQ(manager.GetPlayer(4), manager.GetNullPlayer());
    EXPECT_EQ(manager.GetPlayerByName(L"Axis"), first);
    // Names are compared with their case.
    EXPECT_EQ(manager.GetPlayerByName(L"axis"), manager.GetNullPlayer());
    EXPECT_EQ(manager.GetPlayerByName(L"Zero"), zero);
    EXPECT_EQ(manager.GetNullPlayer()->Name, L"Neutral");
    EXPECT_EQ(manager.GetNullPlayer()->Id, 0);
    // Until a current player is set, the null player is the current one.
    EXPECT_EQ(managers::GetCurrentPlayer(), manager.GetNullPlayer());
}

// Players of the same alliance are friends and those of different alliances enemies, while
// alliance 0 means none and gives neither bit. The bits are worked out when SetCurrentPlayer is
// called.
TEST_F(Players, TheCurrentPlayerSetsEveryPlayersRelationBits) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const PlayerPtr me = AddPlayer(1, 5);
    const PlayerPtr ally = AddPlayer(2, 5);
    const PlayerPtr enemy = AddPlayer(3, 6);
    const PlayerPtr loner = AddPlayer(4, 0);
    // Starts with a stale enemy bit next to an unrelated one: the call must clear the first and
    // keep the second.
    loner->Flags = Player::CanBeHuman | Player::EnemyOfCurrent;
    manager.SetCurrentPlayer(me);
    // The current player shares its own alliance, so it is a friend of itself.
    EXPECT_EQ(me->Flags, Player::IsCurrent | Player::FriendOfCurrent);
    EXPECT_EQ(ally->Flags, Player::FriendOfCurrent);
    EXPECT_EQ(enemy->Flags, Player::EnemyOfCurrent);
    EXPECT_EQ(loner->Flags, Player::CanBeHuman);
    EXPECT_EQ(managers::GetCurrentPlayer(), me);
    // A current player in no alliance is nobody's friend or enemy.
    me->AllianceId = 0;
    // Changing the alliance alone does not touch the bits; setting the same player again works
    // them out anew and clears the old ones.
    manager.SetCurrentPlayer(me);
    EXPECT_EQ(ally->Flags, 0u);
    EXPECT_EQ(enemy->Flags, 0u);
}

TEST_F(Players, TheFogOfWarShowsTheNewCurrentPlayersViewOnceAMapIsLoaded) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const PlayerPtr me = AddPlayer(1, 5);
    const PlayerPtr other = AddPlayer(2, 6);
    map::GameMap& gameMap = map::GameMap::Instance();
    map::VisibilityTracker& fog = gameMap.Visibility;
    // Gives both players a map of their own and shows the one of player 1, which is the one to
    // compare with.
    fog.InitPlayers({1, 2}, 1);
    const map::VisibilityTracker::PlayerMap* mine = fog.GetShownMap();
    ASSERT_NE(mine, nullptr);
    // Without a loaded map the tracker is not told.
    manager.SetCurrentPlayer(other);
    EXPECT_EQ(fog.GetShownMap(), mine);
    gameMap.Flags |= map::GameMap::Loaded;
    // The same player is set a second time, and the tracker must hear of it although the current
    // player does not change.
    manager.SetCurrentPlayer(other);
    EXPECT_EQ(fog.GetShownMap(), fog.FindPlayerMap(2));
    manager.SetCurrentPlayer(me);
    EXPECT_EQ(fog.GetShownMap(), mine);
    // The map is shared by all tests, so the loaded flag is taken back.
    gameMap.Flags &= ~map::GameMap::Loaded;
}

// The flags are asked before the target type, in the order strategic, water, soldier, aerial. What
// fits nothing counts as a transport.
TEST_F(Players, ALossCountsInTheFirstCategoryThatHolds) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::int32_t targetType;
        // A pointer to member, so that a row can name the counter it expects to rise.
        std::int32_t Player::PlayerStat::*counter;
    };
    // The rows with flags all have target type 2, which would count as a tank if the type were
    // asked first. The first three also carry a flag of a later category, to pin the order among
    // the flags.
    const Case cases[] = {
        {"strategic before water", GameObject::Strategic | GameObject::Water, 2, &Player::PlayerStat::Strategics},
        {"water", GameObject::Water | GameObject::Soldier, 2, &Player::PlayerStat::Ships},
        {"soldier", GameObject::Soldier | GameObject::Aerial, 2, &Player::PlayerStat::Soldiers},
        {"aerial before target type", GameObject::Aerial, 2, &Player::PlayerStat::Planes},
        {"target type 2", 0, 2, &Player::PlayerStat::Tanks},
        {"target type 3", 0, 3, &Player::PlayerStat::TargetType3},
        {"anything else", 0, 5, &Player::PlayerStat::Transports},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteDesc<objects::ShellDesc>(L"loss.dsc", [&c](objects::ShellDesc& d) {
            d.Score = 25;
            d.TargetType = c.targetType;
        });
        // The desc file is rewritten under the same name for each case, so a cached desc would
        // give the score and type of the case before.
        descs::DescRegistry::Instance().ClearCaches();
        const auto shell = Make<Shell>(L"loss.dsc", 1);
        // Assigned as a whole, so that no flag set while the shell was made can decide the
        // category.
        shell->Flags = c.flags;
        Player::PlayerStat stat;
        stat.Add(*shell);
        stat.Add(*shell);
        EXPECT_EQ(stat.Score, 50);
        EXPECT_EQ(stat.Total, 2);
        EXPECT_EQ(stat.*c.counter, 2);
        // Two losses make a sum of two over all categories, so a loss is never counted in a second
        // one as well.
        const std::int32_t sum = stat.Strategics + stat.Ships + stat.Soldiers + stat.Tanks +
                                 stat.TargetType3 + stat.Planes + stat.Transports;
        EXPECT_EQ(sum, 2);
    }
}

TEST_F(Players, OwnedListsKeepOnlyRegisteredObjectsAndDropEveryEntryOfOne) {
    const PlayerPtr player = AddPlayer(1, 1);
    // An object with id 0 is not registered, and so does not enter its player's list even though
    // it is made with that player.
    const auto unregistered = Make<Shell>(objtest::kShellDesc, 0, player);
    EXPECT_TRUE(player->Objects.empty());
    const auto a = Make<Shell>(objtest::kShellDesc, 1);
    const auto b = Make<Shell>(objtest::kShellDesc, 2);
    player->AddFoundMine(a);
    player->AddFoundMine(b);
    player->AddFoundMine(a);
    // The list was a, b, a; one call takes out both entries of a and leaves b.
    player->RemoveFoundMine(a.get());
    ASSERT_EQ(player->FoundMines.size(), 1u);
    EXPECT_EQ(player->FoundMines[0], b);
    for (Player::ObjectList* list : {&player->VisibleEnemies, &player->VisibleFriends,
                                     &player->VisibleAircraft, &player->AlliedAircraft}) {
        list->push_back(a);
        list->push_back(b);
    }
    // One call clears the object from all four view lists and leaves the other entries alone.
    player->RemoveFromViews(a.get());
    for (const Player::ObjectList* list : {&player->VisibleEnemies, &player->VisibleFriends,
                                           &player->VisibleAircraft, &player->AlliedAircraft}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_EQ((*list)[0], b);
    }
}

// The pointer held here keeps the second player alive after its removal, so its lists can still be
// looked at.
TEST_F(Players, ReleaseAndRemovalDetachThePlayersObjects) {
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
    const PlayerPtr first = AddPlayer(1, 1);
    const PlayerPtr second = AddPlayer(2, 2);
    const PlayerPtr third = AddPlayer(3, 1);
    const auto a = Make<Shell>(objtest::kShellDesc, 1, second);
    const auto b = Make<Shell>(objtest::kShellDesc, 2, second);
    second->VisibleEnemies.push_back(Make<Shell>(objtest::kShellDesc, 3, first));
    second->FoundMines.push_back(a);

    // Takes the player in the middle; like an erase, the call returns the position of the one that
    // followed it.
    const auto next = manager.RemovePlayer(manager.Players.begin() + 1);
    ASSERT_NE(next, manager.Players.end());
    EXPECT_EQ(*next, third);
    ASSERT_EQ(manager.Players.size(), 2u);
    EXPECT_TRUE(second->Objects.empty());
    EXPECT_TRUE(second->VisibleEnemies.empty());
    // Both objects live on with the null player as owner, and the stored id follows the pointer.
    for (const auto& object : {a, b}) {
        EXPECT_EQ(object->GetPlayer(), manager.GetNullPlayer());
        EXPECT_EQ(object->PlayerId, 0);
    }
    // Found mines stay until the player goes.
    EXPECT_EQ(second->FoundMines.size(), 1u);
}

TEST_F(Players, APlayersDrawsNameItInTheHistoryAndComeFromTheSynchronousGenerator) {
    Player player(L"Red");
    player.Id = 7;
    math::RandomNG& generator = math::RandomNG::Synchronous();
    // A twin started from the same seed foretells each draw, as long as it draws in the same order
    // and with the same limits.
    math::RandomNG copy(generator.GetSeed());
    const float symmetric = player.Random(2.0f);
    // The factor is 2 / 32767, so a draw becomes a value from -1 upward that is then scaled by the
    // argument: a draw of 0 gives -2.
    EXPECT_FLOAT_EQ(symmetric, (static_cast<float>(copy.Next(32767)) * 6.1037019e-5f - 1.0f) * 2.0f);
    const float half = player.RandomHalf(0.5f);
    // Here the factor is 1 / 32767, so the result starts at 0 and is scaled by 0.5 without going
    // negative.
    EXPECT_FLOAT_EQ(half, static_cast<float>(copy.Next(32767)) * 0.5f * 3.0518509e-5f);
    // A draw from one still draws.
    EXPECT_EQ(player.RandomInt(1), 0);
    // RandomInt(1) can only answer 0 but still moves the generator on; without this step the two
    // seeds would differ.
    copy.Next(1);
    EXPECT_EQ(generator.GetSeed(), copy.GetSeed());
    // The list holds the player's three draws alone, each with the argument as given; the twin's
    // draws leave no entry.
    EXPECT_EQ(math::RandomNG::History(),
              (std::vector<std::wstring>{L"Player: Id 7 (Red) Random 2.000000", L"Player: Id 7 (Red) RandomHalf 0.500000",
                                         L"Player: Id 7 (Red) RandomInt 1"}));
}

}  // namespace
