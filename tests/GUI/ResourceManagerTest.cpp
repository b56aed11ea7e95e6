// The resource manager's loading and index, and the control factory: what each control resource
// makes of itself and how it sets the window up.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Exception.h"
#include "BaseComponents/fields/StructFieldDescriptor.h"
#include "GUI/Button.h"
#include "GUI/ButtonResource.h"
#include "GUI/CheckControl.h"
#include "GUI/CheckControlResource.h"
#include "GUI/ColorSelector.h"
#include "GUI/ColorSelectorResource.h"
#include "GUI/ComboBox.h"
#include "GUI/ComboBoxResource.h"
#include "GUI/EditBox.h"
#include "GUI/EditBoxResource.h"
#include "GUI/ListBox.h"
#include "GUI/ListBoxResource.h"
#include "GUI/SelectorList.h"
#include "GUI/SelectorListResource.h"
#include "GUI/TextSelector.h"
#include "GUI/TextSelectorResource.h"
#include "GUI/ColorProgressBar.h"
#include "GUI/CompositePicture.h"
#include "GUI/CompositePictureResource.h"
#include "GUI/DialogResource.h"
#include "GUI/InterfaceScale.h"
#include "GUI/Label.h"
#include "GUI/LabelResource.h"
#include "GUI/MaskedProgressBar.h"
#include "GUI/MultiButton.h"
#include "GUI/MultiButtonResource.h"
#include "GUI/Picture.h"
#include "GUI/PictureResource.h"
#include "GUI/ProgressBarResource.h"
#include "GUI/ResourceManager.h"
#include "GUI/ScrollBar.h"
#include "GUI/ScrollBarResource.h"
#include "GUI/ScrollList.h"
#include "GUI/ScrollListResource.h"
#include "GUI/Slider.h"
#include "GUI/SliderResource.h"
#include "GUI/TextureProgressBar.h"
#include "GuiTestSupport.h"
#include "ResourceTestSupport.h"

