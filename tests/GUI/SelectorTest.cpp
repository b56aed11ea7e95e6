// Selectors through the window manager: the drop-down opening under the field and closing,
// choosing an item (never a disabled one), what the field and its drop-down draw, scrolling with
// the buttons and the wheel, and current items that name no item.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

#include "GUI/ColorSelector.h"
#include "GUI/ControlHelpers.h"
#include "GUI/TextSelector.h"
#include "GuiTestSupport.h"

namespace {

using gui::ColorSelector;
using gui::Rect;
using gui::SelectorList;
using guitest::CreateChild;
using guitest::DrawnQuad;
using guitest::Frame;
using guitest::LeftClick;
using Strings = std::vector<std::string>;

constexpr int kId = guitest::NotificationLog::kChildId;
constexpr std::uint32_t kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

// A colour selector whose item 1 cannot be chosen.
class PickySelector : public ColorSelector {
public:
    bool IsItemEnabled(int index) const override { return index != 1; }
};

class SelectorTest : public guitest::ControlsTest {
protected:
    // A field at (20, 20) 60 x 20 with no insets, `colours` colours, and a drop-down of the given
    // style with 10-pixel buttons that grows up to `maxHeight`.
    void Place(ColorSelector& selector, int colours, std::uint32_t style = gui::WindowVerticalResize,
               int maxHeight = 200) {
        selector.SetTexture(skin);
        CreateChild(selector, parent, {20, 20, 80, 40}, kId);
        SelectorList& list = selector.GetDropDown();
        list.SetTexture(skin);
        list.Create(gui::WindowCreateParams{style | gui::WindowVisible | gui::WindowChild, Rect(0, 0, 10, 10), nullptr, 0});
        list.SetMaxHeight(maxHeight);
        for (auto [button, id] : {std::pair{&list.GetUpButton(), SelectorList::UpButtonId},
                                  std::pair{&list.GetDownButton(), SelectorList::DownButtonId}}) {
            button->SetTexture(skin);
            CreateChild(*button, list, {0, 0, 60, 10}, id);
            button->SetStateCoords(Rect(0, 0, 80, 16));
        }
        for (int i = 0; i < colours; ++i) {
            selector.AddColor(kColours[i]);
        }
        Taken();
    }
    // The colours of the coloured quads of a frame.
    std::vector<std::uint32_t> Swatches() {
        std::vector<std::uint32_t> colours;
        for (const DrawnQuad& q : Draw()) {
            if (q.What == DrawnQuad::Coloured && q.Color != 0xFFAAAAAA) {
                colours.push_back(q.Color);
            }
        }
        return colours;
    }
};

TEST_F(SelectorTest, AClickOpensTheDropDownUnderTheFieldAsWideAsItAndASecondClosesIt) {
    ColorSelector selector;
    Place(selector, 3);
    SelectorList& list = selector.GetDropDown();
    EXPECT_FALSE(list.IsVisible());
    EXPECT_FALSE(list.IsChild());
    Frame(LeftClick(50, 30));
    ASSERT_TRUE(list.IsVisible());
    EXPECT_EQ(Manager().GetActiveWindow(), &list);
    // Three items of 20 with intervals of 2: each uses 22, the list grows to 66.
    EXPECT_EQ(list.GetScreenRect(), Rect(20, 40, 80, 106));
    EXPECT_EQ(list.GetItemArea(), Rect(0, 1, 60, 67));
    EXPECT_FALSE(list.GetUpButton().IsVisible());
    Frame(LeftClick(50, 30));
    EXPECT_FALSE(list.IsVisible());

    // Open, the drop-down closes when it loses activation, and opens at its first item again.
    Frame(LeftClick(50, 30));
    Frame(LeftClick(300, 250));
    EXPECT_FALSE(list.IsVisible());
    EXPECT_EQ(list.GetFirstItem(), 0);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(SelectorTest, ChoosingAnItemClosesTheDropDownAndNotifiesButADisabledOneCannotBeChosen) {
    PickySelector selector;
    Place(selector, 3);
    Frame(LeftClick(50, 30));
    // Item 1 lies from y 40 + 1 + 22 to + 20.
    Frame(LeftClick(50, 73));
    EXPECT_EQ(selector.GetCurrent(), -1);
    EXPECT_TRUE(selector.GetDropDown().IsVisible());
    EXPECT_TRUE(Taken().empty());
    Frame(LeftClick(50, 95));
    EXPECT_EQ(selector.GetCurrent(), 2);
    EXPECT_FALSE(selector.GetDropDown().IsVisible());
    EXPECT_EQ(Taken(), (Strings{"27 20"}));
}

TEST_F(SelectorTest, TheFieldDrawsOnlyItsCurrentColourAndNothingForAnIndexPastTheColours) {
    ColorSelector selector;
    Place(selector, 3);
    EXPECT_TRUE(Swatches().empty());
    selector.Select(1);
    EXPECT_EQ(Taken(), (Strings{"27 20"}));
    EXPECT_EQ(Swatches(), (std::vector<std::uint32_t>{kColours[1]}));
    std::vector<DrawnQuad> quads = Draw();
    const auto swatch = std::find_if(quads.begin(), quads.end(), [](const DrawnQuad& q) { return q.Color == kColours[1]; });
    ASSERT_NE(swatch, quads.end());
    EXPECT_EQ(swatch->R, Rect(20, 20, 80, 40));

    selector.SetCurrent(7);
    EXPECT_TRUE(Taken().empty());
    EXPECT_TRUE(Swatches().empty());
    EXPECT_EQ(selector.GetColor(7), 0u);
    EXPECT_EQ(selector.GetColor(-1), 0u);
    EXPECT_EQ(selector.GetColor(2), kColours[2]);

    // Open, the drop-down draws every colour in turn.
    Frame(LeftClick(50, 30));
    EXPECT_EQ(Swatches(), (std::vector<std::uint32_t>{kColours[0], kColours[1], kColours[2]}));

    selector.ClearColors();
    EXPECT_EQ(selector.GetCurrent(), -1);
    EXPECT_EQ(Taken(), (Strings{"27 20"}));
}

TEST_F(SelectorTest, WithButtonsTheListScrollsByOneItemAndEachButtonIsDisabledAtItsEnd) {
    ColorSelector selector;
    Place(selector, 6, gui::WindowVerticalResize | SelectorList::HasButtons, 70);
    SelectorList& list = selector.GetDropDown();
    Frame(LeftClick(50, 30));
    ASSERT_TRUE(list.IsVisible());
    // Room for three items of 20 in 70; the buttons above and below them.
    EXPECT_EQ(list.GetShownCount(), 3);
    EXPECT_TRUE(list.GetUpButton().IsVisible());
    EXPECT_TRUE(list.GetDownButton().IsVisible());
    EXPECT_TRUE(list.GetUpButton().IsDisabled());
    EXPECT_FALSE(list.GetDownButton().IsDisabled());
    EXPECT_EQ(list.GetItemArea().Top, 1 + 10);

    // The wheel: down one item, up one item, and never above the first.
    Frame({guitest::Pointer(50, 80, 0, 0, -120)});
    EXPECT_EQ(list.GetFirstItem(), 1);
    EXPECT_FALSE(list.GetUpButton().IsDisabled());
    Frame({guitest::Pointer(50, 80, 0, 0, 120)});
    Frame({guitest::Pointer(50, 80, 0, 0, 120)});
    EXPECT_EQ(list.GetFirstItem(), 0);

    // The down button to the end, where it is disabled.
    int steps = 0;
    while (!list.GetDownButton().IsDisabled() && steps < 10) {
        const Rect down = list.GetDownButton().GetScreenRect();
        Frame(LeftClick(int(down.Left + 5), int(down.Top + 5)));
        ++steps;
    }
    EXPECT_LT(steps, 10);
    EXPECT_EQ(list.GetFirstItem(), list.GetLastFirstItem());
    EXPECT_GT(list.GetFirstItem(), 0);
    EXPECT_LT(list.GetFirstItem(), 6);
    const int last = list.GetFirstItem();
    Frame({guitest::Pointer(50, 80, 0, 0, -120)});
    EXPECT_EQ(list.GetFirstItem(), last);
    EXPECT_TRUE(Taken().empty());
}

TEST_F(SelectorTest, ADropDownOfFixedHeightKeepsItAndShowsWhatFitsBetweenItsButtons) {
    // 80 high, six items of 20 with intervals of 2: three fit without buttons, two between them.
    struct Case {
        std::uint32_t Style;
        int Shown;
        Rect Area;
        bool Buttons;
    };
    for (const Case& c : {Case{SelectorList::HasButtons, 2, Rect(0, 11, 60, 69), true},
                          Case{0, 3, Rect(0, 1, 60, 79), false}}) {
        SCOPED_TRACE(c.Style);
        ColorSelector selector;
        Place(selector, 6, c.Style);
        SelectorList& list = selector.GetDropDown();
        list.SetWindowPos(0, 0, 0, 60, 80, gui::PosKeepPosition);
        Frame(LeftClick(50, 30));
        ASSERT_TRUE(list.IsVisible());
        EXPECT_EQ(list.GetScreenRect(), Rect(20, 40, 80, 120));
        EXPECT_EQ(list.GetShownCount(), c.Shown);
        EXPECT_EQ(list.GetItemArea(), c.Area);
        EXPECT_EQ(list.GetUpButton().IsVisible(), c.Buttons);
        EXPECT_EQ(list.GetDownButton().IsVisible(), c.Buttons);
        if (c.Buttons) {
            EXPECT_EQ(list.GetDownButton().GetScreenRect(), Rect(20, 110, 80, 120));
        }
        Frame({guitest::Pointer(50, 80, 0, 0, -120)});
        EXPECT_EQ(list.GetFirstItem(), 1);
        EXPECT_EQ(list.GetShownCount(), c.Shown);
        EXPECT_EQ(list.GetScreenRect(), Rect(20, 40, 80, 120));
        // The second shown item is item 2 now.
        Frame(LeftClick(50, 40 + int(c.Area.Top) + 22 + 10));
        EXPECT_EQ(selector.GetCurrent(), 2);
        EXPECT_EQ(Taken(), (Strings{"27 20"}));
    }
}

TEST_F(SelectorTest, ATextSelectorDrawsItsCurrentTextCentredInItsColour) {
    gui::TextSelector selector;
    selector.SetTexture(skin);
    CreateChild(selector, parent, {20, 20, 120, 40}, kId);
    selector.AddText(L"one");
    selector.AddText(L"three");
    selector.SetTextColor(0xFF123456);
    selector.SetCurrent(1);
    auto& texts = renderer.GetFontCache().GetFont(L"Default").Queue;
    texts.clear();
    Draw();
    ASSERT_EQ(texts.size(), 1u);
    const gui::Size size = gui::MeasureText(L"three", L"Default");
    EXPECT_EQ(texts[0].Text, L"three");
    EXPECT_EQ(texts[0].Color, 0xFF123456u);
    EXPECT_EQ(texts[0].X, std::floor(20 + (100 - size.CX) / 2));
    EXPECT_EQ(texts[0].Y, std::floor(20 + (20 - size.CY) / 2));
}

TEST_F(SelectorTest, ASelectorTakesOverItsTemplatesDropDownAndColours) {
    ColorSelector tmpl;
    Place(tmpl, 3);
    ColorSelector selector;
    selector.Assign(&tmpl);
    parent.ReplaceChild(kId, &selector);
    EXPECT_EQ(selector.GetColors().size(), 3u);
    EXPECT_EQ(selector.GetDropDown().GetSelector(), &selector);
    EXPECT_EQ(selector.GetDropDown().GetMaxHeight(), 200);
    Frame(LeftClick(50, 30));
    ASSERT_TRUE(selector.GetDropDown().IsVisible());
    EXPECT_FALSE(tmpl.GetDropDown().IsVisible());
    Frame(LeftClick(50, 95));
    EXPECT_EQ(selector.GetCurrent(), 2);
    EXPECT_EQ(Taken(), (Strings{"27 20"}));
    EXPECT_EQ(Swatches(), (std::vector<std::uint32_t>{kColours[2]}));
}

}  // namespace
