// Saving and loading games from the root screen in the started application, on Mesa, with the
// profile's saves folder in the test's own folder: the save and load pages of the selector, the
// loaded game resumed behind the loading screen without a briefing, its restart, a damaged file,
// and the network page, where saved games are not played.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "BaseComponents/Progress.h"
#include "BaseComponents/StringTable.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/ProgressBarMorph.h"
#include "Game/Interface/StartDialog.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameSelectorTestSupport.h"
#include "MissionStartSupport.h"
#include "Network/Network.h"

namespace {

namespace fs = std::filesystem;
using namespace missiontest;

class SavedGameMenu : public MissionStart {
protected:
    fs::path Saves() const { return dir / "Players/Golden/Saves"; }
    std::string SaveBytes(const char* file) const {
        std::ostringstream bytes;
        bytes << std::ifstream(Saves() / file, std::ios::binary).rdbuf();
        return bytes.str();
    }

    // The game menu of the running mission, then Save with `name` typed; `more` after the
    // selector's save button (the overwrite question's answer).
    void SaveAs(const std::wstring& name, std::vector<std::function<void()>> more = {}) {
        Window()->Cancel();
        std::vector<std::function<void()>> steps = {[name] {
                                                        Click(*Active().FindChild(GameSelectorDialog::kNameBox));
                                                        Type(name);
                                                    },
                                                    [] { Click(*Active().FindChild(GameSelectorDialog::kSaveButton)); }};
        steps.insert(steps.end(), more.begin(), more.end());
        script.steps = std::move(steps);
        script.next = 0;
        ClickControl(StartDialog::kSaveButton);
        EXPECT_EQ(script.next, script.steps.size());
    }
    // Load from the game page, the row of that name chosen.
    void LoadFromMenu(const std::wstring& name) {
        Root().ShowPage(StartDialog::PageGame);
        script.steps = {[name] {
                            auto& list = Rows::List(dynamic_cast<GameSelectorDialog&>(Active()));
                            Rows::ClickRow(list, Rows::RowOf(list, name));
                        },
                        [] { Click(*Active().FindChild(GameSelectorDialog::kLoadButton)); }};
        script.next = 0;
        ClickControl(StartDialog::kLoadButton);
        EXPECT_EQ(script.next, script.steps.size());
    }
};

TEST_F(SavedGameMenu, ASavedGameLoadsFromTheMenuAndResumesWithoutABriefing) {
    Root().ShowPage(StartDialog::PageGame);
    EXPECT_TRUE(Control(StartDialog::kLoadButton).IsDisabled()) << "no saved game yet";
    StartDemo();
    ExpectRunning("started");
    Frames(20);
    SaveAs(L"ab");
    const std::string saved = SaveBytes("_ab.sav");
    ASSERT_FALSE(saved.empty());
    const std::int32_t epoch = managers::TimeManager::Instance().CurrentEpoch;
    EXPECT_GT(epoch, 0);

    // The same name again: No keeps the old file; the selector is left with Cancel.
    ClickControl(StartDialog::kContinueButton);
    Frames(5);
    std::wstring asked;
    SaveAs(L"ab", {AnswerMessage(asked, gui::ResourceManager::IdMsgBoxNo),
                   [] { Click(*Active().FindChild(GameSelectorDialog::kCancelButton)); }});
    EXPECT_EQ(asked, GameSelectorDialog::kOverwriteQuestion);
    EXPECT_EQ(SaveBytes("_ab.sav"), saved);

    // Cancel in the load page changes nothing.
    script.steps = {[] { Click(*Active().FindChild(GameSelectorDialog::kCancelButton)); }};
    script.next = 0;
    ClickControl(StartDialog::kLoadButton);
    EXPECT_EQ(Root().GetMissionFile(), L"Demo");
    EXPECT_EQ(Root().GetSavedGame(), L"");
    EXPECT_TRUE(Mission::Instance().IsLoaded());

    // Load "ab": behind the loading screen, resumed at the saved epoch, no briefing.
    bool loadingShown = false;
    m_renderer->onPresent = [&] {
        loadingShown = loadingShown || dynamic_cast<ProgressBarMorph*>(common::CurrentProgress::Instance().Get());
    };
    // The briefing's end logs "PreResume": the game saved was started through one.
    const std::size_t briefings = Count(Log(), " PreResume\n");
    EXPECT_GE(briefings, 1u);
    LoadFromMenu(L"ab");
    m_renderer->onPresent = nullptr;
    ExpectRunning("loaded");
    EXPECT_TRUE(loadingShown);
    EXPECT_EQ(Count(Log(), " PreResume\n"), briefings);
    EXPECT_EQ(managers::TimeManager::Instance().ProcessedEpoch, epoch);
    EXPECT_EQ(Root().GetKind(), StartDialog::KindSingle);
    EXPECT_FALSE(Root().IsCampaign());
    EXPECT_EQ(Root().GetSavedGame(), L"_ab.sav");
    EXPECT_EQ(reports, std::vector<std::wstring>{});

    // A restart of the loaded game loads the saved game again.
    Frames(10);
    Window()->NotifyTopLevel(GameWindow::NotifyRestart);
    Frames(1);
    ExpectRunning("restarted");
    EXPECT_EQ(managers::TimeManager::Instance().ProcessedEpoch, epoch);
    EXPECT_EQ(Count(Log(), " PreResume\n"), briefings);
    EXPECT_EQ(reports, std::vector<std::wstring>{});
}

TEST_F(SavedGameMenu, ADamagedSavedGameIsReportedAndLeavesTheMenu) {
    dir.Write("Players/Golden/Saves/_bad.sav", "not a saved game");
    Mission::Instance().ShowMessageBoxes = true;
    LoadFromMenu(L"bad");
    ExpectMenuWithoutMission("damaged");
    ASSERT_EQ(reports.size(), 1u) << Log();
    EXPECT_EQ(reports.front().rfind(L"Unknown exception (", 0), 0u) << common::ToAnsi(reports.front());
    EXPECT_NE(reports.front().find(L"_bad.sav"), std::wstring::npos) << common::ToAnsi(reports.front());
}

// A save that cannot be written says so; the old file stays and the game goes on.
TEST_F(SavedGameMenu, AFailedSaveIsToldAndKeepsTheOldFile) {
    StartDemo();
    SaveAs(L"ab");
    const std::string saved = SaveBytes("_ab.sav");
    ClickControl(StartDialog::kContinueButton);
    // The file written beside the old one cannot be made (a folder holds its name).
    fs::create_directories(Saves() / "._ab.sav.tmp" / "held");
    std::wstring asked;
    std::wstring told;
    SaveAs(L"ab", {AnswerMessage(asked, gui::ResourceManager::IdMsgBoxYes), AnswerMessage(told)});
    EXPECT_EQ(told.rfind(L"Can't save the game _ab.sav: ", 0), 0u) << common::ToAnsi(told);
    EXPECT_EQ(SaveBytes("_ab.sav"), saved);
    ClickControl(StartDialog::kContinueButton);
    ExpectRunning("after the failed save");
}

// In a network game Save is off, its tooltip says why; the network page's Load says its line
// and loads nothing.
TEST_F(SavedGameMenu, NetworkGamesAreNotSavedAndSavedGamesNotPlayedTogether) {
    StartDemo();
    SaveAs(L"ab");
    network::Network& net = network::Network::Instance();
    net.IsNetworkGame = true;
    Root().ShowPage(StartDialog::PageGame);
    const bool saveDisabled = Control(StartDialog::kSaveButton).IsDisabled();
    const std::wstring tip = Control(StartDialog::kSaveButton).GetToolTip();
    net.IsNetworkGame = false;
    EXPECT_TRUE(saveDisabled);
    EXPECT_EQ(tip, common::StringTable::Instance().GetString(2004));
    EXPECT_FALSE(tip.empty());

    Window()->NotifyTopLevel(GameWindow::NotifyGameEnded);
    Frames(1);
    ExpectMenuWithoutMission("ended");
    Root().ShowPage(StartDialog::PageNetwork);
    std::wstring told;
    script.steps = {[] {
                        auto& list = Rows::List(dynamic_cast<GameSelectorDialog&>(Active()));
                        Rows::ClickRow(list, Rows::RowOf(list, L"ab"));
                    },
                    [] { Click(*Active().FindChild(GameSelectorDialog::kLoadButton)); }, AnswerMessage(told)};
    script.next = 0;
    ClickControl(StartDialog::kNetworkLoadButton);
    EXPECT_EQ(script.next, script.steps.size());
    EXPECT_EQ(told, L"Saved network games cannot be resumed together; load it from the Game page to play it alone.");
    EXPECT_FALSE(Mission::Instance().IsLoaded());
    EXPECT_EQ(Window(), nullptr);
}

}  // namespace
