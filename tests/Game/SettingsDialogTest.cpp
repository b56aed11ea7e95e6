// The settings dialog on the current profile, run modally with clicks and slider presses: what
// its controls show and drive live, the profile switch, creation and deletion, OK and Cancel.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Engine/Renderer.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/CheckControl.h"
#include "GUI/ComboBox.h"
#include "Game/Interface/NewProfileDialog.h"
#include "Game/Interface/SettingsDialog.h"
#include "GameCommon/Mission.h"
#include "ProfileDialogsTestSupport.h"

namespace {

namespace fs = std::filesystem;
using gui::Dialog;
using Names = std::vector<std::wstring>;

// Each dialog test prepares profiles on disk or in memory, queues steps with Steps and then calls
// DoModal, which plays them against the open dialog until one of them closes it. The checks inside
// the steps look at the live state: controls, current profile, sound channels and the recording
// renderer. The checks after DoModal look at the result and at the files left behind. The current
// profile, the mission and the sound manager are shared singletons, so tests set the values they
// rely on. One test needs no dialog and checks the gamma table by itself.
constexpr int kEscape = 1;
constexpr int kEnter = 28;

class SettingsDialogTest : public dialogtest::ProfileDialogTest {
protected:
    // Without a type argument any window will do, which is enough for clicks and for the disabled
    // state. With one, the control must also be of that class, and a failure prints the id.
    template <class T = gui::Window>
    static T& Control(SettingsDialog& dialog, int id) {
        T* control = dynamic_cast<T*>(dialog.FindChild(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static gui::ComboBox& Profiles(SettingsDialog& d) { return Control<gui::ComboBox>(d, SettingsDialog::kProfileBox); }
    static gui::Slider& Slider(SettingsDialog& d, int id) { return Control<gui::Slider>(d, id); }

    // The names keep the order of the list, so a position found here can be passed to Choose.
    static Names Items(gui::ComboBox& box) {
        Names names;
        for (const gui::ListBox::Item& item : box.GetList().GetItems()) {
            names.push_back(item.Text);
        }
        return names;
    }
    // Opens the box's list and clicks its item `index`.
    static void Choose(gui::ComboBox& box, int index) {
        Click(box.GetDropButton());
        const gui::Rect& list = box.GetList().GetScreenRect();
        const float h = box.GetList().GetItems()[0].Height;
        Press(list.Left + 20, list.Top + h * float(index) + h / 2);
        Release(list.Left + 20, list.Top + h * float(index) + h / 2);
    }
    // The channels are 0 for sound, 1 for music and 2 for voice, as the first test pairs them with
    // the profile's volumes.
    static float Volume(int channel) { return sound::SoundManager::Instance().GetVolume(channel); }

    // Loads the saved profile as the application's, as the start-up does.
    static void Use(const std::wstring& name) { Profile().Load(name); }
};

TEST_F(SettingsDialogTest, TheControlsShowTheProfileAndDriveTheSoundAndTheRendererOnce) {
    // The volumes and the speed all differ, so a slider or channel tied to the wrong field shows
    // up.
    SaveProfile(L"Ann", [](GameProfile& p) {
        p.MusicVolume = 0.3f;
        p.SoundVolume = 0.6f;
        p.VoiceVolume = 0.9f;
        p.GameSpeed = 0.4f;
        p.GraphDetail = 2;
        p.KeyboardSheme = 0;
    });
    Use(L"Ann");
    SettingsDialog dialog(0);
    Steps({[&] {
        EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kMusicSlider).GetValue(), 30.0f);
        EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kSoundSlider).GetValue(), 60.0f);
        EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kVoiceSlider).GetValue(), 90.0f);
        EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kGameSpeedSlider).GetValue(), 40.0f);
        // Gamma is not set above, so this is the default of 0.5 shown on the slider's scale of 0
        // to 100. The detail slider shows its level directly instead.
        EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kGammaSlider).GetValue(), 50.0f);
        EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kDetailSlider).GetValue(), 2.0f);
        EXPECT_EQ(Volume(1), 0.3f);
        EXPECT_EQ(Volume(0), 0.6f);
        EXPECT_EQ(Volume(2), 0.9f);
        EXPECT_EQ(renderer.GetGraphDetail(), 2);
        EXPECT_NE(renderer.FindEffectMacro(L"GRAPH_DETAIL_HIGH"), renderer.GetEffectMacros().end());
        // Opening the dialog may reload the effects and set the ramp just once, however many
        // controls it fills.
        EXPECT_EQ(renderer.reloads, 1);
        ASSERT_EQ(renderer.ramps.size(), 1u);
        EXPECT_EQ(Control<gui::CheckControl>(dialog, SettingsDialog::kKeySchemeBox).GetCheck(), 1);
        EXPECT_EQ(Profiles(dialog).GetText(), L"Ann");
        // Nothing of the profile moved by showing it.
        EXPECT_EQ(Profile().GameSpeed, 0.4f);

        // A slider moved by the player changes the profile and drives its channel at once.
        SlideTo(Slider(dialog, SettingsDialog::kMusicSlider), 75.0f);
        // The detail slider goes in steps: one a press.
        SlideTo(Slider(dialog, SettingsDialog::kDetailSlider), 0.0f);
        // The first press takes the detail from 2 to 1, this one from 1 to 0. Each reloads the
        // effects, which with the reload at opening makes the 3 expected in the next step.
        SlideTo(Slider(dialog, SettingsDialog::kDetailSlider), 0.0f);
        SlideTo(Slider(dialog, SettingsDialog::kGameSpeedSlider), 100.0f);
    },
           [&] {
               // The press lands on a whole pixel, so the value is only near 0.75. The channel
               // must still equal the profile exactly, as both come from the same move.
               EXPECT_NEAR(Profile().MusicVolume, 0.75f, 0.02f);
               EXPECT_EQ(Volume(1), Profile().MusicVolume);
               EXPECT_EQ(Profile().GraphDetail, 0);
               EXPECT_NE(renderer.FindEffectMacro(L"GRAPH_DETAIL_LOW"), renderer.GetEffectMacros().end());
               EXPECT_EQ(renderer.reloads, 3);
               EXPECT_EQ(Profile().GameSpeed, 1.0f);
               Key(kEscape);
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
}

