// A window's life: creation and its refusals, destruction and the references it must not leave
// behind, replacing a child, z numbering, showing, focus, handles and placement.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GUI/SpecialMouseMoveHandler.h"
#include "GuiTestSupport.h"

namespace {

using gui::Rect;
using gui::Window;
using guitest::ConsoleGuiTest;
using guitest::CreateChild;
using guitest::CreateTopLevel;
using guitest::Event;
using guitest::Frame;
using guitest::LoggingWindow;
using guitest::Pointer;
using input::GameAction;
using Strings = std::vector<std::string>;

// Each test builds small window trees in the shared manager and checks both sides: what the window
// says of itself, and what the manager's lists, handle table and focus, hover or capture
// references still say of it. Logging windows write to the one log, so it also shows the order of
// messages between different windows.
class LifecycleTest : public ConsoleGuiTest {
protected:
    // Looks for the address in both the top-level list and the handle table. Only pointers are
    // compared, so the window itself is never read.
    bool Known(const Window* w) {
        const auto& top = Manager().GetTopLevelWindows();
        const auto& handles = Manager().GetHandles();
        return std::find(top.begin(), top.end(), w) != top.end() ||
               std::any_of(handles.begin(), handles.end(), [w](const auto& entry) { return entry.second == w; });
    }

    Strings log;
};

TEST_F(LifecycleTest, ARefusedCreationChangesNothingAndARefusedOnCreateLeavesTheWindowRegisteredNowhere) {
    class Refusing : public Window {
        bool PreCreate(gui::WindowCreateParams&) override { return false; }
    };
    Window parent;
    CreateTopLevel(parent, {0, 0, 100, 100});
    Refusing refused;
    // The parameters name a parent and id 7, but a refusal in PreCreate comes before any of them
    // is stored.
    EXPECT_FALSE(refused.Create({gui::WindowChild | gui::WindowVisible, {1, 2, 3, 4}, &parent, 7}));
    EXPECT_EQ(refused.GetHandle(), 0);
    EXPECT_EQ(refused.GetId(), 0);
    EXPECT_EQ(refused.GetParent(), nullptr);
    EXPECT_TRUE(parent.GetChildren().empty());

    LoggingWindow declining(log, "declining");
    declining.acceptCreate = false;
    // Create still returns true when the window declines at this later stage. The return value
    // therefore doesn't tell whether the window is registered, which is why Known is asked.
    EXPECT_TRUE(declining.Create({gui::WindowChild | gui::WindowVisible, {1, 2, 3, 4}, &parent, 7}));
    EXPECT_FALSE(Known(&declining));
    EXPECT_TRUE(parent.GetChildren().empty());
    LoggingWindow top(log, "top");
    top.acceptCreate = false;
    CreateTopLevel(top, {0, 0, 10, 10});
    EXPECT_FALSE(Known(&top));

    // A child is never topmost, and a window created visible gets no OnShow.
    LoggingWindow child(log, "child");
    CreateChild(child, parent, {0, 0, 10, 10}, 1, gui::WindowTopMost);
    EXPECT_FALSE(child.HasFlag(gui::WindowTopMost));
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& s) { return s.ends_with(" Show"); }));
    child.Show(true);
    // The log hasn't been cleared in this test, so it being empty shows two things: creating the
    // windows logged nothing, and neither did showing one that was already visible.
    EXPECT_TRUE(log.empty());
}

// A child window that is also the mouse-move hook.
class HookedWindow : public LoggingWindow, public gui::SpecialMouseMoveHandler {
public:
    using LoggingWindow::LoggingWindow;
    // Logs under its own text, so a later check for an empty log also catches a call through the
    // mouse-move hook.
    void OnSpecialMouseMove(float, float) override { Add("hook"); }
};

