// Scroll bars, sliders and scroll lists through the window manager: positions and their
// notifications, arrows and track paging on the interface timers, thumb drags, stepped sliders,
// and the layout, hover and selection of scroll lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GUI/ScrollBar.h"
#include "GUI/ScrollList.h"
#include "GUI/Slider.h"
#include "GuiTestSupport.h"

namespace {

using input::GameAction;
using gui::Rect;
using gui::ScrollBar;
using guitest::CreateChild;
using guitest::DrawnQuad;
using guitest::Event;
using guitest::Frame;
using guitest::LeftClick;
using guitest::Pointer;
using Strings = std::vector<std::string>;

constexpr int kId = guitest::NotificationLog::kChildId;

class ScrollControlsTest : public guitest::ControlsTest {
protected:
    // A vertical bar at (20, 10) `width` wide whose track is `track` long, with a thumb
    // `thumb` texels long.
    void PlaceBar(ScrollBar& bar, float width, float track, float thumb) {
        bar.SetTexture(skin);
        CreateChild(bar, parent, {20, 10, 20 + width, 10 + track + 2 * width}, kId);
        bar.SetCoords(Rect(0, 80, 80, 88), Rect(80, 80, 80 + width, 80 + thumb), Rect(88, 80, 96, 96));
        bar.Layout();
    }
};

TEST_F(ScrollControlsTest, ANewBarStepsForwardFortyTimesToItsMaximumAndTheNextStepIsSilent) {
    ScrollBar bar;
    PlaceBar(bar, 10, 200, 20);
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 40);
    EXPECT_EQ(bar.GetPageSize(), 5);
    EXPECT_EQ(bar.GetPos(), 0);
    for (int i = 0; i < 40; ++i) {
        bar.LineForward();
    }
    EXPECT_EQ(bar.GetPos(), 40);
    const Strings forward = Taken();
    EXPECT_EQ(forward.size(), 40u);
    EXPECT_EQ(forward.back(), "27 10 kind 1");
    bar.LineForward();
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(bar.GetThumbPosition().Y, 10 + 180);  // at the track's end

    // The arrows: a click on the back arrow is one step back; holding it repeats on the timers.
    Frame(LeftClick(25, 15));
    EXPECT_EQ(Taken(), (Strings{"27 10 kind 0"}));
    Press(25, 15);
    Run(0.9f, [](int) {});
    Release(25, 15);
    EXPECT_EQ(Taken().size(), 3u);  // at 0, 0.6 and 0.8 s
    EXPECT_EQ(bar.GetPos(), 36);
    Frame(LeftClick(25, 225));
    EXPECT_EQ(Taken(), (Strings{"27 10 kind 1"}));
}

TEST_F(ScrollControlsTest, ValidateKeepsThePageInsideTheRangeAndSetPosClampsSilently) {
    struct Case {
        int minimum, maximum, page, position, expected;
    };
    for (const Case& c : {Case{0, 4, 1, 4, 3}, Case{0, 1, 1, 1, 0}, Case{0, 1, 1, 0, 0}, Case{0, 10, 3, -2, 0},
                          Case{0, 10, 3, 5, 5}, Case{0, 10, 3, 9, 7}, Case{2, 10, 20, 9, 2}}) {
        ScrollBar bar;
        PlaceBar(bar, 10, 200, 20);
        // The position first, then the range it may lie outside of.
        bar.SetRange(std::min(c.minimum, c.position), c.maximum);
        bar.SetPos(c.position);
        bar.SetRange(c.minimum, c.maximum);
        bar.SetPageSize(c.page);
        Taken();
        bar.Validate();
        EXPECT_EQ(bar.GetPos(), c.expected) << c.minimum << ".." << c.maximum << " page " << c.page << " at " << c.position;
        EXPECT_EQ(Taken(), (Strings{"27 10"}));  // without data
    }

    ScrollBar bar;
    PlaceBar(bar, 10, 200, 20);
    bar.SetPos(99);
    EXPECT_EQ(bar.GetPos(), 40);
    bar.SetPos(-3);
    EXPECT_EQ(bar.GetPos(), 0);
    bar.ScrollToEnd();
    EXPECT_EQ(bar.GetPos(), 40);
    EXPECT_TRUE(Taken().empty());
    bar.Scroll(-100, -1);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(Taken(), (Strings{"27 10"}));
}

