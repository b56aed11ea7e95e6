// The game selector's host and join modes run modally with clicks and typed names: the
// multiplayer missions to host, the server name, and the servers found on 127.0.0.1, kept
// selected over the refreshes until they go.

#include <gtest/gtest.h>

#include <memory>

#include "GUI/EditBox.h"
#include "GUI/MessageBoxDialog.h"
#include "LobbyTestSupport.h"
#include "Network/NetInterface.h"

namespace {

using gui::Dialog;
using Selector = GameSelectorDialog;

constexpr int kBackspace = 14;

// The dialog runs modally, so each test queues its clicks and checks as a script through Waits
// before calling DoModal. What the dialog leaves behind is checked once DoModal has returned.
class GameSelectorNetworkTest : public lobbytest::LobbyTest {
protected:
    // The cast is to a reference, so a control of another type throws std::bad_cast at once
    // instead of being read through a null pointer.
    static const std::wstring& NameText(Selector& dialog) {
        return dynamic_cast<gui::EditBox&>(Control(dialog, Selector::kNameBox)).GetText();
    }
    static const std::wstring& InfoText(Selector& dialog) { return Control(dialog, Selector::kInfo).GetText(); }
};

TEST_F(GameSelectorNetworkTest, HostListsTheReadableMultiplayerMissionsAndWantsAServerName) {
    StartOwnPlayer();
    Profile().Name.clear();
    std::wstring message;
    Selector dialog(Selector::ModeHost);
    Waits({
        {nullptr,
         [&] {
             EXPECT_EQ(SortedRows(List(dialog)), (std::vector<std::wstring>{L"Four"}));
             EXPECT_EQ(NameText(dialog), L"NewServer");
             // A name is already filled in, yet hosting stays disabled because no mission is
             // selected; after the row click the same button is enabled.
             EXPECT_TRUE(Disabled(dialog, Selector::kHostButton));
             EXPECT_TRUE(Control(dialog, Selector::kHostTitle).IsVisible());
             EXPECT_FALSE(Control(dialog, Selector::kJoinButton).IsVisible());
             EXPECT_FALSE(Disabled(dialog, Selector::kNameBox));
             ClickRow(List(dialog), 0);
         }},
        {nullptr,
         [&] {
             EXPECT_EQ(InfoText(dialog), L"Players: 4\nFour sides meet at the crossroads.");
             EXPECT_FALSE(Disabled(dialog, Selector::kHostButton));
             Click(Control(dialog, Selector::kNameBox));
             // Nine presses, one for each letter of "NewServer". A longer default name would leave
             // letters behind and fail the empty-name check in the next step.
             for (int i = 0; i < 9; ++i) {
                 Key(kBackspace);
             }
         }},
        {nullptr,
         [&] {
             EXPECT_EQ(NameText(dialog), L"");
             // The mission is still selected here, so the empty name alone is enough to disable
             // the button.
             EXPECT_TRUE(Disabled(dialog, Selector::kHostButton));
             // A double click goes the way of Create whatever its state.
             DoubleClickAt(RowPoint(List(dialog), 0));
         }},
        {[] { return dynamic_cast<gui::MessageBoxDialog*>(gui::WindowManager::Instance().GetActiveWindow()); },
         AnswerMessage(message)},
        {nullptr,
         [&] {
             EXPECT_EQ(message, Selector::kEnterServerName);
             // A result still at 0 shows that the refused attempt left the dialog open, so the
             // script can go on and type a name.
             EXPECT_EQ(dialog.GetResult(), 0);
             Click(Control(dialog, Selector::kNameBox));
             Type(L"Alpha");
         }},
        {nullptr, [&] { Click(Control(dialog, Selector::kHostButton)); }},
    });
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
    EXPECT_EQ(dialog.GetChosenName(), L"Four");
    EXPECT_EQ(dialog.GetServerName(), L"Alpha");
    // The typed name must also reach the profile, not only the dialog's own result.
    EXPECT_EQ(Profile().DefaultServerName, L"Alpha");
    EXPECT_EQ(network::NetInterface::Instance().GetSessionMission(), L"Four");
}

// A cancelled host leaves nothing behind that would stop the next one.
TEST_F(GameSelectorNetworkTest, CancelThenHostAgainHosts) {
    StartOwnPlayer();
    // The first pass cancels and the second hosts, each with a new dialog, so anything left over
    // from the cancel would show in the second.
    for (const bool cancel : {true, false}) {
        Selector dialog(Selector::ModeHost);
        // The steps capture the dialog by reference. A new script keeps those of the previous
        // pass, whose dialog is destroyed, out of this one.
        wait = lobbytest::WaitScript();
        Waits({{nullptr, [&] { ClickRow(List(dialog), 0); }},
               {nullptr, [&] { Click(Control(dialog, cancel ? Selector::kCancelButton : Selector::kHostButton)); }}});
        ASSERT_EQ(dialog.DoModal(), cancel ? Dialog::ResultCancel : Dialog::ResultOk);
        if (cancel) {
            network::NetInterface::Instance().SetPort(0);
            // The session is started after the cancelled dialog has returned, so the flag is known
            // to be set before CloseNetwork has to clear it.
            network::NetInterface::Instance().Host(4);
            ASSERT_TRUE(network::Network::Instance().IsNetworkGame);
            dialog.CloseNetwork();
            EXPECT_FALSE(network::Network::Instance().IsNetworkGame);
        }
    }
    network::NetInterface::Instance().SetPort(0);
    network::NetInterface::Instance().Host(4);
    EXPECT_TRUE(network::Network::Instance().IsNetworkGame);
    // A second player joining shows that the session accepts connections, which the flag alone
    // would not prove.
    auto anna = testsupport::JoinSession(network::Network::Instance(), L"Anna");
    EXPECT_TRUE(anna->IsNetworkGame);
}

TEST_F(GameSelectorNetworkTest, JoinListsAHostedServerKeepsItSelectedAndLosesItWhenItGoes) {
    auto host = testsupport::HostSession(L"Four");
    // The host has to exist first, because its port is passed on here.
    StartOwnPlayer(host->Interface().GetLocalPort());
    // The found server appears some time after the dialog opens, so steps that need the row wait
    // for this condition.
    const auto listed = [](Selector& dialog) { return List(dialog).GetCount() == 1; };
    {
        Selector dialog(Selector::ModeJoin);
        Waits({
            {[&] { return listed(dialog); },
             [&] {
                 EXPECT_TRUE(Disabled(dialog, Selector::kJoinButton));
                 EXPECT_TRUE(Disabled(dialog, Selector::kNameBox));
                 ClickRow(List(dialog), 0);
             }},
            {nullptr,
             [&] {
                 EXPECT_EQ(NameText(dialog), L"Battle");
                 EXPECT_EQ(dialog.GetChosenName(), L"Four");
                 // Joining puts the mission name before the player count; the host mode's text
                 // starts with the count.
                 EXPECT_EQ(InfoText(dialog), L"Four\nPlayers: 4\nFour sides meet at the crossroads.");
                 EXPECT_FALSE(Disabled(dialog, Selector::kJoinButton));
             }},
            // Some refreshes later the same server is still the one selected.
            {nullptr, [] { gui::WindowManager::Instance().AdvanceTimers(5.0f); }},
            {[&] { return listed(dialog); },
             [&] {
                 EXPECT_EQ(List(dialog).GetCurSel(), 0);
                 EXPECT_EQ(InfoText(dialog), L"Four\nPlayers: 4\nFour sides meet at the crossroads.");
                 Click(Control(dialog, Selector::kJoinButton));
             }},
        });
        EXPECT_EQ(dialog.DoModal(), Dialog::ResultOk);
        EXPECT_EQ(dialog.GetServerName(), L"Battle");
        EXPECT_EQ(dialog.GetChosenName(), L"Four");
        dialog.CloseNetwork();
    }
    Selector dialog(Selector::ModeJoin);
    wait = lobbytest::WaitScript();
    Waits({
        {[&] { return listed(dialog); }, [&] { ClickRow(List(dialog), 0); }},
        {nullptr, [&] { host.reset(); }},
        {[&] { return List(dialog).GetCount() == 0; },
         [&] {
             // The vanished server was the selected one, so the selection, the name and the
             // description must all go with its row.
             EXPECT_EQ(List(dialog).GetCurSel(), -1);
             EXPECT_EQ(NameText(dialog), L"");
             EXPECT_EQ(InfoText(dialog), L"");
             Click(Control(dialog, Selector::kCancelButton));
         }},
    });
    EXPECT_EQ(dialog.DoModal(), Dialog::ResultCancel);
}

}  // namespace
