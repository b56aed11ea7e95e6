// What the players detect of each other's objects through the fog of war: the pass every 20
// epochs, the alliances that take part, and the detections that reveal an object.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "GameObjects/ObjectFixture.h"
#include "support/LogCapture.h"

namespace {

using math::vec3;
using objects::GameObject;
using objects::Player;
using objects::PlayerPtr;
using testsupport::Effect;
using testsupport::Shell;

// A 256-unit map, flat and clear: a viewer sees the whole disc of its range.
class Detection : public objtest::ObjectWorld {
protected:
    // `fog` is bound to the tracker inside the GameMap singleton, not to a copy, so what a test
    // adds to it outlives the fixture. The map size is stored in MapInfo before SetMapSize is
    // called without an argument.
    Detection() : fog(map::GameMap::Instance().Visibility) {
        map::MapInfo::Instance().MapSize = 256.0f;
        fog.SetMapSize();
    }
    // The shared tracker has to be emptied here, or the players and viewers of one test would
    // still be in it when the next begins.
    ~Detection() override { fog.Clear(); }

    template <class X>
    common::counted_ptr<X> Place(const std::wstring& desc, std::int32_t id, const PlayerPtr& owner,
                                 const vec3& at) {
        return Make<X>(desc, id, owner, objects::Transformation(at, math::AxisY, 0.0f));
    }
    // Every cell of the player's map seen.
    void SeeEverything(std::int32_t playerId) {
        // Writing the counters directly gives sight without any viewing object. InitPlayers must
        // have run for this id first, because the result of FindPlayerMap is dereferenced
        // unchecked.
        std::vector<std::int32_t>& counters = fog.FindPlayerMap(playerId)->Counters;
        std::fill(counters.begin(), counters.end(), 1);
    }
    static void Pass(Player& player) {
        // A countdown of 1 runs out within the next UpdateDetection, so the pass happens at once
        // instead of up to 20 epochs later.
        player.DetectionCountdown = 1;
        player.UpdateDetection();
    }
    static bool Visible(const GameObject& object) { return (object.GetFlags() & GameObject::Visible) != 0; }