TEST_F(ScrollControlsTest, AnEmptyRangeHidesTheThumbAndAPressOnTheTrackMovesNothing) {
    ScrollBar bar;
    PlaceBar(bar, 10, 200, 20);
    bar.SetRange(3, 3);
    EXPECT_EQ(bar.UpdateThumb(), 0);
    EXPECT_FALSE(bar.IsThumbVisible());
    bar.SetPos(3);
    std::vector<DrawnQuad> quads = Draw();
    // The track and the two arrows, each larger than its texels and so in nine pieces; no thumb.
    EXPECT_EQ(std::count_if(quads.begin(), quads.end(), [](const DrawnQuad& q) { return q.What == DrawnQuad::Textured; }), 27);
    Press(25, 150);
    Release(25, 150);
    EXPECT_EQ(bar.GetPos(), 3);
    EXPECT_FALSE(bar.IsThumbVisible());
}

TEST_F(ScrollControlsTest, DraggingTheThumbGivesTheNearestPositionAndAThumbAsLongAsTheTrackGivesNone) {
    ScrollBar bar;
    PlaceBar(bar, 10, 200, 20);
    bar.SetRange(0, 10);
    bar.SetPos(0);
    ASSERT_EQ(bar.GetThumbPosition().Y, 10);  // the track starts below the back arrow
    // Pressed 5 pixels into the thumb, dragged so that the thumb starts 95 pixels into the track.
    Press(25, 10 + 10 + 5);
    EXPECT_TRUE(bar.IsDragging());
    Frame({Pointer(25, 10 + 10 + 95 + 5, 0, 1)});
    EXPECT_EQ(bar.GetPos(), 5);  // truncate((180 / 20 + 95) / 180 x 10)
    EXPECT_EQ(bar.GetThumbPosition().Y, 10 + 95);  // not snapped to the position
    EXPECT_EQ(Taken(), (Strings{"27 10 kind 4"}));
    Frame({Pointer(25, 500, 0, 1)});  // past the end: the thumb stops at the track's end
    EXPECT_EQ(bar.GetThumbPosition().Y, 10 + 180);
    EXPECT_EQ(bar.GetPos(), 10);
    Release(25, 500);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(Manager().GetCaptureWindow(), nullptr);
    Taken();
    bar.Destroy();

    ScrollBar full;
    PlaceBar(full, 10, 40, 40);
    full.SetRange(0, 10);
    full.SetPos(4);
    Press(25, 30);
    Frame({Pointer(25, 45, 0, 1)});
    EXPECT_EQ(full.GetPos(), 4);
    EXPECT_EQ(Taken(), (Strings{"27 10 kind 4"}));
}

TEST_F(ScrollControlsTest, HoldingTheTrackPagesTowardsThePointUntilTheThumbReachesIt) {
    ScrollBar bar;
    PlaceBar(bar, 10, 200, 20);
    bar.SetRange(0, 40);
    bar.SetPageSize(5);
    bar.SetPos(0);
    // Position 25 puts the thumb at 10 + 25 x 180 / 40 = 122.5; the point lies just inside it.
    Press(25, 10 + 125);
    EXPECT_EQ(Taken(), (Strings{"27 10 kind 3"}));
    EXPECT_EQ(bar.GetPos(), 5);
    std::vector<std::pair<int, int>> pages;  // tenths of a second, position
    Run(1.6f, [&](int tenth) {
        if (!Taken().empty()) {
            pages.emplace_back(tenth, bar.GetPos());
        }
    });
    EXPECT_EQ(pages, (std::vector<std::pair<int, int>>{{6, 10}, {8, 15}, {10, 20}, {12, 25}}));
    Release(25, 10 + 125);
    EXPECT_TRUE(bar.GetTimerIds().empty());
    // Above the thumb the page goes back.
    Press(25, 50);
    EXPECT_EQ(Taken(), (Strings{"27 10 kind 2"}));
    EXPECT_EQ(bar.GetPos(), 20);
}

class SliderTest : public ScrollControlsTest {
protected:
    // A horizontal slider 0..100 at (10, 40) with a 100-pixel line (a value per pixel) and a
    // 10 x 10 thumb.
    void PlaceSlider(gui::Slider& slider, std::uint32_t style) {
        slider.SetTexture(skin);
        CreateChild(slider, parent, {10, 40, 130, 60}, kId, style);
        slider.SetCoords(Rect(0, 96, 100, 100), Rect(64, 96, 74, 106));
    }
};

