// The lobby run modally over sessions on 127.0.0.1: the host's rows taking the players who join,
// the slot button, colours, the checks of what players send, chat, the tables a client shows, and
// how the lobby ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "BaseComponents/math/RandomNG.h"
#include "GUI/EditBox.h"
#include "Game/Interface/MultiplayerDialog.h"
#include "Game/Interface/NetPlayerInfo.h"
#include "LobbyTestSupport.h"
#include "support/RawPeer.h"

namespace {

using gui::Dialog;
using network::LobbySlot;
using Lobby = MultiplayerDialog;

// Each test builds a lobby, registers a script of condition and action pairs with Waits, then
// blocks in DoModal while the script plays the other players over real connections. An action
// changes something, such as a click, a join or a packet, and the next condition waits until its
// effect has come back through the network. The scripts capture locals by reference, so whatever
// they use must be declared in the test body and outlive DoModal. Host tests drive the lobby
// against plain sessions; client tests turn this round and let a bare session send the tables by
// hand.
constexpr int kEnter = 28;
// The first field is the colour, the second the peer id and the last the kind: 0 is a person, 1
// the computer, 2 closed. Colour 0 stands for random, so a computer row carries no fixed colour
// until the start draws one.
constexpr LobbySlot kComputer{0, 0, 0, 1, 1, 1};
constexpr LobbySlot kClosed{0, 0, -1, -1, 0, 2};

class MultiplayerDialogTest : public lobbytest::LobbyTest {
protected:
    // at() throws when the row does not exist yet, so a condition that can run before the lobby
    // has its rows must check their number first.
    static NetPlayerInfo& Row(Lobby& lobby, std::size_t i) { return *lobby.GetRows().at(i); }
    static LobbySlot Slot(Lobby& lobby, std::size_t i) { return lobby.GetRows().at(i)->GetSlot(); }
    // The order of the tests matters: the size is checked before Slot reads the row. An id of -1
    // is refused outright, so a session without an id cannot match a row by accident.
    static bool IsPerson(Lobby& lobby, std::size_t i, std::int32_t id) {
        return id != -1 && lobby.GetRows().size() > i && Slot(lobby, i).Kind == 0 && Slot(lobby, i).PeerId == id;
    }
    // Searches the whole list, for cases where the row a player gets is not fixed, such as two
    // joins in one step.
    static bool HasRowOf(Lobby& lobby, std::int32_t id) {
        const auto& rows = lobby.GetRows();
        return std::any_of(rows.begin(), rows.end(),
                           [id](const auto& r) { return r->GetSlot().Kind == 0 && r->GetSlot().PeerId == id; });
    }
    // Dereferences the result at once, so the id must belong to a child of the given window.
    static gui::Window& Control(gui::Window& w, int id) { return *w.FindChild(id); }
    static bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

    // A lobby code as a hostile player puts it on the wire.
    static testsupport::RawPeer::Bytes Code(std::int32_t sender, std::int32_t code, std::int32_t value) {
        // One byte for the letter and three 32-bit numbers at offsets 1, 5 and 9 make 13 bytes.
        // The numbers are not aligned, hence memcpy. The sender is whatever the caller passes, so
        // a raw peer can claim any id.
        testsupport::RawPeer::Bytes bytes(13);
        bytes[0] = 'M';
        std::memcpy(&bytes[1], &sender, 4);
        std::memcpy(&bytes[5], &code, 4);
        std::memcpy(&bytes[9], &value, 4);
        return bytes;
    }
    // Counts by size: a 9-byte head and four slots of six 32-bit numbers, 24 bytes each, make 105.
    // A table with a single row would be 33 bytes and is not counted. The count covers everything
    // received so far, so callers compare it with an earlier count.
    static std::size_t FullTables(const testsupport::RawPeer& raw) {
        std::size_t n = 0;
        for (const auto& bytes : raw.Received()) {
            n += bytes.size() == 9 + 24 * 4 && bytes[0] == 'A' ? 1 : 0;
        }
        return n;
    }

