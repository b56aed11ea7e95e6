// Labels and pictures through the window manager: presses that change nothing, the text's place
// by the alignment bits, multi-string labels with their attached scroll bar, and the pieces of a
// composite picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "GUI/CompositePicture.h"
#include "GUI/ControlHelpers.h"
#include "GUI/Label.h"
#include "GUI/MultiStringLabel.h"
#include "GUI/Picture.h"
#include "GUI/ScrollBar.h"
#include "GuiTestSupport.h"

namespace {

using input::GameAction;
using gui::Label;
using gui::MultiStringLabel;
using gui::Rect;
using guitest::CreateChild;
using guitest::DrawnQuad;
using guitest::Event;
using guitest::Frame;
using guitest::LeftClick;
using guitest::Pointer;
using Strings = std::vector<std::string>;

// The parent's map names this id in its MsgNotify entries, so notifications from children with
// other ids are not logged through them.
constexpr int kId = guitest::NotificationLog::kChildId;

// Counts layouts while still performing them, whoever calls Layout, so creation may add to the
// count as well.
class CountingLabel : public Label {
public:
    void Layout() override {
        ++layouts;
        Label::Layout();
    }
    int layouts = 0;
};

class LabelTest : public guitest::ControlsTest {
protected:
    // The base constructors have already mounted the fonts and set the global renderer by the time
    // this measures. Taking the height from the font keeps the expected positions right if the
    // font is rebuilt. The fraction is dropped, so sums of line heights stay whole numbers.
    LabelTest() : lineHeight(int(gui::MeasureText(L"", L"Default").CY)) {}

    render::Font::TextQueue& Texts() { return renderer.GetFontCache().GetFont(L"Default").Queue; }

    // Lines "line 0" to "line <count - 1>".
    static std::wstring Lines(int count) {
        std::wstring text;
        for (int i = 0; i < count; ++i) {
            text += (i ? L"\n" : L"") + std::wstring(L"line ") + std::to_wstring(i);
        }
        return text;
    }

    // A multi-string label at (10, 10) 212 wide and, like 100 pixels for lines of 16, room for six
    // lines and a quarter, with a vertical bar 12 wide over its right edge (a child is hit only
    // inside its parent).
    void PlaceWithBar(MultiStringLabel& label, gui::ScrollBar& bar, int lines, std::uint32_t style = 0) {
        // Both terms are integers, so the edges can be compared exactly as floats. The spare
        // quarter makes sure that a partly visible line is not counted as room for one.
        const float height = float(6 * lineHeight + lineHeight / 4);
        label.SetText(Lines(lines));
        label.Create({gui::WindowChild | gui::WindowVisible | gui::AlignLeft | style, {10, 10, 222, 10 + height},
                      &parent, 5});
        // Called by hand here, as after each SetText on a multi-string label in these tests,
        // before the lines or the bar's range are read.
        label.OnTextChanged();
        bar.SetTexture(skin);
        // The bar starts as a child of the top-level window, placed in that window's coordinates.
        // Attaching it below makes the label its parent and sets its id to 0, while its place on
        // the screen stays the same.
        bar.Create({gui::WindowChild | gui::WindowVisible, {210, 10, 222, 10 + height}, &parent, 6});
        bar.SetCoords(Rect(0, 80, 80, 88), Rect(80, 80, 88, 96), Rect(88, 80, 96, 96));
        bar.Layout();
        label.AttachScrollBar(&bar);
    }

