// Text layout with the built "Default" font on the renderer without a device: wrapping, the
// trimming of spaces, the four alignments and justification, and drawing a range of lines.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GUI/TextLayout.h"
#include "GuiTestSupport.h"

namespace {

using gui::Rect;
using gui::TextLayout;

// The tests measure expected text with the renderer and font that the layouts use, so positions
// are checked against Width instead of fixed pixel numbers. A test fills a TextLayout through Set,
// then reads either its lines or, after Draw, the entries left in the font's queue.
class TextLayoutTest : public guitest::ConsoleGuiTest {
protected:
    int Width(const std::wstring& text) {
        int width = 0;
        int height = 0;
        renderer.MeasureText(text, L"Default", width, height);
        return width;
    }

    // Words are joined with "|", so the result shows how a line was split as well as its text: a
    // line kept whole reads "a b", one split at the space reads "a|b". A line without words gives
    // an empty string.
    std::vector<std::wstring> LineTexts(const TextLayout& layout) {
        std::vector<std::wstring> texts;
        for (const TextLayout::Line& line : layout.GetLines()) {
            std::wstring text;
            for (const TextLayout::Word& word : line.Words) {
                text += (text.empty() ? L"" : L"|") + word.Text;
            }
            texts.push_back(text);
        }
        return texts;
    }

    // Returns the live queue by reference, so a test can clear it before drawing and read it
    // afterwards.
    render::Font::TextQueue& Queue() { return renderer.GetFontCache().GetFont(L"Default").Queue; }
};

TEST_F(TextLayoutTest, LineFeedsEndLinesAnEmptyOneKeepsItsHeightAndAFinalOneAddsNone) {
    TextLayout layout;
    ASSERT_GT(layout.GetLineHeight(), 0);
    EXPECT_EQ(layout.GetLineCount(), 0);
    const int lh = layout.GetLineHeight();
    // The carriage return is dropped, the second line feed closes an empty line and the last one
    // opens no fourth line. That makes three lines, the third starting at twice the line height.
    layout.Set(L"one\r\n\ntwo\n", L"Default", 500, TextLayout::AlignLeft);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::wstring>{L"one", L"", L"two"}));
    EXPECT_EQ(layout.GetLines()[2].Top, 2 * lh);
    EXPECT_EQ(layout.GetHeight(), 3 * lh);
    EXPECT_TRUE(layout.GetLines()[1].Words.empty());
}

TEST_F(TextLayoutTest, LeadingSpacesStayOnAParagraphsFirstLineButNotAfterAWrapAndTrailingOnesNever) {
    const std::wstring text = L"   alpha beta gamma delta epsilon zeta eta theta iota   \n  kappa  ";
    const int width = Width(L"alpha beta gamma");
    TextLayout layout;
    layout.Set(text, L"Default", width, TextLayout::AlignLeft);
    const auto lines = LineTexts(layout);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front().substr(0, 3), L"   ");
    EXPECT_EQ(lines.back(), L"  kappa");
    // The first and last lines are left out because each begins a paragraph and may keep its
    // leading spaces.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].empty() || lines[i].front() != L' ') << i;
    }
    for (const std::wstring& line : lines) {
        EXPECT_TRUE(line.empty() || line.back() != L' ');
        EXPECT_LE(Width(line), width + Width(L"   "));
    }
}

TEST_F(TextLayoutTest, RightAndMiddleOnTheRightEdgePlaceTheWholeLine) {
    TextLayout layout;
    layout.Set(L"word  ", L"Default", 200, TextLayout::AlignRight);
    ASSERT_EQ(layout.GetLines()[0].Words.size(), 1u);
    // The two trailing spaces don't count: if "word" measures 40, it starts at 160 and ends
    // exactly at 200.
    EXPECT_EQ(layout.GetLines()[0].Words[0].X, 200 - Width(L"word"));
    layout.Set(L"word", L"Default", 200, TextLayout::AlignMiddleOnRight);
    // Here the middle of the line lies on the right edge, so the same 40 pixels would start at 180
    // and run 20 past it.
    EXPECT_EQ(layout.GetLines()[0].Words[0].X, 200 - Width(L"word") / 2);
}