TEST_F(SliderTest, SetCoordsCentresTheLineAndSetValueClampsSnapsAndNotifiesOnlyChanges) {
    gui::Slider slider;
    PlaceSlider(slider, 0);
    EXPECT_EQ(slider.GetLinePosition(), gui::Point(10, 8));
    EXPECT_EQ(slider.GetThumbPosition(), gui::Point(5, 5));
    EXPECT_FLOAT_EQ(slider.GetValuePerPixel(), 1.0f);
    slider.SetValue(150);
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_EQ(Taken(), (Strings{"27 12"}));
    slider.SetValue(100);
    EXPECT_TRUE(Taken().empty());
    EXPECT_EQ(slider.GetThumbPosition().X, 105);

    gui::Slider stepped;
    PlaceSlider(stepped, gui::Slider::Stepped);
    stepped.SetStep(10);
    stepped.SetValue(34);
    EXPECT_EQ(stepped.GetValue(), 30);
    stepped.SetValue(35);
    EXPECT_EQ(stepped.GetValue(), 40);

    // An empty range puts the thumb at the line's start; a line of no length has no value per
    // pixel.
    stepped.SetRange(5, 5);
    stepped.UpdateThumb();
    EXPECT_EQ(stepped.GetThumbPosition().X, 5);
    gui::Slider flat;
    flat.SetTexture(skin);
    CreateChild(flat, parent, {10, 70, 130, 90}, 2);
    flat.SetCoords(Rect(0, 96, 0, 100), Rect(64, 96, 74, 106));
    EXPECT_EQ(flat.GetValuePerPixel(), 0.0f);
    flat.SetRange(0, 50);
    EXPECT_EQ(flat.GetValuePerPixel(), 0.0f);
}

TEST_F(SliderTest, APlainSliderJumpsToThePressAndFollowsTheMouseUntilTheRelease) {
    gui::Slider slider;
    PlaceSlider(slider, 0);
    Press(10 + 10 + 30, 50);
    EXPECT_EQ(slider.GetValue(), 30);
    EXPECT_TRUE(slider.IsDragging());
    EXPECT_EQ(Manager().GetFocusWindow(), &slider);
    Frame({Pointer(10 + 10 + 64, 55, 1, 0)});
    EXPECT_EQ(slider.GetValue(), 64);
    Frame({Pointer(300, 55, 1, 0)});
    EXPECT_EQ(slider.GetValue(), 100);
    Release(300, 55);
    Frame({Pointer(10 + 10 + 20, 55, 1, 0)});
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_EQ(Taken(), (Strings{"27 12", "27 11", "27 12", "27 12", "27 13"}));
}

TEST_F(SliderTest, ASteppedSliderHeldAwayFromItsThumbStepsTowardsThePointAndThenFollowsTheMouse) {
    gui::Slider slider;
    PlaceSlider(slider, gui::Slider::Stepped);
    slider.SetStep(10);
    const int x55 = 10 + 10 + 55;
    Press(x55, 50);
    EXPECT_EQ(slider.GetValue(), 10);
    EXPECT_FALSE(slider.IsDragging());
    Frame({Pointer(x55 + 30, 50, 1, 0)});  // no dragging yet: the value stays
    Frame({Pointer(x55, 50, 1, 0)});
    EXPECT_EQ(slider.GetValue(), 10);
    std::vector<std::pair<int, int>> changes;  // tenths of a second, value
    float value = slider.GetValue();
    Run(1.7f, [&](int tenth) {
        if (slider.GetValue() != value) {
            value = slider.GetValue();
            changes.emplace_back(tenth, int(value));
        }
    });
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{6, 20}, {8, 30}, {10, 40}, {12, 50}, {14, 60}}));
    EXPECT_TRUE(slider.IsDragging());
    Frame({Pointer(10 + 10 + 72, 50, 1, 0)});
    EXPECT_EQ(slider.GetValue(), 70);
    Release(10 + 10 + 72, 50);
    const Strings notes = Taken();
    EXPECT_EQ(notes.front(), "27 12");
    EXPECT_EQ(notes[1], "27 11");
    EXPECT_EQ(notes.back(), "27 13");
}

class ScrollListTest : public ScrollControlsTest {
protected:
    // A list at (10, 10), 100 x 40, of `count` items with images `itemWidth` wide and 20 high;
    // returns the image.
    gui::ScrollList::Image PlaceList(gui::ScrollList& list, int count, float itemWidth, std::uint32_t style) {
        list.SetTexture(skin);
        CreateChild(list, parent, {10, 10, 110, 50}, kId, style);
        gui::ScrollList::Image image;
        image.SetImage(skin, Rect(0, 0, itemWidth * 5, 20));
        list.AddImage(image);
        for (int i = 0; i < count; ++i) {
            list.AddItem(0, L"item " + std::to_wstring(i), gui::Point(2, 3));
        }
        return image;
    }

    static std::vector<int> Selected(const gui::ScrollList& list) {
        std::vector<int> selected;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            if (list.GetItem(i).State & gui::ScrollList::ItemSelected) {
                selected.push_back(i);
            }
        }
        return selected;
    }

    static void Click(int x, int y, std::uint32_t modifiers = 0) {
        Press(x, y, modifiers);
        Release(x, y);
    }
};