TEST_F(SettingsDialogTest, TheGammaSliderGivesTheStartUpRampWithTheIdentityInTheMiddle) {
    // An entry is the index times (slider + 50) / 100, cut to a whole number, held to 255 and
    // shifted up by 8 bits. Gamma 0 halves: 128 gives 64 and 255 gives 127. Gamma 1 takes one and
    // a half times: 128 gives 192, and 255 would give 382 and stops at 255.
    const struct {
        float gamma;
        std::uint16_t at128;
        std::uint16_t at255;
    } cases[] = {{0.0f, 64 << 8, 127 << 8}, {0.5f, 128 << 8, 255 << 8}, {1.0f, 192 << 8, 255 << 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gamma);
        Profile().SetDefaults(L"");
        Profile().Gamma = c.gamma;
        // The renderer is shared by all passes, so the ramps of the pass before are dropped to let
        // the count of 1 hold for this dialog alone.
        renderer.ramps.clear();
        SettingsDialog dialog(0);
        // Each further dialog in a test needs a fresh script, since the steps of the one before
        // are used up.
        script = dialogtest::Script();
        Steps({[&] { Key(kEscape); }});
        EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
        ASSERT_EQ(renderer.ramps.size(), 1u);
        const render::GammaRamp& ramp = renderer.ramps[0];
        EXPECT_EQ(ramp.Red[128], c.at128);
        EXPECT_EQ(ramp.Green[255], c.at255);
        EXPECT_EQ(ramp.Blue[1], c.gamma == 0.5f ? 1 << 8 : ramp.Blue[1]);
    }

    // Moved to its start, the slider halves the ramp and the profile's gamma follows.
    Profile().SetDefaults(L"");
    renderer.ramps.clear();
    SettingsDialog dialog(0);
    script = dialogtest::Script();
    Steps({[&] { SlideTo(Slider(dialog, SettingsDialog::kGammaSlider), 0.0f); },
           [&] {
               EXPECT_EQ(Profile().Gamma, 0.0f);
               Key(kEscape);
           }});
    dialog.DoModal();
    // The first ramp comes from opening the dialog, the second from moving the slider.
    ASSERT_EQ(renderer.ramps.size(), 2u);
    EXPECT_EQ(renderer.ramps[1].Red[128], 64 << 8);
}

