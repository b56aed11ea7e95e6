// The mission's epoch step over the objects of a built map: the history line, the order by kind
// and id, the kinds that are stepped, and objects that die or are made during an epoch.

#include <gtest/gtest.h>

#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameCommon/Mission.h"
#include "GameComponents/map/GameMap.h"
#include "GameObjects/ObjectFixture.h"
#include "support/TestGameMap.h"

namespace {

using objects::GameObject;
using testsupport::Effect;

class Epochs : public objtest::ObjectWorld {
protected:
    Epochs() : gameMap(map::GameMap::Instance()) { testsupport::BuildTestMap(gameMap); }
    ~Epochs() override { gameMap.Clear(); }

    // An effect of the kind, entered into the map; Live records its id in `lived`.
    common::counted_ptr<Effect> Add(std::int32_t id, std::int32_t kind) {
        const common::counted_ptr<Effect> object =
            Make<Effect>(objtest::kEffectDesc, id, managers::GetNullPlayer(),
                         objects::Transformation(math::vec3(100.0f + id, 1.0f, 100.0f), math::AxisY, 0.0f));
        object->Kind = kind;
        object->OnLive = [this](Effect& self) { lived.push_back(self.Id); };
        gameMap.AddObject(map::MapObjectPtr(object.get()));
        return object;
    }

    map::GameMap& gameMap;
    Mission::EpochQueue queue;
    std::vector<std::int32_t> lived;
};

TEST_F(Epochs, ObjectsAreSteppedByKindThenIdAndTreesNever) {
    Add(5, GameObject::KindTransient);
    Add(2, GameObject::KindTransient);
    Add(9, GameObject::KindUnit);
    Add(1, GameObject::KindStand);
    Add(4, GameObject::KindSpecial);
    const auto tree = Add(3, GameObject::KindTree);
    gameMap.FlushAddedObjects();
    const std::int32_t enteredApplies = tree->Applied;

    queue.ActivateAll();
    EXPECT_EQ(tree->Applied, enteredApplies + 1);  // activated, which publishes its state
    math::RandomNG::ClearHistory();
    queue.RunEpoch(1);
    EXPECT_EQ(lived, (std::vector<std::int32_t>{9, 2, 5, 4, 1}));
    EXPECT_EQ(math::RandomNG::History(), std::vector<std::wstring>{L"Epoch 0"});
    EXPECT_EQ(queue.LastEpoch, 1);
    EXPECT_EQ(tree->Lives, 0);
    EXPECT_EQ(tree->Applied, enteredApplies + 1);

    // An epoch not above the last one does nothing, and writes nothing.
    for (const std::int32_t again : {1, 0}) {
        queue.RunEpoch(again);
    }
    EXPECT_EQ(lived.size(), 5u);
    EXPECT_EQ(math::RandomNG::History().size(), 1u);
    queue.RunEpoch(2);
    EXPECT_EQ(math::RandomNG::History().back(), L"Epoch 1");
    EXPECT_EQ(lived.size(), 10u);

    tree->StoreSaveState();
    queue.PostLoadAll();
    EXPECT_EQ(tree->GetSaveState(), nullptr);
}

TEST_F(Epochs, AnObjectDyingInLiveIsNotSteppedAgainAndANewOneJoinsAtTheEnd) {
    const auto dying = Add(1, GameObject::KindTransient);
    const auto other = Add(2, GameObject::KindTransient);
    gameMap.FlushAddedObjects();
    common::counted_ptr<Effect> made;
    dying->OnLive = [&](Effect& self) {
        lived.push_back(self.Id);
        self.Die(false);
        // Made during the epoch: it lives from the next one.
        made = Add(3, GameObject::KindUnit);
    };
    queue.RunEpoch(1);
    EXPECT_EQ(lived, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(made->Lives, 0);
    EXPECT_EQ(gameMap.GetObject(3).get(), static_cast<map::MapObject*>(made.get()));
    // Still indexed until the next epoch's flush.
    EXPECT_EQ(gameMap.GetObject(1).get(), static_cast<map::MapObject*>(dying.get()));

    dying->OnLive = nullptr;
    queue.RunEpoch(2);
    EXPECT_EQ(lived, (std::vector<std::int32_t>{1, 2, 3, 2}));
    EXPECT_EQ(dying->Lives, 1);
    EXPECT_EQ(dying->Applied, other->Applied - 1);
    EXPECT_EQ(gameMap.GetObject(1), map::GetNullObject());
}

TEST_F(Epochs, AnObjectThatLivedTheEpochAlreadyIsNotLivedAgain) {
    // As a towed unit lives its tractor first: the earlier object lives the later one.
    const auto towed = Add(1, GameObject::KindUnit);
    const auto tractor = Add(2, GameObject::KindUnit);
    gameMap.FlushAddedObjects();
    towed->OnLive = [&](Effect& self) {
        if (!tractor->HasLived(self.NextState().Epoch)) {
            tractor->Live(self.NextState().Epoch);
        }
        lived.push_back(self.Id);
    };
    for (const std::int32_t epoch : {1, 2}) {
        queue.RunEpoch(epoch);
    }
    EXPECT_EQ(lived, (std::vector<std::int32_t>{2, 1, 2, 1}));
    EXPECT_EQ(tractor->Lives, 2);
}

// The passes ask for the objects some places ahead of the one they step: runs shorter than,
// as long as and longer than how far they look are each stepped whole, once and in order.
TEST_F(Epochs, RunsAroundTheLookAheadAreSteppedWholeOnceAndInOrder) {
    std::vector<common::counted_ptr<Effect>> objects;
    std::int32_t epoch = 0;
    for (const std::size_t count : {1u, 4u, 5u, 8u, 9u, 20u}) {
        while (objects.size() < count) {
            objects.push_back(Add(static_cast<std::int32_t>(objects.size()) + 1, GameObject::KindTransient));
        }
        gameMap.FlushAddedObjects();
        std::vector<std::int32_t> applied;
        std::vector<std::int32_t> lives;
        std::vector<std::int32_t> expected;
        for (const auto& object : objects) {
            applied.push_back(object->Applied);
            lives.push_back(object->Lives);
            expected.push_back(object->Id);
        }
        lived.clear();
        queue.RunEpoch(++epoch);
        EXPECT_EQ(lived, expected) << count << " objects";
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(objects[i]->Applied, applied[i] + 1) << i << " of " << count;
            EXPECT_EQ(objects[i]->Lives, lives[i] + 1) << i << " of " << count;
        }
    }
}

TEST_F(Epochs, ThePlayersTakeTheirPassesAfterTheObjects) {
    const objects::PlayerPtr red = AddPlayer(1, 1, L"Red");
    const auto unit = Add(9, GameObject::KindUnit);
    gameMap.FlushAddedObjects();
    math::RandomNG::ClearHistory();
    queue.ActivateAll();
    ASSERT_FALSE(math::RandomNG::History().empty());
    EXPECT_EQ(math::RandomNG::History().back(), L"Player: Id 1 (Red) RandomInt 3");
    const std::int32_t countdown = red->DetectionCountdown;
    EXPECT_GE(countdown, 20);
    EXPECT_LE(countdown, 22);
    std::int32_t seen = 0;
    unit->OnLive = [&](Effect&) { seen = red->DetectionCountdown; };
    queue.RunEpoch(1);
    EXPECT_EQ(seen, countdown);
    EXPECT_EQ(red->DetectionCountdown, countdown - 1);
}

}  // namespace
