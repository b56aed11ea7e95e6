// The edit box through the window manager: typing, the length limit, selections by keys and by
// dragging, read-only fields, which characters are accepted, the key repeat and caret blink on
// the fixed-step interface timers, the horizontal scroll, and what a frame draws.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/ControlHelpers.h"
#include "GUI/EditBox.h"
#include "GuiTestSupport.h"

namespace {

using input::GameAction;
using gui::EditBox;
using gui::Rect;
using guitest::CreateChild;
using guitest::DrawnQuad;
using guitest::Event;
using guitest::Frame;
using Strings = std::vector<std::string>;

constexpr int kId = guitest::NotificationLog::kChildId;

const render::ColorValue kText{1, 1, 1, 1};
const render::ColorValue kSelected{0, 0, 0, 1};
const render::ColorValue kSelectionBack{1, 1, 0, 1};

class EditBoxTest : public guitest::ControlsTest {
protected:
    // A focused field at (10, 10) of that size with client insets of 4 by 2.
    void Place(EditBox& edit, float width = 300.0f, std::uint32_t flags = 0) {
        edit.SetTexture(skin);
        CreateChild(edit, parent, {10, 10, 10 + width, 34}, kId, flags);
        edit.SetInsets(Rect(4, 2, 4, 2));
        edit.SetColors(kText, kSelected, kSelectionBack);
        edit.SetFocus();
        Taken();
    }