TEST_F(LifecycleTest, DestroyedWindowsLeaveNoReferenceBehindEvenWhenHiddenWhileHoldingThem) {
    LoggingWindow top(log, "top");
    CreateTopLevel(top, {0, 0, 100, 100});
    auto* child = new HookedWindow(log, "child");
    // The child is on the heap and is deleted when its parent is destroyed, so the test must
    // neither delete it nor use the pointer after that.
    child->SetAutoDelete(true);
    CreateChild(*child, top, {0, 0, 50, 50}, 1);
    // This one press makes the child the pressed, focused and hovered window at once; capture,
    // tooltip and hook have to be set separately.
    Frame({Event(GameAction::KeyPressed, input::key::MBTN0, 10, 10)});
    child->SetCapture();
    Manager().SetToolTipWindow(child);
    Manager().SetSpecialMouseMoveHandler(child);
    ASSERT_EQ(Manager().GetPressedWindow(), child);
    ASSERT_EQ(Manager().GetFocusWindow(), child);
    ASSERT_EQ(Manager().GetHoverWindow(), child);
    // Both handles are read now because destruction resets the top's to 0 and deletes the child.
    const int topHandle = top.GetHandle();
    const int handle = child->GetHandle();
    // Hiding the parent leaves every reference with the child; destroying it must clear them.
    top.Show(false);
    top.Destroy();
    EXPECT_EQ(Manager().GetPressedWindow(), nullptr);
    EXPECT_EQ(Manager().GetFocusWindow(), nullptr);
    EXPECT_EQ(Manager().GetHoverWindow(), nullptr);
    EXPECT_EQ(Manager().GetCaptureWindow(), nullptr);
    EXPECT_EQ(Manager().GetToolTipWindow(), nullptr);
    EXPECT_EQ(Manager().GetSpecialMouseMoveHandler(), nullptr);
    EXPECT_EQ(Manager().GetActiveWindow(), nullptr);
    EXPECT_EQ(Manager().FindByHandle(handle), nullptr);
    EXPECT_TRUE(Manager().GetTopLevelWindows().empty());
    // The release and the move that follow reach nobody (the child was deleted).
    log.clear();
    Frame({Pointer(10, 10, 1, 1), Event(GameAction::KeyReleased, input::key::MBTN0, 10, 10)});
    EXPECT_TRUE(log.empty());

    // A window focused while hidden keeps the focus until it is destroyed, and no longer.
    LoggingWindow other(log, "other");
    CreateTopLevel(other, {0, 0, 10, 10});
    LoggingWindow hidden(log, "hidden");
    // Created without WindowVisible, yet it can take the focus.
    hidden.Create({gui::WindowChild, {0, 0, 5, 5}, &other, 2});
    hidden.SetFocus();
    ASSERT_EQ(Manager().GetFocusWindow(), &hidden);
    hidden.Destroy();
    EXPECT_EQ(Manager().GetFocusWindow(), nullptr);
    EXPECT_EQ(other.GetFocusChild(), nullptr);
    // The freed handles come back most recent first: the top's, then the child's.
    EXPECT_EQ(other.GetHandle(), topHandle);
    EXPECT_EQ(hidden.GetHandle(), 0);
    Window next;
    CreateTopLevel(next, {0, 0, 1, 1});
    // The hidden window had been given the old child's handle, and destroying it made that handle
    // the most recently freed one.
    EXPECT_EQ(next.GetHandle(), handle);
}

