// The text and list controls drawn by the Direct3D renderer on Mesa with the built fields skin
// and read back: an edit box with a selection and its caret, a list box with its highlighted
// item and its bar, and an open combo box.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "GUI/FieldsSkin.h"
#include "GUI/ComboBox.h"
#include "GUI/ControlHelpers.h"
#include "GUI/EditBox.h"
#include "GUI/ListBox.h"
#include "GuiTestSupport.h"
#include "SkinPictureTest.h"

namespace {

using gui::Rect;

class FieldsPictureTest : public guitest::SkinPictureTest {
protected:
    FieldsPictureTest() : SkinPictureTest(L"GUI/Skin/fields.tga") {}

    // Pixels of the colour in the rectangle [x0, x1) x [y0, y1).
    static int Count(const std::vector<std::uint32_t>& pixels, int x0, int y0, int x1, int y1, std::uint32_t colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += d3d9test::Near(At(pixels, x, y), colour, 8);
            }
        }
        return n;
    }

    // A list box with its vertical bar in its right inset.
    void PlaceList(gui::ListBox& list, gui::Window& parent, const Rect& r, int id, std::uint32_t flags = 0) {
        list.SetTexture(skin);
        guitest::CreateChild(list, parent, r, id, flags);
        list.SetTexCoords(TexelsOf(gui::skin::kListBack));
        list.SetInsets(Rect(0, 0, 8, 0));
        gui::ScrollBar& bar = list.GetVerticalBar();
        bar.SetTexture(skin);
        guitest::CreateChild(bar, list, Rect(0, 0, 8, r.Height()), 0);
        bar.SetCoords(TexelsOf(gui::skin::kListArrows), TexelsOf(gui::skin::kListThumb), TexelsOf(gui::skin::kListTrack));
        bar.Layout();
        list.PlaceScrollBars();
        list.SetColors({1, 1, 1, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1});
        list.SetMaxSize(gui::Size(r.Width(), r.Height()));
    }

};

TEST_F(FieldsPictureTest, AnEditBoxShowsItsSelectionAndCaretAndAListBoxItsHighlightAndBar) {
    gui::EditBox edit;
    edit.SetTexture(skin);
    guitest::CreateChild(edit, screen, {4, 4, 104, 28}, 1);
    edit.SetInsets(Rect(2, 2, 2, 2));
    edit.SetColors({1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1});
    edit.SetFrameCoords(TexelsOf(gui::skin::kEditFrame));
    edit.SetText(L"MMMMMM");
    edit.SetCaret(4);
    edit.SetAnchor(1);
    edit.SetFocus();
    ASSERT_LT(edit.TextWidth(6), 90);

    gui::ListBox list;
    PlaceList(list, screen, {4, 40, 84, 100}, 2);
    for (const wchar_t* text : {L"a", L"b", L"c", L"d", L"e", L"f"}) {
        list.AddString(text);
    }
    list.SetCurSel(1);
    const int h = int(list.GetItems()[0].Height);
    ASSERT_GT(h, 8);
    ASSERT_GT(6 * h, 60);  // the bar has a range: its thumb shows

    const std::vector<std::uint32_t> pixels = Picture();
    // The edit box: its frame; the selection's background above the glyphs, from the first
    // character's end to the fourth's; the black selected and the white other characters; the
    // caret's two columns just right of the selection.
    const int left = 6;
    const int from = left + int(edit.TextWidth(1));
    const int to = left + int(edit.TextWidth(4));
    EXPECT_TRUE(d3d9test::Near(At(pixels, 5, 5), gui::skin::kEditFrameColour, 3)) << std::hex << At(pixels, 5, 5);
    EXPECT_TRUE(d3d9test::Near(At(pixels, (from + to) / 2, 6), 0xFFFFFF00, 3)) << std::hex << At(pixels, (from + to) / 2, 6);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 100, 6), gui::skin::kEditFrameColour, 3)) << std::hex << At(pixels, 100, 6);
    EXPECT_GT(Count(pixels, from + 1, 6, to - 1, 26, 0xFF000000), 0);
    EXPECT_GT(Count(pixels, left, 6, from - 1, 26, 0xFFFFFFFF), 0);
    EXPECT_EQ(Count(pixels, from + 1, 6, to - 1, 26, 0xFFFFFFFF), 0);
    EXPECT_TRUE(d3d9test::Near(At(pixels, to, 6), 0xFFFFFFFF, 3)) << std::hex << At(pixels, to, 6);
    EXPECT_TRUE(d3d9test::Near(At(pixels, to, 25), 0xFFFFFFFF, 3)) << std::hex << At(pixels, to, 25);

    // The list box: its background, the blue highlight of its second item left of the text,
    // and its bar: the back arrow, the thumb at the track's start, the track below it.
    EXPECT_TRUE(d3d9test::Near(At(pixels, 40, 40 + h / 2), gui::skin::kListBackColour, 3)) << std::hex << At(pixels, 40, 40 + h / 2);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 5, 40 + h + h / 2), 0xFF0000FF, 3)) << std::hex << At(pixels, 5, 40 + h + h / 2);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 60, 40 + h + h / 2), 0xFF0000FF, 3)) << std::hex << At(pixels, 60, 40 + h + h / 2);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 80, 44), gui::skin::kListBackArrowColours[0], 3)) << std::hex << At(pixels, 80, 44);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 80, 52), gui::skin::kListThumbColour, 3)) << std::hex << At(pixels, 80, 52);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 80, 88), gui::skin::kListTrackColour, 3)) << std::hex << At(pixels, 80, 88);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 80, 96), gui::skin::kListForwardArrowColours[0], 3)) << std::hex << At(pixels, 80, 96);
}