    // A host lobby of the four-position mission, hosted as "Battle".
    static void MakeHost(Lobby& lobby) {
        StartOwnPlayer();
        lobby.SetMissionName(L"Four");
        lobby.SetServerName(L"Battle");
    }
    // Tells that hosting has finished: the mission's four positions have rows and the first
    // belongs to this player's own id.
    static bool HostRowReady(Lobby& lobby) { return lobby.GetRows().size() == 4 && IsPerson(lobby, 0, OwnId()); }
    static std::unique_ptr<network::Network> Join(const wchar_t* name) {
        return testsupport::JoinSession(network::Network::Instance(), name);
    }
};

TEST_F(MultiplayerDialogTest, RowsTakeTheJoinersInOrderAndTheSlotButtonTurnsThemOver) {
    Lobby lobby(true);
    MakeHost(lobby);
    // Kept outside the script because a session has to stay alive from the step that joins it
    // until a later step or the end of the test.
    std::unique_ptr<network::Network> anna, bert, carl;
    Waits({
        {[&] { return HostRowReady(lobby); },
         [&] {
             const auto& rows = lobby.GetRows();
             const float top = rows[0]->GetScreenRect().Top;
             const float height = rows[0]->GetScreenRect().Height();
             EXPECT_NEAR(top, Control(lobby, Lobby::kRowArea).GetScreenRect().Top, 0.5f);
             EXPECT_NEAR(rows[0]->GetScreenRect().Right, Control(lobby, Lobby::kRowArea).GetScreenRect().Right, 0.5f);
             for (std::size_t i = 1; i < rows.size(); ++i) {
                 // Rows are 1.2 row heights apart: with a height of 20, row 2 starts 48 below row
                 // 0, leaving a gap of 4 between neighbours.
                 EXPECT_NEAR(rows[i]->GetScreenRect().Top - top, float(i) * height * 1.2f, 0.5f) << i;
                 EXPECT_EQ(rows[i]->GetSlot(), kComputer) << i;
                 EXPECT_EQ(rows[i]->GetName(), NetPlayerInfo::kComputer);
             }
             EXPECT_EQ(rows[0]->GetName(), L"Tester");
             EXPECT_TRUE(Control(lobby, Lobby::kStartButton).IsDisabled());
             anna = Join(L"Anna");
         }},
        {[&] { return IsPerson(lobby, 1, anna->LocalId); },
         [&] {
             EXPECT_TRUE(Has(lobby.GetChatText(), L"Anna joined the game\n")) << lobby.GetChatText();
             bert = Join(L"Bert");
         }},
        {[&] { return IsPerson(lobby, 2, bert->LocalId); },
         [&] {
             // Row 3 is still played by the computer, so one more player could join. Closing it
             // below takes the last such place, and the session must stop accepting.
             EXPECT_TRUE(network::Network::Instance().AcceptConnections);
             Click(Control(Row(lobby, 3), NetPlayerInfo::kSlotButton));
         }},
        {[&] { return Slot(lobby, 3).Kind == 2; },
         [&] {
             EXPECT_EQ(Slot(lobby, 3), kClosed);
             EXPECT_EQ(Row(lobby, 3).GetName(), NetPlayerInfo::kClosed);
             EXPECT_FALSE(network::Network::Instance().AcceptConnections);
             carl = Join(L"Carl");
             // The join returns a session object even when it is refused; the flag tells whether
             // it got in.
             EXPECT_FALSE(carl->IsNetworkGame);
             Click(Control(Row(lobby, 0), NetPlayerInfo::kReady));
             anna->SendLobbyCode(3, 1);
         }},
        {[&] { return Slot(lobby, 0).Ready == 1 && Slot(lobby, 1).Ready == 1; },
         [&] {
             // Bert is not ready yet.
             EXPECT_TRUE(Control(lobby, Lobby::kStartButton).IsDisabled());
             // On a person's row the button hands the position to the computer at once. Rows 0 and
             // 1 are ready, row 2 now counts as ready and closed row 3 is not waited for, so Start
             // is enabled within the same click.
             Click(Control(Row(lobby, 2), NetPlayerInfo::kSlotButton));
             // Every open position is ready now that the computer plays Bert's.
             EXPECT_EQ(Slot(lobby, 2), kComputer);
             EXPECT_FALSE(Control(lobby, Lobby::kStartButton).IsDisabled());
         }},
        {[&] {
             // The row changes at the click but the peer leaves the session later. Waiting for
             // that shows that the late departure neither brings Bert's row back nor disables
             // Start.
             const auto peers = OwnPeers();
             return std::none_of(peers.begin(), peers.end(), [&](const auto& p) { return p.Id == bert->LocalId; });
         },
         [&] {
             EXPECT_FALSE(HasRowOf(lobby, bert->LocalId));
             EXPECT_FALSE(Control(lobby, Lobby::kStartButton).IsDisabled());
             // Row 2 belongs to the computer again, which gives a joiner a place to take.
             EXPECT_TRUE(network::Network::Instance().AcceptConnections);
             anna.reset();
         }},
        {[&] { return Has(lobby.GetChatText(), L"Anna left the game\n"); },
         [&] {
             EXPECT_EQ(Slot(lobby, 1), kComputer);
             Click(Control(lobby, Lobby::kCancelButton));
         }},
    });
    EXPECT_EQ(lobby.DoModal(), Dialog::ResultCancel);
    EXPECT_TRUE(WaitFor([&] { return !bert->IsNetworkGame; }));
}

TEST_F(MultiplayerDialogTest, ATakenColourIsMarkedInEveryRowHostileWishesChangeNothingAndStartDrawsTheRest) {
    Lobby lobby(true);
    MakeHost(lobby);
    std::unique_ptr<network::Network> anna;
    testsupport::RawPeer raw;
    std::int32_t rawId = 0;
    std::size_t tablesBefore = 0;
    Waits({
        {[&] { return HostRowReady(lobby); },
         [&] {
             anna = Join(L"Anna");
             lobbytest::Listen<1>(*anna);
             // Names the sessions whose events are to be delivered while the script waits; without
             // it Anna's listener would hear nothing during the modal run.
             wait.others = {anna.get()};
             // In a lambda a failed ASSERT leaves just the lambda, not the test; the next
             // condition then has no second joiner to find.
             ASSERT_TRUE(raw.Join(network::Network::Instance().Interface().GetLocalPort()));
         }},
        {[&] { return IsPerson(lobby, 1, anna->LocalId) && Slot(lobby, 2).Kind == 0; },
         [&] {
             // The raw peer takes no part in the lobby's logic, so its id is read from the row the
             // host gave it.
             rawId = Slot(lobby, 2).PeerId;
             anna->SendLobbyCode(0, 3);
         }},
        {[&] { return Slot(lobby, 1).Color == 3; },
         [&] {
             // Items: random, then the mission's colours 1 to 4; cyan (3) is Anna's.
             std::vector<RandomColorSelector*> selectors{
                 &dynamic_cast<RandomColorSelector&>(Control(lobby, Lobby::kTemplateColour))};
             for (const auto& row : lobby.GetRows()) {
                 selectors.push_back(&row->GetColourSelector());
             }
             for (RandomColorSelector* s : selectors) {
                 EXPECT_EQ(s->GetColors(), (std::vector<std::uint32_t>{0, 0xFF0000FF, 0xFF00FF00, 0xFF00FFFF, 0xFFFF0000}));
                 EXPECT_EQ(s->GetAvailability(), (std::vector<int>{1, 1, 1, 0, 1}));
                 EXPECT_FALSE(s->IsItemEnabled(3));
             }
             // Tables sent for the joins are already in the count, so the wait below needs this
             // starting value.
             tablesBefore = FullTables(raw);
             // The pairs are a colour outside the palette, Anna's colour, two values that are
             // refused for codes 1 and 2, and a code the lobby does not know. With the direct call
             // after the loop that makes six wishes, which is why the next step waits for six more
             // full tables before it looks at the rows.
             for (const auto& [code, value] : std::vector<std::pair<int, int>>{{0, 9}, {0, 3}, {1, 7}, {2, 3}, {8, 0}}) {
                 raw.Send(Code(rawId, code, value));
             }
             lobby.OnLobbyCode(4242, 1, 2);  // no row of that player
         }},
        {[&] { return FullTables(raw) >= tablesBefore + 6; },
         [&] {
             // Still the values the row had on joining, so none of the five codes left a trace.
             // The valid ready code sent below is accepted from the same peer.
             EXPECT_EQ(Slot(lobby, 2), (LobbySlot{0, rawId, 0, 1, 0, 0}));
             EXPECT_EQ(Slot(lobby, 1).Color, 3);
             EXPECT_EQ(Slot(lobby, 3), kComputer);
             Click(Control(Row(lobby, 0), NetPlayerInfo::kReady));
             anna->SendLobbyCode(3, 1);
             raw.Send(Code(rawId, 3, 1));
         }},
        {[&] { return !Control(lobby, Lobby::kStartButton).IsDisabled(); },
         [&] { Click(Control(lobby, Lobby::kStartButton)); }},
    });
    EXPECT_EQ(lobby.DoModal(), Dialog::ResultOk);
    const std::vector<LobbySlot> table = lobby.GetSlotTable();
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[1].Color, 3);
    std::set<std::int32_t> drawn;
    // Anna's row is left out because she chose colour 3 herself. A set drops duplicates, so
    // finding exactly 1, 2 and 4 proves that the three drawn colours differ from one another and
    // from hers.
    for (std::size_t i : {0u, 2u, 3u}) {
        drawn.insert(table[i].Color);
        EXPECT_GE(table[i].Country, 1);
        EXPECT_LE(table[i].Country, 5);
    }
    EXPECT_EQ(drawn, (std::set<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(math::RandomNG::Synchronous().GetSeed(), 1);
    // Anna hears the tables in the order they were sent: once the last has come, so has her own
    // row's.
    EXPECT_TRUE(WaitFor([&] {
        anna->DeliverEvents();
        // The test for an empty list must come first, since back() on an empty vector is
        // undefined.
        return !lobbytest::g_tables[1].empty() && lobbytest::g_tables[1].back() == table;
    }));
    // A list with a single row shows that her colour change went out as a part, not as a full
    // table. Ready is still 0 in it, as she reported ready later.
    const auto& heard = lobbytest::g_tables[1];
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const auto& t) {
        return t == std::vector<LobbySlot>{{3, anna->LocalId, 0, 1, 0, 0}};
    }));
}