namespace {

using gui::Rect;

// A dialog resource file of that id whose controls have the given control ids.
void WriteDialog(guitest::ResourceFiles& files, const std::string& name, int id, std::initializer_list<unsigned> controls) {
    // The id goes into the dialog's ID and into every label's caption, so CaptionOf can later tell
    // which dialog file a stored control came from. An empty control list gives a dialog without
    // controls, as the failing-load test uses.
    gui::DialogResource dialog;
    dialog.ID = id;
    for (unsigned control : controls) {
        gui::LabelResource& label = dialog.AddControl<gui::LabelResource>();
        // AddControl returns a reference to the new label inside the dialog, so these assignments
        // change the dialog that is written below.
        label.ControlId = control;
        label.Caption = L"of " + std::to_wstring(id);
    }
    files.Write(dialog, name + ".xml");
}

// Writes the index that Load reads first. The names carry no extension: the name "one" stands for
// the file one.xml that WriteDialog makes, so the same bare name must be passed to both helpers.
void WriteIds(guitest::ResourceFiles& files, const std::map<unsigned, std::wstring>& ids) {
    gui::detail::ResourceIDMap names;
    names.IDs = ids;
    gui::WriteIdMap(names, L"IDmap.xml", files.Folder());
}

// Needs a stored resource, since the pointer is dereferenced; a Find that may return null has to
// be checked first. Casting to a reference makes a resource of another class throw std::bad_cast,
// which fails the test instead of giving a wrong caption.
const std::wstring& CaptionOf(const gui::GUIBaseResource* resource) {
    return dynamic_cast<const gui::LabelResource&>(*resource).Caption;
}

TEST(ResourceManagerTest, LoadReadsTheFilesOfIdsOneTo999AndReturnsTheFirstDialog) {
    // 1200 and 10001 name no file; if they were read, the missing files would end the load.
    const struct {
        // The result is the id of the first file that holds a dialog, not its place in the index.
        // With one.xml a bare label and five.xml a dialog, Load returns 5; with no dialog at all
        // it returns 0.
        bool firstIsDialog;
        bool fifthIsDialog;
        int result;
    } cases[] = {{true, true, 1}, {false, true, 5}, {false, false, 0}};
    for (const auto& c : cases) {
        guitest::ResourceFiles files;
        WriteIds(files, {{1, L"one"}, {5, L"five"}, {1200, L"big"}, {10001, L"text"}});
        if (c.firstIsDialog) {
            WriteDialog(files, "one", 1, {20});
        } else {
            // A readable file with something other than a dialog does not end the load: it is
            // passed over, and nothing is found under its id afterwards.
            files.Write(gui::LabelResource(), "one.xml");
        }
        if (c.fifthIsDialog) {
            WriteDialog(files, "five", 5, {21});
        } else {
            files.Write(gui::ButtonResource(), "five.xml");
        }
        gui::ResourceManager manager;
        EXPECT_EQ(manager.Load(L"IDmap.xml", files.Folder()), c.result);
        EXPECT_EQ(manager.Find(1) != nullptr, c.firstIsDialog);
        // 21 is the id of a control inside dialog 5, so this checks that a dialog's controls are
        // indexed together with the dialog.
        EXPECT_EQ(manager.Find(21) != nullptr, c.fifthIsDialog);
        EXPECT_EQ(manager.Find(1200), nullptr);
        // The message-box names replace what the file gave.
        EXPECT_EQ(manager.GetIdMap().IDs.at(10001), L"ID_MSGBOX_TEXT");
        // The index written above has no entry 10003, so this name can come only from the manager
        // itself, while 1200 keeps the name that the file gave.
        EXPECT_EQ(manager.GetIdMap().IDs.at(10003), L"ID_MSGBOX_OK");
        EXPECT_EQ(manager.GetIdMap().IDs.at(1200), L"big");
        // Folder() builds a new context at each call, so the folders are compared by the path they
        // give for the same name.
        EXPECT_EQ(manager.GetFolder().GetFilePath(L"x"), files.Folder().GetFilePath(L"x"));
    }
}

TEST(ResourceManagerTest, TheFirstResourceStoredUnderAnIdKeepsIt) {
    guitest::ResourceFiles files;
    WriteIds(files, {{3, L"three"}, {5, L"five"}, {7, L"seven"}});
    // Control 100 is in dialogs 3 and 5, and the number 7 is both a control of dialog 5 and a
    // dialog's own id. Files are read in ascending order of id, 3, 5, 7, which decides who keeps a
    // contested id.
    WriteDialog(files, "three", 3, {100, 101});
    WriteDialog(files, "five", 5, {100, 7});
    WriteDialog(files, "seven", 7, {102});
    gui::ResourceManager manager;
    EXPECT_EQ(manager.Load(L"IDmap.xml", files.Folder()), 3);
    EXPECT_EQ(CaptionOf(manager.Find(100)), L"of 3");
    // Dialog 5's control took the id 7 before dialog 7 was read; dialog 7's controls still count.
    EXPECT_EQ(CaptionOf(manager.Find(7)), L"of 5");
    EXPECT_EQ(CaptionOf(manager.Find(102)), L"of 7");
    // Dialogs share one index with their controls: 5 finds the dialog itself, while 4 is neither a
    // file's id nor a control's and finds nothing.
    EXPECT_EQ(manager.Find(5)->GetType(), 3);
    EXPECT_EQ(manager.Find(4), nullptr);
}

TEST(ResourceManagerTest, AFileThatCannotBeReadEndsTheLoadNamingIt) {
    const struct {
        const char* what;
        std::map<unsigned, std::wstring> ids;
        std::string named;
    } cases[] = {
        {"missing", {{1, L"one"}, {2, L"absent"}}, "absent.xml"},
        {"leaving the folder", {{1, L"one"}, {2, L"../one"}}, "../one.xml"},
    };
    // The unreadable file comes second in both cases, after one.xml has been read, so the message
    // has to name the file that failed and not just the index. The name "../one" points above the
    // temporary folder and must be refused, although one.xml exists inside it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        guitest::ResourceFiles files;
        WriteIds(files, c.ids);
        WriteDialog(files, "one", 1, {});
        gui::ResourceManager manager;
        try {
            // A Load that returns normally falls through to the recorded failure; an exception of
            // another type leaves the test body and fails it as well.
            manager.Load(L"IDmap.xml", files.Folder());
            ADD_FAILURE() << "loaded";
        } catch (const common::exception& e) {
            EXPECT_NE(common::ToAnsi(e.GetMessage()).find(c.named), std::string::npos) << common::ToAnsi(e.GetMessage());
        }
    }
    guitest::ResourceFiles empty;
    gui::ResourceManager manager;
    // The folder has no IDmap.xml, so a missing index is an error too and not an empty set of
    // resources.
    EXPECT_THROW(manager.Load(L"IDmap.xml", empty.Folder()), common::exception);
}