TEST_F(FieldsPictureTest, AnOpenComboBoxShowsItsListUnderTheFieldAndItsButtonDown) {
    gui::ComboBox combo;
    combo.SetTexture(skin);
    guitest::CreateChild(combo, screen, {40, 10, 120, 26}, 1);
    combo.SetColors({1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1});
    combo.SetFrameCoords(TexelsOf(gui::skin::kEditFrame));
    PlaceList(combo.GetList(), combo, {0, 16, 80, 76}, gui::ComboBox::ListId, gui::ListBox::ComboBoxStyle);
    gui::FixedButton& button = combo.GetDropButton();
    button.SetTexture(skin);
    guitest::CreateChild(button, combo, {0, 0, 16, 16}, gui::ComboBox::ButtonId);
    button.SetStateCoords(TexelsOf(gui::skin::kDropButton));
    combo.SetUpDropDown();
    combo.AddString(L"one");
    combo.AddString(L"two");

    std::vector<std::uint32_t> pixels = Picture();
    EXPECT_TRUE(d3d9test::Near(At(pixels, 112, 18), gui::skin::kDropButtonColours[0], 3)) << std::hex << At(pixels, 112, 18);
    EXPECT_EQ(At(pixels, 60, 60), 0xFF000000u);  // no list yet

    guitest::Frame(guitest::LeftClick(112, 18));
    ASSERT_TRUE(combo.GetList().IsVisible());
    pixels = Picture();
    // The button shows a pressed frame (hovered or not); the list lies under the field.
    const std::uint32_t down = At(pixels, 112, 18);
    EXPECT_TRUE(d3d9test::Near(down, gui::skin::kDropButtonColours[2], 3) || d3d9test::Near(down, gui::skin::kDropButtonColours[3], 3))
        << std::hex << down;
    EXPECT_TRUE(d3d9test::Near(At(pixels, 60, 80), gui::skin::kListBackColour, 3)) << std::hex << At(pixels, 60, 80);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 41, 11), gui::skin::kEditFrameColour, 3)) << std::hex << At(pixels, 41, 11);
    // The two item texts are inked in the list's upper part.
    const int h = int(combo.GetList().GetItems()[0].Height);
    EXPECT_GT(Count(pixels, 42, 26, 110, 26 + 2 * h, 0xFFFFFFFF), 0);
    EXPECT_EQ(Count(pixels, 42, 26 + 2 * h + 1, 110, 85, 0xFFFFFFFF), 0);
}

}  // namespace
