// The end of a mission in the started application on Mesa at 1024 x 768, with the demo started
// from the campaign page on a clock that moves only when the program sleeps: the end check finds
// "Win" and "Defeat" only at its cadence, the result dialog announces the victory (also over a
// defeat) or the defeat with the buttons each offers, and its choice continues through the
// campaign, leaves to the menu or restarts a mission that starts clean; one row per side shows
// what it destroyed and lost; movie sequences put the panels, the input and the pointer away
// until they end. And the victory over the demo as its reference picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "Engine/Renderer.h"
#include "GUI/Label.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/InGamePanel.h"
#include "Game/Interface/MissionResultDialog.h"
#include "Game/Interface/PlayerResultDialog.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "MissionStartSupport.h"
#include "Network/Network.h"
#include "PanelWindowTestSupport.h"
#include "support/ReferencePicture.h"

namespace {

namespace fs = std::filesystem;
using missiontest::MissionStart;
using Dialog = MissionResultDialog;

constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr std::int32_t kBlueTanks[] = {1, 4};
constexpr std::int32_t kRedTanks[] = {7, 193};

managers::EventManager& Events() { return managers::EventManager::Instance(); }
std::int32_t Epoch() { return managers::TimeManager::Instance().ProcessedEpoch; }
objects::GameObjectPtr Unit(std::int32_t id) {
    return objects::GameObjectPtr(dynamic_cast<objects::GameObject*>(map::GameMap::Instance().GetObject(id).get()));
}
objects::PlayerPtr PlayerNamed(const std::wstring& name) {
    for (const objects::PlayerPtr& player : managers::ObjectManager::Instance().Players) {
        if (player->Name == name) {
            return player;
        }
    }
    return objects::PlayerPtr();
}

// What the result dialog showed when the script first saw it.
struct Seen {
    std::int32_t epoch = -1;
    std::wstring title;
    bool continueShown = false;
    bool menuShown = false;
    bool restartShown = false;
};

Dialog* Running() {
    auto* dialog = dynamic_cast<Dialog*>(gui::WindowManager::Instance().GetActiveWindow());
    EXPECT_NE(dialog, nullptr) << "no result dialog runs";
    return dialog;
}

std::function<void()> Note(Seen& seen) {
    return [&seen] {
        if (const Dialog* dialog = Running()) {
            seen.epoch = Epoch();
            seen.title = dialog->GetTitle().GetText();
            seen.continueShown = dialog->FindChild(Dialog::kContinueButton)->IsVisible();
            seen.menuShown = dialog->FindChild(Dialog::kMenuButton)->IsVisible();
            seen.restartShown = dialog->FindChild(Dialog::kRestartButton)->IsVisible();
        }
    };
}

std::function<void()> PressButton(int button) {
    return [button] {
        if (const Dialog* dialog = Running()) {
            dialogtest::PlayerInput::Click(*dialog->FindChild(button));
        }
    };
}

class MissionResult : public MissionStart {
protected:
    // Frames 90 ms apart: never two epochs in one, so that the end check sees each.
    void Play(int n) {
        for (int i = 0; i < n; ++i) {
            clock->now += 90;
            App().Frame();
        }
    }
    // Frames until the mission's epoch is reached.
    void RunTo(std::int32_t epoch) {
        for (int i = 0; i < 1000 && Epoch() < epoch; ++i) {
            Play(1);
        }
        ASSERT_GE(Epoch(), epoch);
    }
    // Frames until the script's steps have all run, at most until the epoch.
    void RunDialog(std::vector<std::function<void()>> steps, std::int32_t until) {
        script.steps = std::move(steps);
        script.next = 0;
        for (int i = 0; i < 1000 && script.next < script.steps.size() && Epoch() < until; ++i) {
            Play(1);
        }
        EXPECT_EQ(script.next, script.steps.size()) << "the dialog did not run before epoch " << until;
        // The root screen acts on the dialog's choice at its next frame.
        Play(1);
    }
    static void ExpectButtons(const Seen& seen, bool continueShown, bool menuShown, bool restartShown) {
        EXPECT_EQ(seen.continueShown, continueShown);
        EXPECT_EQ(seen.menuShown, menuShown);
        EXPECT_EQ(seen.restartShown, restartShown);
    }
};

TEST_F(MissionResult, TheEndCheckSeesTheEventsAtItsCadenceAVictoryWinsAndARestartStartsClean) {
    StartDemo();
    RunTo(31);
    // Both at once: the victory counts, and the defeat stays set behind it.
    Events().SetEvent(GameWindow::WinEvent, managers::EventManager::EventPtr());
    Events().SetEvent(GameWindow::DefeatEvent, managers::EventManager::EventPtr());
    Seen victory;
    RunDialog({Note(victory), PressButton(Dialog::kRestartButton)}, 80);
    EXPECT_EQ(victory.epoch, 60);
    EXPECT_EQ(victory.title, Dialog::kVictoryText);
    ExpectButtons(victory, true, false, true);

    ExpectRunning("restarted");
    EXPECT_EQ(Count(Log(), " Mission Started\n"), 2u);
    EXPECT_LT(Epoch(), 30);
    // The old mission's events went with it: its first check at 60 finds nothing (a dialog would
    // find no step of the script).
    RunTo(66);
    EXPECT_TRUE(Window()->IsEndCheckOn());
    Events().SetEvent(GameWindow::DefeatEvent, managers::EventManager::EventPtr());
    Seen defeat;
    RunDialog({Note(defeat), [] { Key(kEscape); }}, 100);
    EXPECT_EQ(defeat.epoch, 90);
    EXPECT_EQ(defeat.title, Dialog::kDefeatText);
    ExpectButtons(defeat, false, true, true);
    // Escape after a defeat leaves as Menu does: there is no next mission to go on to.
    ExpectMenuWithoutMission("escape after a defeat");
}

TEST_F(MissionResult, ContinueGoesOnThroughTheCampaignAndMenuLeavesADefeat) {
    WriteCampaigns({{"Twice", {"Demo", "Demo"}}, {"Demo", {"Demo"}}});
    StartFromMenu(StartDialog::kCampaignButton, Choose(L"Twice"));
    ExpectRunning("first mission");
    Events().SetEvent(GameWindow::WinEvent, managers::EventManager::EventPtr());
    Seen seen;
    RunDialog({Note(seen), PressButton(Dialog::kContinueButton)}, 70);
    ExpectRunning("second mission");
    EXPECT_EQ(Root().GetNextMission(), 2);
    EXPECT_EQ(Count(Log(), " Mission Started\n"), 2u);

    Events().SetEvent(GameWindow::DefeatEvent, managers::EventManager::EventPtr());
    RunDialog({PressButton(Dialog::kMenuButton)}, 70);
    ExpectMenuWithoutMission("menu after a defeat");
}

TEST_F(MissionResult, TheDemoPlayedToItsEndShowsWhatEachSideDestroyedAndLost) {
    StartDemo();
    // The bridge taken: the red riflemen dead, blue's squad on its deck (no path leads onto it).
    for (const std::int32_t id : {84, 85, 86}) {
        Unit(id)->Die(true);
    }
    const math::vec3 deck = Unit(20)->CurrentState().Transformation.GetPosition() + math::vec3(0.0f, 0.4f, 0.0f);
    float along = -6.0f;
    for (const std::int32_t id : {80, 81, 82, 83}) {
        Unit(id)->SetTransformation(objects::Transformation(deck + math::vec3(along, 0.0f, 0.0f), math::AxisY, 0.0f).Matrix);
        along += 3.0f;
    }
    for (int i = 0; i < 100 && !Events().IsEventPresent(L"BridgeTaken"); ++i) {
        Play(1);
    }
    ASSERT_TRUE(Events().IsEventPresent(L"BridgeTaken"));
    // Both red tanks destroyed, and one of blue's, each by the other side's hit.
    const objects::PlayerPtr blue = PlayerNamed(L"Blue");
    const objects::PlayerPtr red = PlayerNamed(L"Red");
    ASSERT_TRUE(blue && red);
    for (const auto& [id, killer] : {std::pair{kRedTanks[0], blue}, std::pair{kRedTanks[1], blue},
                                     std::pair{kBlueTanks[0], red}}) {
        const objects::GameObjectPtr tank = Unit(id);
        ASSERT_TRUE(tank) << id;
        tank->CreditHit(killer);
        tank->Die(true);
    }
    const std::int32_t score = Unit(kBlueTanks[1])->Desc->Score;
    // What the mission's script sees then, it answers with "Win".
    Events().SetEvent(GameWindow::WinEvent, managers::EventManager::EventPtr());
    // The first check after it: the epochs above 30 that are multiples of 30.
    const std::int32_t check = std::max(2, Epoch() / GameWindow::EndCheckInterval + 1) * GameWindow::EndCheckInterval;
    Seen seen;
    std::vector<std::vector<std::wstring>> rows;
    const auto readRows = [&rows] {
        for (const auto& row : Running()->GetRows()) {
            rows.push_back({row->GetNameLabel().GetText(), row->GetStatisticLabel(1165)->GetText(),
                            row->GetStatisticLabel(1166)->GetText(), row->GetStatisticLabel(1158)->GetText()});
        }
    };
    RunDialog({Note(seen), readRows, PressButton(Dialog::kContinueButton)}, check + 5);
    EXPECT_EQ(seen.title, Dialog::kVictoryText);
    EXPECT_EQ(seen.epoch, check);
    EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{{L"Blue", L"2", L"1", std::to_wstring(2 * score)},
                                                            {L"Red", L"1", L"2", std::to_wstring(score)}}));
    // The demo campaign's only mission won: Continue shows the menu.
    ExpectMenuWithoutMission("the demo won");

    // A second run that loses both blue tanks.
    StartDemo();
    for (const std::int32_t id : kBlueTanks) {
        Unit(id)->Die(true);
    }
    Events().SetEvent(GameWindow::DefeatEvent, managers::EventManager::EventPtr());
    rows.clear();
    RunDialog({Note(seen), readRows, PressButton(Dialog::kMenuButton)}, 70);
    EXPECT_EQ(seen.title, Dialog::kDefeatText);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][2], L"2");
    ExpectMenuWithoutMission("the demo lost");
}

