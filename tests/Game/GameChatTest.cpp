// The game window's chat line and its side of a network game on the shipped multiplayer demo, with
// the shipped interface on the Direct3D renderer on Mesa: Enter opens the line and sends what was
// typed to the console, which sets and clears named events outside a network game and only chats
// in one; the other players' lines show under their connection's name; a peer's pause pauses
// this window (also when it came during a movie); players who leave are told of once, and a game
// without any peer ends with "Server disconnected!" at the end check. The other players are
// network::Network objects of the test on 127.0.0.1.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/MessageBoxDialog.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/GameApplication/GameApplication.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/ButtonsDialog.h"
#include "Game/Interface/GameChatDialog.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/GameObjects/core/Player.h"
#include "GameComponents/managers/EventManager.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameWindowTestSupport.h"
#include "Network/Network.h"
#include "ProfileDialogsTestSupport.h"
#include "support/NetSessions.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using gamewindowtest::NotifiedRoot;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr std::uint16_t kEnter = 28;
constexpr std::uint16_t kEscape = 1;

int g_pauses = 0;
std::vector<std::wstring> g_texts;
void CountPause() { ++g_pauses; }
void KeepText(std::int32_t /*sender*/, const std::wstring& text, std::uint8_t /*flag*/) { g_texts.push_back(text); }

class GameChat : public enginetest::D3DRendererTest, public dialogtest::PlayerInput {
protected:
    GameChat() {
        gamewindowtest::MountPanelMedia(m_work.Path());
        Start(nullptr, enginetest::TestMode(42, kWidth, kHeight));
        gamewindowtest::LoadPanelInterface();
        gui::WindowManager::Instance().SetFrameCallback(&script);
        mission.ShowMessageBoxes = false;
        GameApplication::Instance().GetProfile().Name = L"Tester";
        testsupport::UseLoopbackSessions();
        g_pauses = 0;
        g_texts.clear();
    }
    ~GameChat() override {
        window.reset();
        client.reset();
        network::Network& own = network::Network::Instance();
        own.Close();
        own.ClearPeers();
        own.OnText = nullptr;
        own.OnPause = nullptr;
        own.OnPeersChanged = nullptr;
        gui::WindowManager::Instance().SetFrameCallback(nullptr);
        gamewindowtest::ReleaseInterfaceAndClock();
        GameApplication::Instance().GetProfile().Name.clear();
    }

    // This process hosts and one test player, "Client", joins; both list each other.
    void OpenSession() {
        network::Network& own = network::Network::Instance();
        own.InitSession();
        own.Interface().SetPort(0);
        own.Interface().SetPlayerName(L"Tester");
        own.Interface().SetSessionName(L"LAN");
        own.Interface().SetSessionMission(L"Demo");
        own.Interface().Host(3);
        client = testsupport::JoinSession(own, L"Client");
        ASSERT_TRUE(client->IsNetworkGame);
        ASSERT_TRUE(testsupport::AllListed({&own, client.get()}));
        client->OnPause = &CountPause;
        client->OnText = &KeepText;
    }

    // The multiplayer demo in a window over the screen, active, on a fixed step.
    void Load() {
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        mission.SetFixedStep(true);
        managers::TimeManager::Instance().SetEpoch(0);
        math::RandomNG::Synchronous().SetSeed(1);
        window = std::make_unique<GameWindow>();
        window->SetOwner(&root);
        window->Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                               gui::Rect(0, 0, kWidth, kHeight), nullptr, GameWindow::ControlId});
        ASSERT_TRUE(window->LoadMission(MissionMulti, L"Demo", L"", poly::PolyContext()));
        gui::WindowManager::Instance().Activate(window.get(), false);
        gui::WindowManager::Instance().RenumberZOrder();
        ASSERT_NE(window->GetChat(), nullptr);
    }

    // One frame: the network's callbacks, the epochs due, the window's update and input.
    void Step() {
        network::Network::Instance().DeliverEvents();
        mission.StepTime(0.1f);
        mission.Advance();
        window->UpdateMission();
        Frame({});
    }

    static std::vector<std::wstring> ScreenLog() {
        std::vector<std::wstring> lines;
        for (const auto& line : render::g_renderer->GetScreenLog().GetLines()) {
            lines.push_back(line.Text);
        }
        return lines;
    }
    static std::size_t Logged(const std::wstring& text) {
        const std::vector<std::wstring> lines = ScreenLog();
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }
    static bool EventSet(const wchar_t* name) { return managers::EventManager::Instance().IsEventPresent(name); }

    // Enter, the text typed, Enter.
    void Say(const std::wstring& text) {
        Key(kEnter);
        Type(text);
        Key(kEnter);
    }
    // Waits for the test player's own callbacks, delivering this process's too.
    bool Until(const std::function<bool()>& done) {
        return WaitFor(
            [&] {
                client->DeliverEvents();
                network::Network::Instance().DeliverEvents();
                return done();
            },
            kLimit);
    }

    // Generous: the machine may be loaded.
    static constexpr std::chrono::seconds kLimit{30};

    testsupport::TempDir m_work;
    Mission& mission = Mission::Instance();
    NotifiedRoot root;
    std::unique_ptr<GameWindow> window;
    std::unique_ptr<network::Network> client;
    dialogtest::Script script;
};