// The factory on the recording renderer, at the interface scale 1 unless a case sets another.
class ControlFactoryTest : public guitest::ControlsTest {
protected:
    // The scale is a global that outlives the fixture. Setting it in the constructor and again in
    // the destructor keeps a test's 0.5 or 2 from reaching the next one, even when an ASSERT
    // leaves the test early.
    ControlFactoryTest() { gui::InterfaceScale = 1.0f; }
    ~ControlFactoryTest() override { gui::InterfaceScale = 1.0f; }

    // Fills what all control resources have in common and returns it by value; the caller then
    // adds the fields of the class and calls CreateControl. The rectangle is in unscaled units, as
    // the interface scale is applied when the control is made.
    template <class R>
    R Control(unsigned id, const Rect& r) {
        R resource;
        resource.ControlId = id;
        resource.Style = gui::WindowChild | gui::WindowVisible;
        resource.Rectangle = r;
        resource.Texture = L"GUI/Skin/controls.tga";
        return resource;
    }
};

TEST_F(ControlFactoryTest, SetupWindowScalesAndStartsAVerticallyResizedControlAsHighAsItsInsets) {
    auto resource = Control<gui::ControlResource>(5, Rect(0, 10, 100, 200));
    // With this style the height of the rectangle is ignored at creation. The top stays at 10 and
    // the height is the top and bottom insets, 6 + 8 = 14, so the bottom becomes 24 instead of
    // 200.
    resource.Style |= gui::WindowVerticalResize;
    resource.ClientOffset = Rect(4, 6, 4, 8);
    resource.ToolTipId = 77;
    resource.Font = L"Small";
    gui::Window* w = resource.CreateControl(&parent);
    EXPECT_EQ(typeid(*w), typeid(gui::Window));
    EXPECT_EQ(w->GetParent(), &parent);
    EXPECT_EQ(w->GetId(), 5);
    EXPECT_EQ(w->GetLocalRect(), Rect(0, 10, 100, 24));
    EXPECT_EQ(w->GetInsets(), Rect(4, 6, 4, 8));
    EXPECT_EQ(w->GetToolTipId(), 77);
    EXPECT_EQ(w->GetFontName(), L"Small");
    EXPECT_TRUE(w->IsAutoDelete());
    ASSERT_TRUE(w->GetTexture());

    // The same resource is used again, so its rectangle must have stayed unscaled after the first
    // control. Without the resize style the full height counts: 10 to 200 becomes 5 to 100, and
    // the insets are halved as well.
    gui::InterfaceScale = 0.5f;
    resource.Style &= ~gui::WindowVerticalResize;
    resource.ControlId = 6;
    gui::Window* half = resource.CreateControl(&parent);
    EXPECT_EQ(half->GetLocalRect(), Rect(0, 5, 50, 100));
    EXPECT_EQ(half->GetInsets(), Rect(2, 3, 2, 4));
}

