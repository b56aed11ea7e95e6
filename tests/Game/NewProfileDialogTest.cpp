// The name dialog of a new profile, run modally with typed names, keys and clicks.

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "Game/Interface/NewProfileDialog.h"
#include "ProfileDialogsTestSupport.h"

namespace {

using gui::Dialog;

constexpr int kEscape = 1;
constexpr int kEnter = 28;

class NewProfileDialogTest : public dialogtest::ProfileDialogTest {
protected:
    static gui::Window& Control(NewProfileDialog& dialog, int id) { return *dialog.FindChild(id); }
};

TEST_F(NewProfileDialogTest, OkIsOfferedOnlyForANameThatCanBeAFolderAndEnterChecksTheSame) {
    const struct {
        const wchar_t* name;
        bool usable;
    } cases[] = {{L"", false},    {L"a/b", false},   {L"a\\b", false}, {L".", false},
                 {L"..", false}, {L"...", true},    {L"Bob", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.name, c.name + std::wcslen(c.name)));
        NewProfileDialog dialog(1);
        bool okDisabled = false;
        script = dialogtest::Script();
        Steps({[&] { Type(c.name); },
               [&] {
                   okDisabled = Control(dialog, NewProfileDialog::kOkButton).IsDisabled();
                   Key(kEnter);
               },
               // Only an unusable name is still there.
               [&] { Click(Control(dialog, NewProfileDialog::kCancelButton)); }});
        EXPECT_EQ(dialog.DoModal(), c.usable ? Dialog::ResultOk : Dialog::ResultCancel);
        EXPECT_EQ(okDisabled, !c.usable);
        EXPECT_EQ(dialog.GetName(), c.name);
    }
}

// The file system finds a folder whatever the case of its name, so "bob" would be saved over
// Bob's settings.
TEST_F(NewProfileDialogTest, ANameThatAProfileFolderHasInAnyCaseIsRefusedAndTheDialogStays) {
    SaveProfile(L"Bob");
    NewProfileDialog dialog(1);
    std::wstring first;
    std::wstring second;
    Steps({[&] { Type(L"Bob"); },
           [&] { Click(Control(dialog, NewProfileDialog::kOkButton)); },
           AnswerMessage(first),
           [&] {
               EXPECT_EQ(dialog.GetResult(), 0);
               for (int i = 0; i < 3; ++i) {
                   Key(14);  // Backspace
               }
               Type(L"bob");
               Key(kEnter);
           },
           AnswerMessage(second),
           [&] {
               EXPECT_EQ(dialog.GetResult(), 0);
               Type(L"by");
               Click(Control(dialog, NewProfileDialog::kOkButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(first, L"A profile with the same name already exists. Please choose another name.");
    EXPECT_EQ(second, first);
    EXPECT_EQ(dialog.GetName(), L"bobby");
}

TEST_F(NewProfileDialogTest, WithoutCancellingNeitherCancelNorEscapeEndsItAndItOpensCentred) {
    NewProfileDialog dialog(0);
    bool cancelDisabled = false;
    Steps({[&] {
               cancelDisabled = Control(dialog, NewProfileDialog::kCancelButton).IsDisabled();
               Click(Control(dialog, NewProfileDialog::kCancelButton));
               Key(kEscape);
               // Escape where the name box does not take it: the dialog's own handling.
               gui::Window::KillKeyboardFocus();
               Key(kEscape);
           },
           [&] {
               EXPECT_EQ(dialog.GetResult(), 0);
               Click(Control(dialog, NewProfileDialog::kNameBox));
               Type(L"Ann");
               Key(kEnter);
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_TRUE(cancelDisabled);
    EXPECT_EQ(dialog.GetName(), L"Ann");
    const gui::Rect& r = dialog.GetLocalRect();
    EXPECT_FLOAT_EQ(r.Left + r.Width() / 2, 512.0f);
    EXPECT_FLOAT_EQ(r.Top + r.Height() / 2, 384.0f);

    // Allowed, Escape cancels although the name box, which takes every key, has the focus.
    NewProfileDialog allowed(1);
    script = dialogtest::Script();
    Steps({[&] {
        Type(L"Al");
        Key(kEscape);
    }});
    EXPECT_EQ(allowed.DoModal(), Dialog::ResultCancel);

    // Whatever the resource's placement, the dialog is centred.
    for (std::uint32_t placement : {0u, 0x10000u, 0x20000u, 0x30000u}) {
        gui::WindowCreateParams params{gui::WindowPopup | placement, gui::Rect(0, 0, 10, 10), nullptr, 0};
        NewProfileDialog other(1);
        EXPECT_TRUE(other.PreCreate(params));
        EXPECT_EQ(params.Flags, gui::WindowPopup | gui::WindowPlaceCenter) << placement;
    }
}

}  // namespace
