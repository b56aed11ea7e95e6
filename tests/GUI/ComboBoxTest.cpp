// Combo boxes through the window manager: an editable field that adds its text on Enter, the
// drop button opening and closing the popup list, choosing from the list, closing when the list
// loses activation, the read-only "DropDownList" style, and taking over a resource template.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GUI/ComboBox.h"
#include "GUI/ControlHelpers.h"
#include "GuiTestSupport.h"

namespace {

using input::GameAction;
using gui::ComboBox;
using gui::Rect;
using guitest::CreateChild;
using guitest::Event;
using guitest::Frame;
using guitest::LeftClick;
using Strings = std::vector<std::string>;

constexpr int kId = guitest::NotificationLog::kChildId;

// The helpers and expectations use fixed screen coordinates that follow from the rectangles in
// Build() and from `parent` having its client origin at (0, 0). Changing a rectangle there means
// changing ClickButton(), ItemY() and the expected rectangles with it.
class ComboBoxTest : public guitest::ControlsTest {
protected:
    // A field at (20, 20) 200 x 24 with a 20 x 20 drop button and a list of 200 x 100 below,
    // as a resource lays them out before the combo box takes them over.
    void Build(ComboBox& combo, std::uint32_t style) {
        combo.SetTexture(skin);
        CreateChild(combo, parent, {20, 20, 220, 44}, kId, style);
        combo.SetColors({1, 1, 1, 1}, {0, 0, 0, 1}, {1, 1, 0, 1});
        combo.GetList().SetTexture(skin);
        // Relative to the field, so the list lands on screen at (20, 44) to (220, 144), directly
        // below the field's bottom edge at 20 + 24 = 44.
        CreateChild(combo.GetList(), combo, {0, 24, 200, 124}, ComboBox::ListId, gui::ListBox::ComboBoxStyle);
        combo.GetDropButton().SetTexture(skin);
        // Placed at the field's left end on purpose to differ from the final position: the tests
        // can then tell that the setup has moved it.
        CreateChild(combo.GetDropButton(), combo, {0, 0, 20, 20}, ComboBox::ButtonId);
        combo.GetDropButton().SetStateCoords(Rect(0, 0, 80, 16));
    }
    void Place(ComboBox& combo, std::uint32_t style = ComboBox::DropDown) {
        Build(combo, style);
        combo.SetUpDropDown();
        // The result is dropped so that notifications logged during setup do not show up in a
        // test's own Taken().
        Taken();
    }
    // (210, 32) is the middle of the button at its final place, x 200 to 220 and y 22 to 42. It
    // misses the button while that still sits where Build() put it.
    static void ClickButton() { Frame(LeftClick(210, 32)); }
    // The middle of list item `index`, the list being open under the field.
    static int ItemY(ComboBox& combo, int index) {
        // Reads the first item, so the list must hold at least one. Its height stands for every
        // row.
        const float h = combo.GetList().GetItems()[0].Height;
        // 44 is the list's top on screen. With rows 16 high, item 1 gives 44 + 16 + 8 = 68. This
        // holds while the list is not scrolled.
        return int(44 + h * float(index) + h / 2);
    }
};

TEST_F(ComboBoxTest, TheListOpensUnderTheFieldAndTheButtonSitsAtItsRightEnd) {
    ComboBox combo;
    Place(combo);
    gui::ComboListBox& list = combo.GetList();
    EXPECT_FALSE(list.IsChild());
    EXPECT_FALSE(list.IsVisible());
    EXPECT_EQ(list.GetComboBox(), &combo);
    EXPECT_EQ(list.GetScreenRect(), Rect(20, 44, 220, 144));
    // Right-aligned in the field, 220 - 20 = 200, and centred in its height: (24 - 20) / 2 = 2
    // below the top at 20.
    EXPECT_EQ(combo.GetDropButton().GetScreenRect(), Rect(200, 22, 220, 42));
    EXPECT_FALSE(combo.IsReadOnly());
    // The list is still empty, so there is nothing to drop down.
    EXPECT_TRUE(combo.GetDropButton().IsDisabled());
}

TEST_F(ComboBoxTest, EnterInAnEditableBoxAddsTheTextAndEnablesTheDropButton) {
    ComboBox combo;
    Place(combo);
    combo.SetFocus();
    Type(L"abc");
    Key(gui::KeyEnter);
    EXPECT_EQ(combo.GetList().GetCount(), 1);
    EXPECT_EQ(combo.GetList().GetItemText(0), L"abc");
    EXPECT_FALSE(combo.GetDropButton().IsDisabled());
    // One code 8 for each typed character, then a single 7 for Enter; adding the text to the list
    // logs no further 8.
    EXPECT_EQ(Taken(), (Strings{"27 8", "27 8", "27 8", "27 7"}));
}

TEST_F(ComboBoxTest, ChoosingFromTheListCopiesTheTextClosesTheListAndNotifiesOnce) {
    ComboBox combo;
    Place(combo);
    combo.AddString(L"one");
    combo.AddString(L"two");
    ClickButton();
    gui::ComboListBox& list = combo.GetList();
    ASSERT_TRUE(list.IsVisible());
    EXPECT_EQ(Manager().GetActiveWindow(), &list);
    EXPECT_TRUE(combo.GetDropButton().IsPressed());
    // Neither filling the list nor opening it notifies, so the one entry expected below comes from
    // the choice itself.
    EXPECT_TRUE(Taken().empty());

    Frame(LeftClick(60, ItemY(combo, 1)));
    EXPECT_EQ(combo.GetText(), L"two");
    EXPECT_EQ(combo.GetCaret(), 3);
    EXPECT_FALSE(combo.HasSelection());
    EXPECT_FALSE(list.IsVisible());
    EXPECT_FALSE(combo.GetDropButton().IsPressed());
    EXPECT_EQ(Manager().GetActiveWindow(), &parent);
    EXPECT_EQ(Taken(), (Strings{"27 8"}));
    // An editable box forgets the list's choice once it is closed.
    EXPECT_EQ(list.GetCurSel(), -1);
}

TEST_F(ComboBoxTest, TheListClosesWhenItLosesActivationAndTheButtonTogglesIt) {
    ComboBox combo;
    Place(combo);
    combo.AddString(L"one");
    ClickButton();
    ASSERT_TRUE(combo.GetList().IsVisible());
    // Outside both the field and the open list, so the list loses activation.
    Frame(LeftClick(300, 250));
    EXPECT_FALSE(combo.GetList().IsVisible());
    EXPECT_FALSE(combo.GetDropButton().IsPressed());

    ClickButton();
    EXPECT_TRUE(combo.GetList().IsVisible());
    // The press lands outside the list, and losing activation already closes it. The list stays
    // closed only if the same click does not open it again.
    ClickButton();
    EXPECT_FALSE(combo.GetList().IsVisible());
    EXPECT_FALSE(combo.GetDropButton().IsPressed());
    ClickButton();
    EXPECT_TRUE(combo.GetList().IsVisible());
    // A press on the field closes it too.
    Frame(LeftClick(60, 32));
    EXPECT_FALSE(combo.GetList().IsVisible());
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ComboBoxTest, ADropDownListIsReadOnlyAndItsTextFollowsTheList) {
    ComboBox combo;
    Place(combo, ComboBox::DropDownList);
    EXPECT_TRUE(combo.IsReadOnly());
    combo.SetFocus();
    Type(L"x");
    Key(gui::KeyEnter);
    EXPECT_EQ(combo.GetText(), L"");
    EXPECT_EQ(combo.GetList().GetCount(), 0);

    combo.AddString(L"alpha");
    combo.AddString(L"beta");
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetText(), L"beta");
    // The search ignores case, and the field takes the item's own spelling, not the search text.
    combo.SelectString(L"ALPHA");
    EXPECT_EQ(combo.GetText(), L"alpha");
    EXPECT_EQ(combo.GetCaret(), 5);
    // "beta" is not the current choice, so the text stays. Deleting the chosen "alpha" next clears
    // it and, with the list empty, disables the button.
    combo.DeleteString(L"beta");
    EXPECT_EQ(combo.GetText(), L"alpha");
    combo.DeleteString(L"alpha");
    EXPECT_EQ(combo.GetText(), L"");
    EXPECT_TRUE(combo.GetDropButton().IsDisabled());