TEST_F(MissionResult, AMovieHidesThePanelsLocksInputAndHidesThePointerUntilItEnds) {
    StartDemo();
    Frames(2);
    GameWindow& window = *Window();
    // The minimap closed before the movie.
    window.ToggleMinimap();
    const std::vector<GameWindow::Panel> edges = {GameWindow::PanelMinimap,   GameWindow::PanelClosedMinimap,
                                                  GameWindow::PanelStatistics, GameWindow::PanelBehaviour,
                                                  GameWindow::PanelOrders,    GameWindow::PanelClosedOrders};
    const auto shown = [&] {
        std::vector<bool> visible;
        for (const GameWindow::Panel panel : edges) {
            visible.push_back(window.GetPanel(panel)->IsVisible());
        }
        return visible;
    };
    const std::vector<bool> before = shown();
    EXPECT_EQ(before, (std::vector<bool>{false, true, true, true, true, false}));
    const render::SystemCursor& cursor = m_renderer->GetSystemCursor();

    Events().SetEvent(GameWindow::StartMovieEvent, managers::EventManager::EventPtr());
    Frames(1);
    EXPECT_FALSE(Events().IsEventPresent(GameWindow::StartMovieEvent));
    EXPECT_EQ(shown(), std::vector<bool>(edges.size(), false));
    EXPECT_TRUE(window.IsInputLocked());
    EXPECT_FALSE(cursor.IsShown());
    // The player's keys do nothing meanwhile: Pause leaves the clock running.
    std::list<input::GameAction> pause(1);
    pause.front().ID = 122;
    window.ProcessInput(pause);
    EXPECT_FALSE(Mission::Instance().IsPaused());

    Events().SetEvent(GameWindow::EndMovieEvent, managers::EventManager::EventPtr());
    Frames(1);
    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(window.IsInputLocked());
    EXPECT_TRUE(cursor.IsShown());

    // A movie still running at the mission's end leaves the dialog its input and pointer.
    Events().SetEvent(GameWindow::StartMovieEvent, managers::EventManager::EventPtr());
    Frames(1);
    ASSERT_TRUE(window.IsInputLocked());
    Events().SetEvent(GameWindow::WinEvent, managers::EventManager::EventPtr());
    std::vector<bool> locked;
    std::vector<bool> pointer;
    const auto note = [&] {
        locked.push_back(window.IsInputLocked());
        pointer.push_back(cursor.IsShown());
    };
    // Nor does a movie begun behind the dialog (the application's frames run on under it).
    RunDialog({note,
               [&] {
                   Events().SetEvent(GameWindow::StartMovieEvent, managers::EventManager::EventPtr());
                   Play(1);
                   note();
               },
               PressButton(Dialog::kContinueButton)},
              70);
    EXPECT_EQ(locked, (std::vector<bool>{false, false}));
    EXPECT_EQ(pointer, (std::vector<bool>{true, true}));
}