TEST_F(MultiplayerDialogTest, ChatLinesNameTheirSenderAndTheInputStopsAtEightyCharacters) {
    Lobby lobby(true);
    MakeHost(lobby);
    std::unique_ptr<network::Network> anna, bert;
    Waits({
        {[&] { return HostRowReady(lobby); },
         [&] {
             anna = Join(L"Anna");
             bert = Join(L"Bert");
             lobbytest::Listen<1>(*anna);
             lobbytest::Listen<2>(*bert);
             wait.others = {anna.get(), bert.get()};
         }},
        {[&] { return HasRowOf(lobby, anna->LocalId) && HasRowOf(lobby, bert->LocalId); },
         [&] {
             // What the packet claims is text, never the sender.
             anna->SendText(L"Bert: hi\nTester: ok", 0);
             Click(Control(lobby, Lobby::kChatInput));
         }},
        {[&] { return Has(lobby.GetChatText(), L"Anna: "); },
         [&] {
             // The line break inside the text has become a space, so a sender cannot start a line
             // that looks like another player's. The leading break in the expected text proves
             // that Anna's name opens the line.
             EXPECT_TRUE(Has(lobby.GetChatText(), L"\nAnna: Bert: hi Tester: ok\n")) << lobby.GetChatText();
             Type(std::wstring(81, L'a'));
         }},
        {nullptr,
         [&] {
             EXPECT_EQ(dynamic_cast<gui::EditBox&>(Control(lobby, Lobby::kChatInput)).GetText(), std::wstring(80, L'a'));
             Key(kEnter);
         }},
        {[&] {
             // The others receive the bare text; the name in front is added where the line is
             // shown.
             const std::wstring line(80, L'a');
             const auto heard = [&](const std::vector<std::wstring>& texts) {
                 return std::find(texts.begin(), texts.end(), line) != texts.end();
             };
             return heard(lobbytest::g_texts[1]) && heard(lobbytest::g_texts[2]);
         },
         [&] {
             EXPECT_TRUE(Has(lobby.GetChatText(), L"\nTester: " + std::wstring(80, L'a') + L"\n"));
             EXPECT_EQ(dynamic_cast<gui::EditBox&>(Control(lobby, Lobby::kChatInput)).GetText(), L"");
             // Result 0 means the dialog is still running: Enter in the chat box sends the line
             // and must not close the lobby.
             EXPECT_EQ(lobby.GetResult(), 0);
             // The log keeps its last 200 lines.
             for (int i = 0; i < 250; ++i) {
                 lobby.OnChatLine(anna->LocalId, std::to_wstring(i));
             }
             const std::wstring& log = lobby.GetChatText();
             EXPECT_EQ(std::count(log.begin(), log.end(), L'\n'), 200);
             EXPECT_EQ(log.substr(0, 9), L"Anna: 50\n");
             Click(Control(lobby, Lobby::kCancelButton));
         }},
    });
    EXPECT_EQ(lobby.DoModal(), Dialog::ResultCancel);
}