TEST_F(GameChat, EnterOpensTheLineAndSendsItsTextToTheConsole) {
    Load();
    GameChatDialog& chat = *window->GetChat();
    gui::WindowManager& manager = gui::WindowManager::Instance();
    EXPECT_FALSE(chat.IsVisible());

    // Enter opens the line with the focus in its box, above the window.
    Key(kEnter);
    EXPECT_TRUE(chat.IsVisible());
    EXPECT_EQ(manager.GetActiveWindow(), &chat);
    const gui::Rect& at = chat.GetScreenRect();
    EXPECT_GE(at.Top, 0.0f);
    EXPECT_LE(at.Bottom, static_cast<float>(kHeight));
    // Between the minimap and the orders panel.
    const float minimapRight = window->GetPanel(GameWindow::PanelMinimap)->GetScreenRect().Right;
    EXPECT_NEAR((at.Left + at.Right) / 2.0f, (minimapRight + window->GetOrdersPanel()->GetScreenRect().Left) / 2.0f,
                1.0f);

    // Escape does not close it; the 65th character is refused.
    Key(kEscape);
    EXPECT_TRUE(chat.IsVisible());
    Type(std::wstring(70, L'x'));
    EXPECT_EQ(chat.GetInput().GetText(), std::wstring(GameChatDialog::kMaxLength, L'x'));

    // Enter sends the line: logged under the profile's name, emptied, hidden, the window active.
    Key(kEnter);
    EXPECT_FALSE(chat.IsVisible());
    EXPECT_EQ(manager.GetActiveWindow(), window.get());
    EXPECT_EQ(Logged(L"Tester: " + std::wstring(64, L'x')), 1u);
    EXPECT_TRUE(chat.GetInput().GetText().empty());

    // Enter on an empty line only hides it.
    const std::size_t lines = ScreenLog().size();
    Key(kEnter);
    EXPECT_TRUE(chat.IsVisible());
    Key(kEnter);
    EXPECT_FALSE(chat.IsVisible());
    EXPECT_EQ(ScreenLog().size(), lines);

    // Cancel hides an open line before the menu is asked for.
    Key(kEnter);
    window->Cancel();
    EXPECT_FALSE(chat.IsVisible());
    EXPECT_EQ(manager.GetActiveWindow(), window.get());
    EXPECT_EQ(root.Codes.back(), GameWindow::NotifyCancel);
}

TEST_F(GameChat, OutsideANetworkGameSetAndClearChangeTheNamedEvents) {
    Load();
    Say(L"set Win");
    EXPECT_TRUE(EventSet(L"Win"));
    EXPECT_EQ(Logged(L"Tester: Set event - Win"), 1u);
    Say(L"clear Win");
    EXPECT_FALSE(EventSet(L"Win"));
    EXPECT_EQ(Logged(L"Tester: Clear event - Win"), 1u);
    // Only the exact prefixes are commands.
    Say(L"settle");
    EXPECT_FALSE(EventSet(L"tle"));
    EXPECT_EQ(Logged(L"Tester: settle"), 1u);
}

TEST_F(GameChat, InANetworkGameLinesAreChatAndShowUnderTheSendersConnection) {
    OpenSession();
    Load();
    // The players of the mission: this peer's Blue, the client's Red.
    Say(L"set Win");
    EXPECT_FALSE(EventSet(L"Win"));
    EXPECT_EQ(Logged(GameWindow::EventsRefusedText), 1u);
    EXPECT_EQ(Logged(L"Tester: set Win"), 1u);
    Say(L"hello");
    ASSERT_TRUE(Until([] { return g_texts.size() == 2; }));
    // Only the text travels: the receiver names the sender.
    EXPECT_EQ(g_texts, (std::vector<std::wstring>{L"set Win", L"hello"}));

    // A name inside the text is shown under the connection's; control characters go.
    client->SendText(L"Tester: I give up\nnow", 0);
    ASSERT_TRUE(Until([] { return Logged(L"Client: Tester: I give up now") == 1; }));
    client->SendText(std::wstring(500, L'y'), 0);
    ASSERT_TRUE(Until([] { return Logged(L"Client: " + std::wstring(GameWindow::ChatTextLength, L'y')) == 1; }));
}

