// Dialogs built from resources and run modally or modelessly, and message boxes, on the
// recording renderer. The modal loops turn a scripted frame callback: each frame runs the next
// step of the script, and a script that runs out asks the application to quit, so that no test
// can hang in a loop.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GUI/Button.h"
#include "GUI/ButtonResource.h"
#include "GUI/ControlHelpers.h"
#include "GUI/Dialog.h"
#include "GUI/DialogResource.h"
#include "GUI/LabelResource.h"
#include "GUI/InterfaceScale.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/ResourceManager.h"
#include "GUI/ScrollBarResource.h"
#include "GuiTestSupport.h"
#include "ResourceTestSupport.h"

namespace {

using gui::Dialog;
using gui::Rect;
using input::GameAction;
using guitest::Event;
using guitest::Frame;

constexpr int kEscape = 1;
constexpr int kTab = 15;
constexpr int kEnter = 28;
constexpr int kPlainButton = 30;
constexpr std::int32_t kControl = gui::WindowChild | gui::WindowVisible;

gui::ButtonResource& AddButton(gui::DialogResource& dialog, unsigned id, const Rect& r) {
    gui::ButtonResource& button = dialog.AddControl<gui::ButtonResource>();
    button.ControlId = id;
    button.Style = kControl;
    button.Rectangle = r;
    button.Caption = L"B";
    return button;
}

// Runs the next step each frame; out of steps, the application quits.
class Script : public gui::FrameUpdateFunctor {
public:
    void operator()() override {
        if (next >= steps.size()) {
            gui::WindowManager::Instance().Quit = true;
            return;
        }
        ++frames;
        steps[next++]();
    }

    std::vector<std::function<void()>> steps;
    std::size_t next = 0;
    int frames = 0;
};

// A dialog that logs its showing and lets a test act in InitDialog.
class TestDialog : public Dialog {
public:
    explicit TestDialog(int resource, gui::Window* owner = nullptr) : Dialog(resource, owner) {}
    ~TestDialog() override { Destroy(); }

    void OnShow(bool show) override { log.push_back(show ? "Show" : "Hide"); }
    void InitDialog() override {
        Dialog::InitDialog();
        if (onInit) {
            onInit();
        }
    }

    std::function<void()> onInit;
    std::vector<std::string> log;
};

class DialogTest : public guitest::ControlsTest {
protected:
    DialogTest() {
        gui::InterfaceScale = 1.0f;
        // 1: a small centred dialog with an OK button and a plain one; 2: one larger than the
        // screen; 9: the message box, without a "Next" button.
        gui::DialogResource small;
        small.Style = gui::WindowPopup | gui::WindowPlaceCenter;
        small.Rectangle = Rect(0, 0, 200, 100);
        AddButton(small, static_cast<unsigned>(Dialog::ResultOk), Rect(10, 60, 90, 84));
        AddButton(small, kPlainButton, Rect(10, 10, 90, 34));
        files.Write(small, "small.xml");

        gui::DialogResource large;
        large.Style = gui::WindowPopup | gui::WindowPlaceCenter;
        large.Rectangle = Rect(0, 0, 800, 600);
        files.Write(large, "large.xml");

        gui::DialogResource box;
        // Placed as given by the resource: the message box centres itself all the same.
        box.Style = gui::WindowPopup | gui::WindowTopMost | gui::WindowPlaceAbsolute;
        box.Rectangle = Rect(0, 0, 300, 140);
        gui::LabelResource& text = box.AddControl<gui::LabelResource>();
        text.ControlId = gui::ResourceManager::IdMsgBoxText;
        text.Style = kControl | 0x10000 | 0x40000 | 0x100000;  // left, top, AutoHideScroll
        text.Rectangle = Rect(8, 8, 280, 8 + 3 * LineHeight());
        gui::ScrollBarResource& bar = box.AddControl<gui::ScrollBarResource>();
        bar.ControlId = gui::ResourceManager::IdMsgBoxScroll;
        bar.Style = kControl;
        bar.Rectangle = Rect(282, 8, 292, 8 + 3 * LineHeight());
        for (unsigned i = 0; i < 5; ++i) {
            AddButton(box, gui::ResourceManager::IdMsgBoxOk + i, Rect(4 + 58.0f * i, 110, 56 + 58.0f * i, 132));
        }
        files.Write(box, "box.xml");

        gui::detail::ResourceIDMap names;
        names.IDs = {{1, L"small"}, {2, L"large"}, {9, L"box"}};
        gui::WriteIdMap(names, L"IDmap.xml", files.Folder());
        gui::ResourceManager::Instance().Load(L"IDmap.xml", files.Folder());
        Manager().SetFrameCallback(&script);
    }
    ~DialogTest() override {
        Manager().SetFrameCallback(nullptr);
        Manager().Quit = false;
    }

    static float LineHeight() { return gui::MeasureText(L"", L"Default").CY; }

