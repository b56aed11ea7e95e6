// Who sees an object: the views that hold it, the players that see it, and the hold that keeps
// a hideable object visible after it was last seen.

#include <gtest/gtest.h>

#include <string>

#include "GameComponents/partsys/ParticleSystem.h"
#include "GameObjects/ObjectFixture.h"
#include "support/LogCapture.h"

namespace {

using objects::GameObject;
using objects::PlayerPtr;
using testsupport::Effect;
using testsupport::Ruin;

// Two counts run side by side here. Views come and go through AddViewer and RemoveViewer, and the
// Seen flag lasts as long as their count is above zero. Players come and go through AddSeenBy and
// RemoveSeenBy, which keep a list and its count in step, while Live ends the hold once the last
// player is gone.
class ObjectVisibility : public objtest::ObjectWorld {};

// Moves on by one character after each find, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(ObjectVisibility, TheLastViewerToLeaveClearsSeen) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    // The count after construction is the base line; only the updates caused by the viewers
    // matter.
    const std::int32_t updates = ruin->VisibleStateUpdates;
    ruin->AddViewer();
    ruin->AddViewer();
    ruin->RemoveViewer();
    EXPECT_NE(ruin->GetFlags() & GameObject::Seen, 0u);
    EXPECT_EQ(ruin->ViewerCount, 1);
    ruin->RemoveViewer();
    EXPECT_EQ(ruin->GetFlags() & GameObject::Seen, 0u);
    // Only the first arrival and the last departure change what is shown.
    EXPECT_EQ(ruin->VisibleStateUpdates, updates + 2);
}

// The object starts out hidden, so the visible flag checked below can only come from being seen.
TEST_F(ObjectVisibility, APlayerSeesAnObjectOnceAndItsHoldRunsOutAfterThirtyEpochs) {
    const PlayerPtr red = AddPlayer(3, 1, L"Red");
    const auto effect = Make<Effect>(objtest::kEffectDesc, 8);
    effect->Flags &= ~GameObject::Visible;
    const testsupport::LogCapture log(dir / "log.txt");
    effect->AddSeenBy(red);
    // A second arrival of the same player is refused and logged, and leaves list and count at one.
    effect->AddSeenBy(red);
    EXPECT_EQ(Count(log.Contents(), "Player(3) should not be in list (8)"), 1u);
    ASSERT_EQ(effect->SeenBy.size(), 1u);
    EXPECT_EQ(effect->SeenByCount, 1);
    EXPECT_NE(effect->GetFlags() & GameObject::Visible, 0u);
    EXPECT_EQ(effect->VisibleHold, GameObject::VisibleHoldEpochs);

    // Losing sight leaves it visible until the hold runs out.
    effect->RemoveSeenBy(red);
    EXPECT_TRUE(effect->SeenBy.empty());
    EXPECT_EQ(effect->SeenByCount, 0);
    // Epochs 1 to 29 use up the hold without ending it; the thirtieth hides the object.
    for (std::int32_t epoch = 1; epoch < 30; ++epoch) {
        effect->Live(epoch);
    }
    EXPECT_NE(effect->GetFlags() & GameObject::Visible, 0u);
    effect->Live(30);
    EXPECT_EQ(effect->GetFlags() & GameObject::Visible, 0u);
}

TEST_F(ObjectVisibility, RemovingAPlayerThatDoesNotSeeItIsLoggedOnlyForTheLiving) {
    const PlayerPtr red = AddPlayer(3, 1, L"Red");
    const PlayerPtr blue = AddPlayer(4, 2, L"Blue");
    const auto effect = Make<Effect>(objtest::kEffectDesc, 8);
    effect->AddSeenBy(red);
    const testsupport::LogCapture log(dir / "log.txt");
    // Blue never saw the object. The call is logged and must not lower the count that red's entry
    // holds.
    effect->RemoveSeenBy(blue);
    EXPECT_EQ(Count(log.Contents(), "Player(4) should be in list (8)"), 1u);
    ASSERT_EQ(effect->SeenBy.size(), 1u);
    EXPECT_EQ(effect->SeenByCount, 1);
    // For a dying object the same call is ignored without a line, so the log still holds just the
    // one from before.
    effect->Flags |= GameObject::Dying;
    effect->RemoveSeenBy(blue);
    EXPECT_EQ(Count(log.Contents(), "should be in list"), 1u);

    // The object is put into blue's view by hand, so that clearing has an entry to take out on the
    // player's side as well.
    blue->VisibleEnemies.push_back(effect);
    effect->AddSeenBy(blue);
    // Undoes both sides at once: the object's list of players, and the object's entry in a listed
    // player's view.
    effect->ClearSeenBy();
    EXPECT_TRUE(effect->SeenBy.empty());
    EXPECT_EQ(effect->SeenByCount, 0);
    EXPECT_TRUE(blue->VisibleEnemies.empty());
}

TEST_F(ObjectVisibility, FinishedEffectsAreDroppedWhenTheObjectIsShown) {
    const auto ruin = Make<Ruin>(objtest::kRuinDesc, 1);
    // A system without emitters has nothing left to show.
    ruin->Effects.push_back(partsys::ParticleSystemPtr(new partsys::ParticleSystem));
    // The arrival of the first viewer updates what is shown, and that update throws out the
    // finished system.
    ruin->AddViewer();
    EXPECT_TRUE(ruin->Effects.empty());
}

}  // namespace
