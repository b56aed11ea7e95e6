/*
 * Drives the input reader through a simulated DirectInput feed and checks which actions come out.
 * A test changes the state of a key, mouse or controller in the shared feed, polls, and compares
 * what was taken with short records. A record starts with the kind (1 character, 2 mouse moved, 3
 * pressed, 4 released, 5 held), then the key, and ends with the modifier and button flags. The
 * feed keeps a key down until it is told otherwise, so what one step presses shows up as held in
 * later polls. Most tests poll by hand with a given elapsed time; the last one lets the input
 * object poll by itself.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <list>
#include <thread>
#include <vector>

#include "InputTestSupport.h"
#include "Platform/dinput/InputFeed.h"
#include "Platform/win32/Messages.h"

using input::GameAction;
using input::UserInput;
using inputtest::kWindow;
using inputtest::PollTest;
using inputtest::Record;
using Records = std::vector<Record>;

namespace {

dinput::InputFeed& Feed() { return dinput::InputFeed::Instance(); }

}  // namespace

class DirectInputPoll : public PollTest {
protected:
    DirectInputPoll() { Attach(); }
};

// The press is told in one poll and the hold from the next one on; the poll that sees the release
// gives only kind 4, without a last held record.
TEST_F(DirectInputPoll, KeyIsPressedOnceThenHeldUntilReleased) {
    EXPECT_EQ(Poll(), Records{});
    Feed().Key(0x1E, true);
    EXPECT_EQ(Poll(), (Records{{3, 30, 0, 0}}));
    EXPECT_EQ(Poll(), (Records{{5, 30, 0, 0}}));
    EXPECT_EQ(Poll(), (Records{{5, 30, 0, 0}}));
    Feed().Key(0x1E, false);
    EXPECT_EQ(Poll(), (Records{{4, 30, 0, 0}}));
    EXPECT_EQ(Poll(), Records{});
}

// Left shift (42) also reports 128 and right Alt (184) also reports 130. The flags already count
// the key being pressed: shift gives 2, Alt adds 8, so both give 10 on all records of that poll.
// New presses come before held keys.
TEST_F(DirectInputPoll, SidedModifiersBringTheirGenericStrokeAndFlag) {
    Feed().Key(0x2A, true);  // left shift
    EXPECT_EQ(Poll(), (Records{{3, 42, 0, 2}, {3, 128, 0, 2}}));
    Feed().Key(0x1E, true);
    EXPECT_EQ(Poll(), (Records{{3, 30, 0, 2}, {5, 42, 0, 2}, {5, 128, 0, 2}}));
    Feed().Key(0xB8, true);  // right Alt
    EXPECT_EQ(Poll(), (Records{{3, 184, 0, 10}, {3, 130, 0, 10}, {5, 30, 0, 10},
                               {5, 42, 0, 10}, {5, 128, 0, 10}}));
}

TEST_F(DirectInputPoll, SecondPressSoonAndCloseIsADoubleClick) {
    const struct {
        double elapsed;  // per poll
        int moved;       // mickeys between the clicks
        int secondKey;
    } cases[] = {
        {0.01, 0, 248},  // DBLCLICK0 instead of a second MBTN0 press
        {0.01, 3, 248},
        {0.01, 4, 240},  // moved too far
        {0.3, 0, 240},   // 0.6 s > the 0.5 s double-click time
    };
    // The second press comes two polls after the first, so 0.01 gives 0.02 s and 0.3 gives 0.6 s.
    // The closing poll of 1.0 s outlasts the double-click time; without it the next case's first
    // press could count as a second click.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "elapsed " << c.elapsed << " moved " << c.moved);
        Feed().MouseButton(0, true);
        EXPECT_EQ(Poll(c.elapsed), (Records{{3, 240, 0, 0x10}}));
        Feed().MouseMove(c.moved, 0);
        Feed().MouseButton(0, false);
        // Only the first record is fixed, as the motion fed before this poll may add others after
        // the release.
        const Records released = Poll(c.elapsed);
        ASSERT_FALSE(released.empty());
        EXPECT_EQ(released[0], (Record{4, 240, 0, 0}));
        Feed().MouseButton(0, true);
        const Records second = Poll(c.elapsed);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(std::get<1>(second[0]), c.secondKey);
        Feed().MouseButton(0, false);
        Poll(1.0);  // ends the watch
    }
}

// A turn of 240 is two notches of 120, hence AxisZ 2. The position is relative to the client area:
// 300 - 100 = 200 and 200 - 50 = 150.
TEST_F(DirectInputPoll, WheelTurnGivesAxisKeyAndMouseMovedWithTheCursor) {
    win32::SetClientOrigin(kWindow, 100, 50);
    win32::NoteCursorPos(300, 200);
    Feed().MouseWheel(240);
    const auto actions = PollActions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(inputtest::Summary(actions[0]), (Record{3, 239, 0, 0}));
    EXPECT_EQ(inputtest::Summary(actions[1]), (Record{2, 0, 0, 0}));
    for (const GameAction& a : actions) {
        EXPECT_EQ(a.AxisZ, 2);
        EXPECT_EQ(a.AxisX, 0);
        EXPECT_EQ(a.MPosX, 200);
        EXPECT_EQ(a.MPosY, 150);
    }
    // The turn is used up by one poll, and its key 239 gets neither a held nor a released record.
    EXPECT_EQ(Poll(), Records{});
}

TEST_F(DirectInputPoll, CharacterAndResetDropsWhatWasNotTaken) {
    Feed().Key(0x2A, true);
    Poll();
    EXPECT_TRUE(m_input.HandleMessage(win32::WM_CHAR, L'X', 0));
    EXPECT_FALSE(m_input.HandleMessage(win32::WM_KEYDOWN, 'X', 0));
    // The character waits for the next poll, comes first there and carries the shift flag of the
    // keyboard state.
    EXPECT_EQ(Poll(), (Records{{1, L'X', 0, 2}, {5, 42, 0, 2}, {5, 128, 0, 2}}));

    // Polled directly, so the records of the held shift stay queued for Reset to drop.
    m_input.Poll(0.01);
    m_input.Reset();
    std::list<GameAction> taken;
    EXPECT_FALSE(m_input.TakeActions(taken));
    EXPECT_TRUE(taken.empty());
}

TEST_F(DirectInputPoll, LostFocusAndMissingDirectInputProduceNothingUntilBack) {
    Feed().SetFocus(false);
    Feed().Key(0x1E, true);
    EXPECT_EQ(Poll(), Records{});
    Feed().SetFocus(true);
    // The key went down while the focus was away, so it shows up as held and no press is made up
    // for it.
    EXPECT_EQ(Poll(), (Records{{5, 30, 0, 0}}));  // re-acquired: A is down

    // Creation is retried on every poll until DirectInput is there.
    Feed().SetAvailable(false);
    // The key is still down in the feed, which is why this second reader also starts with a held
    // record.
    UserInput late(kWindow, false);
    late.Poll(0.01);
    std::list<GameAction> taken;
    EXPECT_FALSE(late.TakeActions(taken));
    Feed().SetAvailable(true);
    late.Poll(0.01);
    ASSERT_TRUE(late.TakeActions(taken));
    EXPECT_EQ(inputtest::Summary(taken.front()), (Record{5, 30, 0, 0}));
}

class JoystickPoll : public PollTest {
protected:
    JoystickPoll() {
        using dinput::JoystickAxis;
        // The controller has to be in the feed before Attach, which sets up the reader that is to
        // find it.
        m_pad = Feed().AttachJoystick(
            {L"Pad", {JoystickAxis::X, JoystickAxis::Y, JoystickAxis::Z, JoystickAxis::Rz}, 16, 1});
        Attach(UserInput::DirectInputReader, true);
    }
    int m_pad = 0;
};

// Hat angles are in hundredths of a degree and -1 is centred. 4500 lies between two directions, so
// 276 stays held while 277 is pressed; centring releases both at once.
TEST_F(JoystickPoll, HatDirectionsArePressedHeldAndReleased) {
    Feed().JoystickHat(m_pad, 0, 0);
    EXPECT_EQ(Poll(), (Records{{3, 276, 0, 0}}));
    Feed().JoystickHat(m_pad, 0, 4500);
    EXPECT_EQ(Poll(), (Records{{5, 276, 0, 0}, {3, 277, 0, 0}}));
    Feed().JoystickHat(m_pad, 0, -1);
    EXPECT_EQ(Poll(), (Records{{4, 276, 0, 0}, {4, 277, 0, 0}}));
    EXPECT_EQ(Poll(), Records{});
}

TEST_F(JoystickPoll, SticksGiveAxesAndTheRightStickMovesTheCursor) {
    win32::NoteCursorPos(40, 30);
    Feed().JoystickAxisValue(m_pad, dinput::JoystickAxis::X, 32767);   // left stick: 256 / 64
    Feed().JoystickAxisValue(m_pad, dinput::JoystickAxis::Rz, -32768); // right stick Y: -256 / 16
    const auto actions = PollActions();
    Records records;
    for (const GameAction& a : actions) {
        records.push_back(inputtest::Summary(a));
        EXPECT_EQ(a.AxisLX, 4);
        EXPECT_EQ(a.AxisRY, -16);
        EXPECT_EQ(a.AxisY, -16);
    }
    // The right stick acts as mouse motion: besides its key 238 it gives a mouse-moved record, and
    // AxisY repeats its -16. The cursor goes from 30 to 30 - 16 = 14, while x stays at 40.
    EXPECT_EQ(records, (Records{{3, 256, 0, 0}, {3, 238, 0, 0}, {2, 0, 0, 0}}));
    win32::POINT cursor{};
    win32::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 40);
    EXPECT_EQ(cursor.y, 14);
}

TEST_F(JoystickPoll, OnlyAControllerWithExactlyFourStickAxesIsUsed) {
    using dinput::JoystickAxis;
    const int stick = Feed().AttachJoystick({L"Stick", {JoystickAxis::X, JoystickAxis::Y}, 8, 0});
    // The first controller has four axes and is kept; the later one is not read.
    Feed().JoystickButton(stick, 2, true);
    Feed().JoystickButton(m_pad, 3, true);
    // A button gives its pressed and its held record in the same poll, unlike the keys and the
    // hat.
    EXPECT_EQ(Poll(), (Records{{3, 263, 0, 0}, {5, 263, 0, 0}}));

    Feed().DetachJoystick(m_pad);
    // Attaching again makes the reader choose anew. Only the two-axis controller is left, and its
    // button 2 is still down, so an empty result shows that it is not read.
    Attach(UserInput::DirectInputReader, true);
    EXPECT_EQ(Poll(), Records{});
}

TEST(UserInputThread, PollsByItselfAndStopsPromptly) {
    win32::SetFocus(kWindow);
    std::list<GameAction> taken;
    auto input = std::make_unique<UserInput>(kWindow, true);
    input->SetHandler(kWindow, UserInput::DirectInputReader, kWindow, false);
    Feed().Key(0x39, true);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline turns a thread that delivers nothing into a failed assertion instead of an
    // endless loop.
    while (taken.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        input->TakeActions(taken);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(taken.size(), 3u);
    EXPECT_EQ(inputtest::Summary(taken.front()), (Record{3, 57, 0, 0}));
    EXPECT_EQ(inputtest::Summary(*std::next(taken.begin())), (Record{5, 57, 0, 0}));

    const auto start = std::chrono::steady_clock::now();
    // Destroying the object has to end its polling, and the time limit catches a stop that waits
    // too long.
    input.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}