    // The screen x at which the boundary after `n` characters of the field's text is drawn.
    static float BoundaryX(const EditBox& edit, int n) {
        return edit.GetScreenRect().Left + edit.GetTextRect().Left + edit.TextWidth(n) - edit.TextWidth(edit.GetFirstVisible());
    }
};

TEST_F(EditBoxTest, TypingKeepsTheLimitOfTwentyCharactersAndReplacesTheSelection) {
    EditBox edit;
    Place(edit);
    EXPECT_EQ(edit.GetMaxLength(), 20);

    edit.SetText(std::wstring(30, L'x'));
    EXPECT_EQ(edit.GetText(), std::wstring(20, L'x'));
    EXPECT_EQ(edit.GetCaret(), 20);
    Type(L'y');
    EXPECT_EQ(edit.GetText(), std::wstring(20, L'x'));
    EXPECT_TRUE(Taken().empty());

    // Characters 1 to 3 give way to the one typed: one notification for each change.
    edit.SetText(L"abcdef");
    edit.SetCaret(4);
    edit.SetAnchor(1);
    Type(L'X');
    EXPECT_EQ(edit.GetText(), L"aXef");
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(edit.GetAnchor(), 2);
    EXPECT_EQ(Taken(), (Strings{"27 8", "27 8"}));

    // Selecting all: a full field takes a character again once the selection has gone.
    edit.SetText(std::wstring(20, L'x'), true);
    Type(L'z');
    EXPECT_EQ(edit.GetText(), L"z");
    EXPECT_EQ(Taken(), (Strings{"27 8", "27 8"}));
}

TEST_F(EditBoxTest, EditingKeysAtTheEdgesOfTheText) {
    EditBox edit;
    Place(edit);
    edit.SetText(L"abc");

    Key(gui::KeyHome);
    Key(gui::KeyBackspace);
    EXPECT_EQ(edit.GetText(), L"abc");
    EXPECT_TRUE(Taken().empty());

    // Delete at the end changes nothing and still reports a change.
    Key(gui::KeyEnd);
    Key(gui::KeyDelete);
    EXPECT_EQ(edit.GetText(), L"abc");
    EXPECT_EQ(Taken(), (Strings{"27 8"}));

    Key(gui::KeyBackspace);
    Key(gui::KeyHome);
    Key(gui::KeyDelete);
    EXPECT_EQ(edit.GetText(), L"b");
    EXPECT_EQ(Taken(), (Strings{"27 8", "27 8"}));

    Key(gui::KeyEnter);
    EXPECT_EQ(Taken(), (Strings{"27 7"}));
}

TEST_F(EditBoxTest, ShiftExtendsTheSelectionAndCtrlASelectsAllOnlyWithoutOne) {
    EditBox edit;
    Place(edit);
    edit.SetText(L"abcdefg");
    edit.SetCaret(5);
    edit.SetAnchor(5);

    Key(gui::KeyHome, GameAction::FlagShift);
    EXPECT_EQ(edit.GetCaret(), 0);
    EXPECT_EQ(edit.GetAnchor(), 5);
    Key(gui::KeyLeft);
    EXPECT_EQ(edit.GetCaret(), 0);
    EXPECT_FALSE(edit.HasSelection());

    Key(gui::KeyRight, GameAction::FlagShift);
    Key(gui::KeyRight, GameAction::FlagShift);
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(edit.GetAnchor(), 0);
    // A selection is there: Ctrl+A leaves it.
    Key(gui::KeyA, GameAction::FlagCtrl);
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(edit.GetAnchor(), 0);

    Key(gui::KeyEnd);
    Key(gui::KeyA, GameAction::FlagCtrl);
    EXPECT_EQ(edit.GetCaret(), 7);
    EXPECT_EQ(edit.GetAnchor(), 0);
    // A plain A is no key of the field: the letter comes as a character.
    Key(gui::KeyA);
    EXPECT_EQ(edit.GetCaret(), 7);
    EXPECT_EQ(edit.GetAnchor(), 0);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(EditBoxTest, AReadOnlyFieldMovesItsCaretButNeitherEditsNorReportsEnter) {
    EditBox edit;
    Place(edit, 300.0f, EditBox::ReadOnly);
    edit.SetText(L"abcd");
    for (const int key : {gui::KeyEnter, gui::KeyBackspace, gui::KeyDelete}) {
        Key(key);
    }
    Type(L'x');
    EXPECT_EQ(edit.GetText(), L"abcd");
    EXPECT_TRUE(Taken().empty());

    const struct {
        int Key;
        int Caret;
    } moves[] = {{gui::KeyHome, 0}, {gui::KeyRight, 1}, {gui::KeyRight, 2}, {gui::KeyLeft, 1}, {gui::KeyEnd, 4}};
    for (const auto& m : moves) {
        Key(m.Key);
        EXPECT_EQ(edit.GetCaret(), m.Caret) << "key " << m.Key;
    }
}

TEST_F(EditBoxTest, LettersOfEveryScriptDigitsPunctuationAndSpacesAreTypedButNotControlCodes) {
    EditBox edit;
    Place(edit);
    // Carriage return, backspace, escape, delete, a lone high and a lone low surrogate.
    for (const int refused : {13, 1, 8, 27, 127, 0xD800, 0xDC00}) {
        Type(refused);
        EXPECT_EQ(edit.GetText(), L"") << refused;
    }
    EXPECT_TRUE(Taken().empty());
    Type(L"a \u00e9\u0416\u00df5!");
    EXPECT_EQ(edit.GetText(), L"a \u00e9\u0416\u00df5!");
    EXPECT_EQ(edit.GetCaret(), 7);
    EXPECT_EQ(Taken().size(), 7u);
}

TEST_F(EditBoxTest, HeldBackspaceRepeatsAfterThreeTenthsThenEveryTwoUntilAnyKeyIsReleased) {
    EditBox edit;
    Place(edit);
    edit.SetText(L"abcdefghijkl");
    Frame({KeyEvent(GameAction::KeyPressed, gui::KeyBackspace, 0)});
    EXPECT_EQ(edit.GetText().size(), 11u);
    std::vector<int> deletedAt;
    std::size_t length = edit.GetText().size();
    Run(1.0f, [&](int tenth) {
        if (edit.GetText().size() != length) {
            length = edit.GetText().size();
            deletedAt.push_back(tenth);
        }
    });
    EXPECT_EQ(deletedAt, (std::vector<int>{3, 5, 7, 9}));
    Frame({KeyEvent(GameAction::KeyReleased, gui::KeyBackspace, 0)});
    Run(1.0f, [](int) {});
    EXPECT_EQ(edit.GetText(), L"abcdefg");

    // Losing the focus ends a repeat whose release the field will not hear.
    guitest::LoggingWindow other(log, "other");
    CreateChild(other, parent, {10, 100, 50, 120}, 9);
    Frame({KeyEvent(GameAction::KeyPressed, gui::KeyBackspace, 0)});
    other.SetFocus();
    Run(1.0f, [](int) {});
    EXPECT_EQ(edit.GetText(), L"abcdef");
    EXPECT_FALSE(edit.IsCaretVisible());
}

TEST_F(EditBoxTest, TheCaretBlinksWhileFocusedAndAKeyReleaseHidesItUntilTheNextBlink) {
    EditBox edit;
    Place(edit);
    EXPECT_TRUE(edit.IsCaretVisible());
    std::vector<int> toggles;
    bool visible = true;
    Run(0.9f, [&](int tenth) {
        if (edit.IsCaretVisible() != visible) {
            visible = edit.IsCaretVisible();
            toggles.push_back(tenth);
        }
    });
    EXPECT_EQ(toggles, (std::vector<int>{2, 4, 6, 8}));
    Key(gui::KeyHome);
    EXPECT_FALSE(edit.IsCaretVisible());
    Step(0.21f);
    EXPECT_TRUE(edit.IsCaretVisible());
}

TEST_F(EditBoxTest, APressPutsTheCaretAtTheNearestBoundaryAndADragSelectsUpToTheText) {
    EditBox edit;
    Place(edit);
    edit.SetText(L"abcdef");
    const float y = 20.0f;
    // Just inside the first half of the third character, then just inside its second half.
    // (Released without a move: a drag puts the caret one past the boundary under the pointer.)
    const float third = edit.TextWidth(3) - edit.TextWidth(2);
    const auto click = [&](float x) {
        Press(int(x), int(y));
        Frame({Event(GameAction::KeyReleased, input::key::MBTN0, int(x), int(y))});
    };
    click(BoundaryX(edit, 2) + 1);
    EXPECT_EQ(edit.GetCaret(), 2);
    click(BoundaryX(edit, 2) + third - 1);
    EXPECT_EQ(edit.GetCaret(), 3);
    EXPECT_FALSE(edit.HasSelection());

    // The press takes the capture: the drag goes on past the field's end and past the text.
    Press(int(BoundaryX(edit, 1)), int(y));
    EXPECT_EQ(edit.GetCaret(), 1);
    Frame({guitest::Pointer(395, int(y), 1, 0)});
    EXPECT_EQ(edit.GetCaret(), 6);
    EXPECT_EQ(edit.GetAnchor(), 1);
    Release(395, int(y));
    Type(L'Z');
    EXPECT_EQ(edit.GetText(), L"aZ");
}

TEST_F(EditBoxTest, TheFieldScrollsToKeepTheCaretInsideItsTextArea) {
    EditBox edit;
    Place(edit, 60.0f);
    edit.SetText(L"MMMMMMMMMMMMMMMMMMMM");
    ASSERT_GT(edit.TextWidth(20), edit.GetTextRect().Width());
    EXPECT_EQ(edit.GetFirstVisible(), 0);
    Key(gui::KeyEnd);
    EXPECT_GT(edit.GetFirstVisible(), 0);
    const float shown = edit.TextWidth(20) - edit.TextWidth(edit.GetFirstVisible());
    EXPECT_LE(shown, edit.GetTextRect().Width());
    EXPECT_GT(shown + edit.TextWidth(1), edit.GetTextRect().Width());
    Key(gui::KeyHome);
    EXPECT_EQ(edit.GetFirstVisible(), 0);
}

TEST_F(EditBoxTest, AFrameDrawsTheFrameTheSelectionBothTextsAndTheCaretWhileFocused) {
    EditBox edit;
    Place(edit);
    edit.SetFrameCoords(Rect(0, 0, 64, 16));
    edit.SetText(L"abcdef");
    edit.SetCaret(4);
    edit.SetAnchor(1);
    Texts().clear();
    std::vector<DrawnQuad> quads = Draw();
    const auto coloured = [&quads](std::uint32_t color) {
        std::vector<Rect> found;
        for (const DrawnQuad& q : quads) {
            if (q.What == DrawnQuad::Coloured && q.Color == color) {
                found.push_back(q.R);
            }
        }
        return found;
    };
    // The frame first, larger than its texels and so in pieces.
    std::vector<DrawnQuad> frame;
    for (std::size_t i = 0; i < quads.size() && quads[i].What == DrawnQuad::Textured; ++i) {
        frame.push_back(quads[i]);
    }
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(guitest::CoveredBy(frame), Rect(10, 10, 310, 34));
    const float left = 10 + 4;
    const std::vector<Rect> selection = coloured(0xFFFFFF00);
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0], Rect(left + edit.TextWidth(1), 12, left + edit.TextWidth(4), 32));
    const std::vector<Rect> caret = coloured(0xFFFFFFFF);
    ASSERT_EQ(caret.size(), 1u);
    EXPECT_EQ(caret[0], Rect(left + edit.TextWidth(4) - 1, 12, left + edit.TextWidth(4) + 1, 32));
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0].Text, L"abcdef");
    EXPECT_EQ(Texts()[0].Color, 0xFFFFFFFFu);
    EXPECT_EQ(Texts()[1].Text, L"bcd");
    EXPECT_EQ(Texts()[1].Color, 0xFF000000u);

    // Without the focus neither the caret nor anything else of the focus shows.
    guitest::LoggingWindow other(log, "other");
    CreateChild(other, parent, {10, 100, 50, 120}, 9);
    other.SetFocus();
    quads = Draw();
    EXPECT_TRUE(coloured(0xFFFFFFFF).empty());
    EXPECT_EQ(coloured(0xFFFFFF00).size(), 1u);
}

}  // namespace
