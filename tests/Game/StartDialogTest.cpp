// The root screen in the started application (shipped resources of "mainMenu", a profile
// "Golden" unless the test makes its own): its pages by clicks, the dialogs it runs, the profile
// choice and the questions before a loaded mission is left. Modal loops run the test's script.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "GUI/Slider.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Messages.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/NewProfileDialog.h"
#include "Game/Interface/SettingsDialog.h"
#include "Game/Interface/StartDialog.h"
#include "GameCommon/Mission.h"
#include "ProfileDialogsTestSupport.h"

namespace {

namespace fs = std::filesystem;

// Each test calls Begin to start the application in the test's own folder, then clicks controls by
// id and reads back the page number, the visible ids, the profile, the log or the ini file. A
// click that opens a modal dialog does not return until that dialog ends, so the answers must be
// queued with Steps before the click. The application, the window manager and the mission are
// reached as shared instances, and tests fake a loaded mission by giving it a name.
class RootScreen : public apptest::Application, public dialogtest::PlayerInput {
protected:
    // The campaign list is written before Start so that it is already in place while the
    // application comes up. The extra ini text follows the [Game] lines, so it belongs to that
    // section unless it opens its own, as "[Replay]\nType=2\n" does.
    void Begin(const std::string& ini = std::string()) {
        dir.Write("Media/Tools/campaigns.xml",
                  testsupport::ReadFileBytes(fs::path(VHT_SOURCE_DIR) / "Media/Tools/campaigns.xml"));
        Start("[Game]\nLogFile=game.log\nNoSound=1\n" + ini);
        // From here the window manager calls the script on its frames, which lets queued steps act
        // inside a modal loop. It keeps a pointer, so the script has to live as long as the
        // application does.
        gui::WindowManager::Instance().SetFrameCallback(&script);
    }
    void TearDown() override {
        // The mission is a shared instance that outlives the fixture. Clearing the name first
        // means the base class closes the application with no named mission, and the next test in
        // this process does not inherit one.
        Mission::Instance().Name.clear();
        apptest::Application::TearDown();
    }

    static StartDialog& Root() { return *App().GetStartDialog(); }
    // The result of FindChild is dereferenced unchecked, so use this only after Begin and with ids
    // that exist. To test that a control is absent, call FindChild directly and compare with
    // nullptr.
    static gui::Window& Control(int id) { return *Root().FindChild(id); }
    static void ClickControl(int id) { Click(Control(id)); }
    // Replaces the steps but leaves script.next where it was. A test that queues a second batch
    // must set next to 0 itself, or the new batch would not start at its first step.
    void Steps(std::vector<std::function<void()>> steps) { script.steps = std::move(steps); }

    // The ids of the visible controls among those of the root screen's pages.
    static std::set<int> Shown() {
        std::set<int> shown;
        // Only ids in this list can be reported, so a new control on one of the pages has to be
        // added here before a test can notice it.
        for (const int id : {1000, 1001, 1002, 1003, 1084, 1090, 1091, 1092, 1093, 1094, 1095, 1096, 1097, 1099, 1100,
                             1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109}) {
            if (Control(id).IsVisible()) {
                shown.insert(id);
            }
        }
        return shown;
    }
    static bool Disabled(int id) { return Control(id).IsDisabled(); }
    std::string Log() const { return testsupport::ReadFileBytes(dir / "game.log"); }

