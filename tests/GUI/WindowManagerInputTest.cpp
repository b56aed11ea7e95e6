// The window manager's frame of input: which events the interface consumes, how they become
// messages, where mouse messages go (hover, capture, the pressed window, modal confinement),
// and the order of the top-level windows.

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "BaseComponents/StringTable.h"
#include "GUI/SpecialMouseMoveHandler.h"
#include "GuiTestSupport.h"
#include "support/TempDir.h"

namespace {

using input::GameAction;
using guitest::ConsoleGuiTest;
using guitest::CreateChild;
using guitest::CreateTopLevel;
using guitest::Event;
using guitest::Frame;
using guitest::LoggingWindow;
using guitest::Pointer;

using Strings = std::vector<std::string>;

constexpr std::uint16_t kMouseLeft = input::key::MBTN0;
constexpr std::uint16_t kJoystickButton5 = input::key::JBUTTON0 + 5;

class InputTest : public ConsoleGuiTest {
protected:
    // a at (0, 0)-(100, 100) with child a1 at its left half; b at (200, 0)-(300, 100).
    InputTest() : a(log, "a"), a1(log, "a1"), b(log, "b") {
        CreateTopLevel(a, {0, 0, 100, 100});
        CreateChild(a1, a, {0, 0, 50, 100}, 1);
        CreateTopLevel(b, {200, 0, 300, 100});
        log.clear();
    }
    // The manager outlives the test: a hook a test hands it must not stay behind.
    ~InputTest() override { Manager().SetSpecialMouseMoveHandler(nullptr); }

    void Click(std::uint16_t button, int x, int y, int upX, int upY) {
        Frame({Event(GameAction::KeyPressed, button, x, y), Event(GameAction::KeyReleased, button, upX, upY)});
    }

