// The shipped demo mission's tanks of the two sides as they stand, some 92 m apart and facing
// each other: left to themselves they see each other, aim, fire and hit until one of them is
// destroyed, within two minutes of game time.

#include <gtest/gtest.h>

#include "GameComponents/GameObjects/Unit.h"
#include "support/DemoMission.h"

namespace {

using objects::GameObject;

// The first player's tank 4 and the second player's tank 7 of the shipped list.
constexpr std::int32_t kBlue = 4;
constexpr std::int32_t kRed = 7;
constexpr std::int32_t kTwoMinutes = 1200;

bool IsGone(const GameObject& object) { return (object.GetFlags() & (GameObject::Dead | GameObject::Dying)) != 0; }

TEST(TankDuelDemo, TheDemosFacingTanksFireUntilOneOfThemIsDestroyed) {
    const auto mission = testsupport::DemoMission::Shipped();
    ASSERT_EQ(mission->Objects.ErrorCount, 0);
    mission->Activate();
    const objects::GameObjectPtr blue = mission->Find(kBlue);
    const objects::GameObjectPtr red = mission->Find(kRed);
    ASSERT_TRUE(blue && red);
    EXPECT_GT(math::Distance(blue->CurrentState().Transformation.GetPosition(),
                             red->CurrentState().Transformation.GetPosition()),
              90.0f);
    const float full[] = {blue->Health, red->Health};
    mission->Step(kTwoMinutes, [&] { return IsGone(*blue) || IsGone(*red); });
    ASSERT_TRUE(IsGone(*blue) || IsGone(*red)) << "after " << mission->GetEpoch() << " epochs the tanks have "
                                               << blue->Health << " of " << full[0] << " and " << red->Health
                                               << " of " << full[1];
    // Shot to pieces, not removed.
    const GameObject& loser = IsGone(*blue) ? *blue : *red;
    EXPECT_LT(loser.Health, 1.0f);
}

}  // namespace