    int lineHeight;
};

TEST_F(LabelTest, ALeftPressOnALabelOrAPictureChangesNothingAndOnlyTheLabelAnswersARightPress) {
    gui::Window focused;
    CreateChild(focused, parent, {200, 100, 250, 150}, 2);
    focused.SetFocus();
    Label label;
    CreateChild(label, parent, {10, 10, 100, 30}, kId);
    gui::Picture picture;
    CreateChild(picture, parent, {10, 50, 100, 80}, 3);
    gui::CompositePicture composite;
    CreateChild(composite, parent, {10, 90, 100, 120}, 4);
    EXPECT_EQ(label.GetKeyMask(), gui::InputAll);

    // With x = 50, these heights fall in the label (10 to 30), the picture (50 to 80) and the
    // composite (90 to 120), all clear of the focused window.
    for (const int y : {20, 60, 100}) {
        Frame(LeftClick(50, y));
        EXPECT_EQ(Manager().GetFocusWindow(), &focused) << y;
    }
    EXPECT_TRUE(Taken().empty());
    // The pictures come first because Taken empties the log: it must still be empty after them for
    // the label's single entry to be attributable. The key after MBTN0 is the right button, and
    // its press alone is enough, with no release.
    for (const int y : {60, 100}) {
        Frame({Pointer(50, y, 1, 0), Event(GameAction::KeyPressed, input::key::MBTN0 + 1, 50, y)});
    }
    EXPECT_EQ(Manager().GetFocusWindow(), &focused);
    EXPECT_TRUE(Taken().empty());
    Frame({Pointer(50, 20, 1, 0), Event(GameAction::KeyPressed, input::key::MBTN0 + 1, 50, 20)});
    EXPECT_EQ(Taken(), (Strings{"25"}));
}

TEST_F(LabelTest, TheTextIsPlacedByTheAlignmentBitsInTheClientAreaAndWrappedToItsWidthWithWrapText) {
    const gui::Size text = gui::MeasureText(L"Hello", L"Default");
    struct Case {
        std::uint32_t style;
        float x, y;  // in the client area (20, 14)-(120, 54)
    };
    // The insets cut the window (10, 10)-(120, 60) down to an area 100 by 40, hence those numbers.
    // An axis without an alignment bit is centred: AlignRight alone still centres vertically,
    // AlignBottom alone horizontally. The last case shows that wrapping and a background leave the
    // place of a short text unchanged.
    for (const Case& c : {Case{gui::AlignLeft | gui::AlignTop, 0, 0}, Case{gui::AlignRight, 100 - text.CX, (40 - text.CY) / 2},
                          Case{gui::AlignBottom, (100 - text.CX) / 2, 40 - text.CY},
                          Case{Label::WrapText | Label::Background, (100 - text.CX) / 2, (40 - text.CY) / 2}}) {
        Label label;
        label.SetText(L"Hello");
        label.SetInsets(Rect(10, 4, 0, 6));
        label.Create({gui::WindowChild | gui::WindowVisible | c.style, {10, 10, 120, 60}, &parent, kId});
        EXPECT_EQ(label.GetTextPosition(), gui::Point(20 + c.x, 14 + c.y)) << std::hex << c.style;
    }

    Label wrapped;
    const std::wstring words = L"alpha beta gamma delta";
    wrapped.SetText(words);
    // Casting may drop a fraction of the measured width, so the expected text comes from FitText
    // with the same integer, and the only break asserted is that there is at least one.
    const int width = int(gui::MeasureText(L"alpha beta", L"Default").CX);
    wrapped.Create({gui::WindowChild | gui::WindowVisible | Label::WrapText, {0, 0, float(width), 100}, &parent, kId});
    EXPECT_EQ(wrapped.GetDisplayText(), gui::FitText(words, L"Default", width));
    EXPECT_NE(wrapped.GetDisplayText().find(L'\n'), std::wstring::npos);
    // The first argument lists the bits to remove, the second those to add. Getting the words back
    // unbroken shows that wrapping did not overwrite the label's own text.
    wrapped.ModifyFlags(Label::WrapText, 0);
    EXPECT_EQ(wrapped.GetDisplayText(), words);

    // Drawn on its background when asked, in its colour, clipped to the client area.
    wrapped.SetColor(render::ColorValue{0, 1, 0, 0.5f});
    wrapped.SetBackground(true);
    // The queue keeps growing until it is cleared, so the count of one below holds only for the
    // frame drawn next.
    Texts().clear();
    const std::vector<DrawnQuad> quads = Draw();
    ASSERT_EQ(Texts().size(), 1u);
    // The colour is packed as alpha, red, green, blue. Half alpha is 127.5 of 255 and loses its
    // fraction, giving 0x7F.
    EXPECT_EQ(Texts()[0].Color, 0x7F00FF00u);
    EXPECT_EQ(Texts()[0].Clip.Right, width);
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(), [](const DrawnQuad& q) { return q.What == DrawnQuad::Textured; }), 1);
}

