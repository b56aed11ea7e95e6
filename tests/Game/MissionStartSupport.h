#pragma once
// The started application with the Direct3D renderer on Mesa at 1024 x 768, on a clock that
// moves only when the program sleeps, and the media a mission needs copied into its working
// folder: the shipped demo campaign, a campaign whose mission does not read and a described
// single mission without its files. The fixture starts missions from the menu as the player
// does and runs the application's frames.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "BaseComponents/Progress.h"
#include "BaseComponents/math/RandomNG.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Game/Interface/GameSelectorDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/StartDialog.h"
#include "Game/Interface/StrategicMap.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameSelectorTestSupport.h"
#include "Platform/win32/MessageBox.h"

namespace missiontest {

class WatchingRenderer : public render::d3dRender::d3dRenderer {
public:
    void Present() override {
        if (onPresent) {
            onPresent();
        }
        d3dRenderer::Present();
    }
    std::function<void()> onPresent;
};

// The selector's row helpers.
struct Rows : selectortest::GameSelectorTest {
    using GameSelectorTest::ClickRow;
    using GameSelectorTest::List;
    using GameSelectorTest::RowOf;
};

// One campaign of the list: its name and mission folders.
struct Campaign {
    std::string name;
    std::vector<std::string> missions;
};

inline std::string CampaignListXml(const std::vector<Campaign>& campaigns) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<!DOCTYPE boost_serialization>\n"
        "<boost_serialization signature=\"serialization::archive\" version=\"18\">\n"
        "<Campaigns class_id=\"0\" tracking_level=\"0\" version=\"0\">\n<count>" +
        std::to_string(campaigns.size()) + "</count>\n<item_version>1</item_version>\n";
    bool first = true;
    for (const Campaign& campaign : campaigns) {
        xml += std::string(first ? "<item class_id=\"1\" tracking_level=\"0\" version=\"1\">" : "<item>") + "<Name>" +
               campaign.name + "</Name><Description></Description><TextureName></TextureName>" +
               (first ? "<Data class_id=\"2\" tracking_level=\"0\" version=\"0\">" : "<Data>") + "<count>" +
               std::to_string(campaign.missions.size()) + "</count><item_version>0</item_version>";
        bool firstMission = true;
        for (const std::string& mission : campaign.missions) {
            xml += std::string(first && firstMission ? "<item class_id=\"3\" tracking_level=\"0\" version=\"0\">"
                                                     : "<item>") +
                   "<Name>" + mission + "</Name></item>";
            firstMission = false;
        }
        xml += "</Data></item>\n";
        first = false;
    }
    return xml + "</Campaigns>\n</boost_serialization>\n";
}

// The fixture's frame script: the briefing before a mission is ended by its Start button as the
// player would, unless a test takes it over (endBriefing false), then the script's steps.
struct MissionScript : dialogtest::Script {
    void operator()() override {
        if (StartDialog* root = GameApplication::Instance().GetStartDialog(); endBriefing && root != nullptr) {
            if (GameWindow* window = root->GetGameWindow()) {
                if (StrategicMap* strategic = window->GetStrategicMap(); strategic != nullptr && strategic->IsBriefing()) {
                    ++briefings;
                    dialogtest::PlayerInput::Click(*strategic->FindChild(StrategicMap::kStart));
                    return;
                }
            }
        }
        Script::operator()();
    }
    bool endBriefing = true;
    int briefings = 0;
};

class MissionStart : public apptest::Application, public dialogtest::PlayerInput {
protected:
    void SetUp() override {
        apptest::Application::SetUp();
        const std::filesystem::path source(VHT_SOURCE_DIR);
        // Copies of what the demo mission and the renderer read (the files stay in the working
        // folder); the other missions and the campaign list are the test's own.
        std::vector<std::string> folders = {"Decals",   "Effects",  "Maps",        "Models",
                                            "Particles", "Scripts", "Sounds",      "Textures",
                                            "GUI/Loaders", "Missions/Campaign/Demo", "Missions/Multi/Demo"};
        folders.insert(folders.end(), moreMedia.begin(), moreMedia.end());
        for (const std::string& folder : folders) {
            std::filesystem::create_directories((dir / "Media" / folder).parent_path());
            std::filesystem::copy(source / "Media" / folder, dir / "Media" / folder, std::filesystem::copy_options::recursive);
        }
        std::filesystem::create_directories(dir / "Media/Missions/Single");
        for (const char* file : {"Locale.lng", "Common.ini"}) {
            std::filesystem::copy_file(source / file, dir / file);
        }
        // A campaign mission whose first file does not read, and a described single mission
        // without any of the mission's files.
        dir.Write("Media/Missions/Campaign/Broken/game.dat", "not a mission");
        std::filesystem::copy(source / "tests/data/missions/Single/Bridge", dir / "Media/Missions/Single/Bridge");
        WriteCampaigns({{"Demo", {"Demo"}}, {"Broken", {"Broken"}}});
        GameApplication::SetRendererFactory([this] {
            m_renderer = new WatchingRenderer;
            render::g_renderer = m_renderer;
            return m_renderer;
        });
        win32::SetMessageBoxObserver([this](const win32::MessageBoxRecord& box) { reports.push_back(box.text); });
        clock = &InstallClock();
        // The demo's objects draw from the synchronous generator as they are made.
        math::RandomNG::Synchronous().SetSeed(1);
        Start(ini);
        gui::WindowManager::Instance().SetFrameCallback(&script);
    }
    void TearDown() override {
        win32::SetMessageBoxObserver(nullptr);
        apptest::Application::TearDown();
    }