    dialogtest::Script script;
};

// These sets are compared whole with Shown, so an unexpected visible control fails a test just as
// a missing one does.
const std::set<int> kMainPage{1000, 1001, 1002, 1091, 1096, 1097};
const std::set<int> kGamePageWithoutMission{1084, 1099, 1100, 1101, 1102};

TEST_F(RootScreen, EachButtonLeadsToItsPage) {
    Begin();
    EXPECT_EQ(Root().GetPage(), 0);
    EXPECT_EQ(Shown(), kMainPage);
    struct Step {
        int click;
        int page;
        std::set<int> shown;
    };
    // The rows form one walk, and each click starts on the page the row before it left. The rows
    // for 1095 and 1092 stay on page 4: the first hides 1093 and the second brings it back.
    const Step steps[] = {{1000, 1, kGamePageWithoutMission},
                          {1099, 3, {1103, 1104, 1105}},
                          {1105, 1, kGamePageWithoutMission},
                          {1102, 0, kMainPage},
                          {1096, 2, {1106, 1107, 1108, 1109}},
                          {1109, 0, kMainPage},
                          {1097, 4, {1090, 1092, 1093, 1094, 1095}},
                          {1095, 4, {1090, 1092, 1094, 1095}},
                          {1092, 4, {1090, 1092, 1093, 1094, 1095}},
                          {1094, 0, kMainPage}};
    for (const Step& step : steps) {
        ClickControl(step.click);
        EXPECT_EQ(Root().GetPage(), step.page) << "after " << step.click;
        EXPECT_EQ(Shown(), step.shown) << "after " << step.click;
        if (step.page == 1) {
            // Nothing saved, nothing loaded: load, save and the placeholder wait.
            EXPECT_FALSE(Disabled(1099));
            EXPECT_TRUE(Disabled(1100));
            EXPECT_TRUE(Disabled(1101));
            EXPECT_TRUE(Disabled(1084));
        }
        if (step.page == 2) {
            // Host, join and the saved network games are all offered; no note says otherwise.
            EXPECT_FALSE(Disabled(1106));
            EXPECT_FALSE(Disabled(1107));
            EXPECT_FALSE(Disabled(1108));
            EXPECT_EQ(Root().FindChild(1205), nullptr);
        }
    }
    // Each press played its click; none needed a dialog.
    EXPECT_EQ(script.next, 0u);
}

TEST_F(RootScreen, LoadIsOfferedOnlyWithASavedGame) {
    dir.Write("Players/Golden/settings.gpr",
              testsupport::ReadFileBytes(fs::path(VHT_TEST_DATA_DIR) / "profiles/settings_v4.gpr"));
    // One file in the profile's Saves folder is enough to enable the button; its content "x" is no
    // real saved game. Both files must exist before Begin, which chooses the profile.
    dir.Write("Players/Golden/Saves/_first.sav", "x");
    Begin();
    ClickControl(1000);
    EXPECT_FALSE(Disabled(1100));
}

TEST_F(RootScreen, ALoadedMissionOffersContinueAndMovesSettings) {
    for (const bool recording : {false, true}) {
        // Each mode needs its own application start with its own ini, so each runs in a child
        // process. The checks inside reach the parent only through the exit code, 0 for passed and
        // 1 for failed, and the child's output is shown when the parent's check fails.
        const testsupport::ChildResult child = testsupport::RunInChild([&] {
            Begin(recording ? "[Replay]\nType=2\n" : "");
            const bool passedBefore = !::testing::Test::HasFailure();
            // The position is noted before the mission gets its name, because 1001 is expected to
            // take over exactly this place on the game page.
            const gui::Rect placeholder = Control(1084).GetLocalRect();
            Mission::Instance().Name = L"Demo";
            ClickControl(1000);
            EXPECT_EQ(Shown(), (std::set<int>{1001, 1003, 1099, 1100, 1101, 1102}));
            EXPECT_FLOAT_EQ(Control(1001).GetLocalRect().Top, placeholder.Top);
            EXPECT_FALSE(Disabled(1101));
            EXPECT_EQ(Disabled(1099), recording);
            // Back on the main page, settings returns to its own place.
            Root().ShowPage(0);
            // The expected top repeats the gap between 1000 and 1096 below 1096. If 1000 ends at
            // 100 and 1096 spans 110 to 150, the gap is 10 and 1001 must start at 160.
            EXPECT_FLOAT_EQ(Control(1001).GetLocalRect().Top, Control(1096).GetLocalRect().Bottom +
                                                                  (Control(1096).GetLocalRect().Top -
                                                                   Control(1000).GetLocalRect().Bottom));
            // The verdict is taken while the application still runs, before Exit closes it.
            const bool passed = passedBefore && !::testing::Test::HasFailure();
            Exit();
            return passed ? 0 : 1;
        });
        EXPECT_EQ(child.exitCode, 0) << (recording ? "recording: " : "normal: ") << child.output;
    }
}

TEST_F(RootScreen, LeavingALoadedMissionIsAskedFirst) {
    Begin();
    Mission::Instance().Name = L"Demo";
    ClickControl(1000);
    std::wstring asked;
    // Both ways off the game page, on to page 3 and back to page 0, must ask the question, and No
    // must leave page 1 in place.
    for (const int button : {1099, 1102}) {
        Steps({AnswerMessage(asked, gui::ResourceManager::IdMsgBoxNo)});
        script.next = 0;
        ClickControl(button);
        EXPECT_EQ(asked, L"Leave the game?");
        EXPECT_EQ(Root().GetPage(), 1) << "No keeps the page after " << button;
    }
    // With Yes, 1099 goes on to page 3 just as it does without a mission.
    Steps({AnswerMessage(asked, gui::ResourceManager::IdMsgBoxYes)});
    script.next = 0;
    ClickControl(1099);
    EXPECT_EQ(Root().GetPage(), 3);
}

TEST_F(RootScreen, SettingsKeepTheMovedMusicVolumeInTheProfile) {
    Begin();
    // Both steps run while ClickControl(1001) is still inside the settings dialog. The slider's 25
    // becomes a volume of 0.25, and the tolerance of 0.02 allows for a position set by dragging.
    Steps({[] {
               auto& music = dynamic_cast<gui::Slider&>(
                   *gui::WindowManager::Instance().GetActiveWindow()->FindChild(SettingsDialog::kMusicSlider));
               SlideTo(music, 25.0f);
           },
           [] { Click(*gui::WindowManager::Instance().GetActiveWindow()->FindChild(SettingsDialog::kOkButton)); }});
    ClickControl(1001);
    EXPECT_EQ(script.next, 2u);
    EXPECT_NEAR(App().GetProfile().MusicVolume, 0.25f, 0.02f);
    // A second profile object read from disk proves that the value reached the file and not just
    // the running application's profile.
    GameProfile saved;
    saved.Load(L"Golden");
    EXPECT_NEAR(saved.MusicVolume, 0.25f, 0.02f);
    EXPECT_NE(testsupport::ReadFileBytes(dir / "VHT.ini").find("Name=Golden"), std::string::npos);
}

// A selector ended with Cancel starts nothing, a chosen row included.
TEST_F(RootScreen, TheSelectorsCancelStartsNothing) {
    Begin();
    ClickControl(1000);
    ClickControl(1099);
    // Zero rows is the expected result, so the start value must differ from it; a step that never
    // ran would leave 99 and fail the check.
    std::size_t rows = 99;
    Steps({[&] {
        auto* selector = dynamic_cast<GameSelectorDialog*>(gui::WindowManager::Instance().GetActiveWindow());
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(selector->GetMode(), GameSelectorDialog::ModeMission);
        rows = std::size_t(dynamic_cast<gui::ListBox&>(*selector->FindChild(GameSelectorDialog::kList)).GetCount());
        Click(*selector->FindChild(GameSelectorDialog::kCancelButton));
    }});
    ClickControl(1104);
    EXPECT_EQ(rows, 0u);

    Steps({[&] {
               auto* selector = dynamic_cast<GameSelectorDialog*>(gui::WindowManager::Instance().GetActiveWindow());
               ASSERT_NE(selector, nullptr);
               EXPECT_EQ(selector->GetMode(), GameSelectorDialog::ModeCampaign);
               auto& list = dynamic_cast<gui::ListBox&>(*selector->FindChild(GameSelectorDialog::kList));
               ASSERT_EQ(list.GetCount(), 1);
               EXPECT_EQ(list.GetItemText(0), L"Demo");
               const gui::Rect client = list.GetScreenRect();
               // Aims at the middle of the first row, 4 below the list's top edge. With the top at
               // 100 and a row 20 high, the press lands at 114.
               const float y = client.Top + 4 + list.GetItems()[0].Height / 2;
               Press(client.Left + 8, y);
               Release(client.Left + 8, y);
           },
           [] {
               Click(*gui::WindowManager::Instance().GetActiveWindow()->FindChild(GameSelectorDialog::kCancelButton));
           }});
    // The mission selector's step has already advanced next to 1. Without this reset the step that
    // selects the campaign would be skipped.
    script.next = 0;
    ClickControl(1103);
    EXPECT_EQ(script.next, 2u);
    EXPECT_EQ(Root().GetPage(), 3);
    EXPECT_EQ(Root().GetGameWindow(), nullptr);
    EXPECT_FALSE(Mission::Instance().IsLoaded());
}

TEST_F(RootScreen, ExitLeavesTheProgram) {
    Begin();
    ClickControl(1002);
    win32::MSG message{};
    // Leaving the program shows as a quit message in the queue. The test takes it out itself, and
    // its wParam is the exit code, 0 for a normal end.
    ASSERT_TRUE(win32::PeekMessageW(&message, nullptr, 0, 0, win32::PM_REMOVE) &&
                message.message == win32::WM_QUIT);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_NE(Log().find(" Mission terminated\n"), std::string::npos) << Log();
}

TEST_F(RootScreen, ResizingCentresTheScreen) {
    Begin();
    win32::SetWindowPos(App().GetWindow(), nullptr, 0, 0, 900, 700, win32::SWP_NOZORDER | win32::SWP_NOACTIVATE);
    const win32::RECT& client = App().GetClientRect();
    // Makes sure the resize reached the client rectangle before the centring is measured against
    // it. A client 884 wide and a screen 500 wide, for example, give a left edge of 192.
    ASSERT_LT(client.right - client.left, 1000);
    const gui::Rect& r = Root().GetLocalRect();
    EXPECT_FLOAT_EQ(r.Left, (float(client.right - client.left) - r.Width()) / 2.0f);
    EXPECT_FLOAT_EQ(r.Top, (float(client.bottom - client.top) - r.Height()) / 2.0f);
}

// The first profile whose file loads is taken; folders without one, or with a damaged one, are
// passed over instead of ending the start-up.
TEST_F(RootScreen, TheFirstProfileThatLoadsIsChosenAtStartUp) {
    // Bare has a save but no settings file, and Broken has a settings file cut off after its
    // opening tag. By name both come before Golden, the one that can load.
    dir.Write("Players/Bare/Saves/_a.sav", "x");
    dir.Write("Players/Broken/settings.gpr", "<?xml version=\"1.0\"?>\n<boost_serialization>");
    dir.Write("Players/Golden/settings.gpr",
              testsupport::ReadFileBytes(fs::path(VHT_TEST_DATA_DIR) / "profiles/settings_v4.gpr"));
    Begin();
    EXPECT_EQ(App().GetProfile().Name, L"Golden");
    EXPECT_NE(testsupport::ReadFileBytes(dir / "VHT.ini").find("Name=Golden"), std::string::npos);
}

TEST_F(RootScreen, WithoutAProfileTheNameDialogMakesOne) {
    Begin();
    // Begin has already started with Golden, so the test removes that folder and empties the
    // profile in memory before choosing again. Broken is then the only folder added here, and it
    // cannot load.
    fs::remove_all(dir / "Players/Golden");
    dir.Write("Players/Broken/settings.gpr", "<?xml version=\"1.0\"?>\n<boost_serialization>");
    App().GetProfile().SetDefaults(L"");
    Steps({[] { ASSERT_NE(dynamic_cast<NewProfileDialog*>(gui::WindowManager::Instance().GetActiveWindow()), nullptr); },
           [] { Type(L"Zed"); },
           [] { Click(*gui::WindowManager::Instance().GetActiveWindow()->FindChild(NewProfileDialog::kOkButton)); }});
    // Runs the choice directly and returns after the name dialog has been confirmed by the third
    // step.
    Root().ChooseProfile();
    EXPECT_EQ(script.next, 3u);
    EXPECT_EQ(App().GetProfile().Name, L"Zed");
    EXPECT_TRUE(fs::is_regular_file(dir / "Players/Zed/settings.gpr"));
    EXPECT_TRUE(fs::is_directory(dir / "Players/Zed/Saves"));
    EXPECT_NE(testsupport::ReadFileBytes(dir / "VHT.ini").find("Name=Zed"), std::string::npos);
    // The log line shows that the damaged profile was tried and passed over before the dialog
    // asked for a name.
    EXPECT_NE(Log().find("Can't load the player profile Broken"), std::string::npos) << Log();
}

}  // namespace
