// List boxes through the window manager: insertion order and the current item, selection by
// mouse and keys in single and multiple selection, key repeat on the fixed-step interface timers,
// scrolling by whole items with the bar and the wheel, measuring with images, growth to fit the
// items, and what a frame draws.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GUI/ControlHelpers.h"
#include "GUI/ListBox.h"
#include "GuiTestSupport.h"

namespace {

using input::GameAction;
using gui::ListBox;
using gui::Rect;
using guitest::CreateChild;
using guitest::DrawnQuad;
using guitest::Event;
using guitest::Frame;
using Strings = std::vector<std::string>;

constexpr int kId = guitest::NotificationLog::kChildId;

// Items measured by the hook: as wide as the list, `height` high.
class FixedHeightList : public ListBox {
public:
    explicit FixedHeightList(float height) : m_height(height) {}
    gui::Size MeasureItem(int /*index*/, float width, int /*interval*/, int /*margin*/) override {
        return gui::Size(width, m_height);
    }

private:
    float m_height;
};

class ListBoxTest : public guitest::ControlsTest {
protected:
    // The list at (20, 20) with a client area of 120 x 100 and its two bars just right of and
    // below it.
    void Place(ListBox& list, std::uint32_t flags = 0, float clientHeight = 100.0f) {
        list.SetTexture(skin);
        CreateChild(list, parent, {20, 20, 150, 30 + clientHeight}, kId, flags);
        list.SetInsets(Rect(0, 0, 10, 10));
        ScrollBar(list.GetVerticalBar(), list, Rect(0, 0, 10, clientHeight), 0);
        ScrollBar(list.GetHorizontalBar(), list, Rect(0, 0, 120, 10), gui::ScrollBar::Horizontal);
        list.PlaceScrollBars();
        list.SetMaxSize(gui::Size(120, 200));
        list.UpdateScrollBars();
        Taken();
    }
    void ScrollBar(gui::ScrollBar& bar, ListBox& list, const Rect& r, std::uint32_t flags) {
        bar.SetTexture(skin);
        CreateChild(bar, list, r, 7, flags);
        bar.SetCoords(Rect(0, 80, 80, 88), Rect(80, 80, 88, 96), Rect(88, 80, 96, 96));
        bar.Layout();
    }
    static void Fill(ListBox& list, int count) {
        for (int i = 0; i < count; ++i) {
            list.AddString(L"item " + std::to_wstring(i));
        }
    }
    static std::vector<std::wstring> TextsOf(const ListBox& list) {
        std::vector<std::wstring> texts;
        for (const ListBox::Item& item : list.GetItems()) {
            texts.push_back(item.Text);
        }
        return texts;
    }
    static std::vector<int> SelectedOf(const ListBox& list) {
        std::vector<int> selected;
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.IsSelected(i)) {
                selected.push_back(i);
            }
        }
        return selected;
    }
    // The screen point in the middle of item `index` of a list of 20-pixel items from its top.
    static int ItemY(const ListBox& list, int index) { return 20 + 10 + 20 * (index - list.GetTopIndex()); }

};

