// The field trees of the interface resources: their names and nesting, the texts of the
// interface's own descriptor kinds, the style bits and choices written through them, and the
// item arrays.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/fields/EnumFieldDescriptor.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/ComboBoxResource.h"
#include "GUI/CompositePictureResource.h"
#include "GUI/DialogResource.h"
#include "GUI/LabelResource.h"
#include "GUI/ResourceFields.h"
#include "GUI/TextSelectorResource.h"
#include "GuiTestSupport.h"

namespace {

using common::FieldDescriptor;
using common::StructFieldDescriptor;
using gui::Rect;

// The child of `fields` of that name; fails the test when there is none.
FieldDescriptor* Child(const StructFieldDescriptor& fields, const std::wstring& name) {
    // Looks at direct children only and takes the first match; deeper fields are reached by
    // chaining Child and Struct, one level per call. Elements of an array share a single name, so
    // they are picked by position instead.
    for (FieldDescriptor* field : fields.GetFields()) {
        if (field->GetName() == name) {
            return field;
        }
    }
    ADD_FAILURE() << "no field " << common::ToAnsi(name);
    return nullptr;
}

// Opens a field that has children of its own. A field of another kind ends the test with
// std::bad_cast.
const StructFieldDescriptor& Struct(FieldDescriptor* field) {
    return dynamic_cast<const StructFieldDescriptor&>(*field);
}


// The "Font" field offers the fonts of "Fonts/": those of Media.
class ResourceFieldsTest : public testing::Test {
protected:
    ResourceFieldsTest() {
        // The file system has to exist before the mount, which goes to the one GetVFS returns. The
        // mount in turn has to precede the first field tree, since building the "Font" field lists
        // the folder.
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Fonts/", guitest::MediaFolder("Fonts"));
    }
};

// SetValue and GetValue pass untyped pointers, so these two helpers suit only fields whose value
// is a 32-bit integer, such as style bits and choices. The text kinds tested below point to a
// std::wstring instead.
void Set(FieldDescriptor* field, std::int32_t value) { field->SetValue(&value); }
std::int32_t Get(FieldDescriptor* field) { return *static_cast<const std::int32_t*>(field->GetValue()); }

TEST_F(ResourceFieldsTest, TheTextKindsShowRectanglesInsetsColoursSizesAndTooltips) {
    // Shown as position and size, not as two corners: 110 - 10 = 100 wide and 70 - 20 = 50 high.
    // The insets below, though also a Rect, are shown as their four plain numbers.
    Rect placement(10, 20, 110, 70);
    Rect insets(4, 6, 4, 8);
    render::ColorValue color{1, 0.5f, 0, 1};
    std::uint32_t word = 0xFF804020u;
    std::int32_t tooltip = -12;
    gui::Size size(150.0f, 20.5f);
    // Each descriptor is built on the address of a local above and reads it when asked, so the
    // locals must outlive the table, and a later change to one of them shows in the next text.
    const struct {
        std::unique_ptr<common::StaticFieldDescriptor> field;
        std::int32_t kind;
        std::wstring text;
    } cases[] = {
        {std::make_unique<gui::GUIRectFieldDescriptor>(&placement, L"Size"), 1000, L"10, 20, 100, 50"},
        {std::make_unique<gui::GUIRectFullFieldDescriptor>(&insets, L"ClientOffset"), 1001, L"4, 6, 4, 8"},
        {std::make_unique<gui::GUIColorFieldDescriptor>(&color, L"Color"), 1002, L"1, 0.5, 0, 1"},
        {std::make_unique<gui::GUIColorDWFieldDescriptor>(&word, L"Value"), 1003, L"128, 64, 32"},
        {std::make_unique<gui::GUIToolTipFieldDescriptor>(&tooltip, L"ToolTip"), 1004, L"-12"},
        {std::make_unique<gui::GUISizeFieldDescriptor>(&size, L"MaxSize"), 1005, L"150, 20.5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.field->GetKind(), c.kind);
        EXPECT_EQ(c.field->GetText(), c.text) << c.kind;
        // For these kinds the value behind the field is the text itself, so GetValue must lead to
        // the same string that GetText returns.
        EXPECT_EQ(*static_cast<const std::wstring*>(c.field->GetValue()), c.text) << c.kind;
    }
    // Every byte of a colour word survives its trip through the float colour.
    for (std::uint32_t byte = 0; byte < 256; ++byte) {
        // Writes to the variable that cases[3] describes. Green runs against red and blue, so
        // mixing it up with either would show: byte 1 gives 0xFF01FE01 and the text "1, 254, 1".
        // Red and blue are equal here; their order is covered by "128, 64, 32" above. The alpha
        // byte is not part of the text.
        word = 0xFF000000u | (byte << 16) | ((255 - byte) << 8) | byte;
        const std::wstring expected =
            std::to_wstring(byte) + L", " + std::to_wstring(255 - byte) + L", " + std::to_wstring(byte);
        ASSERT_EQ(cases[3].field->GetText(), expected);
    }
}

TEST_F(ResourceFieldsTest, StyleBitsAndChoicesReadAndWriteTheirBitsOfStyle) {
    gui::LabelResource label;
    StructFieldDescriptor* fields = label.GetFields();
    const StructFieldDescriptor& base = Struct(Child(Struct(Child(*fields, L"Control")), L"BaseResource"));
    FieldDescriptor* visible = Child(base, L"Visible");
    FieldDescriptor* resize = Child(base, L"WindowResizeStyle");

    // "Visible" is bit 0x10 but reads and writes as 0 or 1: setting it turns 0x1 into 0x11 and
    // leaves the other bits alone.
    label.Style = 0x1;
    EXPECT_EQ(Get(visible), 0);
    Set(visible, 1);
    EXPECT_EQ(label.Style, 0x11);
    EXPECT_EQ(Get(visible), 1);
    label.Style = 0x811;
    EXPECT_EQ(Get(resize), 0x800);
    // A choice, unlike a bit, reads and writes the bits themselves. Its old bits have to be
    // cleared before the new ones go in: 0x811 loses 0x800 and gains 0x1000, giving 0x1011. Merely
    // adding them would leave two resize styles set at once.
    Set(resize, 0x1000);  // "VerticalResize"
    EXPECT_EQ(label.Style, 0x1011);
    Set(visible, 0);
    EXPECT_EQ(label.Style, 0x1001);

    // "WrapText" is the bit of "Top", "Background" that of "Bottom".
    FieldDescriptor* wrap = Child(*fields, L"WrapText");
    FieldDescriptor* background = Child(*fields, L"Background");
    FieldDescriptor* vertical = Child(*fields, L"Align Vertical");
    Set(wrap, 1);
    Set(background, 1);
    // The fields overlap in the style word: 0x40000 and 0x80000 are both set, and the choice
    // reports the two together although no single alignment has that value. Writing 0 then clears
    // both, and with them "WrapText" and "Background", while 0x1001 outside the choice stays.
    EXPECT_EQ(Get(vertical), 0xC0000);
    Set(vertical, 0);  // "Center"
    EXPECT_EQ(Get(wrap), 0);
    EXPECT_EQ(Get(background), 0);
    EXPECT_EQ(label.Style, 0x1001);
    Set(vertical, 0x40000);
    EXPECT_EQ(Get(wrap), 1);

    const auto& choice = dynamic_cast<common::EnumFieldDescriptor&>(*vertical);
    ASSERT_EQ(choice.NamesEnd() - choice.NamesFirst(), 3);
    // A position in the list of names is not the value stored: "Bottom" stands at 1, but its bit
    // is 0x80000. For a plain bit such as "WrapText" the list is the pair of truth values, with
    // "true" at 1.
    EXPECT_EQ(choice.NamesFirst()[1].Name, L"Bottom");
    const auto& bit = dynamic_cast<common::EnumFieldDescriptor&>(*wrap);
    EXPECT_EQ(bit.NamesFirst()[1].Name, L"true");
}

TEST_F(ResourceFieldsTest, TreesAreNamedByClassAndNestTheirBasesAndParts) {
    gui::LabelResource label;
    StructFieldDescriptor* fields = label.GetFields();
    EXPECT_EQ(fields->GetName(), L"Label Control");
    ASSERT_FALSE(fields->GetFields().empty());
    // The tree of the base class comes first among the children, so going down through child 0
    // climbs the inheritance: "Label Control", "Control", "BaseResource".
    const StructFieldDescriptor& control = Struct(fields->GetFields()[0]);
    EXPECT_EQ(control.GetName(), L"Control");
    EXPECT_EQ(control.GetFields()[0]->GetName(), L"BaseResource");
    EXPECT_EQ(Child(*fields, L"Caption")->GetKind(), FieldDescriptor::KindString);
    const StructFieldDescriptor& base = Struct(control.GetFields()[0]);
    EXPECT_EQ(Child(base, L"TextureName")->GetKind(), FieldDescriptor::KindFile);
    auto* font = dynamic_cast<common::StringEnumFieldDescriptor*>(Child(base, L"Font"));
    ASSERT_TRUE(font);
    // The fonts of Media in listing order; the value is the index of the resource's font.
    ASSERT_EQ(label.FontNames.size(), 9u);
    const auto at = std::find(label.FontNames.begin(), label.FontNames.end(), L"Default");
    ASSERT_NE(at, label.FontNames.end());
    EXPECT_EQ(*static_cast<const std::int32_t*>(font->GetValue()), at - label.FontNames.begin());

    // Under another name a tree bears that name; a nested resource gives its whole tree.
    gui::ComboBoxResource combo;
    // The caller owns the tree that BuildFieldList returns, whereas GetFields gives a plain
    // pointer that is not to be deleted. The fields refer to members of combo, so the tree must go
    // first; declaring it after combo takes care of that.
    const std::unique_ptr<StructFieldDescriptor> named = combo.BuildFieldList(L"Mine");
    EXPECT_EQ(named->GetName(), L"Mine");
    EXPECT_EQ(named->GetFields()[0]->GetName(), L"EditBox Control");
    const StructFieldDescriptor& list = Struct(Child(*named, L"ComboListBox"));
    EXPECT_EQ(Child(list, L"Scroll Vertical")->GetKind(), FieldDescriptor::KindStruct);
    EXPECT_EQ(Child(list, L"MaxSize")->GetKind(), gui::KindSize);
    EXPECT_EQ(Struct(Child(*named, L"ComboButton")).GetFields()[0]->GetName(), L"Control");

    gui::DialogResource dialog;
    StructFieldDescriptor* dialogFields = dialog.GetFields();
    EXPECT_EQ(dialogFields->GetName(), L"BaseResource");
    const StructFieldDescriptor& resource = Struct(dialogFields->GetFields()[0]);
    // Two levels bear the name "GUIResource", one inside the other. "WindowStyle" is looked up in
    // the outer one.
    EXPECT_EQ(resource.GetName(), L"GUIResource");
    EXPECT_EQ(resource.GetFields()[0]->GetName(), L"GUIResource");
    EXPECT_NE(Child(resource, L"WindowStyle"), nullptr);
    // Bit 0x4 lies outside the bits of the "Style" choice, so the field reports 0x20000 alone.
    dialog.Style = 0x20004;
    EXPECT_EQ(Get(Child(*dialogFields, L"Style")), 0x20000);
}

TEST_F(ResourceFieldsTest, ItemArraysInsertAndEraseElements) {
    gui::TextSelectorResource selector;
    // Filled before GetFields, so that the array's tree is built with two elements. Each element's
    // field points straight at the string inside the vector, as the address check below shows.
    selector.Items = {{L"one"}, {L"two"}};
    StructFieldDescriptor* fields = selector.GetFields();
    EXPECT_EQ(fields->GetName(), L"TextSelector Control");
    auto* array = dynamic_cast<common::ArrayFieldDescriptor*>(Child(*fields, L"ItemArray"));
    ASSERT_TRUE(array);
    EXPECT_EQ(array->GetKind(), FieldDescriptor::KindArray);
    EXPECT_EQ(array->GetElementName(), L"Item");
    ASSERT_EQ(array->GetFields().size(), 2u);
    EXPECT_EQ(array->GetFields()[1]->GetName(), L"Item");
    EXPECT_EQ(Struct(array->GetFields()[1]).GetFields()[0]->GetValue(), &selector.Items[1].Text);

    // Works on the vector through its untyped address and puts an empty item in front of "one". An
    // insertion may move the strings in memory, so fields fetched earlier can hold stale
    // addresses; from here on the test looks at selector.Items itself.
    const auto inserted = array->GetItemDescriptor()->InsertItem(array->GetAddress(), 0, L"Item");
    ASSERT_TRUE(inserted);
    ASSERT_EQ(selector.Items.size(), 3u);
    EXPECT_EQ(selector.Items[0].Text, L"");
    EXPECT_EQ(selector.Items[1].Text, L"one");
    // Removes "one", which the insertion had pushed to index 1, so "two" moves down from 2 to 1.
    array->GetItemDescriptor()->RemoveItem(array->GetAddress(), 1);
    ASSERT_EQ(selector.Items.size(), 2u);
    EXPECT_EQ(selector.Items[1].Text, L"two");

    // A new piece of a composite picture is a plain picture resource.
    gui::CompositePictureResource composite;
    auto* pieces = dynamic_cast<common::ArrayFieldDescriptor*>(Child(*composite.GetFields(), L"ItemArray"));
    ASSERT_TRUE(pieces);
    ASSERT_TRUE(pieces->GetItemDescriptor()->InsertItem(pieces->GetAddress(), 0, L"Item"));
    ASSERT_EQ(composite.List.size(), 1u);
    EXPECT_EQ(composite.List[0].ControlId, 0u);
    EXPECT_EQ(composite.List[0].Font, L"Default");
}

}  // namespace