    void WriteCampaigns(const std::vector<Campaign>& campaigns) {
        dir.Write("Media/Tools/campaigns.xml", CampaignListXml(campaigns));
    }

    static StartDialog& Root() { return *App().GetStartDialog(); }
    static gui::Window& Control(int id) { return *Root().FindChild(id); }
    static void ClickControl(int id) { Click(Control(id)); }
    static GameWindow* Window() { return Root().GetGameWindow(); }
    // The window's own visibility (the game window's IsVisible tests objects).
    static bool WindowShown() { return static_cast<const gui::Window*>(Window())->IsVisible(); }
    static gui::Window& Active() { return *gui::WindowManager::Instance().GetActiveWindow(); }
    std::string Log() const { return testsupport::ReadFileBytes(dir / "game.log"); }
    static std::size_t Count(const std::string& text, const std::string& line) {
        std::size_t n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
            ++n;
        }
        return n;
    }

    // A step of the selector's run: the row of that name chosen, then `then` before Start.
    std::vector<std::function<void()>> Choose(const std::wstring& name, std::function<void()> then = {}) {
        return {[name] {
                    auto& list = Rows::List(dynamic_cast<GameSelectorDialog&>(Active()));
                    Rows::ClickRow(list, Rows::RowOf(list, name));
                },
                [then] {
                    if (then) {
                        then();
                    }
                    Click(*Active().FindChild(GameSelectorDialog::kStartButton));
                }};
    }
    // From page 0: Game, New game, then Campaign or Single mission with `steps` in the selector.
    void StartFromMenu(int button, std::vector<std::function<void()>> steps) {
        Root().ShowPage(StartDialog::PageMain);
        ClickControl(StartDialog::kGameButton);
        ClickControl(StartDialog::kNewGameButton);
        script.steps = std::move(steps);
        script.next = 0;
        ClickControl(button);
        EXPECT_EQ(script.next, script.steps.size());
    }
    void StartDemo() { StartFromMenu(StartDialog::kCampaignButton, Choose(L"Demo")); }
    // Frames of the application as its loop runs them, 40 ms apart (the recording frames do
    // not sleep).
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock->now += 40;
            App().Frame();
        }
    }
    // The mission runs in its window, with nothing else of the interface showing.
    // Mouse input at a screen pixel: a press and release of mouse button `button` at the pixel, with the modifier flags.
    static void ClickAt(int button, const gui::Point& at, std::uint32_t flags = 0) {
        input::GameAction move = Event(input::GameAction::MouseMoved, 0, int(at.X), int(at.Y));
        move.AxisX = 1;
        input::GameAction press = Event(input::GameAction::KeyPressed, std::uint16_t(input::key::MBTN0 + button),
                                        int(at.X), int(at.Y));
        press.Flags = flags;
        input::GameAction release = press;
        release.ID = input::GameAction::KeyReleased;
        Frame({move, press});
        Frame({release});
    }
    static void MoveTo(const gui::Point& at) {
        input::GameAction move = Event(input::GameAction::MouseMoved, 0, int(at.X), int(at.Y));
        move.AxisX = 1;
        Frame({move});
    }
    // The records of objects' orders that the clicks post, the turn's list emptied before.
    static std::vector<network::NetCommand> Records(const std::function<void()>& clicks) {
        Mission& mission = Mission::Instance();
        mission.PendingCommands.clear();
        clicks();
        std::vector<network::NetCommand> objects;
        for (const network::NetCommand& record : mission.PendingCommands) {
            if (record.Type > network::LastCameraCommand) {
                objects.push_back(record);
            }
        }
        return objects;
    }
    static void ExpectRunning(const char* when) {
        SCOPED_TRACE(when);
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(WindowShown());
        EXPECT_FALSE(Root().IsVisible());
        EXPECT_EQ(Root().GetLoadingScreen(), nullptr);
        EXPECT_EQ(common::CurrentProgress::Instance().Get(), nullptr);
        EXPECT_TRUE(Mission::Instance().IsLoaded());
        EXPECT_FALSE(Mission::Instance().IsPaused());
    }
    // The menu on page 1 and no mission.
    static void ExpectMenuWithoutMission(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Window(), nullptr);
        EXPECT_TRUE(Root().IsVisible());
        EXPECT_EQ(Root().GetPage(), StartDialog::PageGame);
        EXPECT_EQ(Root().GetLoadingScreen(), nullptr);
        EXPECT_EQ(common::CurrentProgress::Instance().Get(), nullptr);
        EXPECT_FALSE(Mission::Instance().IsLoaded());
    }

    // What the map views (the minimap, the strategic map) draw with besides the mission's media:
    // the skin, the ping and arrow pictures, the line patterns and the cursors.
    static inline const std::vector<std::string> kMapViewMedia = {"GUI/Skin", "GUI/b_point.dds", "GUI/arrows.dds",
                                                                  "GUI/line_patterns.dds", "Cursors"};
    // Set before SetUp: more files or folders of Media to copy, and the VHT.ini of the run.
    std::vector<std::string> moreMedia;
    std::string ini = "[Game]\nLogFile=game.log\nNoSound=1\n[Replay]\nType=2\n";
    MissionScript script;
    apptest::FakeClock* clock = nullptr;
    WatchingRenderer* m_renderer = nullptr;
    std::vector<std::wstring> reports;
};

}  // namespace missiontest