TEST_F(TextLayoutTest, JustifiedLinesSpreadOverTheWidthExceptTheLastLineOfEachParagraph) {
    const int width = Width(L"lorem ipsum dolor sit");
    TextLayout layout;
    layout.Set(L"lorem ipsum dolor sit amet, consectetur adipiscing elit\nshort one", L"Default", width,
               TextLayout::AlignJustify);
    const auto& lines = layout.GetLines();
    // "short one" takes the last line, so three lines mean the first paragraph wrapped and its
    // first line is one that gets justified.
    ASSERT_GE(lines.size(), 3u);
    const TextLayout::Line& first = lines.front();
    ASSERT_GE(first.Words.size(), 2u);
    EXPECT_EQ(first.Words.front().X, 0);
    const TextLayout::Word& last = first.Words.back();
    EXPECT_NEAR(last.X + Width(last.Text), width, 1);  // x is truncated
    for (std::size_t i = 1; i < first.Words.size(); ++i) {
        EXPECT_GT(first.Words[i].X, first.Words[i - 1].X + Width(first.Words[i - 1].Text));
    }
    // The last line of each paragraph: one word, the whole trimmed text, at the left.
    for (const TextLayout::Line* line : {&lines[lines.size() - 2], &lines.back()}) {
        ASSERT_EQ(line->Words.size(), 1u);
        EXPECT_EQ(line->Words[0].X, 0);
    }
    EXPECT_EQ(lines.back().Words[0].Text, L"short one");
}

TEST_F(TextLayoutTest, AWrappedLongWordIsSpreadLetterByLetterAndAOneLetterLineStaysLeft) {
    const std::wstring word = L"supercalifragilistic";
    // Half the word's width forces a break inside the word, as it has no space to wrap at.
    const int width = Width(word) / 2;
    TextLayout layout;
    layout.Set(word, L"Default", width, TextLayout::AlignJustify);
    ASSERT_GE(layout.GetLineCount(), 2);
    const TextLayout::Line& first = layout.GetLines()[0];
    ASSERT_GE(first.Words.size(), 2u);
    for (const TextLayout::Word& letter : first.Words) {
        EXPECT_EQ(letter.Text.size(), 1u);
    }
    EXPECT_EQ(first.Words.front().X, 0);
    EXPECT_NEAR(first.Words.back().X + Width(first.Words.back().Text), width, 1);

    // Narrower than any letter: one letter a line, each at 0.
    layout.Set(L"abc", L"Default", 1, TextLayout::AlignJustify);
    // A line of one letter has no gap to widen, so justification must leave it at 0.
    EXPECT_EQ(LineTexts(layout), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    for (const TextLayout::Line& line : layout.GetLines()) {
        EXPECT_EQ(line.Words[0].X, 0);
    }
}

TEST_F(TextLayoutTest, DrawQueuesEachWordOfTheRequestedLinesUntilALineWouldStartBelowTheBox) {
    TextLayout layout;
    layout.Set(L"a b\nc\n\nd\ne", L"Default", 100, TextLayout::AlignJustify);
    const int lh = layout.GetLineHeight();
    const Rect clip(1, 2, 90, 95);
    const auto drawn = [&](const Rect& box, int first, int count) {
        // Clearing first limits the result to this call, and the queue keeps those entries for the
        // checks that follow until the next call.
        Queue().clear();
        layout.Draw(0xFF112233, box, 0.25f, clip, first, count);
        std::vector<std::wstring> texts;
        for (const auto& q : Queue()) {
            texts.push_back(q.Text);
        }
        return texts;
    };
    // A line starting exactly at the bottom is drawn; the next one is not. The empty line is
    // counted but draws nothing.
    EXPECT_EQ(drawn(Rect(10.7f, 20.5f, 100, 20.5f + 3 * lh), 0, -1),
              (std::vector<std::wstring>{L"a b", L"c", L"d"}));
    const auto& q = Queue();
    EXPECT_EQ(q[0].X, 10.0f);
    EXPECT_EQ(q[0].Y, 20.0f);
    EXPECT_EQ(q[2].Y, std::floor(20.5f + 3 * lh));
    EXPECT_EQ(q[1].Z, 0.25f);
    EXPECT_EQ(q[1].Color, 0xFF112233u);
    EXPECT_FALSE(q[1].Plain);
    EXPECT_EQ(q[1].Clip.Left, 1);
    EXPECT_EQ(q[1].Clip.Bottom, 95);

    const Rect tall(0, 0, 100, 1000);
    EXPECT_EQ(drawn(tall, 3, 1), (std::vector<std::wstring>{L"d"}));
    // The first requested line goes to the top of the box, wherever it stands in the layout.
    EXPECT_EQ(Queue()[0].Y, 0.0f);
    // A negative first line counts as 0 and doesn't shorten the count: two lines are still drawn.
    EXPECT_EQ(drawn(tall, -5, 2), (std::vector<std::wstring>{L"a b", L"c"}));
    EXPECT_EQ(drawn(tall, 4, 1000), (std::vector<std::wstring>{L"e"}));
    EXPECT_TRUE(drawn(tall, 5, -1).empty());
    EXPECT_TRUE(drawn(tall, 99, 1).empty());
    EXPECT_TRUE(drawn(tall, 0, 0).empty());
}

}  // namespace
