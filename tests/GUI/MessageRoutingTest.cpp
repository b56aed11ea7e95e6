// How messages travel: message maps, bubbling to the parents, broadcasts into the subtree,
// notifications, and key routing along the focus path by the key masks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiTestSupport.h"

namespace {

using gui::Message;
using gui::Window;
using guitest::ConsoleGuiTest;
using guitest::CreateChild;
using guitest::CreateTopLevel;

std::vector<std::string> g_calls;

// A base class and a derived one mapping the same notification, and an entry whose handler does
// nothing; broadcasts of code 5 are answered by windows with `answersBroadcast`.
class BaseControl : public Window {
public:
    explicit BaseControl(std::string name) : name(std::move(name)) {}
    ~BaseControl() override { Destroy(); }
    GUI_DECLARE_MESSAGE_MAP();

    void OnBaseNotify(const Message&) { g_calls.push_back(name + " base 27/0/5"); }
    void OnNothing(const Message&) {}

    std::string name;
};

class DerivedControl : public BaseControl {
public:
    using BaseControl::BaseControl;
    GUI_DECLARE_MESSAGE_MAP();

    void OnDerivedNotify(const Message&) { g_calls.push_back(name + " derived 27/0/5"); }
    void OnBroadcast(const Message&) { g_calls.push_back(name + " broadcast"); }
};

GUI_BEGIN_MESSAGE_MAP(BaseControl, Window)
    GUI_ON_MESSAGE(BaseControl, gui::MsgNotify, 0, 5, OnBaseNotify),
    GUI_ON_MESSAGE(BaseControl, gui::MsgNotify, 9, 9, OnNothing),
GUI_END_MESSAGE_MAP()

GUI_BEGIN_MESSAGE_MAP(DerivedControl, BaseControl)
    GUI_ON_MESSAGE(DerivedControl, gui::MsgNotify, 0, 5, OnDerivedNotify),
    GUI_ON_MESSAGE(DerivedControl, gui::MsgBroadcast, 5, 0, OnBroadcast),
GUI_END_MESSAGE_MAP()

class MessageRoutingTest : public ConsoleGuiTest {
protected:
    MessageRoutingTest() { g_calls.clear(); }
};

TEST_F(MessageRoutingTest, MapsMatchTypeCodeAndIdExactlyAndTheFirstEntryUpTheChainWins) {
    DerivedControl derived("d");
    BaseControl base("b");
    EXPECT_TRUE(derived.HandleMessage(Message{gui::MsgNotify, 0, 5, {}}));
    EXPECT_TRUE(base.HandleMessage(Message{gui::MsgNotify, 0, 5, {}}));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"d derived 27/0/5", "b base 27/0/5"}));

    g_calls.clear();
    // No wildcards: another code or id is not the entry's; a handler that does nothing handles.
    EXPECT_FALSE(derived.HandleMessage(Message{gui::MsgNotify, 1, 5, {}}));
    EXPECT_FALSE(derived.HandleMessage(Message{gui::MsgNotify, 0, 6, {}}));
    EXPECT_TRUE(derived.HandleMessage(Message{gui::MsgNotify, 9, 9, {}}));
    EXPECT_TRUE(g_calls.empty());
    // The window map at the end of every chain.
    EXPECT_EQ(Window::kMessageMap.Base, &gui::WindowBase::kMessageMap);
    EXPECT_EQ(DerivedControl::kMessageMap.Base, &BaseControl::kMessageMap);
}

TEST_F(MessageRoutingTest, ABroadcastTriesTheWindowThenItsSubtreeDepthFirstAndStopsAtTheFirstHandler) {
    // root -> (a -> a1, b); a1 and b answer, root only when it is a DerivedControl.
    BaseControl root("root");
    BaseControl a("a");
    DerivedControl a1("a1");
    DerivedControl b("b");
    CreateTopLevel(root, {0, 0, 100, 100});
    CreateChild(a, root, {0, 0, 50, 50}, 1);
    CreateChild(a1, a, {0, 0, 10, 10}, 2);
    CreateChild(b, root, {50, 0, 100, 50}, 3);
    const Message broadcast{gui::MsgBroadcast, 5, 0, {}};
    EXPECT_TRUE(root.SendMessage(broadcast));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a1 broadcast"}));

    g_calls.clear();
    DerivedControl answering("top");
    CreateTopLevel(answering, {0, 0, 10, 10});
    DerivedControl inner("inner");
    CreateChild(inner, answering, {0, 0, 5, 5}, 1);
    EXPECT_TRUE(answering.SendMessage(broadcast));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"top broadcast"}));

    // Through the queue: the top-level windows in list order, stopping at the first handler.
    g_calls.clear();
    gui::PostBroadcast(5);
    guitest::Frame({});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"top broadcast"}));
    EXPECT_FALSE(root.SendMessage(Message{gui::MsgBroadcast, 6, 0, {}}));
}

TEST_F(MessageRoutingTest, UnhandledMessagesBubbleToTheParentsUntilAWindowStopsThem) {
    BaseControl grand("grand");
    Window parent;
    Window child;
    CreateTopLevel(grand, {0, 0, 100, 100});
    CreateChild(parent, grand, {0, 0, 50, 50}, 4);
    CreateChild(child, parent, {0, 0, 10, 10}, 5);
    child.Notify(0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"grand base 27/0/5"}));
    EXPECT_FALSE(child.SendMessage(Message{gui::MsgNotify, 3, 3, {}}));

    g_calls.clear();
    parent.ModifyFlags(0, gui::WindowStopBubbling);
    EXPECT_FALSE(child.SendMessage(Message{gui::MsgNotify, 0, 5, {}}));
    EXPECT_TRUE(g_calls.empty());

    // Without a parent a notification goes nowhere.
    Window lonely;
    CreateTopLevel(lonely, {0, 0, 10, 10});
    lonely.SetId(5);
    lonely.Notify(0);
    EXPECT_TRUE(g_calls.empty());
}

