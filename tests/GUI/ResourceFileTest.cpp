// Interface resource files: the older record versions from hand-written fixtures, what the writer
// puts into a file, texts beyond ASCII, and the files that must be refused.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "GUI/ButtonResource.h"
#include "GUI/CheckControlResource.h"
#include "GUI/ColorSelectorResource.h"
#include "GUI/ComboBoxResource.h"
#include "GUI/CompositePictureResource.h"
#include "GUI/DialogResource.h"
#include "GUI/IconListResource.h"
#include "GUI/LabelResource.h"
#include "GUI/ListBoxResource.h"
#include "GUI/MultiButtonResource.h"
#include "GUI/PictureResource.h"
#include "GUI/ProgressBarResource.h"
#include "GUI/ResourceFile.h"
#include "GUI/ScrollListResource.h"
#include "GUI/SliderResource.h"
#include "GUI/TextSelectorResource.h"
#include "ResourceTestSupport.h"

namespace {

using gui::Rect;
using gui::Size;
using guitest::Fixture;

// How often `part` occurs in `text`.
int Occurrences(const std::string& text, const std::string& part) {
    // Counts matches that do not overlap, since the search resumes behind the one just found: "aa"
    // occurs once in "aaa". The part must not be empty, or the search would never advance.
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Replaces the first occurrence only. A missing pattern is reported as a failure, because the
    // unchanged text would otherwise go on to be tested as if it had been edited.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The dialog fixture with its third control replaced by the element `item` (left open).
std::string ThirdControl(const std::string& dialog, const std::string& item) {
    // Keeps the text before the third control and closes the elements still open after the new
    // item, so the result is well-formed and still holds the three controls its count announces.
    // What remains to be refused is the item itself.
    const std::size_t at = dialog.find("<item class_id_reference=\"6\" object_id=\"_9\">");
    EXPECT_NE(at, std::string::npos);
    return dialog.substr(0, at) + item + "</item>\n\t</Controls>\n</Resource>\n</boost_serialization>\n";
}

// Its tests pass resource text through the ResourceFiles helper: Write returns the text of a
// resource, Read turns text back into an object of the requested class, and Refusal keeps only the
// message of a failed read.
class ResourceFileTest : public testing::Test {
protected:
    // The message of the failure that reading `text` ends with ("" when it reads).
    std::string Refusal(const std::string& text) {
        // Reads through the common base class, so dialogs and single controls can go through the
        // same check. Only common::exception counts as a refusal; an exception of another type
        // escapes and fails the test.
        try {
            files.Read<gui::GUIBaseResource>(text);
        } catch (const common::exception& e) {
            return common::ToAnsi(e.GetMessage());
        }
        return "";
    }

    guitest::ResourceFiles files;
};

TEST_F(ResourceFileTest, OlderControlSliderAndProgressBarRecordsReadWithTheirDefaults) {
    // Version 0 of a record must give a complete object: what it does not supply takes a usable
    // default, and an empty font name is replaced by "Default" on reading.
    const auto control = files.Read<gui::ControlResource>(Fixture("control_v0.xml"));
    ASSERT_TRUE(control);
    EXPECT_EQ(control->ControlId, 42u);
    EXPECT_EQ(control->ToolTipId, 0);
    EXPECT_EQ(control->Rectangle, Rect(10, 20, 110, 70));
    EXPECT_EQ(control->ClientOffset, Rect(1, 2, 3, 4));
    EXPECT_EQ(control->Font, L"Default");  // stored empty

    // "Line" and "Thumb" of the first slider version are read and dropped.
    const auto slider = files.Read<gui::SliderResource>(Fixture("slider_v0.xml"));
    ASSERT_TRUE(slider);
    // These members can only come out right if the dropped items were read past in their proper
    // places, because the items of a record are taken in order.
    EXPECT_EQ(slider->LineTextCoords, Rect(0, 96, 64, 100));
    EXPECT_EQ(slider->ThumbTextCoords, Rect(64, 96, 72, 108));

    const auto bar = files.Read<gui::ProgressBarResource>(Fixture("progressbar_v0.xml"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->ProgressType, 1);
    EXPECT_EQ(bar->OffsetX, 3);
    EXPECT_EQ(bar->BarCoords, Rect(0, 120, 64, 128));
}

TEST_F(ResourceFileTest, EveryListBoxVersionReadsItsSizeAndInterval) {
    // What the rows show: the first version knows only a height, so the width becomes 0; the text
    // color takes effect from version 3 on; the item interval is stored from version 4 on, and
    // older files get 2.
    const struct {
        const char* file;
        Size maxSize;
        int interval;
        float textRed;
    } cases[] = {
        {"listbox_v1.xml", Size(0, 120.5f), 2, 0},
        {"listbox_v2.xml", Size(30, 140), 2, 0},
        {"listbox_v3.xml", Size(50, 160), 2, 1},   // "MaxSize" replaces "MaxHeight"
        {"listbox_v4.xml", Size(50, 160), 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto list = files.Read<gui::ListBoxResource>(Fixture(c.file));
        ASSERT_TRUE(list);
        EXPECT_EQ(list->MaxSize.CX, c.maxSize.CX);
        EXPECT_EQ(list->MaxSize.CY, c.maxSize.CY);
        EXPECT_EQ(list->ItemInterval, c.interval);
        EXPECT_EQ(list->TextColor.R, c.textRed);
        EXPECT_EQ(list->Coords, Rect(0, 0, 32, 32));
        EXPECT_EQ(list->Scroll.TextCoordsThumb, Rect(80, 80, 88, 96));
    }

    // Written again at the current version: the size twice, whole numbers.
    const auto v1 = files.Read<gui::ListBoxResource>(Fixture("listbox_v1.xml"));
    const std::string written = files.Write(*v1);
    // The height read as 120.5 is written as 120, so one pass through the writer loses the
    // fraction. The width is the 0 that version 1 left.
    EXPECT_EQ(Occurrences(written, "\t\t<CX>0</CX>\n\t\t<CY>120</CY>\n"), 2) << written;
    EXPECT_NE(written.find("<MaxSize>"), std::string::npos);
    EXPECT_EQ(files.Read<gui::ListBoxResource>(written)->ItemInterval, 2);
}

TEST_F(ResourceFileTest, FiveColourArraysReadUpToFiveAndRefuseMore) {
    const std::string text = Fixture("button_colors.xml");
    const auto button = files.Read<gui::ButtonResource>(text);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Caption, L"Go");
    // The fixture stores three colors, which fill entries 0 to 2. Entries 3 and 4 keep their alpha
    // of 0.
    EXPECT_EQ(button->TextColor[0].R, 1.0f);
    EXPECT_EQ(button->TextColor[2].B, 1.0f);
    for (int i = 3; i < 5; ++i) {
        EXPECT_EQ(button->TextColor[i].A, 0.0f) << i;
    }

    // A count of 6 is refused with the other bad files below.
}

TEST_F(ResourceFileTest, BadFilesAreRefusedNamingTheFile) {
    const std::string dialog = Fixture("dialog_v3.xml");
    // Each case makes one change to a fixture that reads well, so the refusal can be put down to
    // that change.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown export key", Replaced(dialog, "class_name=\"Label\"", "class_name=\"Lable\"")},
        {"five-colour count 6", Replaced(Fixture("button_colors.xml"), "<count>3</count>", "<count>6</count>")},
        {"forged control count", Replaced(dialog, "<count>3</count>", "<count>100000000</count>")},
        {"item out of order", Replaced(dialog, "<Caption>First</Caption>", "<Title>First</Title>")},
        {"newer record", Replaced(dialog, "class_name=\"Dialog\" tracking_level=\"1\" version=\"0\"",
                                  "class_name=\"Dialog\" tracking_level=\"1\" version=\"1\"")},
        {"truncated", dialog.substr(0, dialog.size() / 2)},
        // The third control is the first one again, a part of the first, the dialog itself.
        {"control stored twice", ThirdControl(dialog, "<item class_id_reference=\"6\" object_id_reference=\"_3\">")},
        {"part of a control", ThirdControl(dialog, "<item class_id_reference=\"5\" object_id_reference=\"_4\">")},
        {"the dialog as a control", ThirdControl(dialog, "<item class_id_reference=\"1\" object_id_reference=\"_0\">")},
        {"Latin-1 byte", Replaced(dialog, "<Caption>First</Caption>", "<Caption>Caf\xE9</Caption>")},
    };
    // The unedited dialog has to read first; otherwise the cases derived from it could be refused
    // for a reason they share.
    ASSERT_EQ(files.Read<gui::DialogResource>(dialog)->Controls.size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string message = Refusal(c.text);
        // A text that was accepted gives an empty message and fails here too, so this one check
        // covers both the refusal and the file's name in it.
        EXPECT_NE(message.find("resource.xml"), std::string::npos) << message;
    }

    // A missing file is the file system's error.
    EXPECT_THROW(gui::ReadResourceFile(L"missing.xml", files.Folder()), common::exception);
}

TEST_F(ResourceFileTest, RectanglesAreWrittenAsWholeNumbersTowardZero) {
    gui::PictureResource picture;
    // The values separate the ways of rounding: -3.9 becomes -3, where rounding down would give
    // -4, and 10.7 becomes 10, where rounding to the nearest would give 11.
    picture.Rectangle = Rect(10.7f, -3.9f, 100.0f, 20.5f);
    const std::string written = files.Write(picture);
    EXPECT_NE(written.find("\t\t\t\t<Left>10</Left>\n\t\t\t\t<Top>-3</Top>\n\t\t\t\t<Right>100</Right>\n"
                           "\t\t\t\t<Bottom>20</Bottom>\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(files.Read<gui::PictureResource>(written)->Rectangle, Rect(10, -3, 100, 20));
}

TEST_F(ResourceFileTest, TextsBeyondAsciiAreStoredAsUtf8AndReadBack) {
    std::wstring high;
    // Covers the upper half of Latin-1, the 128 characters that take one byte there but two in
    // UTF-8.
    for (wchar_t c = 128; c <= 255; ++c) {
        high += c;
    }
    gui::LabelResource label;
    label.Caption = high + L"\u0416";  // and a Cyrillic Zhe
    label.Texture = L"GUI/\u00E9t\u00E9.tga";
    const std::string written = files.Write(label);
    EXPECT_NE(written.find("\xC3\xA9t\xC3\xA9.tga"), std::string::npos);
    // U+0416 is D0 96 in UTF-8. It is the caption's last character, so the closing tag has to
    // follow it directly.
    EXPECT_NE(written.find("\xD0\x96</Caption>"), std::string::npos);
    const auto read = files.Read<gui::LabelResource>(written);
    EXPECT_EQ(read->Caption, label.Caption);
    EXPECT_EQ(read->Texture, label.Texture);
}

// A dialog with one control of every class, each member away from its default.
void FillDialog(gui::DialogResource& dialog) {
    // Values away from the defaults make a member that is lost between writing and reading show up
    // as a difference.
    dialog.ID = 7;
    dialog.Style = 0x10004;
    dialog.Rectangle = Rect(0, 0, 300, 200);
    dialog.Font = L"Small";
    float v = 1;
    // Captures v by reference and raises it with each call, so every part filled gets numbers of
    // its own: the first has id 1, tooltip 101 and rectangle (1, 2, 51, 21), the next starts at 2.
    // A part swapped with another is therefore noticed. The coordinates are whole numbers because
    // the writer cuts off fractions.
    const auto base = [&v](gui::ControlResource& c) {
        c.ControlId = static_cast<unsigned int>(v);
        c.ToolTipId = static_cast<int>(v) + 100;
        c.Style = 0x11;
        c.Rectangle = Rect(v, v + 1, v + 50, v + 20);
        c.TexCoords = Rect(0, v, 40, v + 8);
        c.ClientOffset = Rect(1, 2, 3, 4);
        c.Texture = L"GUI/Skin/controls.tga";
        v += 1;
    };
    const render::ColorValue half{0.5f, 0.25f, 1, 0.75f};
    base(dialog.AddControl<gui::ControlResource>());
    base(dialog.AddControl<gui::PictureResource>());
    // AddControl returns the control stored in the dialog, so it is bound by reference here and
    // below. A copy would be filled in its place and the dialog would keep the defaults.
    auto& composite = dialog.AddControl<gui::CompositePictureResource>();
    base(composite);
    composite.List.resize(2);
    // Only the second piece is filled; the first stays at its defaults, so both kinds go through
    // the file.
    base(composite.List[1]);
    auto& label = dialog.AddControl<gui::LabelResource>();
    base(label);
    label.Caption = L"Label";
    label.Color = half;
    auto& button = dialog.AddControl<gui::ButtonResource>();
    base(button);
    button.Caption = L"OK";
    button.TextColor[4] = half;
    auto& slider = dialog.AddControl<gui::SliderResource>();
    base(slider);
    slider.ThumbTextCoords = Rect(1, 2, 3, 4);
    auto& scroll = dialog.AddControl<gui::ScrollListResource>();
    base(scroll);
    scroll.TextColor[1] = half;
    auto& list = dialog.AddControl<gui::ListBoxResource>();
    base(list);
    // Comes directly after base(list), so the scroll bar's id is the list's plus one. The round
    // trip test relies on this order.
    base(list.ScrollH);
    list.MaxSize = Size(100, 60);
    list.FocusColor = half;
    list.ItemInterval = 4;
    auto& combo = dialog.AddControl<gui::ComboBoxResource>();
    base(combo);
    combo.SelBkColor = half;
    base(combo.ListBox);
    combo.Button.Caption = L"v";
    auto& progress = dialog.AddControl<gui::ProgressBarResource>();
    base(progress);
    progress.ProgressType = 2;
    progress.OffsetY = -3;
    auto& multi = dialog.AddControl<gui::MultiButtonResource>();
    base(multi);
    multi.Items = {{3, Rect(0, 0, 50, 10)}, {9, Rect(0, 10, 50, 20)}};
    auto& check = dialog.AddControl<gui::CheckControlResource>();
    base(check);
    check.Items = {{Rect(0, 0, 50, 10)}};
    check.CoordsMixed = Rect(0, 20, 50, 30);
    auto& colors = dialog.AddControl<gui::ColorSelectorResource>();
    base(colors);
    colors.ItemInterval = 3;
    colors.SelectorList.MaxHeight = 80;
    colors.SelectorList.UpButton.Caption = L"up";
    // The alpha bytes differ, 0xFF and 0x80, so the whole word has to be kept and not just its
    // color part.
    colors.Items = {{0xFF102030u}, {0x80FFFFFFu}};
    auto& texts = dialog.AddControl<gui::TextSelectorResource>();
    base(texts);
    texts.Items = {{L"one"}, {L"two"}};
    texts.TextColor = 0xFFFF8000u;
}

TEST_F(ResourceFileTest, ADialogOfEveryControlClassWritesBackIdenticalNamingEachClassOnce) {
    gui::DialogResource dialog;
    FillDialog(dialog);
    const std::string written = files.Write(dialog);
    // A plain control is of the list's own element class, which the archive does not name.
    EXPECT_EQ(Occurrences(written, "class_name=\"Control\""), 0);
    for (const char* key : {"Dialog", "Picture", "CompositePicture", "Label", "Button", "Slider", "Scroll",
                            "ListBox", "ComboBox", "ProgressBar", "MultiButton", "CheckControl", "ColorSelector",
                            "TextSelector"}) {
        // The quotes belong to the pattern, so "Button" does not match inside "MultiButton". The
        // count has to be 1 although the dialog holds further list boxes and buttons as parts of
        // other controls, such as those of the combo box.
        EXPECT_EQ(Occurrences(written, std::string("class_name=\"") + key + "\""), 1) << key;
    }

    const auto read = files.Read<gui::DialogResource>(written);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Controls.size(), dialog.Controls.size());
    EXPECT_EQ(read->Font, L"Small");
    // Index 7 is the list box by the order in FillDialog. The cast shows that the control came
    // back as its own class, in its old place.
    const auto* list = dynamic_cast<gui::ListBoxResource*>(read->Controls[7]);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->ItemInterval, 4);
    EXPECT_EQ(list->ScrollH.ControlId, dialog.Controls[7]->ControlId + 1);
    const auto* texts = dynamic_cast<gui::TextSelectorResource*>(read->Controls.back());
    ASSERT_TRUE(texts);
    ASSERT_EQ(texts->Items.size(), 2u);
    EXPECT_EQ(texts->Items[1].Text, L"two");
    EXPECT_EQ(texts->TextColor, 0xFFFF8000u);
    // Comparing the two texts checks each stored member at once, without listing them. It cannot
    // see a member that the writer leaves out, since that would be absent from both.
    EXPECT_EQ(files.Write(*read), written);
}

TEST_F(ResourceFileTest, AnIconListAndAnIdMapReadBack) {
    gui::IconListResource icons;
    icons.ID = 12;
    // The first icon stays at its defaults; the second shows that elements are read back in their
    // own places.
    icons.Icons.resize(2);
    icons.Icons[1].TexCoords = Rect(0, 0, 100, 20);
    const auto read = files.Read<gui::IconListResource>(files.Write(icons));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Icons.size(), 2u);
    EXPECT_EQ(read->Icons[1].TexCoords, Rect(0, 0, 100, 20));

    gui::detail::ResourceIDMap names;
    names.IDs = {{1, L"Start"}, {10003, L"Other"}};
    gui::WriteIdMap(names, L"IDmap.xml", files.Folder());
    gui::detail::ResourceIDMap again;
    // An entry that is not in the file, put in beforehand so that the comparison below can tell
    // replacing from merging.
    again.IDs = {{5, L"Gone"}};
    gui::ReadIdMap(again, L"IDmap.xml", files.Folder());
    EXPECT_EQ(again.IDs, names.IDs);  // replaced, not merged

    // The count announces four billion entries while only two follow. The number still fits into
    // 32 unsigned bits, so it is the claim itself that has to be refused, not a number that cannot
    // be read.
    files.dir.Write("bad.xml", Replaced(testsupport::ReadFileBytes(files.dir / "IDmap.xml"), "<count>2</count>",
                                        "<count>4000000000</count>"));
    EXPECT_THROW(gui::ReadIdMap(again, L"bad.xml", files.Folder()), common::failure);
}

}  // namespace
