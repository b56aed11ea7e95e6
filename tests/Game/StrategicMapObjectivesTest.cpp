// The strategic map's objectives page over the demo mission started from the menu in the started
// application on Mesa at 1024 x 768: the list of the current player's three objectives coloured
// by their states, rebuilt when a state changes, with the selection tracked; a long name wrapped
// inside the list; the description of the chosen objective scrolled and given back to the list
// by a click; and the briefing before the mission, with the clock held until Start.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/SoundManager.h"
#include "GUI/ControlHelpers.h"
#include "GUI/ScrollBar.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MinimapDialog.h"
#include "Game/Interface/ObjectiveListBox.h"
#include "Game/Interface/StrategicMap.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/TimeManager.h"
#include "MissionStartSupport.h"
#include "PanelWindowTestSupport.h"
#include "support/LoopbackAudio.h"
#include "support/ReferencePicture.h"

namespace {

using scripts::MissionObjective;
using scripts::MissionObjectivePtr;

constexpr std::uint16_t kTab = 15;
constexpr std::uint16_t kEscape = 1;
constexpr std::uint16_t kEnter = 28;
constexpr std::uint16_t kSpace = 57;

// The list's four colours of the shipped resource.
constexpr std::uint32_t kTextColour = 0xFFDCD1AA;
constexpr std::uint32_t kSelectionColour = 0xFF74D15F;
constexpr std::uint32_t kFocusColour = 0xFFE85546;
constexpr std::uint32_t kSelectedTextColour = 0xFFFFE278;

const std::vector<MissionObjectivePtr>& Objectives() { return managers::GetCurrentPlayer()->MissionObjectives; }

class ObjectivesPage : public missiontest::MissionStart {
protected:
    void SetUp() override {
        moreMedia = kMapViewMedia;
        MissionStart::SetUp();
        StartDemo();
        ASSERT_NE(Window(), nullptr);
        screen = Window()->GetStrategicMap();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(Objectives().size(), 3u);
        // Paused, no objective's script changes a state.
        Window()->TogglePause();
        Frames(1);
    }
    void OpenPage() {
        Key(kTab);
        Frames(1);
        ASSERT_TRUE(screen->IsVisible());
        Click(*screen->FindChild(StrategicMap::kObjectivesTab));
        Frames(1);
        ASSERT_TRUE(screen->IsObjectivesPage());
    }
    bool Shown(int id) const { return screen->FindChild(id)->IsVisible(); }
    int IndexOf(const MissionObjectivePtr& objective) {
        ObjectiveListBox& list = screen->GetObjectiveList();
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetObjective(i) == objective.get()) {
                return i;
            }
        }
        return -1;
    }
    StrategicMap* screen = nullptr;
};