    Strings log;
    LoggingWindow a;
    LoggingWindow a1;
    LoggingWindow b;
};

TEST_F(InputTest, CharactersPointerMotionAndBoundActionsStayWhileKeysAndBindingCopiesAreConsumed) {
    GameAction copy = Pointer(5, 5, 1, 0);
    copy.Flags = GameAction::FlagRepeat;
    GameAction fourthState = Event(GameAction::KeyState4, 30);
    GameAction bound = Event(120, 0);
    const std::list<GameAction> left = Frame({Event(GameAction::Character, 'x'), Pointer(5, 5, 2, 0),
                                              Event(GameAction::KeyPressed, 30), Event(GameAction::KeyReleased, 30),
                                              Event(GameAction::KeyHeld, 30), copy, fourthState, bound,
                                              Event(GameAction::KeyPressed, kMouseLeft, 5, 5)});
    EXPECT_EQ(left, (std::list<GameAction>{Event(GameAction::Character, 'x'), Pointer(5, 5, 2, 0), fourthState, bound}));
}

TEST_F(InputTest, AnAxisPressMakesNoMessageButItsReleaseIsAKeyUp) {
    a1.SetInputMask(gui::InputAll);
    a1.SetFocus();
    log.clear();
    EXPECT_TRUE(Frame({Event(GameAction::KeyPressed, input::key::AXISX)}).empty());
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(Frame({Event(GameAction::KeyReleased, input::key::AXISX), Event(GameAction::Character, 'q')}).size() == 1);
    EXPECT_EQ(log, (Strings{"a1 KeyUp 237", "a1 Char 113"}));
}

TEST_F(InputTest, JoystickButton5ActsExactlyLikeTheLeftMouseButton) {
    for (const std::uint16_t button : {kMouseLeft, kJoystickButton5}) {
        SCOPED_TRACE(button);
        Frame({Pointer(150, 50, 1, 0)});
        Manager().Activate(&b, false);
        log.clear();
        Click(button, 10, 10, 12, 12);
        EXPECT_EQ(log, (Strings{"a1 Hover", "a1 LDown", "b Deactivate", "b Deactivated", "a Activate", "a1 SetFocus",
                                "a1 LUp"}));
        EXPECT_EQ(Manager().GetPressedWindow(), &a1);
    }
}

class Hook : public gui::SpecialMouseMoveHandler {
public:
    explicit Hook(Strings& log) : m_log(log) {}
    void OnSpecialMouseMove(float x, float y) override {
        m_log.push_back("hook " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }

private:
    Strings& m_log;
};

TEST_F(InputTest, AWheelTurnComesBeforeTheMoveOfTheSameEventAndAloneStillMovesTheHover) {
    Hook hook(log);
    Manager().SetSpecialMouseMoveHandler(&hook);
    Frame({Pointer(60, 10, 4, 0, 3)});
    EXPECT_EQ(log, (Strings{"a Hover", "a Wheel 3", "hook 60,10", "a Move 60,10", "hook 60,10"}));

    log.clear();
    Frame({Pointer(10, 20, 0, 0, -1)});
    EXPECT_EQ(log, (Strings{"a Unhover", "a1 Hover", "a1 Wheel -1", "hook 10,20"}));
    EXPECT_EQ(Manager().GetLastMousePosition(), gui::Point(10, 20));
    EXPECT_EQ(Manager().GetHoverWindow(), &a1);

    log.clear();
    Frame({Pointer(30, 30, 0, 0, 0)});  // no motion and no turn: nothing at all
    EXPECT_TRUE(log.empty());
}

TEST_F(InputTest, AReleaseReachesOnlyThePressedWindowWhetherByHoverOrByCapture) {
    // Released over b: nobody, although b maps the release.
    Click(kMouseLeft, 10, 10, 250, 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b LUp") + std::count(log.begin(), log.end(), "a1 LUp"), 0);

    // With the capture on the pressed window the release reaches it wherever it happens.
    log.clear();
    Frame({Event(GameAction::KeyPressed, kMouseLeft, 10, 10)});
    a1.SetCapture();
    Frame({Pointer(250, 50, 5, 0), Event(GameAction::KeyReleased, kMouseLeft, 250, 50)});
    EXPECT_EQ(log.back(), "a1 LUp");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a1 Move 250,50"), 1);  // the capture takes moves too
    EXPECT_EQ(Manager().GetHoverWindow(), &a1);  // hover is not recomputed under a capture

    // The capture on another window than the pressed one: nobody.
    log.clear();
    b.SetCapture();
    EXPECT_EQ(log, (Strings{"a1 CaptureLost"}));
    Frame({Event(GameAction::KeyReleased, kMouseLeft, 250, 50)});
    EXPECT_EQ(log, (Strings{"a1 CaptureLost"}));
    b.ReleaseCapture();
    EXPECT_EQ(log.back(), "b Hover");
}

TEST_F(InputTest, WhileAModalWindowIsActiveHoverAndClicksStayInsideItsTree) {
    LoggingWindow dialog(log, "dialog");
    LoggingWindow button(log, "button");
    CreateTopLevel(dialog, {400, 0, 500, 100}, gui::WindowModal);
    CreateChild(button, dialog, {10, 10, 40, 40}, 1);
    Manager().Activate(&dialog, false);
    log.clear();
    Click(kMouseLeft, 20, 20, 20, 20);  // on a1, outside the dialog
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(Manager().GetHoverWindow(), nullptr);
    Click(kMouseLeft, 420, 20, 420, 20);
    EXPECT_EQ(log.front(), "button Hover");
    EXPECT_EQ(log.back(), "button LUp");

    // Not modal any more: a1 is reachable again.
    dialog.SetFlags(dialog.GetFlags() & ~gui::WindowModal);
    Frame({Pointer(20, 20, 1, 1)});
    EXPECT_EQ(Manager().GetHoverWindow(), &a1);
}

TEST_F(InputTest, TopmostWindowsStayInFrontAndOthersGoDirectlyBehindThem) {
    LoggingWindow top(log, "top");
    CreateTopLevel(top, {0, 0, 300, 100}, gui::WindowTopMost);
    const auto order = [this] { return Manager().GetTopLevelWindows(); };
    EXPECT_EQ(order(), (std::vector<gui::Window*>{&top, &b, &a}));
    Manager().Activate(&a, false);
    EXPECT_EQ(order(), (std::vector<gui::Window*>{&top, &a, &b}));
    // The topmost window in front catches the point over a and a1.
    Frame({Pointer(20, 20, 1, 1)});
    EXPECT_EQ(Manager().GetHoverWindow(), &top);
    EXPECT_LT(top.GetZ(), a1.GetZ());

    LoggingWindow later(log, "later");
    CreateTopLevel(later, {0, 0, 10, 10}, gui::WindowTopMost);
    Manager().Activate(&b, false);
    EXPECT_EQ(order(), (std::vector<gui::Window*>{&later, &top, &b, &a}));

    // Activating the active window again does nothing, unless asked to repeat it.
    log.clear();
    Manager().Activate(&b, false);
    EXPECT_TRUE(log.empty());
    Manager().Activate(&b, true);
    EXPECT_EQ(log, (Strings{"b Activate"}));
    // Children are never activated.
    Manager().Activate(&a1, true);
    EXPECT_EQ(Manager().GetActiveWindow(), &b);
}

TEST_F(InputTest, ARightPressFocusesTheWindowAndAsksForAContextMenuThatBubbles) {
    Frame({Event(GameAction::KeyPressed, input::key::MBTN0 + 1, 10, 10)});
    EXPECT_EQ(Manager().GetFocusWindow(), &a1);
    EXPECT_EQ(log.back(), "a1 ContextMenu");
}

TEST_F(InputTest, TheTooltipWindowTakesTheHoveredWindowsTextOnEveryHoverRecomputation) {
    class Tooltip : public LoggingWindow {
    public:
        using LoggingWindow::LoggingWindow;
        void OnTextChanged() override { Add("text '" + std::string(GetText().begin(), GetText().end()) + "'"); }
    };
    testsupport::TempDir dir;
    common::StringTable::Instance().Open(dir.Write("Locale.lng", "[English]\r\n5=Close\r\n").wstring());
    Tooltip tooltip(log, "tip");
    Manager().SetToolTipWindow(&tooltip);
    a1.SetToolTipId(5);
    Frame({Pointer(10, 10, 1, 0), Pointer(11, 10, 1, 0), Pointer(250, 10, 1, 0)});
    EXPECT_EQ(log, (Strings{"tip text 'Close'", "a1 Hover", "a1 Move 10,10", "tip text 'Close'", "a1 Move 11,10",
                            "tip text ''", "a1 Unhover", "b Hover", "b Move 250,10"}));
    EXPECT_EQ(Manager().GetToolTipText(), L"");
}

}  // namespace