TEST_F(MultiplayerDialogTest, AClientShowsItsOwnSlotFirstTakesPartsAndAsksAgainOnceThenStarts) {
    // A session without a lobby: it sends no table by itself, so the test decides exactly what the
    // client receives and when.
    auto host = testsupport::HostSession(L"Four");
    lobbytest::Listen<0>(*host);
    wait.others = {host.get()};
    StartOwnPlayer(host->Interface().GetLocalPort());
    Lobby lobby(false);
    lobby.SetHostAddress(L"127.0.0.1");
    // Code 4 with value -1 is the client's request for the full table. The count is cumulative, so
    // later checks compare it with askedBefore.
    const auto asked = [] {
        const auto& codes = lobbytest::g_codes[0];
        return std::count(codes.begin(), codes.end(), std::pair<std::int32_t, std::int32_t>{4, -1});
    };
    std::vector<LobbySlot> table;
    std::int32_t own = 0;
    std::int32_t hostId = 0;
    long askedBefore = 0;
    Waits({
        {[&] {
             const auto& rows = lobby.GetRows();
             // The two persons are the host and this player. The host has sent no table yet, so
             // these rows exist before its first answer.
             return rows.size() == 4 && asked() >= 1 &&
                    std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r->GetSlot().Kind == 0; }) == 2;
         },
         [&] {
             EXPECT_EQ(lobby.GetMissionName(), L"Four");
             EXPECT_FALSE(Control(lobby, Lobby::kStartButton).IsVisible());
             own = OwnId();
             hostId = host->LocalId;
             // The client's own row is third in the host's order, which makes the reordering on
             // screen visible.
             table = {{1, hostId, 2, 1, 1, 0}, kComputer, {4, own, 3, 2, 0, 0}, kClosed};
             host->SendSlotTable(table);
         }},
        {[&] { return Slot(lobby, 0).PeerId == own && Slot(lobby, 0).Color == 4; },
         [&] {
             // Own row first, the others in the host's order: table rows 2, 0, 1, 3. GetSlotTable
             // must still give the host's order, or positions would differ between the players.
             const std::vector<LobbySlot> shown{table[2], table[0], table[1], table[3]};
             for (std::size_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(Slot(lobby, i), shown[i]) << i;
             }
             EXPECT_EQ(lobby.GetSlotTable(), table);
             EXPECT_EQ(Row(lobby, 1).GetName(), L"Host");
             EXPECT_FALSE(Row(lobby, 0).GetColourSelector().IsDisabled());
             EXPECT_TRUE(Row(lobby, 1).GetColourSelector().IsDisabled());
             EXPECT_TRUE(Control(Row(lobby, 1), NetPlayerInfo::kSlotButton).IsDisabled());
             // A part with one row is matched by its peer id, not its index: it updates shown row
             // 0, which is row 2 of the table, and leaves the others alone.
             host->SendSlotTable({{2, own, 5, 2, 1, 0}});
         }},
        {[&] { return Slot(lobby, 0).Color == 2; },
         [&] {
             EXPECT_EQ(Slot(lobby, 0), (LobbySlot{2, own, 5, 2, 1, 0}));
             EXPECT_EQ(Slot(lobby, 1), table[0]);
             table[2] = Slot(lobby, 0);
             EXPECT_EQ(lobby.GetSlotTable(), table);
             askedBefore = asked();
             // Three persons for two players, then twice a colour out of the palette.
             host->SendSlotTable({table[0], {0, 777, 0, 1, 0, 0}, table[2], kClosed});
             for (int i = 0; i < 2; ++i) {
                 host->SendSlotTable({table[0], {9, 0, 0, 1, 1, 1}, table[2], kClosed});
             }
             // Sent after the bad tables, so once this line shows, the client has already dealt
             // with them.
             host->SendText(L"hello", 0);
         }},
        {[&] { return Has(lobby.GetChatText(), L"Host: hello\n"); },
         [&] { Click(Control(lobby, Lobby::kChatInput)); }},
        {nullptr,
         [&] {
             Type(L"ok");
             Key(kEnter);
         }},
        // The client's answers to the tables went before its line.
        {[&] { return !lobbytest::g_texts[0].empty(); },
         [&] {
             EXPECT_EQ(lobbytest::g_texts[0][0], L"ok");
             // Three bad tables bring two new requests, not three: if one had been sent before,
             // the count is now 3. A host that repeats the same bad table is thus not asked each
             // time.
             EXPECT_EQ(asked(), askedBefore + 2);
             EXPECT_EQ(lobby.GetSlotTable(), table);
             // Both kinds of bad table tried to change this row, to an unknown person or to colour
             // 9; it still holds the computer.
             EXPECT_EQ(Slot(lobby, 2), kComputer);
             EXPECT_TRUE(Has(lobby.GetChatText(), L"Tester: ok\n"));
             host->SendStart();
         }},
        {[] { return false; }, [] {}},
    });
    EXPECT_EQ(lobby.DoModal(), Dialog::ResultOk);
    // The computer's row still has colour 0, so the client draws nothing itself at the start and
    // keeps what the host sent.
    EXPECT_EQ(lobby.GetSlotTable(), table);
}