TEST_F(ObjectivesPage, TheListShowsEachObjectiveByItsStateAndTheChosenOneIsTrackedUntilDisabled) {
    OpenPage();
    EXPECT_TRUE(Shown(StrategicMap::kObjectiveList));
    EXPECT_FALSE(Shown(StrategicMap::kObjectiveText));
    EXPECT_TRUE(Shown(StrategicMap::kSpeech));
    EXPECT_FALSE(Shown(StrategicMap::kStop));
    EXPECT_FALSE(Shown(StrategicMap::kMoveButton));
    ObjectiveListBox& list = screen->GetObjectiveList();
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetItemText(0), L"Take the bridge");
    EXPECT_EQ(list.GetItemText(2), L"Keep your trucks");
    EXPECT_EQ(list.GetItemInterval(), ObjectiveListBox::kItemInterval);
    // The resource's scroll bars name the two fonts.
    EXPECT_EQ(list.GetTitleFont(), L"SansBold_14");
    EXPECT_EQ(list.GetTextFont(), L"Sans_12");
    // The picture beside the speech button shows the mission's briefing picture.
    const gui::Window& picture = *screen->FindChild(StrategicMap::kSpeechPicture);
    EXPECT_TRUE(picture.IsVisible());
    ASSERT_NE(picture.GetTexture(), nullptr);
    EXPECT_EQ(picture.GetTexture(), screen->GetView().GetBriefingPicture());
    EXPECT_EQ(picture.GetTextureSize(), gui::Size(256, 256));
    // The first active objective is chosen when the screen is made, and tracked.
    EXPECT_EQ(screen->GetSelectedObjective(), Objectives()[0]);
    EXPECT_EQ(Window()->GetTrackedObjective(), Objectives()[0]);

    struct Case {
        std::int32_t state;
        std::uint32_t title;
        std::uint32_t text;
        const wchar_t* status;
    };
    for (const Case& c : {Case{MissionObjective::Completed, kSelectionColour, kSelectionColour, L"Status: Completed"},
                          Case{MissionObjective::Failed, kFocusColour, kFocusColour, L"Status: Failed"},
                          Case{MissionObjective::Passive, 0, 0, L"Status: Passive"},
                          Case{MissionObjective::Active, kSelectedTextColour, kTextColour, L"Status: Active"}}) {
        SCOPED_TRACE(c.status);
        Objectives()[1]->State = c.state;
        Frames(1);
        // Still in its place, the chosen objective still chosen.
        ASSERT_EQ(list.GetCount(), 3);
        EXPECT_EQ(IndexOf(Objectives()[1]), 1);
        EXPECT_EQ(screen->GetSelectedObjective(), Objectives()[0]);
        std::uint32_t title = 1;
        std::uint32_t text = 1;
        list.StateColors(c.state, title, text);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ObjectiveListBox::StatusText(c.state), c.status);
    }

    // A state no script can set is named by its number, has no colours and, as a disabled one,
    // leaves the list.
    std::uint32_t title = 1;
    std::uint32_t text = 1;
    list.StateColors(7, title, text);
    EXPECT_EQ(title | text, 0u);
    EXPECT_EQ(ObjectiveListBox::StatusText(7), L"Status: 7");
    Objectives()[1]->State = 7;
    Frames(1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(IndexOf(Objectives()[1]), -1);
    EXPECT_EQ(screen->GetSelectedObjective(), Objectives()[0]);
    Objectives()[1]->State = MissionObjective::Active;
    Frames(1);
    ASSERT_EQ(list.GetCount(), 3);

    // Disabled: out of the list, and the choice forgotten.
    Objectives()[0]->State = MissionObjective::Disabled;
    Frames(1);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(IndexOf(Objectives()[0]), -1);
    EXPECT_EQ(list.GetCurSel(), -1);
    EXPECT_EQ(screen->GetSelectedObjective(), nullptr);
    EXPECT_EQ(Window()->GetTrackedObjective(), nullptr);
    // The units page chooses no objective.
    Click(*screen->FindChild(StrategicMap::kUnitsTab));
    screen->SelectObjective(Objectives()[2]);
    EXPECT_EQ(screen->GetSelectedObjective(), nullptr);
    EXPECT_EQ(Window()->GetTrackedObjective(), Objectives()[2]);
}

TEST_F(ObjectivesPage, ALongNameWrapsInsideTheListWidthLessThreeMargins) {
    Objectives()[0]->Name = L"Take the small bridge over the river before the reinforcements of the red side arrive";
    // A state that came and went rebuilds the list.
    Objectives()[0]->State = MissionObjective::Passive;
    screen->RefreshObjectiveList();
    Objectives()[0]->State = MissionObjective::Active;
    OpenPage();
    ObjectiveListBox& list = screen->GetObjectiveList();
    ASSERT_EQ(list.GetCount(), 3);
    const ObjectiveListBox::ItemRecord& record = list.GetRecords()[0];
    const gui::ListBox::Item& item = list.GetItems()[0];
    const float width = list.GetClientRect().Width();
    const float margin = width - item.Width;
    ASSERT_GT(margin, 0.0f);
    EXPECT_EQ(record.TitleX, margin);
    EXPECT_EQ(record.TitleY, float(ObjectiveListBox::kItemInterval));
    // Wrapped as the font fits it to the width less three margins, in two lines or more.
    EXPECT_EQ(record.Title, gui::FitText(Objectives()[0]->Name, list.GetTitleFont(), int(width - 3.0f * margin)));
    EXPECT_NE(record.Title.find(L'\n'), std::wstring::npos);
    EXPECT_GT(gui::MeasureText(Objectives()[0]->Name, list.GetTitleFont()).CX, width - 3.0f * margin);
    // The item holds the gaps, the title, the status line and the brief text.
    const float title = gui::MeasureText(record.Title, list.GetTitleFont()).CY;
    const float status = gui::MeasureText(L"", list.GetTextFont()).CY;
    EXPECT_EQ(record.BriefY, record.StatusY + status);
    EXPECT_EQ(item.Height, 2.0f * ObjectiveListBox::kItemInterval + title + status + float(record.Brief.GetHeight()));
    EXPECT_GT(record.Brief.GetLineCount(), 0);
    Frames(1);
}