TEST_F(ControlFactoryTest, EachClassMakesItsControlAndSetsItUp) {
    auto label = Control<gui::LabelResource>(1, Rect(0, 0, 100, 20));
    label.Caption = L"Hello";
    label.Color = render::ColorValue{1, 0.5f, 0, 1};
    auto* madeLabel = dynamic_cast<gui::Label*>(label.CreateControl(&parent));
    ASSERT_TRUE(madeLabel);
    EXPECT_EQ(madeLabel->GetText(), L"Hello");
    EXPECT_EQ(madeLabel->GetColor().G, 0.5f);

    auto button = Control<gui::ButtonResource>(2, Rect(0, 30, 80, 54));
    button.Caption = L"OK";
    // Just the colour of state 1 is set. State 0 keeps the resource's default, whose alpha is 0,
    // and the two checks below tell a copied colour from an untouched one.
    button.TextColor[1] = render::ColorValue{0, 1, 0, 1};
    auto* madeButton = dynamic_cast<gui::Button*>(button.CreateControl(&parent));
    ASSERT_TRUE(madeButton);
    EXPECT_EQ(madeButton->GetText(), L"OK");
    // The resource's caption colours reach the states; without them a caption is invisible.
    EXPECT_EQ(madeButton->GetStateRecord(1).Color.G, 1.0f);
    EXPECT_EQ(madeButton->GetStateRecord(0).Color.A, 0.0f);

    auto multi = Control<gui::MultiButtonResource>(3, Rect(0, 60, 40, 80));
    multi.Items = {{10, Rect(0, 0, 100, 20)}, {20, Rect(0, 20, 100, 40)}};
    auto* madeMulti = dynamic_cast<gui::MultiButton*>(multi.CreateControl(&parent));
    ASSERT_TRUE(madeMulti);
    EXPECT_EQ(madeMulti->GetStateCount(), 2);

    auto check = Control<gui::CheckControlResource>(4, Rect(0, 90, 20, 110));
    check.Items = {{Rect(0, 0, 100, 20)}, {Rect(0, 20, 100, 40)}, {Rect(0, 40, 100, 60)}};
    // The mixed look has its own field and is not counted among the looks: three items and this
    // rectangle still give a look count of 3.
    check.CoordsMixed = Rect(0, 60, 100, 80);
    auto* madeCheck = dynamic_cast<gui::CheckControl*>(check.CreateControl(&parent));
    ASSERT_TRUE(madeCheck);
    EXPECT_EQ(madeCheck->GetLookCount(), 3);

    EXPECT_TRUE(dynamic_cast<gui::Picture*>(Control<gui::PictureResource>(5, Rect(0, 0, 8, 8)).CreateControl(&parent)));
    EXPECT_TRUE(dynamic_cast<gui::Slider*>(Control<gui::SliderResource>(6, Rect(0, 0, 8, 8)).CreateControl(&parent)));
    EXPECT_TRUE(dynamic_cast<gui::ScrollList*>(Control<gui::ScrollListResource>(7, Rect(0, 0, 8, 8)).CreateControl(&parent)));
    auto bar = Control<gui::ScrollBarResource>(8, Rect(380, 0, 390, 200));
    auto* madeBar = dynamic_cast<gui::ScrollBar*>(bar.CreateControl(&parent));
    ASSERT_TRUE(madeBar);

    // Every control the factory made is deleted with its parent.
    for (int id = 1; id <= 8; ++id) {
        // The ids 1 to 8 are those passed to Control above, so a control added to this test needs
        // the next id and a higher loop bound. The null check comes first because the next line
        // dereferences the result.
        ASSERT_NE(parent.FindChild(id), nullptr) << id;
        EXPECT_TRUE(parent.FindChild(id)->IsAutoDelete()) << id;
    }
}