TEST_F(ListBoxTest, ItemsGoInTextOrderWhenSortedAndTheCurrentItemFollowsItsItem) {
    ListBox sorted;
    Place(sorted, ListBox::Sort);
    for (const wchar_t* text : {L"b", L"a", L"c"}) {
        sorted.AddString(text);
    }
    EXPECT_EQ(TextsOf(sorted), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(sorted.InsertString(0, L"bb"), 2);
    // A capital sorts before every small letter: the order is that of the characters.
    EXPECT_EQ(sorted.InsertString(3, L"B"), 0);

    ListBox list;
    Place(list);
    for (const wchar_t* text : {L"b", L"a", L"c"}) {
        list.AddString(text);
    }
    EXPECT_EQ(list.InsertString(-1, L"end"), 3);
    EXPECT_EQ(list.InsertString(99, L"past"), 4);
    list.SetCurSel(1);
    EXPECT_EQ(list.InsertString(1, L"x"), 1);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.GetSelectedText(), L"a");
    list.AddString(L"y");
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(list.DeleteString(L"b"), 0);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetSelectedText(), L"a");

    const int count = list.GetCount();
    EXPECT_EQ(list.DeleteString(L"missing"), -1);
    EXPECT_EQ(list.DeleteString(L"A"), -1);
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.DeleteString(L"a"), 1);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(list.GetSelectedText(), L"");
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ListBoxTest, SetCurSelAndSelectStringInSingleSelection) {
    ListBox list;
    Place(list);
    Fill(list, 4);
    list.SetCurSel(2);
    list.SetCurSel(2);
    EXPECT_EQ(SelectedOf(list), (std::vector<int>{2}));
    list.SetCurSel(4);
    list.SetCurSel(-2);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_TRUE(list.TrySetCurSel(1));
    EXPECT_FALSE(list.TrySetCurSel(7));
    EXPECT_EQ(SelectedOf(list), (std::vector<int>{1}));

    EXPECT_EQ(list.SelectString(L"ITEM 3"), 3);
    EXPECT_EQ(list.GetCurSel(), 3);
    EXPECT_EQ(list.SelectString(L"item"), -1);
    EXPECT_EQ(list.GetCurSel(), 3);

    list.SetItemData(3, 77);
    list.SetItemData(9, 5);
    list.SetItemData(-1, 5);
    EXPECT_EQ(list.GetItemData(3), 77u);
    EXPECT_EQ(list.GetItemData(-1), 0u);
    EXPECT_EQ(list.GetItemData(4), 0u);
    EXPECT_EQ(list.GetItemText(4), L"");
    list.SetCurSel(-1);
    EXPECT_TRUE(SelectedOf(list).empty());
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ListBoxTest, PressAndReleaseReportTheChangeAndEveryReleaseAndDoubleClicksTheItem) {
    FixedHeightList list(20);
    Place(list, ListBox::OwnerDrawn);
    Fill(list, 4);
    Frame(guitest::LeftClick(40, ItemY(list, 2)));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(Taken(), (Strings{"27 14", "27 16"}));
    Frame(guitest::LeftClick(40, ItemY(list, 2)));
    EXPECT_EQ(Taken(), (Strings{"27 16"}));
    // Below the items: nothing is picked and nothing changed.
    Frame(guitest::LeftClick(40, 115));
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(Taken(), (Strings{"27 16"}));

    Frame({Event(GameAction::KeyPressed, input::key::DBLCLICK0, 40, ItemY(list, 1))});
    EXPECT_EQ(Taken(), (Strings{"27 18 item 1"}));
    Frame({Event(GameAction::KeyPressed, input::key::DBLCLICK0, 40, 115)});
    EXPECT_TRUE(Taken().empty());

    // A drag selects the items it passes over; the capture keeps it going below the list,
    // which scrolls.
    for (int i = 4; i < 8; ++i) {
        list.AddString(L"more");
    }
    Press(40, ItemY(list, 0));
    Frame({guitest::Pointer(40, ItemY(list, 3), 0, 1)});
    EXPECT_EQ(list.GetCurSel(), 3);
    Frame({guitest::Pointer(40, 140, 0, 1)});
    EXPECT_EQ(list.GetTopIndex(), 1);
    Release(40, 140);
    EXPECT_EQ(Taken(), (Strings{"27 14", "27 16"}));
}