TEST_F(ObjectivesPage, AChosenObjectivesLongTextScrollsAndAClickOnItGoesBackToTheList) {
    std::wstring text;
    for (int i = 0; i < 60; ++i) {
        text += L"The bridge carries the only road to the red base over the river. ";
    }
    Objectives()[1]->Text = text;
    OpenPage();
    ObjectiveListBox& list = screen->GetObjectiveList();
    const gui::Rect client = list.GetClientRect();
    const float y = client.Top + list.GetItems()[0].Height + list.GetItems()[1].Height / 2.0f;
    ClickAt(0, gui::Point(client.Left + client.Width() / 2.0f, y));
    Frames(1);
    EXPECT_EQ(screen->GetSelectedObjective(), Objectives()[1]);
    EXPECT_EQ(Window()->GetTrackedObjective(), Objectives()[1]);
    ObjectiveDescription& description = screen->GetObjectiveText();
    EXPECT_TRUE(Shown(StrategicMap::kObjectiveText));
    EXPECT_FALSE(Shown(StrategicMap::kObjectiveList));
    EXPECT_EQ(description.GetText(), text);

    // More lines than fit: the bar scrolls over the hidden ones.
    const int hidden = description.GetHiddenLineCount();
    ASSERT_GT(hidden, 2);
    EXPECT_EQ(hidden, description.GetLayout().GetLineCount() - description.GetVisibleLines());
    gui::ScrollBar* bar = description.GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMaximum(), hidden);
    EXPECT_EQ(description.GetFirstLine(), 0);
    bar->SetPos(2);
    EXPECT_EQ(description.GetFirstLine(), 2);
    Frames(1);
    // Without a bar, the first lines.
    description.AttachScrollBar(nullptr);
    description.OnTextChanged();
    EXPECT_EQ(description.GetFirstLine(), 0);
    Frames(1);
    description.AttachScrollBar(bar);
    description.OnTextChanged();
    EXPECT_EQ(bar->GetPos(), 0);

    Click(description);
    EXPECT_FALSE(Shown(StrategicMap::kObjectiveText));
    EXPECT_TRUE(Shown(StrategicMap::kObjectiveList));
    // Opened again from the list.
    ClickAt(0, gui::Point(client.Left + client.Width() / 2.0f, y));
    EXPECT_TRUE(Shown(StrategicMap::kObjectiveText));
}

// An objective's marker placed where the test wants it: its script answers that position.
void PlaceObjective(scripts::MissionObjective& objective, const math::vec3& at) {
    objective.Script = L"function OnGetPosition() return {" + std::to_wstring(at.x) + L", " + std::to_wstring(at.y) +
                       L", " + std::to_wstring(at.z) + L"} end";
    objective.LoadScript();
    objective.Start();
}