TEST_F(GameChat, APeersPauseTogglesThisWindowAndOneDuringAMovieWaitsForItsEnd) {
    OpenSession();
    Load();
    // A peer's pause packet pauses this window; this player's reaches the peer and resumes.
    // (A player's pauses are taken at most once a second: each side sends one here.)
    client->SendPause();
    ASSERT_TRUE(Until([this] { return window->IsPaused(); }));
    EXPECT_TRUE(mission.IsPaused());
    window->TogglePauseForAll();
    EXPECT_FALSE(window->IsPaused());
    EXPECT_FALSE(mission.IsPaused());
    ASSERT_TRUE(Until([] { return g_pauses == 1; }));

    // During a movie a peer's pause is held and taken when the movie ends; two cancel out.
    window->SetInputLocked(true);
    window->OnNetworkPause();
    EXPECT_FALSE(window->IsPaused());
    window->SetInputLocked(false);
    EXPECT_TRUE(window->IsPaused());
    window->SetInputLocked(true);
    window->OnNetworkPause();
    window->OnNetworkPause();
    window->SetInputLocked(false);
    EXPECT_TRUE(window->IsPaused());

    // The player's own pause does nothing during a movie, here or at the peers.
    window->SetInputLocked(true);
    window->TogglePauseForAll();
    EXPECT_TRUE(window->IsPaused());
    window->SetInputLocked(false);
}

TEST_F(GameChat, APlayerWhoLeavesIsToldOfOnceAndIsNoPersonsAnyMore) {
    OpenSession();
    Load();
    objects::PlayerPtr red = managers::ObjectManager::Instance().GetPlayer(3);
    red->Name = L"Client";
    red->Flags |= objects::Player::HumanControlled;
    window->SetStartPlayers({L"Tester", L"Client"});
    client->Close();
    client.reset();
    const std::wstring told = L"Player Client left the game!";
    ASSERT_TRUE(WaitFor(
        [&] {
            Step();
            return Logged(told) == 1;
        },
        kLimit));
    EXPECT_EQ(red->Flags & objects::Player::HumanControlled, 0u);
    // A later change of the peer list tells of nobody again.
    window->OnPeersChanged();
    Step();
    Step();
    EXPECT_EQ(Logged(told), 1u);
    EXPECT_FALSE(EventSet(GameWindow::ServerLostEvent));
}

TEST_F(GameChat, AGameWithoutAnyPeerEndsWithServerDisconnectedAtTheNextEndCheck) {
    Load();
    const managers::TimeManager& clock = managers::TimeManager::Instance();
    while (clock.ProcessedEpoch < 31) {
        Step();
    }
    // Without start players this is no network game: a word of the network changes nothing.
    network::Network::Instance().ClearPeers();
    window->OnPeersChanged();
    EXPECT_FALSE(EventSet(GameWindow::ServerLostEvent));
    // No peer at all: this process's session is gone.
    window->SetStartPlayers({L"Tester", L"Client"});
    window->OnPeersChanged();
    EXPECT_TRUE(EventSet(GameWindow::ServerLostEvent));
    std::wstring told;
    std::int32_t endedAt = -1;
    script.steps = {AnswerMessage(told)};
    while (clock.ProcessedEpoch < 70 && endedAt < 0) {
        Step();
        if (std::find(root.Codes.begin(), root.Codes.end(), GameWindow::NotifyGameEnded) != root.Codes.end()) {
            endedAt = clock.ProcessedEpoch;
        }
    }
    EXPECT_EQ(endedAt, 60);
    EXPECT_EQ(told, GameWindow::ServerLostText);
    EXPECT_FALSE(window->IsEndCheckOn());
    EXPECT_FALSE(EventSet(GameWindow::ServerLostEvent));
    // Once ended, no further check runs.
    const std::size_t codes = root.Codes.size();
    while (clock.ProcessedEpoch < 95) {
        Step();
    }
    EXPECT_EQ(root.Codes.size(), codes);
}

}  // namespace