TEST_F(ListBoxTest, CtrlAndShiftClicksInMultipleSelection) {
    FixedHeightList list(20);
    Place(list, ListBox::OwnerDrawn | ListBox::Multiselect);
    Fill(list, 5);
    Frame(guitest::LeftClick(40, ItemY(list, 1)));
    Press(40, ItemY(list, 3), GameAction::FlagShift);
    Release(40, ItemY(list, 3));
    EXPECT_EQ(SelectedOf(list), (std::vector<int>{1, 2, 3}));
    Press(40, ItemY(list, 2), GameAction::FlagCtrl);
    Release(40, ItemY(list, 2));
    EXPECT_EQ(SelectedOf(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetCurSel(), 2);
    // SetCurSel moves the current item and leaves the selection alone.
    list.SetCurSel(4);
    EXPECT_EQ(SelectedOf(list), (std::vector<int>{1, 3}));
    // A plain click selects only its item again.
    Frame(guitest::LeftClick(40, ItemY(list, 0)));
    EXPECT_EQ(SelectedOf(list), (std::vector<int>{0}));
}

TEST_F(ListBoxTest, NavigationKeysMoveTheCurrentItemAndAHeldKeyRepeats) {
    FixedHeightList list(20);
    Place(list, ListBox::OwnerDrawn);
    Fill(list, 10);
    list.SetFocus();
    // Without a current item the page keys do nothing.
    Key(gui::KeyPageDown);
    Key(gui::KeyPageUp);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_TRUE(Taken().empty());

    Key(gui::KeyDown);
    EXPECT_EQ(list.GetCurSel(), 0);
    Frame({KeyEvent(GameAction::KeyPressed, gui::KeyDown)});
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(Taken(), (Strings{"27 14", "27 14"}));
    std::vector<int> movedAt;
    int current = 1;
    Run(0.9f, [&](int tenth) {
        if (list.GetCurSel() != current) {
            current = list.GetCurSel();
            movedAt.push_back(tenth);
        }
    });
    EXPECT_EQ(movedAt, (std::vector<int>{6, 8}));
    EXPECT_EQ(Taken(), (Strings{"27 14", "27 14"}));
    Frame({KeyEvent(GameAction::KeyReleased, gui::KeyDown)});
    Run(1.0f, [](int) {});
    EXPECT_EQ(list.GetCurSel(), 3);

    // Losing the focus ends a repeat whose release the list will not hear.
    guitest::LoggingWindow other(log, "other");
    CreateChild(other, parent, {200, 200, 240, 220}, 9);
    Frame({KeyEvent(GameAction::KeyPressed, gui::KeyUp)});
    other.SetFocus();
    Run(1.0f, [](int) {});
    EXPECT_EQ(list.GetCurSel(), 2);
    list.SetFocus();
    Taken();

    // End brings the last item into view; Home the first; Page Down keeps the current item.
    Key(gui::KeyEnd);
    EXPECT_EQ(list.GetCurSel(), 9);
    EXPECT_EQ(list.GetTopIndex(), 5);
    Key(gui::KeyPageDown);
    Key(gui::KeyDown);
    EXPECT_EQ(list.GetCurSel(), 9);
    Key(gui::KeyHome);
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(Taken(), (Strings{"27 14", "27 14"}));
}

TEST_F(ListBoxTest, TheVerticalBarCountsPixelsAndScrollingMovesWholeItems) {
    FixedHeightList list(20);
    Place(list, ListBox::OwnerDrawn);
    Fill(list, 3);
    gui::ScrollBar& bar = list.GetVerticalBar();
    EXPECT_EQ(bar.GetMaximum(), 0);
    EXPECT_TRUE(bar.IsDisabled());
    EXPECT_TRUE(bar.IsVisible());
    Fill(list, 7);
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 100);
    EXPECT_FALSE(bar.IsDisabled());
    EXPECT_EQ(list.GetEndIndex(), 5);

    for (int i = 0; i < 5; ++i) {
        list.ScrollLines(-1);
    }
    EXPECT_EQ(list.GetTopIndex(), 5);
    EXPECT_EQ(list.GetEndIndex(), 10);
    EXPECT_EQ(bar.GetPos(), 100);
    list.ScrollLines(-1);
    EXPECT_EQ(list.GetTopIndex(), 5);

    // The wheel over the list; the bar's arrows (at x 140 to 150), one item each.
    Frame({guitest::Pointer(40, 50, 0, 0, 120)});
    EXPECT_EQ(list.GetTopIndex(), 4);
    EXPECT_EQ(bar.GetPos(), 80);
    Frame(guitest::LeftClick(145, 25));
    EXPECT_EQ(list.GetTopIndex(), 3);
    Frame(guitest::LeftClick(145, 115));
    Frame(guitest::LeftClick(145, 115));
    EXPECT_EQ(list.GetTopIndex(), 5);
    EXPECT_EQ(bar.GetPos(), 100);
    // Neither bar's news reaches the list's parent.
    EXPECT_TRUE(Taken().empty());

    // Emptied, the list is back at its top with nothing to scroll.
    list.ResetContent();
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_EQ(bar.GetMaximum(), 0);
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(ListBoxTest, AutoHiddenBarsShowOnlyWhenTheItemsDoNotFit) {
    FixedHeightList list(20);
    Place(list, ListBox::OwnerDrawn | ListBox::AutoHideScrolls);
    Fill(list, 3);
    EXPECT_FALSE(list.GetVerticalBar().IsVisible());
    Fill(list, 3);
    EXPECT_TRUE(list.GetVerticalBar().IsVisible());
    EXPECT_FALSE(list.GetVerticalBar().IsDisabled());

    ListBox never;
    Place(never, ListBox::NoVScroll | ListBox::NoHScroll);
    Fill(never, 20);
    EXPECT_FALSE(never.GetVerticalBar().IsVisible());
    EXPECT_FALSE(never.GetHorizontalBar().IsVisible());
}

TEST_F(ListBoxTest, ImagesSetTheHeightsAndTheTextColumn) {
    ListBox list;
    Place(list);
    const float text = gui::MeasureText(L"a", L"Default").CY;
    ASSERT_GT(text, 0);
    ASSERT_LT(text, 40);
    ListBox::Image image;
    image.SetImage(skin, Rect(0, 0, 80, 40));
    ASSERT_EQ(image.Width, 16);
    list.AddString(L"a");
    list.AddStringWithData(L"b", image);
    list.AddString(L"c", 5);  // no such image: measured without one
    for (const ListBox::Item& item : list.GetItems()) {
        EXPECT_EQ(item.Height, 44) << std::string(item.Text.begin(), item.Text.end());
        EXPECT_EQ(item.TextOffset.X, 2 + 16);
        EXPECT_EQ(item.Width, 120);
    }
    EXPECT_EQ(list.GetTotalHeight(), 3 * 44);

    list.SetVariableHeight(true);
    const std::vector<ListBox::Item>& items = list.GetItems();
    EXPECT_EQ(items[0].Height, text + 4);
    EXPECT_EQ(items[1].Height, 44);
    EXPECT_EQ(items[1].TextOffset.Y, (40 - text) / 2);
    EXPECT_EQ(items[2].Height, text + 4);
    EXPECT_EQ(list.GetTotalHeight(), 2 * (text + 4) + 44);
}

TEST_F(ListBoxTest, ItemsAreMeasuredAtTheirNaturalWidthOrWrappedToTheList) {
    const std::wstring longText = L"a text far too long for one line of the list";
    const gui::Size natural = gui::MeasureText(longText, L"Default");
    ASSERT_GT(natural.CX, 120);

    // Natural widths: a short item leaves the window alone, one wider than the maximum width
    // widens it by the insets, keeping its place.
    ListBox growing;
    Place(growing, gui::WindowHorizontalResize);
    growing.AddString(L"a");
    EXPECT_EQ(growing.GetItems()[0].Width, gui::MeasureText(L"a", L"Default").CX + 2 + 2);
    EXPECT_EQ(growing.GetScreenRect(), Rect(20, 20, 150, 130));
    growing.AddString(longText);
    EXPECT_EQ(growing.GetWidestItem(), natural.CX + 4);
    EXPECT_EQ(growing.GetScreenRect(), Rect(20, 20, 20 + natural.CX + 4 + 10, 130));

    // Wrapped to the room between the margins; the item is as high as its lines.
    ListBox wrapped;
    Place(wrapped, ListBox::WrapItemText | ListBox::VariableHeight);
    wrapped.AddString(longText);
    wrapped.AddString(L"a");
    const ListBox::Item& item = wrapped.GetItems()[0];
    EXPECT_EQ(item.DisplayText, gui::FitText(longText, L"Default", 116));
    EXPECT_NE(item.DisplayText.find(L'\n'), std::wstring::npos);
    EXPECT_EQ(item.Height, gui::MeasureText(item.DisplayText, L"Default").CY + 4);
    EXPECT_GT(item.Height, wrapped.GetItems()[1].Height);
    EXPECT_EQ(item.Width, 120);
    EXPECT_EQ(wrapped.GetItems()[1].DisplayText, L"a");
    // Unwrapped again, the item is one line.
    wrapped.SetWrapItemText(false);
    EXPECT_EQ(wrapped.GetItems()[0].DisplayText, longText);
    EXPECT_EQ(wrapped.GetItems()[0].Height, wrapped.GetItems()[1].Height);
}

TEST_F(ListBoxTest, DraggingTheThumbShowsTheItemAtItsPixelAndThePageStepsOneItem) {
    FixedHeightList list(20);
    Place(list, ListBox::OwnerDrawn);
    Fill(list, 10);
    gui::ScrollBar& bar = list.GetVerticalBar();
    ASSERT_TRUE(bar.IsThumbVisible());
    const Rect barRect = bar.GetScreenRect();
    const int thumbX = int(barRect.Left + bar.GetThumbPosition().X + bar.GetThumbSize().CX / 2);
    const int thumbY = int(barRect.Top + bar.GetThumbPosition().Y + bar.GetThumbSize().CY / 2);
    Press(thumbX, thumbY);
    Frame({guitest::Pointer(thumbX, thumbY + 7, 0, 1)});
    Release(thumbX, thumbY + 7);
    // The bar stays where it was dragged; the top item is the first at or past that pixel.
    const int dragged = bar.GetPos();
    ASSERT_GT(dragged, 0);
    ASSERT_LT(dragged, 100);
    ASSERT_NE(dragged % 20, 0) << "a drag onto an item's pixel cannot tell whether the bar was moved";
    EXPECT_EQ(list.GetTopIndex(), (dragged + 19) / 20);
    EXPECT_EQ(bar.GetPos(), dragged);

    // A press on the track below the thumb pages: one item, the bar on that item's pixel.
    const int top = list.GetTopIndex();
    const float thumbBottom = barRect.Top + bar.GetThumbPosition().Y + bar.GetThumbSize().CY;
    const float trackBottom = barRect.Top + bar.GetTrackPosition().Y + bar.GetTrackSize().CY;
    ASSERT_LT(thumbBottom + 2, trackBottom);
    Frame(guitest::LeftClick(thumbX, int(trackBottom) - 1));
    EXPECT_EQ(list.GetTopIndex(), top + 1);
    EXPECT_EQ(bar.GetPos(), 20 * (top + 1));
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ListBoxTest, AGrowingListFollowsItsItemsUpToItsMaximumHeight) {
    FixedHeightList list(20);
    list.SetTexture(skin);
    CreateChild(list, parent, {20, 20, 150, 60}, kId, ListBox::OwnerDrawn | gui::WindowVerticalResize);
    list.SetInsets(Rect(2, 3, 10, 5));
    list.SetMaxSize(gui::Size(120, 200));
    Fill(list, 5);
    EXPECT_EQ(list.GetScreenRect(), Rect(20, 20, 150, 20 + 100 + 8));
    Fill(list, 10);
    EXPECT_EQ(list.GetScreenRect(), Rect(20, 20, 150, 20 + 200 + 8));
    list.ResetContent();
    EXPECT_EQ(list.GetScreenRect(), Rect(20, 20, 150, 20 + 8));
}

TEST_F(ListBoxTest, AFrameHighlightsTheCurrentItemBehindItsTextInTheSelectedTextColour) {
    ListBox list;
    Place(list);
    list.SetColors({0, 0, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1});
    Fill(list, 3);
    list.SetCurSel(1);
    Texts().clear();
    const std::vector<DrawnQuad> quads = Draw();
    const float h = list.GetItems()[0].Height;
    std::vector<DrawnQuad> highlights;
    std::vector<DrawnQuad> backgrounds;
    for (const DrawnQuad& q : quads) {
        if (q.What == DrawnQuad::Coloured && q.Color == 0xFF0000FF) {
            highlights.push_back(q);
        }
        if (q.What == DrawnQuad::Textured && q.R == list.GetScreenRect()) {
            backgrounds.push_back(q);
        }
    }
    ASSERT_EQ(backgrounds.size(), 1u);
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(highlights[0].R, Rect(20, 20 + h, 140, 20 + 2 * h));
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[1].Text, L"item 1");
    EXPECT_EQ(Texts()[1].Color, 0xFFFFFFFFu);
    EXPECT_EQ(Texts()[0].Color, 0xFF000000u);
    EXPECT_EQ(Texts()[1].Y, 20 + h + 2);
    // The highlight lies behind the item texts and in front of the list's background.
    EXPECT_GT(highlights[0].Z, Texts()[1].Z);
    EXPECT_LT(highlights[0].Z, backgrounds[0].Z);
}