TEST_F(ObjectivesPage, TheMinimapPingsTheActiveObjectivesAndPointsAtTheTrackedOneOutsideIt) {
    Window()->TogglePause();
    MinimapDialog* minimap = Window()->GetMinimap();
    ASSERT_NE(minimap, nullptr);
    TacticalMapWindow& view = minimap->GetView();
    const MapViewProjection& projection = *view.GetProjection();
    // The first objective straight to the right of the minimap, the second in its middle, the
    // third failed.
    Frames(1);
    const math::vec3 middle = projection.ViewToWorld(0.5f, 0.5f);
    const math::vec3 right = middle + (projection.ViewToWorld(0.9f, 0.5f) - middle) * 5.0f;
    ASSERT_GT(projection.WorldToView(right).X, 2.0f);
    PlaceObjective(*Objectives()[0], right);
    PlaceObjective(*Objectives()[1], middle);
    Objectives()[2]->State = MissionObjective::Failed;
    screen->SelectObjective(Objectives()[0]);
    view.RestartPing();
    Frames(1);
    EXPECT_EQ(view.GetDrawnPings(), 1);
    ASSERT_TRUE(view.HasArrow());
    const gui::Rect& r = view.GetScreenRect();
    EXPECT_NEAR(view.GetArrow()[0].X, r.Right, 0.5f);
    EXPECT_NEAR(view.GetArrow()[0].Y, (r.Top + r.Bottom) / 2.0f, 0.5f);
    // The arrow's back corners lie inside, 8 pixels back and 8 to each side.
    EXPECT_NEAR(view.GetArrow()[1].X, r.Right - 8.0f, 0.5f);
    EXPECT_NEAR(std::abs(view.GetArrow()[1].Y - view.GetArrow()[2].Y), 16.0f, 0.5f);

    // 23 pictures at 20 a second: the ping is over after 1.15 s of game time.
    const float start = view.GetPingStart();
    ASSERT_NE(start, -1.0f);
    for (int i = 0; i < 200 && view.GetPingStart() != -1.0f; ++i) {
        Frames(1);
    }
    EXPECT_EQ(view.GetPingStart(), -1.0f);
    EXPECT_EQ(view.GetDrawnPings(), 0);
    EXPECT_NEAR(managers::TimeManager::Instance().GetTime() - start, 23.0f / 20.0f, 0.2f);
    // Tracked inside the minimap: no arrow; back from the strategic map the pings start again.
    screen->SelectObjective(Objectives()[1]);
    Key(kTab);
    Frames(1);
    Key(kEscape);
    EXPECT_NE(view.GetPingStart(), -1.0f);
    Frames(1);
    EXPECT_FALSE(view.HasArrow());
    EXPECT_EQ(view.GetDrawnPings(), 1);
}

TEST_F(ObjectivesPage, TheUnitsPagePingsTheTrackedObjectiveWhileItIsActive) {
    Key(kTab);
    Frames(1);
    ASSERT_TRUE(screen->IsUnitsPage());
    StrategicMapWindow& view = screen->GetView();
    PlaceObjective(*Objectives()[0], view.GetProjection()->ViewToWorld(0.5f, 0.5f));
    screen->SelectObjective(Objectives()[0]);
    // The view's ping timer of five seconds starts the ping (frames of 40 ms: at most 126 of
    // them); the held clock keeps its first picture.
    for (int i = 0; i < 200 && view.GetPingStart() == -1.0f; ++i) {
        Frames(1);
    }
    ASSERT_NE(view.GetPingStart(), -1.0f);
    Frames(1);
    EXPECT_TRUE(view.DrewTrackedPing());
    for (const std::int32_t state : {MissionObjective::Completed, MissionObjective::Passive}) {
        Objectives()[0]->State = state;
        Frames(1);
        EXPECT_FALSE(view.DrewTrackedPing()) << state;
    }
    Objectives()[0]->State = MissionObjective::Active;
    Window()->SetTrackedObjective(nullptr);
    Frames(1);
    EXPECT_FALSE(view.DrewTrackedPing());
}