const fs::path kReference = fs::path(VHT_TEST_DATA_DIR) / "Interface/result_1024x768.png";

// The game window on the demo, a frame at a time on a fixed step, its notifications kept.
class ResultOverTheDemo : public paneltest::PanelWindow {
protected:
    ResultOverTheDemo() { gui::WindowManager::Instance().SetFrameCallback(&script); }
    ~ResultOverTheDemo() override { gui::WindowManager::Instance().SetFrameCallback(nullptr); }

    dialogtest::Script script;
};

TEST_F(ResultOverTheDemo, TheVictoryIsCentredWithARowPerSideAndLooksAsItsReference) {
    const objects::PlayerPtr blue = PlayerNamed(L"Blue");
    const objects::PlayerPtr red = PlayerNamed(L"Red");
    ASSERT_TRUE(blue && red);
    blue->KilledStat.Tanks = 2;
    blue->KilledStat.Score = 40;
    blue->LostStat.Soldiers = 3;
    red->LostStat.Tanks = 2;
    // Palette entry 0 is clear: the swatch shows its backing.
    red->Color = objects::Player::ColorRandom;
    Events().SetEvent(GameWindow::WinEvent, managers::EventManager::EventPtr());
    std::vector<std::uint32_t> pixels;
    gui::Rect dialogRect, clientRect, continueRect, restartRect;
    std::vector<gui::Rect> rowRects;
    std::vector<std::uint32_t> colours;
    script.steps = {[&] {
                        const Dialog* dialog = Running();
                        ASSERT_NE(dialog, nullptr);
                        dialogRect = dialog->GetScreenRect();
                        clientRect = dialog->GetClientRect();
                        continueRect = dialog->FindChild(Dialog::kContinueButton)->GetScreenRect();
                        restartRect = dialog->FindChild(Dialog::kRestartButton)->GetScreenRect();
                        for (const auto& row : dialog->GetRows()) {
                            rowRects.push_back(row->GetScreenRect());
                            colours.push_back(row->GetColour());
                        }
                        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth,
                                        render::ColorValue{0, 0, 0, 1}, 1.0f, 0);
                        gui::WindowManager::Instance().Render();
                        renderer->RenderFrame();
                        pixels = BackBufferPixels();
                    },
                    PressButton(Dialog::kContinueButton)};
    for (int i = 0; i < 100 && script.next < script.steps.size(); ++i) {
        Step();
    }
    ASSERT_EQ(script.next, script.steps.size());
    EXPECT_EQ(root.Codes.back(), GameWindow::NotifyMissionOver);
    ASSERT_NE(window->GetResultDialog(), nullptr);

    // Centred, its client area exactly the two rows, the buttons 10 under them.
    EXPECT_FLOAT_EQ(dialogRect.Left, (1024.0f - dialogRect.Width()) / 2.0f);
    EXPECT_FLOAT_EQ(dialogRect.Top, (768.0f - dialogRect.Height()) / 2.0f);
    ASSERT_EQ(rowRects.size(), 2u);
    EXPECT_FLOAT_EQ(rowRects[0].Top, clientRect.Top);
    EXPECT_FLOAT_EQ(rowRects[1].Top, rowRects[0].Bottom);
    EXPECT_FLOAT_EQ(rowRects[1].Bottom, clientRect.Bottom);
    EXPECT_FLOAT_EQ(rowRects[0].Left, dialogRect.Left);
    EXPECT_FLOAT_EQ(continueRect.Top, clientRect.Bottom + 10.0f);
    EXPECT_FLOAT_EQ(restartRect.Top, continueRect.Top);
    EXPECT_EQ(colours, (std::vector<std::uint32_t>{objects::Player::ColorValues[objects::Player::ColorBlue], 0u}));
    ASSERT_EQ(pixels.size(), std::size_t(width) * std::size_t(height));
    testsupport::ExpectLooksAsReference(kReference, pixels, width, height);
}