TEST_F(ScrollListTest, ItemsFortyPixelsWideInAHundredShowTwoWithTheirCaptionsInTheColourOfTheirState) {
    gui::ScrollList list;
    const gui::ScrollList::Image image = PlaceList(list, 4, 40, 0);
    EXPECT_EQ(list.GetEndItem(), 2);
    EXPECT_EQ(list.GetItem(1).Position, gui::Point(40, 0));
    list.SetItemColor(0, render::ColorValue{0, 0, 1, 1});
    list.SetItemColor(2, render::ColorValue{1, 0, 0, 1});
    Click(60, 20);
    auto& texts = renderer.GetFontCache().GetFont(L"Default").Queue;
    texts.clear();
    std::vector<DrawnQuad> items;
    for (const DrawnQuad& q : Draw()) {
        if (q.What == DrawnQuad::Textured) {
            items.push_back(q);
        }
    }
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].R, Rect(50, 10, 90, 30));
    EXPECT_EQ(items[0].UV, image.Frames[0]);
    EXPECT_EQ(items[1].UV, image.Frames[2]);  // selected
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].Text, L"item 1");
    EXPECT_EQ(texts[1].X, 50 + 2 + 1);
    EXPECT_EQ(texts[1].Y, 10 + 3 + 1);
    EXPECT_EQ(texts[0].Color, 0xFF0000FFu);
    EXPECT_EQ(texts[1].Color, 0xFFFF0000u);  // selected
    EXPECT_EQ(Taken(), (Strings{"27 5"}));

    // From the second item on, three fit; a vertical list counts heights.
    list.SetFirstItem(1);
    EXPECT_EQ(list.GetEndItem(), 3);
    gui::ScrollList vertical;
    PlaceList(vertical, 4, 40, gui::ScrollList::Vertical);
    EXPECT_EQ(vertical.GetEndItem(), 2);
    EXPECT_EQ(vertical.GetItem(1).Position, gui::Point(0, 20));
}

TEST_F(ScrollListTest, SingleAndMultipleSelectionWithCtrlAndShiftAndClicksOnNoItem) {
    gui::ScrollList single;
    PlaceList(single, 4, 20, 0);
    Click(100, 45);  // below the items and no anchor yet
    EXPECT_EQ(single.GetAnchorItem(), -1);
    EXPECT_TRUE(Selected(single).empty());
    Click(35, 20);
    Click(55, 20, input::GameAction::FlagShift);  // Shift means nothing to a single selection
    EXPECT_EQ(Selected(single), (std::vector<int>{2}));
    Click(100, 45);  // no item: the last one is deselected
    EXPECT_TRUE(Selected(single).empty());
    single.Destroy();
    Taken();

    gui::ScrollList multi;
    PlaceList(multi, 8, 10, gui::ScrollList::Multiselect);
    multi.SetItemDisabled(4, true);
    Click(10 + 25, 20);  // item 2
    Click(10 + 55, 20, input::GameAction::FlagShift);  // item 5
    EXPECT_EQ(Selected(multi), (std::vector<int>{2, 3, 5}));  // the disabled item is left alone
    Click(10 + 75, 20, input::GameAction::FlagCtrl);
    Click(10 + 25, 20, input::GameAction::FlagCtrl);
    EXPECT_EQ(Selected(multi), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(multi.GetAnchorItem(), 2);
    Click(10 + 95, 45, input::GameAction::FlagShift);  // no item: everything deselected
    EXPECT_TRUE(Selected(multi).empty());
    EXPECT_EQ(multi.GetAnchorItem(), -1);
    Click(10 + 55, 20, input::GameAction::FlagShift);  // no anchor: a plain click
    EXPECT_EQ(Selected(multi), (std::vector<int>{5}));
    EXPECT_EQ(Taken().size(), 6u);

    Frame({Event(GameAction::KeyPressed, input::key::DBLCLICK0, 10 + 15, 20)});
    EXPECT_EQ(multi.GetAnchorItem(), 1);
    EXPECT_EQ(Taken(), (Strings{"27 6"}));
}

TEST_F(ScrollListTest, HoverTrackingMarksTheItemUnderTheMouseAndLeavingTheListClearsIt) {
    gui::ScrollList list;
    PlaceList(list, 4, 20, gui::ScrollList::HoverTracking);
    list.SetItemDisabled(2, true);
    Frame({Pointer(35, 20, 1, 0)});
    EXPECT_EQ(list.GetHoverItem(), 1);
    EXPECT_EQ(list.GetItem(1).State, gui::ScrollList::ItemHover);
    Frame({Pointer(55, 20, 1, 0)});
    EXPECT_EQ(list.GetHoverItem(), 2);
    EXPECT_EQ(list.GetItem(1).State, 0);
    EXPECT_EQ(list.GetItem(2).State, gui::ScrollList::ItemDisabled);  // no hover for a disabled item
    Frame({Pointer(75, 20, 1, 0)});
    Frame({Pointer(250, 150, 1, 0)});
    EXPECT_EQ(list.GetItem(3).State, 0);
}

}  // namespace