TEST_F(ControlFactoryTest, TheProgressTypeChoosesTheBarAndAnUnknownOneTheColouredBar) {
    const struct {
        int type;
        // A std::type_info cannot be copied, so the table holds references. Comparing typeid of
        // the dereferenced pointer demands the exact class, where a dynamic_cast would also accept
        // a derived one.
        const std::type_info& made;
    } cases[] = {{0, typeid(gui::TextureProgressBar)},
                 {1, typeid(gui::ColorProgressBar)},
                 {2, typeid(gui::MaskedProgressBar)},
                 {7, typeid(gui::ColorProgressBar)},
                 {-1, typeid(gui::ColorProgressBar)}};
    unsigned id = 1;
    for (const auto& c : cases) {
        auto resource = Control<gui::ProgressBarResource>(id++, Rect(0, 0, 64, 8));
        resource.ProgressType = c.type;
        gui::Window* bar = resource.CreateControl(&parent);
        EXPECT_EQ(typeid(*bar), c.made) << c.type;
    }
}

TEST_F(ControlFactoryTest, CompositePiecesTakeTheCompositesTextureAndCentredTexelCoordinates) {
    auto composite = Control<gui::CompositePictureResource>(1, Rect(0, 0, 100, 100));
    composite.List.resize(2);
    composite.List[0].Rectangle = Rect(0, 0, 50, 20);
    composite.List[0].TexCoords = Rect(0, 0, 64, 32);
    composite.List[1].Rectangle = Rect(50, 0, 100, 20);
    composite.List[1].TexCoords = Rect(64, 32, 128, 128);
    composite.List[1].Texture = L"other.tga";
    gui::InterfaceScale = 2.0f;

    EXPECT_TRUE(dynamic_cast<gui::CompositePicture*>(composite.CreateControl(&parent)));
    // CreateControl writes into the resource itself: the second piece's own "other.tga" has been
    // replaced by the composite's texture.
    EXPECT_EQ(composite.List[1].Texture, composite.Texture);
    // This renderer describes a texture read from a file as one texel: pieces over given sizes.
    const auto made = [&](const render::TexturePtr& texture) {
        // The texture is set before the pieces are added, because its size is what turns the texel
        // rectangles into coordinates between 0 and 1.
        auto picture = std::make_unique<gui::CompositePicture>();
        picture->SetTexture(texture);
        composite.AddPieces(*picture);
        return picture;
    };
    const auto sized = made(guitest::MakeTexture(128, 128));
    ASSERT_EQ(sized->GetPieces().size(), 2u);
    const gui::CompositePicture::Piece& second = sized->GetPieces()[1];
    // The scale of 2 doubles the piece's place, (50, 0, 100, 20) to (100, 0, 200, 40), but leaves
    // its texture coordinates alone. Those are texels over the size plus half a texel: 64 / 128 +
    // 0.5 / 128 = 0.5 + 1 / 256. The far edge is moved in the same direction, so V1 ends just
    // above 1.
    EXPECT_EQ(second.Rectangle, Rect(100, 0, 200, 40));
    EXPECT_FLOAT_EQ(second.Coords.U0, 0.5f + 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(second.Coords.V0, 0.25f + 1.0f / 256.0f);
    EXPECT_FLOAT_EQ(second.Coords.V1, 1.0f + 1.0f / 256.0f);

    // A texture without an image gives zero coordinates, not infinities.
    const auto empty = made(guitest::MakeTexture(0, 0));
    ASSERT_EQ(empty->GetPieces().size(), 2u);
    EXPECT_EQ(empty->GetPieces()[1].Coords.U1, 0.0f);
    EXPECT_EQ(empty->GetPieces()[1].Coords.V1, 0.0f);
}

TEST_F(ControlFactoryTest, ListsAndEditBoxesTakeTheirPartsColoursAndBars) {
    auto list = Control<gui::ListBoxResource>(1, Rect(10, 10, 110, 90));
    list.ClientOffset = Rect(2, 3, 8, 5);
    list.MaxSize = gui::Size(100, 300);
    list.ItemInterval = 6;
    // A bar's rectangle gives its size here; its place comes from the list. The list is 100 x 80
    // with insets 2, 3, 8 and 5, so its client area is 90 x 72: the vertical bar starts at x = 90
    // and the horizontal one at y = 72, counted from the client area's corner.
    list.Scroll = Control<gui::ScrollBarResource>(0, Rect(0, 0, 8, 72));
    list.ScrollH = Control<gui::ScrollBarResource>(0, Rect(0, 0, 90, 8));
    auto* made = dynamic_cast<gui::ListBox*>(list.CreateControl(&parent));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsAutoDelete());
    EXPECT_EQ(made->GetItemInterval(), 6);
    EXPECT_EQ(made->GetMaxSize(), gui::Size(100, 300));
    // The bars are parts of the list, at the edges of its client area.
    for (gui::ScrollBar* bar : {&made->GetVerticalBar(), &made->GetHorizontalBar()}) {
        EXPECT_EQ(bar->GetParent(), made);
        // The bars live inside the list object, so they must not be deleted as windows of their
        // own; they end with the list.
        EXPECT_FALSE(bar->IsAutoDelete());
    }
    EXPECT_EQ(made->GetVerticalBar().GetLocalRect(), Rect(90, 0, 98, 72));
    EXPECT_EQ(made->GetHorizontalBar().GetLocalRect(), Rect(0, 72, 90, 80));

    auto edit = Control<gui::EditBoxResource>(2, Rect(0, 100, 100, 124));
    edit.Style |= gui::EditBox::ReadOnly;
    auto* madeEdit = dynamic_cast<gui::EditBox*>(edit.CreateControl(&parent));
    ASSERT_TRUE(madeEdit);
    EXPECT_TRUE(madeEdit->IsReadOnly());
    EXPECT_TRUE(madeEdit->IsAutoDelete());
}