struct MaskCase {
    int mask;
    int type;
    int key;
    bool accepted;
};

TEST(InputMask, AcceptsTheKindsOfKeysOfEachBit) {
    const MaskCase cases[] = {
        {0x1, gui::MsgKeyDown, 28, true},    {0x1, gui::MsgKeyDown, 156, true},   {0x1, gui::MsgKeyUp, 28, false},
        {0x2, gui::MsgKeyDown, 1, true},     {0x2, gui::MsgKeyDown, 28, false},   {0x4, gui::MsgChar, 65, true},
        {0x4, gui::MsgKeyDown, 30, false},   {0x8, gui::MsgKeyDown, 15, true},    {0x10, gui::MsgKeyDown, 200, true},
        {0x10, gui::MsgKeyOther, 209, true}, {0x10, gui::MsgKeyDown, 202, false}, {0x10, gui::MsgKeyDown, 204, false},
        {0x10, gui::MsgKeyDown, 206, false}, {0x10, gui::MsgKeyUp, 200, false},   {0x20, gui::MsgKeyDown, 59, true},
        {0x20, gui::MsgKeyDown, 88, true},   {0x20, gui::MsgKeyDown, 102, true},  {0x20, gui::MsgKeyDown, 69, false},
        {0x40, gui::MsgKeyDown, 14, true},   {0x40, gui::MsgKeyOther, 211, true}, {0x40, gui::MsgKeyDown, 129, true},
        {0x40, gui::MsgKeyUp, 14, false},    {0x40, gui::MsgKeyDown, 30, false},  {0xFFFF, gui::MsgKeyUp, 30, true},
        {0xFFFF, gui::MsgChar, 65, true},    {0x7F, gui::MsgKeyUp, 30, false},    {0, gui::MsgKeyDown, 28, false},
        {0xFFFF, gui::MsgLButtonDown, 0, false},
    };
    for (const MaskCase& c : cases) {
        const Message m = c.type == gui::MsgChar
                              ? Message{c.type, 0, 0, gui::MsgDataPtr(new gui::DefCharData(0, 0, c.key))}
                              : Message{c.type, 0, 0, gui::MsgDataPtr(new gui::DefKeyData(0, 0, c.key, 0))};
        EXPECT_EQ(gui::InputMaskAccepts(c.mask, m), c.accepted) << c.mask << " " << c.type << " " << c.key;
    }
}

class KeyRoutingTest : public MessageRoutingTest {
protected:
    // dialog (active, wants Enter) -> panel (focus child, wants nothing) -> edit (focus child).
    KeyRoutingTest() : dialog(log, "dialog"), panel(log, "panel"), edit(log, "edit") {
        CreateTopLevel(dialog, {0, 0, 200, 200});
        CreateChild(panel, dialog, {0, 0, 100, 100}, 1);
        CreateChild(edit, panel, {0, 0, 50, 20}, 2);
        dialog.SetInputMask(gui::InputEnter);
        edit.SetFocus();
        log.clear();
    }

    void Press(std::uint16_t key) {
        guitest::Frame({guitest::Event(input::GameAction::KeyPressed, key)});
    }

    std::vector<std::string> log;
    guitest::LoggingWindow dialog;
    guitest::LoggingWindow panel;
    guitest::LoggingWindow edit;
};

TEST_F(KeyRoutingTest, AKeyGoesToTheDeepestWindowOfTheFocusPathWhoseChainWantsIt) {
    ASSERT_EQ(Manager().GetActiveWindow(), &dialog);
    ASSERT_EQ(Manager().GetFocusWindow(), &edit);
    // Enter: only the dialog wants it, so the focused edit box, which maps key downs, is passed by.
    Press(28);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog KeyDown 28"}));

    log.clear();
    Press(30);  // nobody wants the A key, although all three map key downs
    EXPECT_TRUE(log.empty());

    edit.SetInputMask(gui::InputAll);
    Press(30);
    Press(28);
    EXPECT_EQ(log, (std::vector<std::string>{"edit KeyDown 30", "edit KeyDown 28"}));

    // A disabled (or hidden) window on the path gives no mask and blocks the masks below it.
    log.clear();
    panel.SetFlags(panel.GetFlags() | gui::WindowDisabled);
    EXPECT_EQ(dialog.GetInputMask(), gui::InputEnter);
    Press(30);
    Press(28);
    EXPECT_EQ(log, (std::vector<std::string>{"dialog KeyDown 28"}));

    // Without an active window key messages are dropped.
    log.clear();
    Manager().RemoveTopLevel(&dialog);
    Press(28);
    EXPECT_TRUE(log.empty());
}

TEST_F(KeyRoutingTest, APreTranslatingWindowTakesTheKeyBeforeTheFocusPath) {
    class Taking : public guitest::LoggingWindow {
    public:
        using LoggingWindow::LoggingWindow;
        bool PreTranslateMessage(const Message& m) override {
            Add("PreTranslate " + std::to_string(m.Get<gui::DefKeyData>()->Key));
            return true;
        }
    };
    Taking top(log, "top");
    CreateTopLevel(top, {0, 0, 10, 10});
    top.SetFocus();
    log.clear();
    Press(28);
    EXPECT_EQ(log, (std::vector<std::string>{"top PreTranslate 28"}));
}

}  // namespace