TEST_F(ObjectivesPage, TheViewShowsTheObjectivesIconsAndAClickOnOneChoosesIt) {
    OpenPage();
    StrategicMapWindow& view = screen->GetView();
    const MapViewProjection& projection = *view.GetProjection();
    PlaceObjective(*Objectives()[0], projection.ViewToWorld(0.25f, 0.25f));
    PlaceObjective(*Objectives()[1], projection.ViewToWorld(0.75f, 0.5f));
    // An icon id past the texture's rows draws row 0; a state outside the five draws no icon.
    Objectives()[1]->IconId = 99;
    Objectives()[2]->State = 7;
    Frames(1);
    EXPECT_EQ(view.GetDrawnObjectiveIcons(), 2);
    gui::Point uv0;
    gui::Point uv1;
    gui::Point row0;
    gui::Point end;
    ASSERT_TRUE(view.ObjectiveIconUV(MissionObjective::Active, 99, false, uv0, uv1));
    ASSERT_TRUE(view.ObjectiveIconUV(MissionObjective::Active, 0, false, row0, end));
    EXPECT_EQ(uv0, row0);
    EXPECT_FALSE(view.ObjectiveIconUV(7, 0, false, uv0, uv1));

    gui::Rect icon;
    ASSERT_TRUE(view.GetObjectiveRect(*Objectives()[1], icon));
    EXPECT_EQ(icon.Width(), StrategicMapWindow::ObjectiveIconSize);
    ClickAt(0, gui::Point((icon.Left + icon.Right) / 2.0f, (icon.Top + icon.Bottom) / 2.0f));
    EXPECT_EQ(screen->GetSelectedObjective(), Objectives()[1]);
    EXPECT_EQ(Window()->GetTrackedObjective(), Objectives()[1]);
    // A click beside every icon chooses none.
    const gui::Rect& r = view.GetScreenRect();
    ClickAt(0, gui::Point(r.Left + r.Width() * 0.5f, r.Top + r.Height() * 0.9f));
    EXPECT_EQ(screen->GetSelectedObjective(), nullptr);
    EXPECT_EQ(Window()->GetTrackedObjective(), nullptr);
    // Without a position, no rectangle.
    Objectives()[0]->Script.clear();
    Objectives()[0]->LoadScript();
    EXPECT_FALSE(view.GetObjectiveRect(*Objectives()[0], icon));
}