TEST_F(LifecycleTest, ReplaceChildPutsTheObjectInTheChildsEveryPlaceAndDeletesAnAutoDeleteChild) {
    Window dialog;
    CreateTopLevel(dialog, {0, 0, 100, 100});
    // Lives outside the control, so it can still be read once the control has been deleted.
    bool deleted = false;
    class Generic : public Window {
    public:
        explicit Generic(bool& deleted) : m_deleted(deleted) {}
        ~Generic() override { m_deleted = true; }

    private:
        bool& m_deleted;
    };
    auto* generic = new Generic(deleted);
    generic->SetAutoDelete(true);
    CreateChild(*generic, dialog, {10, 10, 40, 30}, 7);
    Window other;
    CreateChild(other, dialog, {50, 10, 90, 30}, 8);
    generic->SetText(L"caption");
    generic->SetTimer(1.0f);
    generic->SetFocus();
    // The pointer lies inside the control's rectangle, which makes it the hover window. Together
    // with the focus set above, this gives the replacement two manager references to take over.
    Frame({Pointer(20, 20, 1, 0)});
    const int handle = generic->GetHandle();

    // An unknown id throws and leaves the children as they were. The second call exists to read
    // the message, which EXPECT_THROW doesn't expose.
    EXPECT_THROW(dialog.ReplaceChild(99, nullptr), common::failure);
    try {
        dialog.ReplaceChild(99, nullptr);
    } catch (const common::failure& e) {
        EXPECT_EQ(e.GetMessage(), L"Control not found (id = 99)\n");
    }
    EXPECT_EQ(dialog.GetChildren(), (std::vector<Window*>{generic, &other}));

    LoggingWindow member(log, "member");
    // Assign has to come first, while the generic control still exists to take state from;
    // ReplaceChild then deletes it, and the generic pointer must not be used again.
    member.Assign(generic);
    dialog.ReplaceChild(7, &member);
    EXPECT_TRUE(deleted);
    // The replacement takes the same position in the list, ahead of the other control, instead of
    // being appended.
    EXPECT_EQ(dialog.GetChildren(), (std::vector<Window*>{&member, &other}));
    EXPECT_EQ(dialog.FindChild(7), &member);
    // The handle is carried over, so code that stored it now finds the new object.
    EXPECT_EQ(member.GetHandle(), handle);
    EXPECT_EQ(Manager().FindByHandle(handle), &member);
    EXPECT_EQ(member.GetText(), L"caption");
    EXPECT_EQ(member.GetScreenRect(), Rect(10, 10, 40, 30));
    EXPECT_EQ(Manager().GetFocusWindow(), &member);
    EXPECT_EQ(Manager().GetHoverWindow(), &member);
    EXPECT_EQ(dialog.GetFocusChild(), &member);
    EXPECT_TRUE(Manager().GetTimers().empty());  // the generic control's timer went with it

    // Replacing a child by itself does nothing.
    dialog.ReplaceChild(7, &member);
    EXPECT_EQ(dialog.GetChildren().size(), 2u);
}

TEST_F(LifecycleTest, ZNumbersPutTheFocusBranchFirstThenTheOtherChildrenInOrderThenTheWindow) {
    Window top, c1, c2, c21, c3, back;
    CreateTopLevel(back, {0, 0, 10, 10});
    CreateTopLevel(top, {0, 0, 100, 100});
    CreateChild(c1, top, {0, 0, 10, 10}, 1);
    CreateChild(c2, top, {0, 0, 10, 10}, 2);
    CreateChild(c21, c2, {0, 0, 10, 10}, 21);
    CreateChild(c3, top, {0, 0, 10, 10}, 3);
    const auto z = [&] {
        return std::vector<int>{c1.GetZ(), c2.GetZ(), c21.GetZ(), c3.GetZ(), top.GetZ(), back.GetZ()};
    };
    // Lower numbers are nearer the front and children come before their parent: c1 is 0, c21 1,
    // its parent c2 2, c3 3, then top 4. The other top-level window follows with 5, as it was
    // created earlier.
    EXPECT_EQ(z(), (std::vector<int>{0, 2, 1, 3, 4, 5}));
    c3.SetFocus();
    Manager().RenumberZOrder();
    // The focused c3 moves to 0 and the rest keep their relative order: c1 is 1, c21 2 and c2 3.
    EXPECT_EQ(z(), (std::vector<int>{1, 3, 2, 0, 4, 5}));
    EXPECT_EQ(Manager().GetZTotal(), 6);

    top.SendChildToBack(c1.GetHandle());
    EXPECT_EQ(top.GetChildren(), (std::vector<Window*>{&c2, &c3, &c1}));
    // An unknown handle leaves the order alone.
    top.SendChildToBack(12345);
    EXPECT_EQ(top.GetChildren(), (std::vector<Window*>{&c2, &c3, &c1}));

    // Hiding any child clears the parent's focus child, even another child than the focused one.
    c1.Show(false);
    EXPECT_EQ(top.GetFocusChild(), nullptr);
    // The parent's focus child and the manager's focus window are separate: hiding c1 clears the
    // first but leaves c3 in the second.
    EXPECT_EQ(Manager().GetFocusWindow(), &c3);
}