    combo.AddString(L"gamma");
    combo.SetCurSel(0);
    combo.ResetContent();
    EXPECT_EQ(combo.GetText(), L"");
    EXPECT_TRUE(combo.GetDropButton().IsDisabled());
    // Choices made through calls are silent, unlike a click in the list.
    EXPECT_TRUE(Taken().empty());
}

TEST_F(ComboBoxTest, AComboBoxTakesOverItsTemplatesButtonAndList) {
    ComboBox tmpl;
    // Build() without SetUpDropDown() leaves the template in its raw layout, so the positions
    // checked below must come from the takeover.
    Build(tmpl, ComboBox::DropDownList);
    ComboBox combo;
    combo.Assign(&tmpl);
    // The template is found by its id among the parent's children, and `combo` takes its place
    // there.
    parent.ReplaceChild(kId, &combo);
    Taken();
    EXPECT_EQ(combo.GetList().GetComboBox(), &combo);
    EXPECT_FALSE(combo.GetList().IsChild());
    EXPECT_EQ(combo.GetList().GetScreenRect(), Rect(20, 44, 220, 144));
    EXPECT_EQ(combo.GetDropButton().GetParent(), &combo);
    EXPECT_EQ(combo.GetDropButton().GetScreenRect(), Rect(200, 22, 220, 42));
    EXPECT_TRUE(combo.IsReadOnly());

    combo.AddString(L"one");
    ClickButton();
    ASSERT_TRUE(combo.GetList().IsVisible());
    Frame(LeftClick(60, ItemY(combo, 0)));
    EXPECT_EQ(combo.GetText(), L"one");
    EXPECT_EQ(Taken(), (Strings{"27 8"}));
    // A drop-down list keeps its choice.
    EXPECT_EQ(combo.GetList().GetCurSel(), 0);
}

}  // namespace