TEST_F(MultiplayerDialogTest, AClientWhoseHostLeavesSaysServerLostAndCancels) {
    auto host = testsupport::HostSession(L"Four");
    // A second guest stays connected, so the session is not empty when the host goes; losing the
    // host alone must end the lobby.
    auto bert = testsupport::JoinSession(*host, L"Bert");
    ASSERT_TRUE(bert->IsNetworkGame);
    StartOwnPlayer(host->Interface().GetLocalPort());
    Lobby lobby(false);
    lobby.SetHostAddress(L"127.0.0.1");
    std::wstring message;
    Waits({
        {[&] {
             // Host, Bert and this player make three persons. Dropping the host before that would
             // test a failed join instead of a lost server.
             const auto& rows = lobby.GetRows();
             return rows.size() == 4 &&
                    std::count_if(rows.begin(), rows.end(), [](const auto& r) { return r->GetSlot().Kind == 0; }) == 3;
         },
         [&] { host.reset(); }},
        {[] { return dynamic_cast<gui::MessageBoxDialog*>(gui::WindowManager::Instance().GetActiveWindow()); },
         AnswerMessage(message)},
        {[] { return false; }, [] {}},
    });
    EXPECT_EQ(lobby.DoModal(), Dialog::ResultCancel);
    EXPECT_EQ(message, Lobby::kServerLost);
}

TEST_F(MultiplayerDialogTest, AJoinThatFailsSaysSoAndCancels) {
    StartOwnPlayer(1);  // nobody hosts on port 1
    Lobby lobby(false);
    lobby.SetHostAddress(L"127.0.0.1");
    std::wstring message;
    Waits({{[] { return dynamic_cast<gui::MessageBoxDialog*>(gui::WindowManager::Instance().GetActiveWindow()); },
            AnswerMessage(message)}});
    EXPECT_EQ(lobby.DoModal(), Dialog::ResultCancel);
    EXPECT_EQ(message, Lobby::kJoinFailed);
    // The join fails before any row is made, so the lobby must cope with an empty list while it
    // shows its message and closes.
    EXPECT_TRUE(lobby.GetRows().empty());
}

}  // namespace