// Rectangles come from resource files: one past what an int holds wraps the text to the widest
// width there is, and one of NaN to none, rather than converting it undefined.
TEST_F(LabelTest, AWrappedLabelWiderThanAnIntOrOfNoWidthKeepsItsText) {
    const std::wstring words = L"alpha beta gamma delta";
    // As floats the first two become 2147483648 and 4294967296, both beyond the largest int. The
    // left edge is 0, so each value is also the label's width.
    for (const float right : {2147483647.0f, 4294967295.0f, std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
        Label label;
        label.SetText(words);
        label.Create({gui::WindowChild | gui::WindowVisible | Label::WrapText, {0, 0, right, 100}, &parent, kId});
        // Comparing NaN with 0 is false, so it joins negative infinity in the case of no width,
        // where the expected text is the one fitted to 0.
        const bool wide = right > 0;
        EXPECT_EQ(label.GetDisplayText(), wide ? words : gui::FitText(words, L"Default", 0)) << right;
    }
}

TEST_F(LabelTest, SetBackgroundLaysTheLabelOutAgainOnlyWhenTheBitChanges) {
    CountingLabel label;
    CreateChild(label, parent, {0, 0, 50, 20}, kId);
    // Drops the layouts made during creation, so that the counts below belong to SetBackground
    // alone. The label was created without the bit, which makes the first call no change.
    label.layouts = 0;
    label.SetBackground(false);
    EXPECT_EQ(label.layouts, 0);
    label.SetBackground(true);
    EXPECT_EQ(label.layouts, 1);
    label.SetBackground(true);
    EXPECT_EQ(label.layouts, 1);
    EXPECT_TRUE(label.HasFlag(Label::Background));
}

TEST_F(LabelTest, TenLinesInRoomForSixGiveTheBarFourHiddenLinesAndFiveLinesDisableOrHideIt) {
    MultiStringLabel label;
    gui::ScrollBar bar;
    PlaceWithBar(label, bar, 10);
    EXPECT_EQ(label.GetLines().size(), 10u);
    EXPECT_EQ(label.GetVisibleLineCount(), 6);
    // Ten lines less the six that fit leave four, and that number becomes the bar's maximum: each
    // position from 0 to 4 names the first line shown.
    EXPECT_EQ(label.GetHiddenLineCount(), 4);
    EXPECT_EQ(bar.GetParent(), &label);
    EXPECT_EQ(bar.GetId(), 0);
    EXPECT_EQ(bar.GetScreenRect(), Rect(210, 10, 222, 10 + float(6 * lineHeight + lineHeight / 4)));
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 4);
    EXPECT_EQ(bar.GetPageSize(), 1);
    EXPECT_FALSE(bar.IsDisabled());
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_TRUE(bar.IsThumbVisible());

    // Five lines fit in the room for six, so the range shrinks to nothing. Without AutoHideScroll
    // the bar stays in view, disabled and with no thumb.
    label.SetText(Lines(5));
    label.OnTextChanged();
    EXPECT_EQ(bar.GetMaximum(), 0);
    EXPECT_TRUE(bar.IsDisabled());
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_FALSE(bar.IsThumbVisible());

    // An empty text hides nothing either: the bar does not keep scrolling the old lines.
    label.SetText(Lines(10));
    label.OnTextChanged();
    label.SetText(L"");
    label.OnTextChanged();
    EXPECT_TRUE(label.GetLines().empty());
    EXPECT_TRUE(bar.IsDisabled());
    EXPECT_EQ(bar.GetMaximum(), 0);

    MultiStringLabel autoHide;
    gui::ScrollBar hidden;
    // With AutoHideScroll the bar is already hidden once attached. Seven lines then exceed the
    // room by one, which brings it back with a maximum of 1.
    PlaceWithBar(autoHide, hidden, 5, Label::AutoHideScroll);
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_TRUE(hidden.IsDisabled());
    autoHide.SetText(Lines(7));
    autoHide.OnTextChanged();
    EXPECT_TRUE(hidden.IsVisible());
    EXPECT_FALSE(hidden.IsDisabled());
    EXPECT_EQ(hidden.GetMaximum(), 1);
}

