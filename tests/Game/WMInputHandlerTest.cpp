/*
 * Feeds window messages to the input object and checks the records that the next poll returns. A
 * message changes state that Poll then reports, so the number of polls between sends matters: a
 * key reads as 3 on the first poll after its press, as 5 on later ones while it is held and as 4
 * once after its release. The window's focus and the noted key state also change what a poll
 * returns, without a message being sent.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputTestSupport.h"
#include "Platform/win32/Messages.h"
#include "Platform/win32/VirtualKeys.h"

using input::UserInput;
using inputtest::kWindow;
using inputtest::Record;
using Records = std::vector<Record>;
using namespace win32;

namespace {

// Packs the scan code from bit 16 up, as Windows does in key messages: 0x1E gives 0x1E0000.
LPARAM KeyParam(UINT scanCode, bool extended = false, bool repeat = false) {
    return static_cast<LPARAM>(scanCode << 16) | (extended ? KF_EXTENDED_BIT : 0) |
           (repeat ? KF_REPEAT_BIT : 0);
}

}  // namespace

class WindowMessagePoll : public inputtest::PollTest {
protected:
    WindowMessagePoll() { Attach(UserInput::WindowMessageReader); }

    bool Send(UINT message, WPARAM wParam, LPARAM lParam) {
        return m_input.HandleMessage(message, wParam, lParam);
    }
};

TEST_F(WindowMessagePoll, KeysArePressedThenHeldAndRepeatsReadAsHeld) {
    EXPECT_TRUE(Send(WM_KEYDOWN, 'A', KeyParam(0x1E)));
    EXPECT_EQ(Poll(), (Records{{3, 30, 0, 0}}));
    EXPECT_EQ(Poll(), (Records{{5, 30, 0, 0}}));
    EXPECT_TRUE(Send(WM_KEYDOWN, 'A', KeyParam(0x1E, false, true)));
    EXPECT_EQ(Poll(), (Records{{5, 30, 0, 0}}));
    EXPECT_TRUE(Send(WM_KEYUP, 'A', KeyParam(0x1E)));
    EXPECT_EQ(Poll(), (Records{{4, 30, 0, 0}}));
    EXPECT_EQ(Poll(), Records{});

    EXPECT_TRUE(Send(WM_KEYDOWN, VK_SHIFT, KeyParam(0x36)));  // right shift
    EXPECT_TRUE(Send(WM_KEYDOWN, VK_CONTROL, KeyParam(0x1D, true)));
    EXPECT_TRUE(Send(WM_KEYDOWN, VK_OEM_3, KeyParam(0x29)));
    EXPECT_TRUE(Send(WM_KEYDOWN, 0xE9, 0));  // no key code: marks nothing
    // Records come in the order of their codes, not of sending: 41 was sent last. The extended
    // flag adds 128 to a scan code, so 0x1D, which is 29, becomes 157.
    EXPECT_EQ(Poll(), (Records{{3, 41, 0, 6}, {3, 54, 0, 6}, {3, 128, 0, 6}, {3, 129, 0, 6},
                               {3, 157, 0, 6}}));
    EXPECT_FALSE(Send(0x0010 /* close */, 0, 0));
}

TEST_F(WindowMessagePoll, MotionWheelButtonsAndCapture) {
    SetClientOrigin(kWindow, 0, 0);
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(15, 18));
    // The wheel's turn is the signed high word; -240 at 120 a notch gives the -2 expected in each
    // action.
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<WORD>(-240)) << 16, 0);
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(15, 18));
    EXPECT_EQ(GetCapture(), kWindow);
    const auto actions = PollActions();
    Records records;
    for (const auto& a : actions) {
        records.push_back(inputtest::Summary(a));
        EXPECT_EQ(a.AxisZ, -2);
    }
    EXPECT_EQ(records, (Records{{3, 237, 0, 0x10}, {3, 238, 0, 0x10}, {3, 239, 0, 0x10},
                                {3, 240, 0, 0x10}, {2, 0, 0, 0}}));
    EXPECT_EQ(actions.back().AxisX, 15);  // from the cursor at construction, (0, 0)
    EXPECT_EQ(actions.back().AxisY, 18);

    // 237 to 239 last for one poll; 240, the button, stays until its release.
    EXPECT_EQ(Poll(), (Records{{5, 240, 0, 0x10}}));
    Send(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Poll(), (Records{{4, 240, 0, 0}}));
    Send(WM_RBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(Poll(), (Records{{3, 249, 0, 0}}));
    EXPECT_EQ(Poll(), Records{});
}

TEST_F(WindowMessagePoll, LostAltReleaseAndLostFocus) {
    NoteKeyState(VK_RMENU, true);
    Send(WM_SYSKEYDOWN, VK_MENU, KeyParam(0x38, true));
    EXPECT_EQ(Poll(), (Records{{3, 130, 0, 8}, {3, 184, 0, 8}}));
    EXPECT_EQ(Poll(), (Records{{5, 130, 0, 8}, {5, 184, 0, 8}}));
    // The system took the release: the key state says Alt is up.
    NoteKeyState(VK_RMENU, false);
    EXPECT_EQ(Poll(), (Records{{4, 130, 0, 0}, {4, 184, 0, 0}}));
    EXPECT_EQ(Poll(), Records{});

    Send(WM_KEYDOWN, 'Q', KeyParam(0x10));
    EXPECT_EQ(GetFocus(), kWindow);
    // The press of Q was not polled yet, so losing the focus drops even an unreported press:
    // neither a 3 nor a 4 follows.
    SetFocus(nullptr);
    EXPECT_EQ(Poll(), Records{});
    SetFocus(kWindow);
    EXPECT_EQ(Poll(), Records{});  // the keys were forgotten
}