TEST_F(ControlFactoryTest, AComboBoxPutsItsListUnderTheFieldAndItsButtonAtTheRightEnd) {
    auto combo = Control<gui::ComboBoxResource>(1, Rect(20, 20, 220, 44));
    combo.ListBox = Control<gui::ListBoxResource>(gui::ComboBox::ListId, Rect(0, 0, 200, 100));
    combo.ListBox.ItemInterval = 9;
    combo.Button = Control<gui::ButtonResource>(gui::ComboBox::ButtonId, Rect(0, 0, 20, 20));
    combo.Button.Caption = L"v";
    auto* made = dynamic_cast<gui::ComboBox*>(combo.CreateControl(&parent));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsAutoDelete());
    // The combo box is 200 x 24, so its list starts at y = 24 and is 100 high. The 20-pixel button
    // starts at 200 - 20 = 180 and, being 4 lower than the field, has 2 pixels above and below it.
    EXPECT_EQ(made->GetList().GetLocalRect(), Rect(0, 24, 200, 124));
    EXPECT_EQ(made->GetDropButton().GetLocalRect(), Rect(180, 2, 200, 22));
    EXPECT_EQ(made->GetDropButton().GetText(), L"v");
    EXPECT_FALSE(made->GetList().IsAutoDelete());
    EXPECT_FALSE(made->GetDropButton().IsAutoDelete());
    // The combo box's list keeps its own interval.
    EXPECT_NE(made->GetList().GetItemInterval(), 9);

    // A screen's member takes them over as the combo box's own parts.
    gui::ComboBox member;
    // The list refers back to its combo box, so taking it over has to set that link anew; a copied
    // link would still name the other combo box. The list is no child window there, although its
    // resource was given the child style.
    member.Assign(made);
    EXPECT_EQ(member.GetList().GetComboBox(), &member);
    EXPECT_FALSE(member.GetList().IsChild());
}