TEST_F(LabelTest, TheBarAtThreeDrawsLinesThreeToEightMovedUpByThreeLinesAndClippedToTheClientArea) {
    MultiStringLabel label;
    gui::ScrollBar bar;
    PlaceWithBar(label, bar, 10);
    label.SetColor(render::ColorValue{1, 1, 0, 1});
    // Three steps of the forward arrow, each notification reaching the label's parent.
    const gui::Rect forward = bar.GetForwardArrow().GetScreenRect();
    // Two pixels in from the corner lands inside the arrow. Each click is pressed and released
    // within one frame and moves the bar by one.
    for (int i = 0; i < 3; ++i) {
        Frame(LeftClick(int(forward.Left) + 2, int(forward.Top) + 2));
    }
    ASSERT_EQ(bar.GetPos(), 3);
    Texts().clear();
    Draw();
    // Six and not seven: the line that would show only its top quarter is not queued.
    ASSERT_EQ(Texts().size(), 6u);
    for (int i = 0; i < 6; ++i) {
        const render::Font::QueuedText& t = Texts()[std::size_t(i)];
        EXPECT_EQ(t.Text, L"line " + std::to_wstring(i + 3));
        EXPECT_EQ(t.Y, label.GetLines()[std::size_t(i + 3)].Y - float(3 * lineHeight));
        EXPECT_EQ(t.Y, 10.0f + float(i * lineHeight));
        EXPECT_EQ(t.X, 10.0f);
        EXPECT_EQ(t.Color, 0xFFFFFF00u);
        EXPECT_EQ(t.Clip.Top, 10);
        EXPECT_EQ(t.Clip.Bottom, 10 + 6 * lineHeight + lineHeight / 4);
    }

    // A new layout scrolls back to the first line.
    label.OnMove();
    EXPECT_EQ(bar.GetPos(), 0);
}

TEST_F(LabelTest, ShowingOrHidingTheLabelShowsOrHidesItsBar) {
    MultiStringLabel label;
    gui::ScrollBar bar;
    // Ten lines need the bar and no AutoHideScroll is set, so its visibility here follows from
    // Show alone.
    PlaceWithBar(label, bar, 10);
    label.Show(false);
    EXPECT_FALSE(bar.IsVisible());
    label.Show(true);
    EXPECT_TRUE(bar.IsVisible());
}

TEST_F(LabelTest, LinesThatFitAreCentredOrEndAtTheBottomAndWrappedOrOverflowingLinesAreStackedFromTheTop) {
    const float height = float(10 * lineHeight);
    struct Case {
        std::uint32_t style;
        std::wstring text;
        std::vector<float> tops;  // of the lines, in the client area
    };
    const float lh = float(lineHeight);
    const float h = float(lineHeight);  // each line's measured height
    // For lines of 16 the height is 160. In the first case the last line is centred, at 72, and
    // the one before it stacks above, at 56. At the bottom the three lines start at 112, 128 and
    // 144. Wrapped text starts at 0 although it would fit, and its empty line keeps a slot of its
    // own.
    const Case cases[] = {
        {0, L"a\nb", {(height - h) / 2 - lh, (height - h) / 2}},
        {gui::AlignBottom, L"a\nb\nc", {height - h - 2 * lh, height - h - lh, height - h}},
        {Label::WrapText, L"a\n\nb", {0, lh, 2 * lh}},
        {0, Lines(12), {}},  // more than fit: stacked
    };
    for (const Case& c : cases) {
        MultiStringLabel label;
        label.SetText(c.text);
        label.Create({gui::WindowChild | gui::WindowVisible | c.style, {0, 20, 100, 20 + height}, &parent, kId});
        label.OnTextChanged();
        const auto& lines = label.GetLines();
        // No listed tops marks the overflowing case. Its last line lies eleven steps below the
        // top, past the label's bottom edge, and is still kept in the list.
        if (c.tops.empty()) {
            ASSERT_EQ(lines.size(), 12u);
            EXPECT_EQ(lines[11].Y, 20 + 11 * lh);
            continue;
        }
        // Has to stop the test on a mismatch, since the loop below indexes both lists by the same
        // number.
        ASSERT_EQ(lines.size(), c.tops.size()) << std::hex << c.style;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Y, 20 + c.tops[i]) << std::hex << c.style << " line " << i;
        }
    }
}