// Every slider value against (g + 50) x 0.01 x i reckoned in whole numbers, where no rounding
// can take an entry a step lower.
TEST(SettingsGammaRamp, EveryEntryOfEverySliderValueIsTheWholePartOfTheScaledIndex) {
    int wrong = 0;
    std::string first;
    for (int g = 0; g <= 100; ++g) {
        render::GammaRamp ramp;
        SettingsDialog::MakeGammaRamp(static_cast<float>(g), ramp);
        for (int i = 0; i < 256; ++i) {
            // Slider 0 with index 3 gives 150 / 100, so 1, stored as 256. Slider 100 with index
            // 200 gives 300, which is held to 255 and stored as 65280.
            const int expected = std::min((g + 50) * i / 100, 255) << 8;
            if (ramp.Red[i] != expected || ramp.Green[i] != expected || ramp.Blue[i] != expected) {
                // All mismatches are counted but only the first is described, so a systematic
                // error gives one line and not thousands.
                if (wrong++ == 0) {
                    first = "slider " + std::to_string(g) + " entry " + std::to_string(i);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first;
}

TEST_F(SettingsDialogTest, TheKeySchemeBoxSwitchesTheSchemeBothWays) {
    Profile().SetDefaults(L"");
    Profile().KeyboardSheme = 1;
    SettingsDialog dialog(0);
    // The look and the scheme run opposite ways: a checked box, 1, means scheme 0, and an
    // unchecked one means scheme 1.
    std::vector<std::pair<int, int>> seen;  // look, scheme
    const auto note = [&] {
        seen.emplace_back(Control<gui::CheckControl>(dialog, SettingsDialog::kKeySchemeBox).GetCheck(),
                          Profile().KeyboardSheme);
    };
    Steps({[&] {
               note();
               Click(Control(dialog, SettingsDialog::kKeySchemeBox));
               note();
               Click(Control(dialog, SettingsDialog::kKeySchemeBox));
               note();
           },
           [&] { Key(kEscape); }});
    dialog.DoModal();
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 1}, {1, 0}, {0, 1}}));
}

TEST_F(SettingsDialogTest, TheResolutionBoxOffersTheModesFrom800x600AndAChoiceIsStoredForTheNextStart) {
    SaveProfile(L"Ann", [](GameProfile& p) { p.Resolution = gui::Point(1024, 768); });
    Use(L"Ann");
    SettingsDialog dialog(0);
    std::wstring message;
    Steps({[&] {
               auto& box = Control<gui::ComboBox>(dialog, SettingsDialog::kResolutionBox);
               // The item texts end in a space, and the comparison includes it.
               EXPECT_EQ(Items(box), (Names{L"800 x 600 ", L"1024 x 768 ", L"1280 x 1024 "}));
               EXPECT_EQ(box.GetList().GetCurSel(), 1);
               EXPECT_EQ(box.GetText(), L"1024 x 768 ");
               EXPECT_EQ(dialog.GetOfferedResolutions(),
                         (std::vector<gui::Point>{{800, 600}, {1024, 768}, {1280, 1024}}));
               Choose(box, 2);
           },
           [&] {
               // The choice reaches the profile at once, while the message about the restart comes
               // only when the dialog is confirmed.
               EXPECT_EQ(Profile().Resolution, gui::Point(1280, 1024));
               // Enter confirms although the box, which takes every key, has the focus.
               Key(kEnter);
           },
           AnswerMessage(message)});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(message, L"Please RESTART the game to change the screen resolution.");

    // A size that is not offered selects nothing; OK without a change says nothing.
    Profile().Resolution = gui::Point(1000, 700);
    SettingsDialog other(0);
    script = dialogtest::Script();
    Steps({[&] {
        EXPECT_EQ(Control<gui::ComboBox>(other, SettingsDialog::kResolutionBox).GetList().GetCurSel(), -1);
        Key(kEnter);
    }});
    EXPECT_EQ(other.DoModal(), Dialog::ResultOk);
}