    map::VisibilityTracker& fog;
    managers::ObjectManager& manager = managers::ObjectManager::Instance();
};

using List = Player::ObjectList;

TEST_F(Detection, TheFirstPassComesTwentyToTwentyTwoEpochsAfterActivationThenEveryTwenty) {
    const PlayerPtr red = AddPlayer(1, 1, L"Red");
    // Red alone is given a country, so the activation log must complain about Blue and stay silent
    // about Red.
    red->Country = Player::CountryGermany;
    const PlayerPtr blue = AddPlayer(2, 2, L"Blue");
    manager.SetCurrentPlayer(red);
    fog.InitPlayers({1, 2}, 1);
    const auto scout = Place<Effect>(objtest::kEffectDesc, 1, red, vec3(4.0f, 0.0f, 4.0f));
    // The viewer stands at (4, 4) with a range of 40. `near` is 16 units away and inside it, while
    // the third object is about 136 units away and must not turn up in the lists.
    fog.AddObject(*scout, 1, 40.0f, 0.0f, vec3(4.0f, 0.0f, 4.0f), 2.0f);
    fog.ApplyAllChanges();
    const auto near = Place<Effect>(objtest::kEffectDesc, 2, blue, vec3(20.0f, 0.0f, 4.0f));
    Place<Effect>(objtest::kEffectDesc, 3, blue, vec3(100.0f, 0.0f, 100.0f));

    // The copy takes the seed before ActivatePlayers draws from the synchronous generator. It can
    // then foretell the draws without advancing the real sequence; taken later, it would be out of
    // step.
    math::RandomNG copy(math::RandomNG::Synchronous().GetSeed());
    const testsupport::LogCapture log(dir / "log.txt");
    math::RandomNG::ClearHistory();
    manager.ActivatePlayers();
    EXPECT_EQ(math::RandomNG::History(),
              (std::vector<std::wstring>{L"Player: Id 1 (Red) RandomInt 3", L"Player: Id 2 (Blue) RandomInt 3"}));
    // Next(3) yields 0, 1 or 2, which gives a first countdown of 20 to 22. The copy must be asked
    // for Red before Blue, in the order of the history lines.
    const std::int32_t first = copy.Next(3) + 20;
    EXPECT_EQ(red->DetectionCountdown, first);
    EXPECT_EQ(blue->DetectionCountdown, copy.Next(3) + 20);
    const std::string logged = log.Contents();
    EXPECT_NE(logged.find("Country is not defined for Player(Blue)"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("Player(Red)"), std::string::npos) << logged;

    std::int32_t epoch = 0;
    // The loop lives epochs 1 to first - 1 and leaves `epoch` equal to `first`. With a countdown
    // of 21 it runs 20 epochs without a pass, and the single call after the checks makes the
    // twenty-first.
    while (++epoch < first) {
        manager.LivePlayers(epoch);
    }
    EXPECT_TRUE(red->VisibleEnemies.empty());
    EXPECT_FALSE(Visible(*near));
    manager.LivePlayers(epoch);
    EXPECT_EQ(red->VisibleEnemies, List{near});
    EXPECT_TRUE(Visible(*near));
    EXPECT_EQ(red->DetectionCountdown, 20);

    // Gone out of sight, it stays detected until the next pass.
    near->SetCurrentTransformation(objects::Transformation(vec3(-100.0f, 0.0f, 4.0f), math::AxisY, 0.0f));
    // Nineteen epochs bring the countdown from 20 to 1, so the old detection must still stand; the
    // twentieth call below makes the pass that drops it.
    for (std::int32_t i = 1; i < 20; ++i) {
        manager.LivePlayers(++epoch);
    }
    EXPECT_EQ(red->VisibleEnemies, List{near});
    manager.LivePlayers(++epoch);
    EXPECT_TRUE(red->VisibleEnemies.empty());
    EXPECT_TRUE(near->SeenBy.empty());
}

TEST_F(Detection, OnlyAlliancesDetectAndOnlyTheCurrentPlayerReveals) {
    const PlayerPtr red = AddPlayer(1, 1, L"Red");
    const PlayerPtr green = AddPlayer(3, 1, L"Green");
    const PlayerPtr blue = AddPlayer(2, 2, L"Blue");
    const PlayerPtr grey = AddPlayer(4, 0, L"Grey");
    manager.SetCurrentPlayer(red);
    fog.InitPlayers({1, 3, 2, 4}, 1);
    for (const std::int32_t id : {1, 3, 2, 4}) {
        SeeEverything(id);
    }
    const vec3 at(10.0f, 0.0f, 10.0f);
    const auto own = Place<Effect>(objtest::kEffectDesc, 10, red, at);
    const auto riding = Place<Effect>(objtest::kEffectDesc, 11, red, at);
    // The cargo object shares position and owner with `own`, so its absence from the lists below
    // can come from this flag alone.
    riding->Flags |= GameObject::Cargo;
    const auto ally = Place<Effect>(objtest::kEffectDesc, 12, green, at);
    const auto enemy = Place<Effect>(objtest::kEffectDesc, 13, blue, at);
    const auto plane = Place<Shell>(objtest::kShellDesc, 14, blue, at);
    const auto loner = Place<Effect>(objtest::kEffectDesc, 15, grey, at);
    ASSERT_FALSE(Visible(*enemy)) << "hidden from the current player until it sees it";
    const testsupport::LogCapture log(dir / "log.txt");

    // An ally's detection is only recorded: the enemy stays hidden.
    Pass(*green);
    EXPECT_EQ(enemy->SeenBy, std::vector<PlayerPtr>{green});
    EXPECT_FALSE(Visible(*enemy));
    EXPECT_EQ(enemy->VisibleHold, 0);
    // The current player's reveals it, though another player detected it first.
    Pass(*red);
    EXPECT_EQ(red->VisibleEnemies, List{enemy});
    // An enemy shell is filed under aircraft and not under enemies. Friends are not split that
    // way: Blue's own shell appears in its VisibleFriends further down.
    EXPECT_EQ(red->VisibleAircraft, List{plane});
    EXPECT_EQ(red->VisibleFriends, (List{own, ally}));
    // SeenBy keeps the order of detection, so Green, whose pass ran first, stands before Red.
    EXPECT_EQ(enemy->SeenBy, (std::vector<PlayerPtr>{green, red}));
    EXPECT_TRUE(Visible(*enemy));
    EXPECT_TRUE(Visible(*plane));
    EXPECT_EQ(enemy->VisibleHold, GameObject::VisibleHoldEpochs);

    Pass(*blue);
    EXPECT_EQ(blue->VisibleEnemies, (List{own, ally}));
    EXPECT_EQ(blue->VisibleFriends, (List{enemy, plane}));
    // A player in no alliance detects nothing and is detected by no one.
    Pass(*grey);
    EXPECT_TRUE(grey->VisibleEnemies.empty());
    EXPECT_TRUE(grey->VisibleAircraft.empty());
    // Alliance 0 does not make players friends of one another's objects, but a player's own object
    // is still listed as friendly.
    EXPECT_EQ(grey->VisibleFriends, List{loner});
    EXPECT_TRUE(loner->SeenBy.empty());
    EXPECT_TRUE(riding->SeenBy.empty());
    // Own objects never record their own player.
    EXPECT_FALSE(own->IsSeenBy(*red));
    EXPECT_TRUE(own->IsSeenBy(*green));

    // The next passes release every detection of the last ones before they record them again.
    for (const PlayerPtr& player : {green, red, blue, grey}) {
        Pass(*player);
    }
    EXPECT_EQ(log.Contents().find("in list"), std::string::npos) << log.Contents();
    EXPECT_EQ(ally->SeenBy.size(), 2u);
    EXPECT_EQ(enemy->SeenBy.size(), 2u);
    EXPECT_EQ(own->SeenBy.size(), 2u);
}

TEST_F(Detection, AnObjectThatLeavesTheMapLeavesTheListsOfThoseThatDetectIt) {
    const PlayerPtr red = AddPlayer(1, 1, L"Red");
    const PlayerPtr blue = AddPlayer(2, 2, L"Blue");
    manager.SetCurrentPlayer(red);
    fog.InitPlayers({1, 2}, 1);
    SeeEverything(1);
    const auto enemy = Place<Effect>(objtest::kEffectDesc, 5, blue, vec3());
    const testsupport::LogCapture log(dir / "log.txt");
    Pass(*red);
    ASSERT_EQ(red->VisibleEnemies, List{enemy});
    // Detach must clear Red's list by itself, without waiting for a pass. The pass that follows
    // then has to cope with an object that is already gone and must not list it again.
    enemy->Detach();
    EXPECT_TRUE(red->VisibleEnemies.empty());
    Pass(*red);
    EXPECT_TRUE(red->VisibleEnemies.empty());
    EXPECT_EQ(log.Contents().find("in list"), std::string::npos) << log.Contents();
}

}  // namespace