// Before the demo starts: the strategic map as the briefing, the clock held, until the player
// ends it; again on a restart.
class Briefing : public missiontest::MissionStart {
protected:
    void SetUp() override {
        // The speech plays on the loopback device.
        if (!testsupport::LimitOpenALSources(0, dir.Path())) {
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        sound::AudioDevice::Instance().SetAlcApi(&alc);
        moreMedia = kMapViewMedia;
        ini = "[Game]\nLogFile=game.log\n[Replay]\nType=2\n";
        MissionStart::SetUp();
    }
    void TearDown() override {
        MissionStart::TearDown();
        sound::AudioDevice::Instance().SetAlcApi(nullptr);
    }
    static bool SpeechPlays() { return sound::SoundManager::Instance().IsStreamPlaying(); }
    testsupport::LoopbackAlc alc;
    static StrategicMap& Screen() { return *Window()->GetStrategicMap(); }
    // The state of the briefing while it runs, then the key that ends it.
    std::function<void()> During(std::uint16_t endKey) {
        return [this, endKey] {
            StrategicMap& screen = Screen();
            EXPECT_TRUE(screen.IsBriefing());
            EXPECT_TRUE(screen.IsVisible());
            EXPECT_FALSE(WindowShown());
            EXPECT_TRUE(screen.IsObjectivesPage());
            EXPECT_TRUE(screen.FindChild(StrategicMap::kUnitsTab)->IsDisabled());
            EXPECT_TRUE(screen.FindChild(StrategicMap::kStart)->IsVisible());
            EXPECT_FALSE(screen.FindChild(StrategicMap::kClose)->IsVisible());
            EXPECT_EQ(screen.GetObjectiveList().GetCount(), 3);
            EXPECT_TRUE(Mission::Instance().IsPaused());
            // The speech of the player's briefing was started, its button down.
            EXPECT_EQ(managers::GetCurrentPlayer()->BriefingSound, L"briefing/demo.ogg");
            auto& speech = dynamic_cast<gui::FixedButton&>(*screen.FindChild(StrategicMap::kSpeech));
            EXPECT_TRUE(screen.IsSpeechPlaying());
            EXPECT_TRUE(SpeechPlays());
            EXPECT_TRUE(speech.IsPressed());
            // The speaker button stops it and plays it again.
            Click(speech);
            EXPECT_FALSE(screen.IsSpeechPlaying());
            EXPECT_FALSE(SpeechPlays());
            EXPECT_FALSE(speech.IsPressed());
            Click(speech);
            EXPECT_TRUE(SpeechPlays());
            EXPECT_TRUE(speech.IsPressed());
            // The application's frames go on drawing; no epoch runs.
            const std::int32_t epoch = managers::TimeManager::Instance().ProcessedEpoch;
            Frames(100);
            EXPECT_EQ(managers::TimeManager::Instance().ProcessedEpoch, epoch);
            EXPECT_LE(epoch, 0);
            // Space does not pause; the dialog's Enter or Escape ends the briefing.
            Key(kSpace);
            EXPECT_FALSE(Window()->IsPaused());
            EXPECT_TRUE(screen.IsBriefing());
            Key(endKey);
        };
    }
    static void ExpectBattle(const char* when) {
        SCOPED_TRACE(when);
        ExpectRunning(when);
        StrategicMap& screen = Screen();
        EXPECT_FALSE(screen.IsBriefing());
        EXPECT_FALSE(screen.IsVisible());
        EXPECT_TRUE(screen.IsUnitsPage());
        EXPECT_FALSE(screen.FindChild(StrategicMap::kUnitsTab)->IsDisabled());
        EXPECT_FALSE(screen.FindChild(StrategicMap::kStart)->IsVisible());
        EXPECT_FALSE(Window()->IsPaused());
        // The battle begins without the speech.
        EXPECT_FALSE(screen.IsSpeechPlaying());
        EXPECT_FALSE(SpeechPlays());
    }
};

TEST_F(Briefing, TheStrategicMapHoldsTheClockBeforeTheMissionAndAfterARestart) {
    script.endBriefing = false;
    std::vector<std::function<void()>> steps = Choose(L"Demo");
    steps.push_back(During(kEnter));
    StartFromMenu(StartDialog::kCampaignButton, steps);
    ExpectBattle("started");
    std::string log = Log();
    const std::size_t pre = log.find(" PreResume\n");
    ASSERT_NE(pre, std::string::npos);
    EXPECT_LT(pre, log.find(" PostResume\n"));
    EXPECT_LT(log.find(" PostResume\n"), log.find(" Mission Started\n"));
    Frames(40);
    EXPECT_GT(managers::TimeManager::Instance().ProcessedEpoch, 0);

    script.steps = {During(kEscape)};
    script.next = 0;
    Window()->NotifyTopLevel(GameWindow::NotifyRestart);
    Frames(1);
    EXPECT_EQ(script.next, 1u);
    ExpectBattle("restarted");
    EXPECT_EQ(Count(Log(), " PostResume\n"), 2u);

    // A mission without objectives still has its briefing: the picture and Start.
    std::vector<MissionObjectivePtr> kept;
    kept.swap(managers::GetCurrentPlayer()->MissionObjectives);
    script.steps = {[this] {
        StrategicMap& screen = Screen();
        EXPECT_TRUE(screen.IsBriefing());
        Frames(1);
        EXPECT_EQ(screen.GetObjectiveList().GetCount(), 0);
        EXPECT_NE(screen.GetView().GetBriefingPicture(), nullptr);
        Click(*screen.FindChild(StrategicMap::kStart));
    }};
    script.next = 0;
    Window()->StartStrategicMap();
    EXPECT_EQ(script.next, 1u);
    EXPECT_FALSE(Screen().IsBriefing());
    kept.swap(managers::GetCurrentPlayer()->MissionObjectives);
}

TEST_F(Briefing, TheDemosBriefingLooksAsItsReference) {
    script.endBriefing = false;
    std::vector<std::function<void()>> steps = Choose(L"Demo");
    steps.push_back([this] {
        MoveTo(gui::Point(1010, 760));
        Frames(1);
        m_renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                          1.0f, 0);
        gui::WindowManager::Instance().Render();
        m_renderer->RenderFrame();
        testsupport::ExpectLooksAsReference(std::filesystem::path(VHT_TEST_DATA_DIR) / "Interface/briefing_1024x768.png",
                                            enginetest::BackBufferPixels(m_renderer->GetDevice()), 1024, 768);
        Click(*Screen().FindChild(StrategicMap::kStart));
    });
    StartFromMenu(StartDialog::kCampaignButton, steps);
    ExpectBattle("started");
}

}  // namespace