    // A step that presses and releases a key.
    static std::function<void()> Key(int key) {
        return [key] {
            Frame({Event(GameAction::KeyPressed, static_cast<std::uint16_t>(key)),
                   Event(GameAction::KeyReleased, static_cast<std::uint16_t>(key))});
        };
    }
    // A step that clicks the middle of the dialog's control of that id.
    static std::function<void()> Click(Dialog& dialog, int id) {
        return [&dialog, id] {
            gui::Window* control = dialog.FindChild(id);
            ASSERT_NE(control, nullptr) << id;
            const Rect& r = control->GetScreenRect();
            Frame(guitest::LeftClick(int((r.Left + r.Right) / 2), int((r.Top + r.Bottom) / 2)));
        };
    }

    guitest::ResourceFiles files;
    Script script;
};

TEST_F(DialogTest, EndDialogDuringInitDialogReturnsWithoutAFrame) {
    TestDialog dialog(1);
    dialog.onInit = [&] { dialog.EndDialog(42); };
    EXPECT_EQ(dialog.DoModal(), 42);
    EXPECT_EQ(script.frames, 0);
    EXPECT_EQ(dialog.log, (std::vector<std::string>{"Show", "Hide"}));
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(dialog.HasFlag(gui::WindowModal));
}

TEST_F(DialogTest, EnterAndEscapeEndTheDialogThroughAControlThatDoesNotWantThem) {
    const struct {
        int key;
        int result;
    } cases[] = {{kEnter, Dialog::ResultOk}, {156, Dialog::ResultOk}, {kEscape, Dialog::ResultCancel}};
    for (const auto& c : cases) {
        TestDialog dialog(1);
        // The focus on the plain button, whose key mask wants none of them.
        dialog.onInit = [&] { dialog.FindChild(kPlainButton)->SetFocus(); };
        // Tab reaches the dialog, which wants it, but nothing acts on it.
        script = Script();
        script.steps = {Key(kTab), Key(c.key)};
        EXPECT_EQ(dialog.DoModal(), c.result) << c.key;
        EXPECT_EQ(script.frames, 2);
    }
}

TEST_F(DialogTest, OnlyAClickOfTheOkButtonEndsTheDialog) {
    TestDialog dialog(1);
    script.steps = {[&] { dialog.FindChild(Dialog::ResultOk)->Notify(1); },  // another code
                    Click(dialog, kPlainButton), Click(dialog, Dialog::ResultOk)};
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(script.frames, 3);
}

TEST_F(DialogTest, PlacementCentresAndKeepsALargerDialogAtTheTopLeft) {
    TestDialog small(1);
    small.Open();
    EXPECT_TRUE(small.IsVisible());
    EXPECT_FALSE(small.HasFlag(gui::WindowModal));
    EXPECT_EQ(small.GetLocalRect(), Rect(220, 190, 420, 290));
    // The factory's controls sit in the dialog's client area.
    EXPECT_EQ(small.FindChild(kPlainButton)->GetScreenRect(), Rect(230, 200, 310, 224));

    TestDialog large(2);
    large.Open();
    EXPECT_EQ(large.GetLocalRect().Left, 0.0f);
    EXPECT_EQ(large.GetLocalRect().Top, 0.0f);
    EXPECT_EQ(large.GetLocalRect().Width(), 800.0f);

    // Without its resource a dialog is not built: nothing is shown, and a modal run fails.
    TestDialog missing(77);
    missing.Open();
    EXPECT_FALSE(missing.IsCreated());
    EXPECT_EQ(missing.GetHandle(), 0);
    EXPECT_EQ(missing.DoModal(), Dialog::ResultFailed);
    EXPECT_EQ(script.frames, 0);
}

TEST_F(DialogTest, AfterAModalRunTheFocusReturnsOrTheActiveWindowIsActivatedAgain) {
    gui::Window other;
    guitest::CreateTopLevel(other, {0, 0, 100, 100});
    gui::Window child;
    guitest::CreateChild(child, other, {10, 10, 50, 50}, 3);
    child.SetInputMask(gui::InputAll);
    child.SetFocus();
    ASSERT_EQ(Manager().GetFocusWindow(), &child);
    {
        TestDialog dialog(1);
        script.steps = {Key(kEscape)};
        EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
    }
    EXPECT_EQ(Manager().GetFocusWindow(), &child);

    gui::Window::KillKeyboardFocus();
    Manager().Activate(&other, false);
    ASSERT_EQ(Manager().GetFocusWindow(), nullptr);
    {
        TestDialog dialog(1);
        script = Script();
        script.steps = {Key(kEscape)};
        EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
        EXPECT_TRUE(Manager().IsModalFree());
    }
    EXPECT_EQ(Manager().GetActiveWindow(), &other);
}

TEST_F(DialogTest, AnInnerModalRunEndsBeforeTheOuterOneGoesOn) {
    std::vector<std::string> order;
    TestDialog outer(1);
    TestDialog inner(2);
    script.steps = {[&] {
                        order.push_back("inner " + std::to_string(inner.DoModal()));
                        order.push_back("outer frame");
                    },
                    Key(kEscape),  // the inner dialog's frame
                    [&] { outer.EndDialog(7); }};
    EXPECT_EQ(outer.DoModal(), 7);
    order.push_back("outer 7");
    EXPECT_EQ(order, (std::vector<std::string>{"inner " + std::to_string(Dialog::ResultCancel), "outer frame",
                                               "outer 7"}));
    EXPECT_FALSE(inner.IsVisible());
}

TEST_F(DialogTest, QuittingEndsTheRunWithMinusOneAndHidesTheDialog) {
    TestDialog dialog(1);
    script.steps = {[] {}};
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultFailed);
    EXPECT_EQ(script.frames, 1);
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(DialogTest, ReplaceControlPutsAMemberInPlaceOfTheGenericControl) {
    TestDialog dialog(1);
    ASSERT_TRUE(dialog.CreateFromResource());
    gui::Button member;
    dialog.ReplaceControl(kPlainButton, &member);
    EXPECT_EQ(dialog.FindChild(kPlainButton), &member);
    EXPECT_EQ(member.GetLocalRect(), Rect(10, 10, 90, 34));
    EXPECT_EQ(member.GetText(), L"B");
    EXPECT_FALSE(member.IsAutoDelete());
    dialog.ReplaceControl(kPlainButton, &member);  // already the child
    EXPECT_EQ(dialog.FindChild(kPlainButton), &member);
    gui::Button stranger;
    dialog.ReplaceControl(99, &stranger);
    EXPECT_EQ(stranger.GetHandle(), 0);
    EXPECT_EQ(dialog.FindChild(99), nullptr);
    member.Destroy();
}

TEST_F(DialogTest, AMessageBoxShowsTheButtonsOfItsStyleAndEndsWithTheirCodes) {
    const struct {
        int style;
        int button;  // clicked; 0 for Escape
        int result;
        std::vector<int> shown;
    } cases[] = {
        {0x1, gui::ResourceManager::IdMsgBoxOk, Dialog::ResultOk, {10003}},
        {0xC, 0, Dialog::ResultCancel, {10005, 10006}},
        {0xC, gui::ResourceManager::IdMsgBoxNo, Dialog::ResultNo, {10005, 10006}},
        // The resource has no "Next" button: its bit changes nothing.
        {0x30, gui::ResourceManager::IdMsgBoxPrev, Dialog::ResultPrev, {10007}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        gui::MessageBoxDialog box(nullptr, c.style, L"Go on?");
        std::vector<int> shown;
        script = Script();
        script.steps = {[&] {
                            for (int id = 10003; id <= 10008; ++id) {
                                if (gui::Window* w = box.FindChild(id); w && w->IsVisible()) {
                                    shown.push_back(id);
                                }
                            }
                        },
                        c.button ? Click(box, c.button) : Key(kEscape)};
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_EQ(shown, c.shown);
        // Centred, whatever the resource's placement.
        EXPECT_EQ(box.GetLocalRect(), Rect(170, 170, 470, 310));
        EXPECT_EQ(box.GetLabel().GetText(), L"Go on?");
        EXPECT_EQ(box.GetLabel().GetColor().B, 0.0f);
        EXPECT_EQ(box.GetLabel().GetColor().G, 1.0f);
    }

    script = Script();
    script.steps = {Key(kEnter)};
    EXPECT_EQ(gui::MessageBox(nullptr, L"Done.", 0x1), Dialog::ResultOk);

    // Built as a child it is centred all the same and not topmost.
    gui::MessageBoxDialog child(nullptr, 0x1, L"");
    gui::WindowCreateParams params{gui::WindowChild | gui::WindowTopMost | gui::WindowPlaceAbsolute, Rect(), nullptr, 0};
    EXPECT_TRUE(child.PreCreate(params));
    EXPECT_EQ(params.Flags, std::uint32_t(gui::WindowChild | gui::WindowPlaceCenter));
}

TEST_F(DialogTest, AMessageLongerThanTheLabelEnablesItsScrollBar) {
    gui::MessageBoxDialog box(nullptr, 0x1, L"One line.");
    box.Open();
    EXPECT_EQ(box.GetLabel().GetScrollBar(), &box.GetScrollBar());
    EXPECT_TRUE(box.GetScrollBar().IsDisabled());
    EXPECT_FALSE(box.GetScrollBar().IsVisible());

    box.SetText(L"1\n2\n3\n4\n5\n6\n7\n8");
    box.Open();
    EXPECT_FALSE(box.GetScrollBar().IsDisabled());
    EXPECT_TRUE(box.GetScrollBar().IsVisible());
    EXPECT_GT(box.GetScrollBar().GetMaximum(), 0);
}

}  // namespace