TEST_F(LifecycleTest, FocusingATopLevelWindowKeepsTheFocusButTellsTheFocusedWindowItLostIt) {
    LoggingWindow a(log, "a");
    LoggingWindow a1(log, "a1");
    LoggingWindow b(log, "b");
    CreateTopLevel(a, {0, 0, 10, 10});
    CreateChild(a1, a, {0, 0, 5, 5}, 1);
    CreateTopLevel(b, {20, 0, 30, 10});
    a1.SetFocus();
    // Focusing a child activates its top-level window first, and only then does the child receive
    // its own message.
    EXPECT_EQ(log, (Strings{"a Activate", "a1 SetFocus"}));
    EXPECT_TRUE(a1.IsOnActivePath());
    log.clear();
    a.SetFocus();
    // The window is already active, so no Activate is logged. The child is told that it lost the
    // focus although the manager still names it as the focus window.
    EXPECT_EQ(log, (Strings{"a1 KillFocus"}));
    EXPECT_EQ(Manager().GetFocusWindow(), &a1);
    // Activating another window takes the focus from inside the old one's tree.
    log.clear();
    b.SetFocus();
    // Deactivate arrives before the focus is taken from the child and Deactivated after it; the
    // new window is activated last.
    EXPECT_EQ(log, (Strings{"a Deactivate", "a1 KillFocus", "a Deactivated", "b Activate"}));
    // A top-level window becomes active through SetFocus but doesn't become the focus window
    // itself.
    EXPECT_EQ(Manager().GetFocusWindow(), nullptr);
    EXPECT_FALSE(a1.IsOnActivePath());
}

TEST_F(LifecycleTest, LayoutAddsTheClientOriginsOfTheParentsAndReparentingKeepsTheScreenPlace) {
    Window top, panel, control;
    CreateTopLevel(top, {100, 50, 400, 300});
    top.SetInsets({5, 6, 0, 0});
    CreateChild(panel, top, {10, 20, 200, 200}, 1);
    panel.SetInsets({2, 3, 0, 0});
    CreateChild(control, panel, {1, 1, 11, 6}, 2);
    top.UpdateLayout();
    // The top's client origin is 100 + 5, 50 + 6, or 105, 56. The panel stands at 115, 76 with its
    // client origin at 117, 79, so the control lands at 118, 80.
    EXPECT_EQ(control.GetScreenRect(), Rect(118, 80, 128, 85));
    EXPECT_EQ(control.ClientToScreen(gui::Point(0, 0)), gui::Point(118, 80));
    EXPECT_EQ(panel.ScreenToClient(control.GetScreenRect()), Rect(1, 1, 11, 6));

    control.SetParent(&top, 9);
    // The local rectangle is recomputed against the new parent's client origin: 118 - 105 is 13
    // and 80 - 56 is 24.
    EXPECT_EQ(control.GetLocalRect(), Rect(13, 24, 23, 29));
    EXPECT_EQ(control.GetId(), 9);
    EXPECT_EQ(top.FindChild(9), &control);
    EXPECT_EQ(panel.GetChildren().size(), 0u);

    // PosKeepPosition makes the call ignore the two zeros given as position, so only the size
    // changes.
    control.SetWindowPos(0, 0, 0, 30, 40, gui::PosKeepPosition);
    EXPECT_EQ(control.GetScreenRect(), Rect(118, 80, 148, 120));
    // Zero width and height keep the current size of 30 by 40, while the zero position is taken
    // literally and puts the control at the top's client origin.
    control.Move(0, 0, 0, 0);
    EXPECT_EQ(control.GetScreenRect(), Rect(105, 56, 135, 96));
}

