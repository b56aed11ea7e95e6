// The game selection dialog run modally with clicks, typed names and keys over real saves,
// mission folders and campaign lists in the test's folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Engine/TextureData.h"
#include "GUI/EditBox.h"
#include "GUI/Label.h"
#include "GameSelectorTestSupport.h"
#include "support/LogCapture.h"

namespace {

using gui::Dialog;
using Selector = GameSelectorDialog;

// Key numbers for Key(), not characters; text to be typed goes through Type().
constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr int kBackspace = 14;
constexpr int kEnd = 207;

class GameSelectorDialogTest : public selectortest::GameSelectorTest {
protected:
    // The cast is to a reference, so a control of another type throws instead of giving a null
    // pointer. The text is returned by reference and belongs to the edit box.
    static const std::wstring& NameText(Selector& dialog) {
        return dynamic_cast<gui::EditBox&>(Control(dialog, Selector::kNameBox)).GetText();
    }
    static const std::wstring& InfoText(Selector& dialog) { return Control(dialog, Selector::kInfo).GetText(); }
    // Gives only the file name, so that the tests need not know the folder the picture came from,
    // and an empty string when the preview has no texture or the texture no data.
    static std::wstring PreviewName(Selector& dialog) {
        const render::TexturePtr texture = Control(dialog, Selector::kPreview).GetTexture();
        return texture && texture->Data ? std::filesystem::path(texture->Data->GetName()).filename().wstring()
                                        : std::wstring();
    }
};

// A row needs a leading underscore, at least one character after it and the extension in either
// case. That leaves _a.sav, _ab.sav and _ab.SAV, so "ab" is listed twice.
TEST_F(GameSelectorDialogTest, LoadListsTheUnderscoreSaveFilesAndGivesTheFileOfTheSelectedRow) {
    for (const wchar_t* name : {L"_.sav", L"_a.sav", L"x_ab.sav", L"_ab.sav", L"_ab.SAV", L"_ab.txt"}) {
        Touch(name);
    }
    // A folder with a fitting name is not a save and must not be listed.
    std::filesystem::create_directories(saves / "_f.sav");
    Selector dialog(Selector::ModeLoad);
    // The steps are handed over before DoModal, which does not return until the dialog ends. Input
    // sent in one step is checked in the next one, once the dialog has had the chance to handle
    // it.
    Steps({[&] {
               EXPECT_EQ(SortedRows(List(dialog)), (std::vector<std::wstring>{L"a", L"ab", L"ab"}));
               EXPECT_TRUE(Disabled(dialog, Selector::kLoadButton));
               EXPECT_TRUE(Disabled(dialog, Selector::kNameBox));
               EXPECT_TRUE(Control(dialog, Selector::kLoadButton).IsVisible());
               EXPECT_TRUE(Control(dialog, Selector::kLoadTitle).IsVisible());
               for (int hidden : {Selector::kSaveButton, Selector::kStartButton, Selector::kSaveTitle,
                                  Selector::kMissionTitle, Selector::kHostTitle}) {
                   EXPECT_FALSE(Control(dialog, hidden).IsVisible()) << hidden;
               }
               // Enter without a selection neither ends nor loads.
               Key(kEnter);
           },
           [&] {
               // A result of 0 means that the dialog is still running.
               EXPECT_EQ(dialog.GetResult(), 0);
               ClickRow(List(dialog), RowOf(List(dialog), L"ab"));
           },
           [&] {
               EXPECT_FALSE(Disabled(dialog, Selector::kLoadButton));
               EXPECT_EQ(NameText(dialog), L"ab");
               Click(Control(dialog, Selector::kLoadButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(dialog.GetChosenName(), L"_ab.sav");
}

// Answering No and saving again must not prefix the name twice.
TEST_F(GameSelectorDialogTest, SavingOverAnExistingGameAsksNoStaysAndEscapeOverwrites) {
    Touch(L"_ab.sav");
    Selector dialog(Selector::ModeSave);
    // Filled by the AnswerMessage step with the text of the message box, and checked after the
    // dialog has ended.
    std::wstring question;
    Steps({[&] {
               EXPECT_FALSE(Disabled(dialog, Selector::kNameBox));
               EXPECT_TRUE(Disabled(dialog, Selector::kSaveButton));
               Click(Control(dialog, Selector::kNameBox));
               Type(L"ab");
           },
           [&] { Click(Control(dialog, Selector::kSaveButton)); },
           AnswerMessage(question, gui::ResourceManager::IdMsgBoxNo),
           [&] {
               EXPECT_EQ(dialog.GetResult(), 0);
               // After No the name is again as typed, without prefix and extension, so the second
               // Save builds "_ab.sav" from "ab".
               EXPECT_EQ(dialog.GetChosenName(), L"ab");
               Click(Control(dialog, Selector::kSaveButton));
           },
           [&] {
               ASSERT_NE(RunningMessageBox(), nullptr);
               // Escape goes to the question, not to the dialog under it, and here it counts as
               // consent: the dialog ends with ResultOk and the file name.
               Key(kEscape);
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(question, Selector::kOverwriteQuestion);
    EXPECT_EQ(dialog.GetChosenName(), L"_ab.sav");
}

// The file system finds "_ab.sav" for "_AB.sav", so a name that differs in case replaces it.
TEST_F(GameSelectorDialogTest, TypedSaveNamesGiveOneFileOfTheSavesFolderAndAskBeforeReplacingOne) {
    // The file name is an underscore, the typed text and ".sav", the last only if the text does
    // not already end in it in some case. So "ab.SAV" keeps its own ending, and ".." becomes the
    // harmless-looking but ordinary name "_...sav". Text with a slash or backslash would point
    // into another folder and keeps Save disabled.
    const struct {
        const wchar_t* typed;
        const wchar_t* file;  // null: Save stays disabled
        bool asked;
    } cases[] = {{L"ab.SAV", L"_ab.SAV", true}, {L"AB", L"_AB.sav", true}, {L"new", L"_new.sav", false},
                 {L"a/b", nullptr, false},      {L"a\\b", nullptr, false}, {L"..", L"_...sav", false}};
    // The only save there is, so only the names that match it without regard to case lead to a
    // question.
    Touch(L"_ab.sav");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(c.typed).string());
        Selector dialog(Selector::ModeSave);
        std::wstring question;
        bool disabled = false;
        // Every pass runs a new dialog and therefore starts with an empty script, so that no step
        // of the pass before is left in it.
        script = dialogtest::Script();
        std::vector<std::function<void()>> steps{
            [&] {
                Click(Control(dialog, Selector::kNameBox));
                Type(c.typed);
            },
            [&] {
                // The state is noted before the input is sent and compared after the dialog has
                // ended. For a refused name, both the click and Enter must have no effect.
                disabled = Disabled(dialog, Selector::kSaveButton);
                Click(Control(dialog, Selector::kSaveButton));
                Key(kEnter);
            }};
        if (c.asked) {
            steps.push_back(AnswerMessage(question, gui::ResourceManager::IdMsgBoxYes));
        }
        // A refused name leaves the dialog open, so it needs a step that closes it; otherwise
        // DoModal would not return.
        if (!c.file) {
            steps.push_back([&] { Click(Control(dialog, Selector::kCancelButton)); });
        }
        // The steps hold references to the locals of this pass, which is why DoModal runs before
        // the pass ends.
        Steps(std::move(steps));
        EXPECT_EQ(dialog.DoModal(), c.file ? Dialog::ResultOk : Dialog::ResultCancel);
        EXPECT_EQ(disabled, c.file == nullptr);
        // The text stays empty when no message box was answered.
        EXPECT_EQ(question, c.asked ? Selector::kOverwriteQuestion : L"");
        if (c.file) {
            EXPECT_EQ(dialog.GetChosenName(), c.file);
        }
    }
}

TEST_F(GameSelectorDialogTest, TypingAfterChoosingASaveClearsTheSelectionAndAnEmptyNameDisablesSave) {
    Touch(L"_ab.sav");
    Selector dialog(Selector::ModeSave);
    Steps({[&] { ClickRow(List(dialog), 0); },
           [&] {
               EXPECT_EQ(List(dialog).GetCurSel(), 0);
               EXPECT_EQ(NameText(dialog), L"ab");
               EXPECT_FALSE(Disabled(dialog, Selector::kSaveButton));
               Click(Control(dialog, Selector::kNameBox));
               // End puts the caret behind "ab", so that the typed letter gives "abc" wherever the
               // click had placed it.
               Key(kEnd);
               Type(L"c");
           },
           [&] {
               // The text no longer names the selected save, so the row is deselected, while the
               // chosen name follows the typing.
               EXPECT_EQ(List(dialog).GetCurSel(), -1);
               EXPECT_EQ(dialog.GetChosenName(), L"abc");
               EXPECT_FALSE(Disabled(dialog, Selector::kSaveButton));
               // Two deletions turn "abc" into "a", which is still a name. Only the third, in the
               // next step, empties the box and disables Save.
               Key(kBackspace);
               Key(kBackspace);
           },
           [&] {
               EXPECT_FALSE(Disabled(dialog, Selector::kSaveButton));
               Key(kBackspace);
           },
           [&] {
               EXPECT_EQ(NameText(dialog), L"");
               EXPECT_TRUE(Disabled(dialog, Selector::kSaveButton));
               Click(Control(dialog, Selector::kCancelButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
}

// The picture is briefing.dds when the mission has one and minimap.dds otherwise. The case with
// the briefing must run first, because the second pass deletes that file from the folder both
// passes use.
TEST_F(GameSelectorDialogTest, MissionsListOnlyDescribedFoldersAndASelectionShowsItsPictureAndBrief) {
    const struct {
        bool briefing;
        const wchar_t* picture;
    } cases[] = {{true, L"briefing.dds"}, {false, L"minimap.dds"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.briefing ? "briefing" : "minimap only");
        if (!c.briefing) {
            std::filesystem::remove(missions / "Single/Bridge/briefing.dds");
        }
        testsupport::LogCapture log(dir / "log.txt");
        Selector dialog(Selector::ModeMission);
        script = dialogtest::Script();
        std::wstring defaultPicture;
        Steps({[&] {
                   // The Broken folder also has a description, but it cannot be read, so the
                   // folder gets no row and is named once in the log instead.
                   ASSERT_EQ(SortedRows(List(dialog)), std::vector<std::wstring>{L"Bridge"});
                   EXPECT_TRUE(Disabled(dialog, Selector::kStartButton));
                   // Noted before the click, as the selection replaces the picture.
                   defaultPicture = PreviewName(dialog);
                   ClickRow(List(dialog), 0);
               },
               [&] {
                   EXPECT_EQ(PreviewName(dialog), c.picture);
                   const float* uv = Control(dialog, Selector::kPreview).GetTexCoords();
                   // A mission's picture is shown whole, unlike the default preview, which uses
                   // other texture coordinates.
                   EXPECT_EQ(std::vector<float>(uv, uv + 4), (std::vector<float>{0, 0, 1, 1}));
                   EXPECT_EQ(InfoText(dialog), L"Take the bridge before dawn.");
                   EXPECT_EQ(NameText(dialog), L"Bridge");
                   EXPECT_FALSE(Disabled(dialog, Selector::kStartButton));
                   // A double click on a row accepts the mission just as the Start button would.
                   DoubleClickAt(RowPoint(List(dialog), 0));
               }});
        EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
        EXPECT_EQ(dialog.GetChosenName(), L"Bridge");
        EXPECT_EQ(defaultPicture, L"selector.tga");
        EXPECT_EQ(testsupport::CountOf(log.Contents(), "Broken"), 1u) << log.Contents();
    }
}

TEST_F(GameSelectorDialogTest, ADoubleClickOnAnEmptyListDoesNothing) {
    // The whole folder is removed, so this also covers a missions folder that does not exist: the
    // list is empty and the dialog still opens.
    std::filesystem::remove_all(missions / "Single");
    Selector dialog(Selector::ModeMission);
    Steps({[&] {
               EXPECT_EQ(List(dialog).GetCount(), 0);
               const gui::Rect client = List(dialog).GetClientRect();
               // The point is just inside the top left corner of the list, where a first row would
               // be.
               DoubleClickAt(gui::Point(client.Left + 3, client.Top + 5));
               Key(kEnter);
           },
           [&] {
               // Neither the double click nor Enter may accept, as there is no row to take a name
               // from.
               EXPECT_EQ(dialog.GetResult(), 0);
               Click(Control(dialog, Selector::kCancelButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
}

TEST_F(GameSelectorDialogTest, ASelectedMissionWhoseDescriptionNoLongerReadsClearsTheInformation) {
    Selector dialog(Selector::ModeMission);
    Steps({[&] {
               // The description is replaced after the list has been filled, so the row is there
               // but reading fails on selection. Without overwrite_existing the copy itself would
               // fail, because the target exists.
               std::filesystem::copy_file(missions / "Single/Broken/description.xml",
                                          missions / "Single/Bridge/description.xml",
                                          std::filesystem::copy_options::overwrite_existing);
               ClickRow(List(dialog), 0);
           },
           [&] {
               // Everything falls back to the state without a selection, so nothing from a mission
               // that cannot be read stays on screen.
               EXPECT_EQ(InfoText(dialog), L"");
               EXPECT_EQ(NameText(dialog), L"");
               EXPECT_EQ(PreviewName(dialog), L"selector.tga");
               Click(Control(dialog, Selector::kCancelButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
}

TEST_F(GameSelectorDialogTest, TheShippedCampaignShowsItsDescriptionAndLeavesThePreview) {
    Selector dialog(Selector::ModeCampaign);
    std::vector<float> before;
    Steps({[&] {
               ASSERT_EQ(SortedRows(List(dialog)), std::vector<std::wstring>{L"Demo"});
               EXPECT_TRUE(Disabled(dialog, Selector::kStartButton));
               EXPECT_TRUE(Control(dialog, Selector::kMissionTitle).IsVisible());
               const float* uv = Control(dialog, Selector::kPreview).GetTexCoords();
               // The values are copied, since the pointer leads to the control's own coordinates,
               // and comparing those with themselves later would prove nothing.
               before.assign(uv, uv + 4);
               ClickRow(List(dialog), 0);
           },
           [&] {
               EXPECT_EQ(InfoText(dialog), L"A short campaign of one mission: hold the river crossing.");
               // Selecting a campaign changes only the text: the default picture and its
               // coordinates stay as they were.
               EXPECT_EQ(PreviewName(dialog), L"selector.tga");
               const float* uv = Control(dialog, Selector::kPreview).GetTexCoords();
               EXPECT_EQ(std::vector<float>(uv, uv + 4), before);
               EXPECT_FALSE(Disabled(dialog, Selector::kStartButton));
               Click(Control(dialog, Selector::kStartButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(dialog.GetChosenName(), L"Demo");
}

TEST_F(GameSelectorDialogTest, ADamagedCampaignListGivesAnEmptyListAndOneLogLine) {
    // Takes the place of the good list before the dialog opens and reads it.
    std::filesystem::copy_file(std::filesystem::path(VHT_SOURCE_DIR) / "tests/data/missions/campaigns_damaged.xml",
                               media / "Tools/campaigns.xml", std::filesystem::copy_options::overwrite_existing);
    testsupport::LogCapture log(dir / "log.txt");
    Selector dialog(Selector::ModeCampaign);
    Steps({[&] {
        EXPECT_EQ(List(dialog).GetCount(), 0);
        EXPECT_TRUE(Disabled(dialog, Selector::kStartButton));
        Click(Control(dialog, Selector::kCancelButton));
    }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
    // The damage is reported once and not again while the dialog is used.
    EXPECT_EQ(testsupport::CountOf(log.Contents(), "campaigns.xml"), 1u) << log.Contents();
}

TEST_F(GameSelectorDialogTest, TheListSelectsAServerByNameAndGuidAndEmptiesItsEntries) {
    Selector dialog(Selector::ModeJoin);
    Steps({[&] {
        ServerListBox& list = List(dialog);
        // The first two servers share a name and differ only in the last number of the GUID, so
        // the name alone cannot tell them apart.
        const ServerEntry first{L"Alpha", {1, 2, 3, 4}};
        const ServerEntry second{L"Alpha", {1, 2, 3, 5}};
        const ServerEntry third{L"Beta", {9, 9, 9, 9}};
        for (const ServerEntry& server : {first, second, third}) {
            list.AddServer(server);
        }
        // Rows count from 0, so 1 is the second server added.
        EXPECT_EQ(list.SelectServer(second), 1);
        EXPECT_EQ(list.GetCurSel(), 1);
        EXPECT_EQ(list.GetRememberedServer(), second);
        // The first differs from the second server only in the case of its name, the other from
        // Beta only in the last GUID number. Both parts must match exactly.
        for (const ServerEntry& missing : {ServerEntry{L"alpha", {1, 2, 3, 5}}, ServerEntry{L"Beta", {9, 9, 9, 8}}}) {
            EXPECT_EQ(list.SelectServer(missing), -1);
        }
        // A search that finds nothing leaves the selection and the remembered server untouched.
        EXPECT_EQ(list.GetCurSel(), 1);
        EXPECT_EQ(list.GetRememberedServer(), second);
        // Must empty the server entries along with the visible rows; otherwise a later search
        // could return the index of a row that is gone.
        list.ResetContent();
        EXPECT_TRUE(list.GetEntries().empty());
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(list.SelectServer(first), -1);
        Key(kEscape);
    }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
}

// One script serves two runs of the same dialog object: the second step ends the first DoModal, so
// the third step is carried out in the second.
TEST_F(GameSelectorDialogTest, ASecondOpeningStartsFromTheDefaultPreviewOfTheFirst) {
    Selector dialog(Selector::ModeMission);
    std::vector<float> first;
    std::vector<float> second;
    const auto preview = [&](std::vector<float>& out) {
        const float* uv = Control(dialog, Selector::kPreview).GetTexCoords();
        out.assign(uv, uv + 4);
    };
    Steps({[&] {
               preview(first);
               ClickRow(List(dialog), 0);
           },
           [&] { Click(Control(dialog, Selector::kStartButton)); },
           [&] {
               // By now the first run has shown a mission picture with full coordinates, so equal
               // values mean that the opening has reset them.
               preview(second);
               EXPECT_EQ(PreviewName(dialog), L"selector.tga");
               EXPECT_EQ(dialog.GetChosenName(), L"");
               EXPECT_EQ(InfoText(dialog), L"");
               Key(kEscape);
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    // Has to be read between the two runs, because opening the dialog again clears the chosen
    // name.
    EXPECT_EQ(dialog.GetChosenName(), L"Bridge");
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
    // Makes the next check meaningful: if the default were the full picture too, coordinates left
    // over from the mission would go unnoticed.
    EXPECT_NE(first, (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(second, first);
}

}  // namespace
