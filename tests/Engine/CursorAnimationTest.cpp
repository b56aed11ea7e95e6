/*
 * Checks which cursor frame belongs to an elapsed time, with a table of cases for SelectFrame, and
 * how LoopedTime folds a long time into one period.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Engine/d3dRenderer/CursorAnimation.h"

namespace {

using render::d3dRender::CursorAnimation;

TEST(CursorAnimationTest, SelectsFramesByTimeLoopingOrStoppingAtTheLast) {
    // The fields are seconds per frame, period and looping. At 0.3 the frame is 0.3 / 0.25, cut to
    // 1; at 1.0 it would be 4, which is held to the last index, 3. A time of 2.6 folds to 0.6 and
    // gives 2.
    const CursorAnimation looping{0.25f, 1.0f, true};
    const CursorAnimation once{0.25f, 1.0f, false};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        CursorAnimation animation;
        float elapsed;
        int frames;
        int frame;
    } cases[] = {
        {"start", looping, 0.0f, 4, 0},
        {"second frame", looping, 0.3f, 4, 1},
        {"last frame", looping, 0.99f, 4, 3},
        {"a whole period stays in the loop", looping, 1.0f, 4, 3},
        {"past the period: the loop starts again", looping, 1.1f, 4, 0},
        {"a later loop", looping, 2.6f, 4, 2},
        {"past the period without looping: the last frame", once, 1.1f, 4, 3},
        {"within the period without looping", once, 0.6f, 4, 2},
        {"fewer frames than the period holds", once, 0.9f, 3, 2},
        {"before the start", looping, -0.5f, 4, 0},
        {"no time at all", looping, nan, 4, 0},
        {"speed 0", {0.0f, 1.0f, true}, 0.6f, 4, 0},
        {"negative speed", {-0.25f, 1.0f, false}, 0.6f, 4, 0},
        {"looping with period 0 shows the first frame", {0.25f, 0.0f, true}, 5.0f, 4, 0},
        {"looping with a negative period", {0.25f, -1.0f, true}, 0.6f, 4, 0},
        {"period 0 without looping still runs", {0.25f, 0.0f, false}, 0.6f, 4, 2},
        {"one frame", looping, 0.6f, 1, 0},
        {"no frame", looping, 0.6f, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.animation.SelectFrame(c.elapsed, c.frames), c.frame) << c.what;
}

TEST(CursorAnimationTest, ReducesLongTimesByWholePeriodsInOneStep) {
    const CursorAnimation looping{0.025f, 0.1f, true};
    EXPECT_FLOAT_EQ(looping.LoopedTime(0.05f), 0.05f);
    EXPECT_FLOAT_EQ(looping.LoopedTime(0.2f), 0.1f);  // a multiple of the period ends a loop
    EXPECT_NEAR(looping.LoopedTime(0.35f), 0.05f, 1e-6f);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_FLOAT_EQ((CursorAnimation{0.025f, 0.1f, false}).LoopedTime(0.35f), 0.35f);

    // At 3e7 seconds a subtraction of 0.1 no longer changes the float.
    const float rest = looping.LoopedTime(3e7f);
    // Only the range is checked: floats near 3e7 are 2 apart, so an exact remainder would mean
    // little, but the result must stay within one period.
    EXPECT_GE(rest, 0.0f);
    EXPECT_LE(rest, 0.1f);
    const int frame = looping.SelectFrame(3e7f, 4);
    EXPECT_GE(frame, 0);
    EXPECT_LE(frame, 3);
}

}  // namespace