TEST_F(LifecycleTest, DestroyAllTakesDownEveryTreeAndAPopupLeavesItsParentForTheTopLevelList) {
    bool deleted = false;
    class Counted : public LoggingWindow {
    public:
        Counted(Strings& log, bool& deleted) : LoggingWindow(log, "counted"), m_deleted(deleted) {}
        ~Counted() override { m_deleted = true; }

    private:
        bool& m_deleted;
    };
    LoggingWindow top(log, "top");
    CreateTopLevel(top, {0, 0, 100, 100});
    auto* control = new Counted(log, deleted);
    control->SetAutoDelete(true);
    CreateChild(*control, top, {0, 0, 10, 10}, 1);
    LoggingWindow list(log, "list");
    CreateChild(list, top, {0, 10, 10, 40}, 2);
    // The list moves from its parent's children to the front of the top-level list, but keeps the
    // former parent as its owner.
    list.MakePopup();
    EXPECT_TRUE(list.HasFlag(gui::WindowPopup));
    EXPECT_FALSE(list.IsChild());
    EXPECT_EQ(top.GetChildren(), (std::vector<Window*>{control}));
    EXPECT_EQ(list.GetOwner(), &top);
    EXPECT_EQ(Manager().GetTopLevelWindows(), (std::vector<Window*>{&list, &top}));

    // The heap control is deleted along with its tree. The top and the list are local objects, so
    // they outlive the call as windows without a handle.
    Manager().DestroyAll();
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(Manager().GetTopLevelWindows().empty());
    EXPECT_TRUE(Manager().GetHandles().empty());
    EXPECT_EQ(top.GetHandle(), 0);
    EXPECT_TRUE(top.GetChildren().empty());
}

// The flag selects the call: centring when true, clamping when false.
struct PlacementCase {
    Rect in;
    bool centre;
    Rect out;
};

TEST_F(LifecycleTest, CentringAndClampingKeepTheSizeAndPutALargerRectangleAtTheTopLeft) {
    // The screen is 640 by 480, so centring 100 by 50 gives (640 - 100) / 2 = 270 and (480 - 50) /
    // 2 = 215. Clamping 600 to 700 moves it left by 60, to 540 to 640. A width of 710 can't fit,
    // so it starts at 0 and runs over the right edge.
    const PlacementCase cases[] = {
        {{0, 0, 100, 50}, true, {270, 215, 370, 265}},
        {{0, 0, 800, 600}, true, {0, 0, 800, 600}},
        {{600, 470, 700, 490}, false, {540, 460, 640, 480}},
        {{-10, -20, 30, 20}, false, {0, 0, 40, 40}},
        {{-10, 0, 700, 20}, false, {0, 0, 710, 20}},
    };
    for (const PlacementCase& c : cases) {
        Rect r = c.in;
        if (c.centre) {
            Manager().CenterOnScreen(r);
        } else {
            Manager().ClampToScreen(r);
        }
        EXPECT_EQ(r, c.out) << c.in.Left << "," << c.in.Top;
    }
    // The frame has to run first, since it gives the manager the pointer position that
    // CenterOnMouse uses.
    Frame({Pointer(630, 5, 1, 1)});
    Rect menu(0, 0, 40, 20);
    Manager().CenterOnMouse(menu);
    // Centred on 630, 5 the menu would start at 610, -5; it is then clamped to 600, 0 to stay on
    // the screen.
    EXPECT_EQ(menu, Rect(600, 0, 640, 20));
}

}  // namespace