// Selectors go with their parent as every control made from a resource; their drop-down lists
// are their own members.
TEST_F(ControlFactoryTest, SelectorsGoWithTheirParentAndTheirListsWithThem) {
    auto texts = Control<gui::TextSelectorResource>(1, Rect(0, 0, 100, 20));
    texts.Items = {{L"one"}, {L"two"}};
    texts.TextColor = 0xFFFF8000u;
    texts.SelectorList = Control<gui::SelectorListResource>(0, Rect(0, 0, 100, 60));
    // Replaces the child style that Control sets: the drop-down is a popup without a parent, tied
    // to its selector through GetSelector.
    texts.SelectorList.Style = gui::WindowPopup;
    texts.SelectorList.MaxHeight = 55;
    texts.SelectorList.UpButton = Control<gui::ButtonResource>(gui::SelectorList::UpButtonId, Rect(0, 0, 100, 8));
    gui::TextSelector* made = dynamic_cast<gui::TextSelector*>(texts.CreateControl(&parent));
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->IsAutoDelete());
    EXPECT_EQ(made->GetParent(), &parent);
    EXPECT_EQ(made->GetTexts(), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(made->GetTextColor(), 0xFFFF8000u);
    gui::SelectorList& drop = made->GetDropDown();
    EXPECT_EQ(drop.GetSelector(), made);
    EXPECT_EQ(drop.GetMaxHeight(), 55);
    EXPECT_EQ(drop.GetParent(), nullptr);
    EXPECT_FALSE(drop.IsAutoDelete());
    // Ownership runs in a chain: the parent deletes the selector, the list is part of the selector
    // and the button part of the list. Auto-delete is therefore set on the selector alone.
    EXPECT_EQ(drop.GetUpButton().GetParent(), &drop);
    EXPECT_FALSE(drop.GetUpButton().IsAutoDelete());

    auto colors = Control<gui::ColorSelectorResource>(2, Rect(0, 30, 100, 50));
    colors.Items = {{0xFF102030u}, {0xFFFFFFFFu}};
    gui::ColorSelector* madeColors = dynamic_cast<gui::ColorSelector*>(colors.CreateControl(&parent));
    ASSERT_TRUE(madeColors);
    EXPECT_TRUE(madeColors->IsAutoDelete());
    EXPECT_EQ(madeColors->GetColors(), (std::vector<std::uint32_t>{0xFF102030u, 0xFFFFFFFFu}));

    // A list made on its own belongs to no selector.
    std::unique_ptr<gui::Window> list(texts.SelectorList.CreateControl(&parent));
    ASSERT_TRUE(dynamic_cast<gui::SelectorList*>(list.get()));
    EXPECT_EQ(static_cast<gui::SelectorList&>(*list).GetSelector(), nullptr);
    EXPECT_FALSE(list->IsAutoDelete());
    EXPECT_EQ(list->GetParent(), nullptr);
}

TEST(ResourceModelTest, SizeIsOneImageOfTheTextureRectangleAndCopiesStartWithoutFields) {
    poly::CreateVFS();
    poly::GetVFS().Mount(L"Fonts/", guitest::MediaFolder("Fonts"));
    gui::ButtonResource button;
    // Button and label share one texture rectangle but differ in how many images it holds. The
    // button's 100 texels are five images side by side, 100 / 5 = 20 wide; the label's are a
    // single image.
    button.TexCoords = Rect(0, 0, 100, 20);
    gui::LabelResource label;
    label.TexCoords = button.TexCoords;
    gui::Size size;
    button.GetSize(size);
    EXPECT_EQ(size, gui::Size(20, 20));
    label.GetSize(size);
    EXPECT_EQ(size, gui::Size(100, 20));

    gui::PictureResource picture;
    picture.Rectangle = Rect(1, 2, 3, 4);
    common::StructFieldDescriptor* fields = picture.GetFields();
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ(picture.GetFields(), fields);  // built once
    {
        // The field descriptor is bound to the address of its object. A copy that took over the
        // pointer would read and write the fields of the original, so it starts without one and
        // builds its own on the first GetFields().
        gui::PictureResource copy(picture);
        EXPECT_EQ(copy.Rectangle, picture.Rectangle);
        EXPECT_NE(copy.GetFields(), fields);
        EXPECT_EQ(copy.GetFields()->GetAddress(), &copy);
    }
    // The copy has been destroyed by now, together with what it built; the original's descriptor
    // must still be there and still point to the original.
    EXPECT_EQ(picture.GetFields(), fields);
    EXPECT_EQ(fields->GetAddress(), &picture);
}

}  // namespace