TEST_F(LabelTest, APictureDrawsItsBackgroundAndACompositePictureItsPiecesWhichATemplateHandsOver) {
    gui::Picture picture;
    picture.SetTexture(skin);
    CreateChild(picture, parent, {10, 10, 74, 26}, 3);
    // The area is 64 by 8 texels and the window 64 by 16 pixels, so only the height is magnified
    // and only that axis is cut.
    picture.SetCoords(Rect(0, 112, 64, 120));
    std::vector<DrawnQuad> quads = Draw();
    // Captures quads by reference, so the same call reads the later frame once quads is assigned
    // again.
    auto textured = [&] {
        std::vector<DrawnQuad> found;
        for (const DrawnQuad& q : quads) {
            if (q.What == DrawnQuad::Textured) {
                found.push_back(q);
            }
        }
        return found;
    };
    // Twice as high as its texels: the outer half texels, held at the edge rows, come apart.
    const std::vector<DrawnQuad> background = textured();
    // At two pixels per texel, the middle piece of 14 pixels runs over 7 texels, from the centre
    // of the first row, 112.5, to that of the last, 119.5. The pieces around it hold those rows.
    ASSERT_EQ(background.size(), 3u);
    EXPECT_EQ(background[0].R, Rect(10, 10, 74, 10.5f));
    EXPECT_EQ(background[2].R, Rect(10, 24.5f, 74, 26));
    EXPECT_FLOAT_EQ(background[0].UV.V0, 112.5f / 128);
    EXPECT_FLOAT_EQ(background[1].UV.V0, 112.5f / 128);
    EXPECT_FLOAT_EQ(background[2].UV.V0, 119.5f / 128);
    // Without this the picture would draw again in the next frame and its quads would be counted
    // among the composite's.
    picture.Destroy();

    gui::CompositePicture source;
    const render::TexturePtr other = guitest::MakeTexture(4, 4);
    // This piece squeezes 64 by 64 texels into 10 by 5 pixels; being shrunk, it stays one quad.
    source.AddPiece({skin, Rect(0, 0, 10, 5), {0, 0, 0.5f, 0.5f}});
    source.AddPiece({other, Rect(10, 5, 20, 10), {0.5f, 0.5f, 1, 1}});
    gui::CompositePicture composite;
    // Moves the pieces over instead of sharing them, which leaves the source with none.
    composite.Assign(&source);
    EXPECT_TRUE(source.GetPieces().empty());
    composite.SetTexture(guitest::MakeTexture(2, 2));
    CreateChild(composite, parent, {100, 50, 140, 70}, 4);
    quads = Draw();
    const auto pieces = textured();
    // The window's own texture is not drawn; the second piece, two texels drawn over ten pixels,
    // comes apart as the background above did, on both axes.
    ASSERT_EQ(pieces.size(), 10u);
    EXPECT_EQ(pieces[0].R, Rect(100, 50, 110, 55));
    EXPECT_EQ(pieces[0].Texture, skin);
    EXPECT_EQ(pieces[1].R.Left, 110);
    EXPECT_EQ(pieces[1].R.Top, 55);
    EXPECT_EQ(pieces[9].R.Right, 120);
    EXPECT_EQ(pieces[9].R.Bottom, 60);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].Texture, other);
    }
}

}  // namespace