TEST_F(ListBoxTest, AListTakesOverItsTemplatesBarsAndMeasuresItsMaximumFromItsClientArea) {
    FixedHeightList tmpl(20);
    Place(tmpl, ListBox::OwnerDrawn);
    tmpl.SetMaxSize(gui::Size());
    tmpl.SetColors({0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {1, 1, 1, 1});
    FixedHeightList list(20);
    list.Assign(&tmpl);
    parent.ReplaceChild(kId, &list);
    EXPECT_EQ(list.GetMaxSize(), gui::Size(120, 100));
    EXPECT_EQ(list.GetVerticalBar().GetParent(), &list);
    EXPECT_EQ(list.FindChild(ListBox::VerticalBarId), &list.GetVerticalBar());
    EXPECT_EQ(list.GetVerticalBar().GetScreenRect(), Rect(140, 20, 150, 120));
    Fill(list, 10);
    EXPECT_EQ(list.GetVerticalBar().GetMaximum(), 100);
    Frame(guitest::LeftClick(145, 115));
    EXPECT_EQ(list.GetTopIndex(), 1);
    // The template's colours: drawn by the list itself once it no longer leaves that to the hook.
    list.ModifyFlags(ListBox::OwnerDrawn, 0);
    list.RecalcItems();
    list.SetCurSel(1);
    std::vector<DrawnQuad> quads = Draw();
    EXPECT_TRUE(std::any_of(quads.begin(), quads.end(), [](const DrawnQuad& q) { return q.Color == 0xFFFF0000; }));
    EXPECT_TRUE(Taken().empty());
}

}  // namespace