TEST_F(SettingsDialogTest, TheProfileBoxListsTheProfileFoldersAndAChoiceLoadsTheProfile) {
    SaveProfile(L"Ann", [](GameProfile& p) { p.MusicVolume = 0.2f; });
    SaveProfile(L"Bob", [](GameProfile& p) { p.MusicVolume = 0.8f; });
    SaveProfile(L"Cid", [](GameProfile& p) { p.MusicVolume = 0.1f; });
    // Neither a folder without a settings file nor a plain file directly in Players/ counts as a
    // profile.
    fs::create_directories(players / "Bare");
    std::ofstream(players / "Loose.gpr") << "not a folder";
    // A settings file damaged after its first fields: what was read before the damage must not
    // reach the profile in use.
    std::string cid = testsupport::ReadFileBytes(players / "Cid" / "settings.gpr");
    // The 7 is the length of the opening tag, so the position is that of the value itself. The
    // text up to the closing tag is then swapped for a word that is no number.
    const std::size_t gamma = cid.find("<Gamma>") + 7;
    cid.replace(gamma, cid.find("</Gamma>") - gamma, "dim");
    std::ofstream(players / "Cid" / "settings.gpr", std::ios::trunc | std::ios::binary) << cid;
    Use(L"Ann");
    SettingsDialog dialog(0);
    std::wstring message;
    Steps({[&] {
               Names items = Items(Profiles(dialog));
               // The order in which folders are listed is not fixed, so the names are sorted for
               // the comparison. The position for Choose is taken from the unsorted list, since it
               // must match the row on the screen.
               std::sort(items.begin(), items.end());
               EXPECT_EQ(items, (Names{L"Ann", L"Bob", L"Cid"}));
               EXPECT_EQ(Profiles(dialog).GetText(), L"Ann");
               EXPECT_TRUE(Profiles(dialog).IsReadOnly());
               const Names listed = Items(Profiles(dialog));
               Choose(Profiles(dialog), int(std::find(listed.begin(), listed.end(), L"Bob") - listed.begin()));
           },
           [&] {
               EXPECT_EQ(Profile().Name, L"Bob");
               EXPECT_EQ(Profiles(dialog).GetText(), L"Bob");
               EXPECT_FLOAT_EQ(Slider(dialog, SettingsDialog::kMusicSlider).GetValue(), 80.0f);
               EXPECT_EQ(Volume(1), 0.8f);
               const Names listed = Items(Profiles(dialog));
               Choose(Profiles(dialog), int(std::find(listed.begin(), listed.end(), L"Cid") - listed.begin()));
           },
           AnswerMessage(message),
           [&] {
               // The profile in use and its selection stay.
               EXPECT_EQ(Profile().Name, L"Bob");
               // Cid was saved with 0.1, so a partly applied load would show here.
               EXPECT_EQ(Profile().MusicVolume, 0.8f);
               EXPECT_EQ(Profiles(dialog).GetText(), L"Bob");
               Click(Control(dialog, SettingsDialog::kOkButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_NE(message.find(L"Cid"), std::wstring::npos) << std::string(message.begin(), message.end());
    EXPECT_NE(message.find(L"malformed"), std::wstring::npos) << std::string(message.begin(), message.end());
}

TEST_F(SettingsDialogTest, DuringAMissionTheProfileCanBeNeitherSwitchedNorMadeNorDeleted) {
    SaveProfile(L"Ann");
    Use(L"Ann");
    // A mission with a name counts as running for the dialog. The mission is a singleton, so the
    // name is cleared again after the dialog closes.
    Mission::Instance().Name = L"Demo";
    SettingsDialog dialog(0);
    Steps({[&] {
        EXPECT_TRUE(Profiles(dialog).IsDisabled());
        EXPECT_TRUE(Control(dialog, SettingsDialog::kNewProfileButton).IsDisabled());
        EXPECT_TRUE(Control(dialog, SettingsDialog::kDeleteProfileButton).IsDisabled());
        EXPECT_FALSE(Control(dialog, SettingsDialog::kOkButton).IsDisabled());
        Key(kEscape);
    }});
    dialog.DoModal();
    Mission::Instance().Name.clear();
}

TEST_F(SettingsDialogTest, TheTenthProfileDisablesNewAndADeletionEnablesItAgainLeavingLinkedFilesAlone) {
    // Nine profiles leave room for exactly one more, so the one created in the dialog reaches the
    // limit of ten.
    for (int i = 1; i <= 9; ++i) {
        SaveProfile(L"P" + std::to_wstring(i));
    }
    Use(L"P1");
    // A link inside the profile to delete, to a folder outside Players/.
    fs::create_directories(dir / "Outside");
    std::ofstream(dir / "Outside" / "keep.txt") << "keep";
    // One link to a folder and one to a file: deleting the profile has to remove the links
    // themselves and must not follow them. The check that keep.txt still exists, at the end,
    // depends on this.
    fs::create_directory_symlink(dir / "Outside", players / "P1" / "Saves" / "linked");
    fs::create_symlink(dir / "Outside" / "keep.txt", players / "P1" / "file-link");

    SettingsDialog dialog(0);
    std::wstring question;
    Steps({[&] {
               EXPECT_FALSE(Control(dialog, SettingsDialog::kNewProfileButton).IsDisabled());
               // The click opens the name dialog on top of this one, and the next step runs while
               // that dialog is active.
               Click(Control(dialog, SettingsDialog::kNewProfileButton));
           },
           [&] {
               auto* name = dialog.GetRunningNameDialog();
               ASSERT_NE(name, nullptr);
               // With other profiles to fall back on, the naming may be cancelled; after the last
               // profile is deleted it may not.
               EXPECT_FALSE(name->FindChild(NewProfileDialog::kCancelButton)->IsDisabled());
               Type(L"Ten");
               Key(kEnter);
           },
           [&] {
               EXPECT_EQ(Profile().Name, L"Ten");
               EXPECT_EQ(Profiles(dialog).GetText(), L"Ten");
               EXPECT_TRUE(fs::exists(players / "Ten" / "settings.gpr"));
               EXPECT_EQ(Profiles(dialog).GetList().GetCount(), 10);
               EXPECT_TRUE(Control(dialog, SettingsDialog::kNewProfileButton).IsDisabled());
               const Names listed = Items(Profiles(dialog));
               // P1 is chosen again because making a profile also switches to it, and Delete acts
               // on the profile shown.
               Choose(Profiles(dialog), int(std::find(listed.begin(), listed.end(), L"P1") - listed.begin()));
           },
           [&] {
               EXPECT_EQ(Profile().Name, L"P1");
               Click(Control(dialog, SettingsDialog::kDeleteProfileButton));
           },
           AnswerMessage(question, gui::ResourceManager::IdMsgBoxYes),
           [&] {
               EXPECT_FALSE(fs::exists(players / "P1"));
               EXPECT_EQ(Profiles(dialog).GetList().GetCount(), 9);
               EXPECT_FALSE(Control(dialog, SettingsDialog::kNewProfileButton).IsDisabled());
               const Names listed = Items(Profiles(dialog));
               EXPECT_EQ(std::find(listed.begin(), listed.end(), L"P1"), listed.end());
               // The first remaining profile is the one in use now.
               EXPECT_EQ(Profile().Name, listed[0]);
               EXPECT_EQ(Profiles(dialog).GetText(), listed[0]);
               Key(kEscape);
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
    EXPECT_EQ(question, L"Deleting this profile will delete its SAVED GAMES as well.\nAre you sure?");
    EXPECT_TRUE(fs::exists(dir / "Outside" / "keep.txt"));
    // Only the profile's own folder may go; its parent stays.
    EXPECT_TRUE(fs::is_directory(players));
}

TEST_F(SettingsDialogTest, DeletingTheLastProfileAsksForANameThatCannotBeCancelled) {
    SaveProfile(L"Solo");
    Use(L"Solo");
    SettingsDialog dialog(0);
    std::wstring question;
    Steps({[&] { Click(Control(dialog, SettingsDialog::kDeleteProfileButton)); },
           // No: nothing happens.
           AnswerMessage(question, gui::ResourceManager::IdMsgBoxNo),
           [&] {
               EXPECT_TRUE(fs::exists(players / "Solo" / "settings.gpr"));
               Click(Control(dialog, SettingsDialog::kDeleteProfileButton));
           },
           AnswerMessage(question, gui::ResourceManager::IdMsgBoxYes),
           [&] {
               NewProfileDialog* name = dialog.GetRunningNameDialog();
               ASSERT_NE(name, nullptr);
               EXPECT_TRUE(name->FindChild(NewProfileDialog::kCancelButton)->IsDisabled());
               EXPECT_FALSE(fs::exists(players / "Solo"));
               // Escape must have no effect here, as there is no profile to return to. The next
               // step finds the name dialog still running.
               Key(kEscape);
           },
           [&] {
               ASSERT_NE(dialog.GetRunningNameDialog(), nullptr);
               Type(L"Duo");
               Key(kEnter);
           },
           [&] {
               EXPECT_EQ(dialog.GetRunningNameDialog(), nullptr);
               EXPECT_EQ(Items(Profiles(dialog)), (Names{L"Duo"}));
               EXPECT_EQ(Profiles(dialog).GetText(), L"Duo");
               // Cancel now reads back the profile made.
               Click(Control(dialog, SettingsDialog::kCancelButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
    // Cancel on the settings dialog does not undo the profile just created, neither in memory nor
    // on disk.
    EXPECT_EQ(Profile().Name, L"Duo");
    EXPECT_TRUE(fs::exists(players / "Duo" / "settings.gpr"));
}

TEST_F(SettingsDialogTest, OkSavesTheProfileAndAFailedSaveKeepsTheDialogOpen) {
    SaveProfile(L"Ann");
    Use(L"Ann");
    // The settings file cannot be replaced while a folder holds its place.
    fs::remove(players / "Ann" / "settings.gpr");
    // The folder gets a child so that it is not empty: an empty one could be removed or replaced
    // more easily.
    fs::create_directories(players / "Ann" / "settings.gpr" / "in the way");
    SettingsDialog dialog(0);
    std::wstring message;
    Steps({[&] {
               SlideTo(Slider(dialog, SettingsDialog::kSoundSlider), 40.0f);
               Click(Control(dialog, SettingsDialog::kOkButton));
           },
           AnswerMessage(message),
           [&] {
               // A result of 0 means that the dialog has not been closed: the failed save was
               // reported, and the player can try again.
               EXPECT_EQ(dialog.GetResult(), 0);
               fs::remove_all(players / "Ann" / "settings.gpr");
               Click(Control(dialog, SettingsDialog::kOkButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_NE(message.find(L"Can't save the player profile Ann"), std::wstring::npos)
        << std::string(message.begin(), message.end());

    // The profile in memory is compared with a second one read fresh from the disk, so the values
    // must survive the way through the file.
    const GameProfile saved = Profile();
    GameProfile read;
    read.Load(L"Ann");
    EXPECT_NEAR(read.SoundVolume, 0.4f, 0.02f);
    // The value is only near 0.4 because of the pixel pressed, but writing and reading it must not
    // change it at all.
    EXPECT_EQ(read.SoundVolume, saved.SoundVolume);
    EXPECT_EQ(read.MusicVolume, saved.MusicVolume);
    EXPECT_EQ(read.Gamma, saved.Gamma);
    EXPECT_EQ(read.Name, saved.Name);
    EXPECT_EQ(read.Resolution, saved.Resolution);
    EXPECT_EQ(read.GraphDetail, saved.GraphDetail);
}

// Cancel, its button or Escape, reads the profile back and gives its volumes to the sound
// manager again; the gamma ramp stays as the slider left it.
TEST_F(SettingsDialogTest, CancelReadsTheProfileBackAndKeepsTheSlidersRamp) {
    // The first pass cancels with the button, the second with Escape; each saves Ann anew and
    // starts from the same values.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        SaveProfile(L"Ann", [](GameProfile& p) { p.VoiceVolume = 0.5f; });
        Use(L"Ann");
        renderer.ramps.clear();
        SettingsDialog dialog(0);
        script = dialogtest::Script();
        Steps({[&] {
            SlideTo(Slider(dialog, SettingsDialog::kVoiceSlider), 100.0f);
            SlideTo(Slider(dialog, SettingsDialog::kGammaSlider), 100.0f);
            EXPECT_EQ(Volume(2), 1.0f);
            EXPECT_EQ(Profile().Gamma, 1.0f);
            if (escape) {
                Key(kEscape);
            } else {
                Click(Control(dialog, SettingsDialog::kCancelButton));
            }
        }});
        EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
        EXPECT_EQ(Profile().VoiceVolume, 0.5f);
        // The profile is back at its saved gamma while the ramp keeps the slider's end position:
        // one and a half times 128 is 192.
        EXPECT_EQ(Profile().Gamma, 0.5f);
        EXPECT_EQ(Volume(2), 0.5f);
        ASSERT_FALSE(renderer.ramps.empty());
        EXPECT_EQ(renderer.ramps.back().Red[128], 192 << 8);
    }
}

// A profile without a name shows no name: its deletion would name Players/ itself.
TEST_F(SettingsDialogTest, DeleteWithoutAListedProfileShownAsksNothingAndDeletesNothing) {
    SaveProfile(L"Ann");
    // The current profile has no name although Ann is in the list, so the box has nothing to show.
    Profile().SetDefaults(L"");
    SettingsDialog dialog(0);
    Steps({[&] {
               EXPECT_EQ(Profiles(dialog).GetText(), L"");
               Click(Control(dialog, SettingsDialog::kDeleteProfileButton));
           },
           [&] {
               // If a question had been opened, it would be the active window instead of the
               // settings dialog.
               EXPECT_EQ(gui::WindowManager::Instance().GetActiveWindow(), &dialog) << "a question runs";
               Click(Control(dialog, SettingsDialog::kCancelButton));
           }});
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
    EXPECT_TRUE(fs::exists(players / "Ann" / "settings.gpr"));
}

}  // namespace
