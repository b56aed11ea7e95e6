/*
 * Sets rounding and precision through _control87 and checks them both in the word it returns and,
 * for rounding, in real floating-point results. The control word belongs to the thread and
 * outlives a test, so the fixture saves it first and puts it back after.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/win32/Float.h"

namespace {

// Restores the control word the test found.
class FloatControl : public ::testing::Test {
protected:
    // A zero mask selects no bits to change, so this call just reads the word.
    void SetUp() override { m_saved = win32::_control87(0, 0); }
    void TearDown() override { win32::_control87(m_saved, win32::_MCW_PC | win32::_MCW_RC); }

private:
    win32::UINT m_saved = 0;
};

// Volatile operands make the arithmetic happen at run time; a constant expression could be folded
// under the default rounding and miss the mode being tested.
volatile double g_half = 2.5;
volatile float g_one = 1.0f;
volatile float g_three = 3.0f;

TEST_F(FloatControl, RoundingReachesSseAndPrecisionReadsBack) {
    struct Case {
        win32::UINT rounding;
        double expected;  // rint(2.5) under that rounding
    };
    const Case cases[] = {{win32::_RC_NEAR, 2.0}, {win32::_RC_DOWN, 2.0},
                          {win32::_RC_UP, 3.0},   {win32::_RC_CHOP, 2.0}};
    for (const Case& c : cases) {
        const win32::UINT word = win32::_control87(c.rounding, win32::_MCW_RC);
        EXPECT_EQ(word & win32::_MCW_RC, c.rounding);
        EXPECT_EQ(std::rint(g_half), c.expected) << std::hex << c.rounding;
    }

    // Precision is checked just in the returned word, with no arithmetic run under it.
    for (const win32::UINT precision : {win32::_PC_24, win32::_PC_53, win32::_PC_64}) {
        EXPECT_EQ(win32::_control87(precision, win32::_MCW_PC) & win32::_MCW_PC, precision);
    }
}

TEST_F(FloatControl, GameSettingIsExtendedPrecisionRoundToNearest) {
    win32::_control87(win32::_RC_CHOP | win32::_PC_24, win32::_MCW_PC | win32::_MCW_RC);
    EXPECT_NE(g_one / g_three, 1.0f / 3.0f);
    const win32::UINT word = win32::_control87(0, 0x30300);
    EXPECT_EQ(word & (win32::_MCW_PC | win32::_MCW_RC), win32::_PC_64 | win32::_RC_NEAR);
    // SSE division rounds to nearest again (chopping would give the float below 1/3).
    EXPECT_EQ(g_one / g_three, 1.0f / 3.0f);
}

}  // namespace
