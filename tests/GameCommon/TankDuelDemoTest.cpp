// The shipped demo mission's tanks of the two sides as they stand, some 92 m apart and facing
// each other: left to themselves they see each other, aim, fire and hit until one of them is
// destroyed, within two minutes of game time. The battle of the whole demo fought on for ten
// minutes says what it has to say about a desc once, not at every shot.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "GameComponents/GameObjects/units/Unit.h"
#include "support/DemoMission.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using objects::GameObject;

// The first player's tank 4 and the second player's tank 7 of the shipped list.
constexpr std::int32_t kBlue = 4;
constexpr std::int32_t kRed = 7;
constexpr std::int32_t kTwoMinutes = 1200;
constexpr std::int32_t kTenMinutes = 6000;

bool IsGone(const GameObject& object) { return (object.GetFlags() & (GameObject::Dead | GameObject::Dying)) != 0; }

TEST(TankDuelDemo, TheDemosFacingTanksFireUntilOneOfThemIsDestroyed) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir / "log.txt");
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

    mission->Step(kTenMinutes - mission->GetEpoch());
    std::map<std::string, int> linesPerDesc;
    std::istringstream lines(log.Contents());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t end = line.find(".dsc");
        if (end != std::string::npos) {
            const std::size_t start = line.find_last_of("( ", end) + 1;
            ++linesPerDesc[line.substr(start, end + 4 - start)];
        }
    }
    for (const auto& [desc, count] : linesPerDesc) {
        EXPECT_LE(count, 2) << desc << "\n" << log.Contents().substr(0, 2000);
    }
    // What the units keep of their shots and left traces plays out and dies: the looping smoke
    // of a shot would otherwise stand for the rest of the game.
    int kept = 0;
    for (const auto& object : mission->Objects.Objects) {
        for (const partsys::ParticleSystemPtr& effect : object->Effects) {
            ++kept;
            for (const partsys::EmitterPtr& emitter : effect->Emitters) {
                EXPECT_FALSE(emitter->Loop) << object->DescName;
            }
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_EQ(log.Contents().find("Empty ExplosionDesc"), std::string::npos);
}

}  // namespace
