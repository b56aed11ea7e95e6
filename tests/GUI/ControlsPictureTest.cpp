// The controls drawn by the Direct3D renderer on Mesa with the built controls skin and read back:
// each look of a button, a half-filled masked progress bar, and a scrolled multi-string label.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "GUI/Button.h"
#include "GUI/ControlHelpers.h"
#include "GUI/MaskedProgressBar.h"
#include "GUI/MultiStringLabel.h"
#include "GUI/ScrollBar.h"
#include "GuiTestSupport.h"
#include "SkinPictureTest.h"

namespace {

using gui::Rect;

class ControlsPictureTest : public guitest::SkinPictureTest {
protected:
    ControlsPictureTest() : SkinPictureTest(L"GUI/Skin/controls.tga") {}
};

TEST_F(ControlsPictureTest, EachButtonLookAHalfFilledMaskedBarAndAScrolledLabelShowAtTheirPixels) {
    // Five buttons, one per look.
    gui::Button buttons[5];
    for (int i = 0; i < 5; ++i) {
        buttons[i].SetTexture(skin);
        guitest::CreateChild(buttons[i], screen, Rect(float(4 + 20 * i), 4, float(20 + 20 * i), 20), i + 1);
        buttons[i].SetStateCoords(TexelsOf(gui::skin::kButton));
    }
    buttons[1].SetHover(true);
    buttons[2].SetState(gui::ButtonBase::BitPressed);
    buttons[3].SetState(gui::ButtonBase::BitPressed);
    buttons[3].SetHover(true);
    buttons[4].Enable(false);

    gui::MaskedProgressBar bar;
    bar.SetTexture(skin);
    guitest::CreateChild(bar, screen, {4, 30, 68, 38}, 10);
    bar.SetCoords(TexelsOf(gui::skin::kProgressFill), TexelsOf(gui::skin::kProgressBack));
    bar.SetOffset(0, 0);
    bar.SetColor(render::ColorValue{0, 1, 0, 1});
    bar.SetValue(50);

    // Six lines, every other one inked, in room for three and a half; the bar over its right edge.
    const int lh = int(gui::MeasureText(L"", L"Default").CY);
    ASSERT_GT(lh, 0);
    gui::MultiStringLabel label;
    label.SetText(L"MMMM\n\nMMMM\n\nMMMM\n");
    guitest::CreateChild(label, screen, Rect(80, 30, 150, float(30 + 3 * lh + lh / 2)), 11,
                         gui::AlignLeft | gui::AlignTop);
    label.SetColor(render::ColorValue{1, 1, 0, 1});
    gui::ScrollBar scroll;
    scroll.SetTexture(skin);
    guitest::CreateChild(scroll, screen, Rect(140, 30, 150, float(30 + 3 * lh + lh / 2)), 12);
    scroll.SetCoords(TexelsOf(gui::skin::kScrollArrows), TexelsOf(gui::skin::kScrollThumb), TexelsOf(gui::skin::kScrollTrack));
    scroll.Layout();
    label.AttachScrollBar(&scroll);
    ASSERT_EQ(label.GetLines().size(), 5u);
    ASSERT_EQ(scroll.GetMaximum(), 2);
    ASSERT_LT(gui::MeasureText(L"MMMM", L"Default").CX, 58);

    // Inked texels of each line band of the label, left of its bar.
    const auto inked = [&](const std::vector<std::uint32_t>& pixels, int band) {
        int count = 0;
        for (int y = 30 + band * lh; y < std::min(30 + (band + 1) * lh, 30 + 3 * lh + lh / 2); ++y) {
            for (int x = 80; x < 138; ++x) {
                const std::uint32_t p = At(pixels, x, y);
                count += ((p >> 16) & 0xFF) > 0x80 && ((p >> 8) & 0xFF) > 0x80 && (p & 0xFF) < 0x40;
            }
        }
        return count;
    };

    std::vector<std::uint32_t> pixels = Picture();
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(d3d9test::Near(At(pixels, 12 + 20 * i, 12), gui::skin::kButtonColours[i], 3))
            << "button " << i << ": " << std::hex << At(pixels, 12 + 20 * i, 12);
    }
    EXPECT_TRUE(d3d9test::Near(At(pixels, 10, 34), 0xFF00FF00, 3)) << std::hex << At(pixels, 10, 34);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 34, 34), 0xFF00FF00, 3)) << std::hex << At(pixels, 34, 34);
    EXPECT_EQ(At(pixels, 38, 34), 0xFF000000u);  // the bar's empty half
    EXPECT_GT(inked(pixels, 0), 0);
    EXPECT_EQ(inked(pixels, 1), 0);
    EXPECT_GT(inked(pixels, 2), 0);
    // The label's bar: its back arrow, and its thumb at the track's start.
    EXPECT_TRUE(d3d9test::Near(At(pixels, 145, 35), gui::skin::kBackArrowColours[0], 3)) << std::hex << At(pixels, 145, 35);
    EXPECT_TRUE(d3d9test::Near(At(pixels, 143, 45), gui::skin::kScrollThumbColour, 3)) << std::hex << At(pixels, 143, 45);

    scroll.LineForward();
    pixels = Picture();
    EXPECT_EQ(inked(pixels, 0), 0);
    EXPECT_GT(inked(pixels, 1), 0);
    EXPECT_EQ(inked(pixels, 2), 0);
    // The fourth line is past the visible three: below the third band nothing is inked.
    EXPECT_EQ(inked(pixels, 3), 0);
}

}  // namespace