// Enter and Escape keep the dialog's meaning, but a defeat has no next mission: they leave as
// Menu does. In a network game nobody restarts alone.
TEST_F(ResultOverTheDemo, AfterADefeatEnterAndEscapeLeaveAndANetworkGameOffersNoRestart) {
    const struct {
        int kind;
        bool networkGame;
        int key;
        bool menu;
        bool restartShown;
    } cases[] = {
        {Dialog::KindVictory, false, kEnter, false, true}, {Dialog::KindVictory, false, kEscape, false, true},
        {Dialog::KindDefeat, false, kEnter, true, true},    {Dialog::KindDefeat, true, kEscape, true, false},
        {Dialog::KindVictory, true, kEnter, false, false},
    };
    network::Network& network = network::Network::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", network " << c.networkGame << ", key " << c.key);
        network.IsNetworkGame = c.networkGame;
        Dialog dialog(c.kind, window.get());
        bool restartShown = !c.restartShown;
        script.steps = {[&] {
            restartShown = dialog.FindChild(Dialog::kRestartButton)->IsVisible();
            Key(c.key);
        }};
        script.next = 0;
        dialog.DoModal();
        network.IsNetworkGame = false;
        EXPECT_EQ(script.next, 1u);
        EXPECT_EQ(dialog.GetMenuFlag(), c.menu);
        EXPECT_FALSE(dialog.GetRestartFlag());
        EXPECT_EQ(restartShown, c.restartShown);
    }
}

}  // namespace
