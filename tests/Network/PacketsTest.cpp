// The packets on the wire and what a player does with the packets it receives: the buffer they
// are built and received in, the bytes of each kind as a bare peer of the layer receives them, the
// slots that lobby packets reach, the refusal of every packet that is not what its signature
// says, and a hostile player on the real layer.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "Network/Network.h"
#include "support/DamageSweep.h"
#include "support/FuzzNetworkReaders.h"
#include "support/LogCapture.h"
#include "support/NetSessions.h"
#include "support/RawPeer.h"
#include "support/TempDir.h"
#include "support/TestGameAdapter.h"
#include "WaitFor.h"

namespace {

using network::LobbySlot;
using network::NetCommand;
using network::Network;
using Bytes = std::vector<std::uint8_t>;

// Bytes written field by field, little-endian, independently of the code under test.
struct Wire {
    // The expected bytes are built here by hand, so a mistake in the packet code cannot hide by
    // appearing on both sides of a comparison. Each writer returns the object, which lets a packet
    // be written as one chain of its fields in wire order.
    Bytes bytes;
    Wire& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // The low byte goes first, so 0xD83D becomes 3D D8.
    Wire& U16(std::uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Wire& I32(std::int32_t v) {
        // The value is made unsigned before it is shifted, so a negative number does not drag its
        // sign bit along: -1 becomes FF FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        return U8(u & 0xFF).U8((u >> 8) & 0xFF).U8((u >> 16) & 0xFF).U8(u >> 24);
    }
    Wire& F32(float f) {
        // Copying the bits keeps the float exactly as it is in memory, where a cast would round it
        // to a whole number. 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        return I32(static_cast<std::int32_t>(u));
    }
    // Six integers, 24 bytes. The size checks on table packets below rest on this number.
    Wire& Slot(const LobbySlot& s) { return I32(s.Color).I32(s.PeerId).I32(s.Country).I32(s.AllianceId).I32(s.Ready).I32(s.Kind); }
    // Four integers and three floats, 28 bytes a record.
    Wire& Command(const NetCommand& c) {
        return I32(c.Type).I32(c.ObjectId).I32(c.Argument).I32(c.Queue).F32(c.X).F32(c.Y).F32(c.Z);
    }
    // Five bytes that start all packets here: the signature, then the id of the player the packet
    // claims to come from. That claim is separate from the link it arrives on.
    Wire& Head(char signature, std::int32_t sender) { return U8(static_cast<std::uint8_t>(signature)).I32(sender); }
};

// A turn packet is 17 bytes and 28 more for each record: the 5-byte head, the turn, the random
// draw and the record count. The count is taken from the vector, so a packet whose count disagrees
// with its records has to be written out by hand.
Wire Turn(std::int32_t sender, std::int32_t turn, std::int32_t rand, const std::vector<NetCommand>& commands) {
    Wire w;
    w.Head('T', sender).I32(turn).I32(rand).I32(static_cast<std::int32_t>(commands.size()));
    for (const NetCommand& c : commands) {
        w.Command(c);
    }
    return w;
}

// Puts bytes straight into a player's receiver, past the real connection. The link says who really
// sent them, while the id inside the bytes can say something else, which is how the tests forge a
// sender.
void Give(Network& to, std::int32_t link, const Bytes& bytes) { to.Receive(link, bytes.data(), bytes.size()); }

// What the slots were called with.
std::vector<std::vector<LobbySlot>> g_tables;
// The slots are given plain functions that carry no state, so their calls are noted in globals.
// Host and joiner share them, and DispatchTest clears them before each of its tests.
std::vector<std::tuple<std::int32_t, std::wstring, std::uint8_t>> g_texts;
std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>> g_codes;
int g_starts = 0;
int g_pauses = 0;
void OnTable(const std::vector<LobbySlot>& slots) { g_tables.push_back(slots); }
void OnText(std::int32_t sender, const std::wstring& text, std::uint8_t flag) { g_texts.emplace_back(sender, text, flag); }
void OnCode(std::int32_t sender, std::int32_t code, std::int32_t value) { g_codes.emplace_back(sender, code, value); }
void OnStart() { ++g_starts; }
void OnPause() { ++g_pauses; }

// Filling the slots of both players makes the counters add up over both: one pause received by
// each gives g_pauses 2.
void FillSlots(Network& n) {
    n.OnSlotTable = &OnTable;
    n.OnText = &OnText;
    n.OnLobbyCode = &OnCode;
    n.OnStart = &OnStart;
    n.OnPause = &OnPause;
}

// Gives the first listed peer that is not the player itself, or -1 while it is alone. The tests
// poll it to see a peer arrive and also to see it leave.
std::int32_t OtherId(const Network& n) {
    std::vector<network::NetPeer> peers;
    n.GetPeers(peers);
    for (const auto& p : peers) {
        if (p.Id != n.LocalId) {
            return p.Id;
        }
    }
    return -1;
}

class PacketsTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseLoopbackSessions(); }
};

TEST(NetPacketTest, GrowsByAtLeastItsStepAndMovesWhatIsLeftToTheFront) {
    struct Case {
        std::size_t before, append;
        std::int32_t capacity;
    };
    // The storage comes in steps of 65536 bytes and must hold one byte more than the data. So
    // 65535 bytes fit the first step, while exactly 65536 already need 131072. The case 65530 + 10
    // crosses the border with data already in place, and 70000 arrives at once with more than one
    // step.
    for (const Case c : {Case{65530, 10, 131072}, Case{0, 70000, 131072}, Case{0, 65536, 131072},
                         Case{0, 65535, 65536}}) {
        SCOPED_TRACE(c.before + c.append);
        network::NetPacket packet;
        const Bytes filler(c.before, 7), more(c.append, 9);
        packet.Append(filler.data(), filler.size());
        packet.Append(more.data(), more.size());
        EXPECT_EQ(packet.GetCapacity(), c.capacity);
        EXPECT_EQ(packet.GetSize(), static_cast<std::int32_t>(c.before + c.append));
        // The byte behind the data reads as 0. It is the reason the capacity has to stay above the
        // size.
        EXPECT_EQ(packet.GetData()[packet.GetSize()], 0);
    }

    network::NetPacket packet;
    // Nine bytes: four 16-bit units, the last of them the terminator, and a single byte 5 that
    // belongs to the next read.
    const Bytes text = Wire().U16('H').U16(0xD83D).U16(0xDE00).U16(0).U8(5).bytes;
    packet.Append(text.data(), text.size());
    packet.SetPosition(0);
    // The two units D83D DE00 join into one character: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    // The read also takes the terminator, eight bytes in all.
    EXPECT_EQ(packet.ReadWString(), L"H\U0001F600");
    // Eight of the nine bytes are read, so one stays and moves to the front, with the position on
    // it: the next byte read is the 5.
    packet.DropConsumed();
    EXPECT_EQ(packet.GetSize(), 1);
    EXPECT_EQ(packet.ReadByte(), 5);
    EXPECT_THROW(packet.ReadByte(), common::failure);
    // Back at the lone byte 5, which is too short even for one 16-bit unit, so the string read
    // must throw and not run past the data.
    packet.SetPosition(0);
    EXPECT_THROW(packet.ReadWString(), common::failure);  // no terminator before the end
    packet.Truncate(0);
    EXPECT_EQ(packet.GetSize(), 0);
    EXPECT_THROW(packet.ReadInt(), common::failure);
}

TEST_F(PacketsTest, EveryPacketGoesOutAsItsBytes) {
    auto host = testsupport::HostSession();
    testsupport::RawPeer raw;
    // Joining takes effect at the host some time after the call, so the test waits until the host
    // lists the peer before it sends anything to it.
    ASSERT_TRUE(raw.Join(host->Interface().GetLocalPort()));
    ASSERT_TRUE(WaitFor([&] { return OtherId(*host) != -1; }));
    const std::int32_t id = host->LocalId;
    testsupport::TestGameAdapter adapter;
    math::RandomNG random(1);
    host->UseAdapter(&adapter);
    host->UseGenerator(&random);

    const LobbySlot a{1, id, 2, 3, 1, 0}, b{4, 0, 0, 1, 0, 1};
    // Six slots more than a table takes.
    const std::vector<LobbySlot> many(70, b);
    std::vector<Bytes> expected;
    host->SendSlotTable({});
    expected.push_back(Wire().Head('A', id).I32(0).bytes);
    host->SendSlotTable({a, b});
    expected.push_back(Wire().Head('A', id).I32(2).Slot(a).Slot(b).bytes);
    host->SendSlotTable(many);
    // The count in the packet is cut to 64 along with the slots, so the two still agree for the
    // receiver.
    Wire table = Wire().Head('A', id).I32(64);
    for (int i = 0; i < 64; ++i) {
        table.Slot(b);
    }
    expected.push_back(table.bytes);
    host->SendText(L"", 0);
    expected.push_back(Wire().Head('U', id).U8(0).U16(0).bytes);
    host->SendText(L"Hi\U0001F600", 0);
    // The character outside the 16-bit range goes out as two units, so three characters take four
    // units and a terminator.
    expected.push_back(Wire().Head('U', id).U8(0).U16('H').U16('i').U16(0xD83D).U16(0xDE00).U16(0).bytes);
    host->SendText(std::wstring(5000, L'x'), 0);
    // Of the 5000 characters 4096 are sent, and the terminator comes on top of them: 5 + 1 + 4096
    // * 2 + 2 = 8200 bytes.
    Wire longText = Wire().Head('U', id).U8(0);
    for (int i = 0; i < 4096; ++i) {
        longText.U16('x');
    }
    expected.push_back(longText.U16(0).bytes);
    host->SendStart();
    expected.push_back(Wire().Head('S', id).bytes);
    host->SendPause();
    expected.push_back(Wire().Head('P', id).bytes);
    host->SendLobbyCode(3, -1);
    expected.push_back(Wire().Head('M', id).I32(3).I32(-1).bytes);
    host->StartGame();
    // Starting the game sends turn -1 by itself, without records. It carries the host's draw, with
    // which the players compare their generators.
    expected.push_back(Turn(id, -1, host->LastSyncRand, {}).bytes);
    EXPECT_EQ(expected.back().size(), 17u);

    // A turn carries the object records only; the camera records stay.
    const NetCommand camera{2, 1, 2, 0, 0.5f};
    // The record of type 12 is the one expected on the wire; the camera record of type 2 is posted
    // before it, so a packet that merely took the first record would show.
    const NetCommand order{12, 40, 0, 1, 1.0f, 2.0f, 3.0f};
    // The host cannot step into turn 0 before the peer's turn -1 is there. The peer has to send
    // the host's own draw back, or the host would find it out of sync.
    raw.Send(Turn(OtherId(*host), -1, host->LastSyncRand, {}).bytes);
    ASSERT_TRUE(WaitFor([&] { return host->TurnStep(0); }));
    std::vector<NetCommand> pending{camera, order};
    host->EndTurn(pending);
    // The draw is read from the host after EndTurn, as it is after StartGame above, because no
    // fixed number for it is written in the test.
    expected.push_back(Turn(id, 0, host->LastSyncRand, {order}).bytes);

    // Waiting for at least the expected number, and comparing the exact number afterwards, makes
    // one packet too many show up as a plain mismatch.
    ASSERT_TRUE(WaitFor([&] { return raw.Received().size() >= expected.size(); }));
    const auto received = raw.Received();
    ASSERT_EQ(received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(received[i], expected[i]) << "packet " << i;
    }
}

class DispatchTest : public PacketsTest {
protected:
    void SetUp() override {
        // The base comes first, since the sessions opened below must already use the loopback.
        PacketsTest::SetUp();
        g_tables.clear();
        g_texts.clear();
        g_codes.clear();
        g_starts = g_pauses = 0;
        host = testsupport::HostSession();
        ann = testsupport::JoinSession(*host, L"Ann");
        // The ids are read only after both players list each other, so the session is complete
        // before a test hands packets in.
        ASSERT_TRUE(testsupport::AllListed({host.get(), ann.get()}));
        hostId = host->LocalId;
        annId = ann->LocalId;
    }

    // The order of declaration matters at the end: members are destroyed in reverse, so the joiner
    // leaves before the host closes.
    std::unique_ptr<Network> host, ann;
    std::int32_t hostId = 0, annId = 0;
};

TEST_F(DispatchTest, LobbyPacketsReachTheirSlotsPastAWaitingTurn) {
    // With no slot to take it, a packet is still used up.
    Give(*ann, hostId, Wire().Head('A', hostId).I32(0).bytes);
    Give(*ann, hostId, Wire().Head('U', hostId).U8(0).U16('a').U16(0).bytes);
    ann->DeliverEvents();
    EXPECT_EQ(ann->WaitingBytes(), 0u);

    const NetCommand order{7, 3, 0, 0};
    // A turn that nobody plays, since no game was started: 17 + 28 = 45 bytes that have to stay
    // where they are while the lobby packets after them are taken out.
    const Bytes turn = Turn(hostId, 0, 5, {order}).bytes;
    Give(*ann, hostId, turn);
    EXPECT_EQ(ann->WaitingBytes(), turn.size());
    // Waiting turns are counted by the player that sent them, not by the one that holds them.
    EXPECT_EQ(ann->WaitingTurnsOf(hostId), 1u);
    EXPECT_EQ(ann->WaitingTurnsOf(annId), 0u);
    FillSlots(*ann);
    FillSlots(*host);
    const LobbySlot slot{1, annId, 2, 3, 1, 0};
    Give(*ann, hostId, Wire().Head('A', hostId).I32(0).bytes);
    Give(*ann, hostId, Wire().Head('A', hostId).I32(1).Slot(slot).bytes);
    Give(*ann, hostId, Wire().Head('U', hostId).U8(0).U16(0).bytes);
    Give(*ann, hostId, Wire().Head('U', hostId).U8(1).U16('H').U16('i').U16(0).bytes);
    Give(*ann, hostId, Wire().Head('S', hostId).bytes);
    Give(*ann, hostId, Wire().Head('P', hostId).bytes);
    // A pause is taken in both directions, unlike a start, which is refused when it comes from a
    // joiner.
    Give(*host, annId, Wire().Head('P', annId).bytes);
    Give(*host, annId, Wire().Head('M', annId).I32(3).I32(1).bytes);
    // Even before they are delivered, lobby packets do not count among the waiting bytes; the
    // turn's 45 are all there is.
    EXPECT_EQ(ann->WaitingBytes(), turn.size());
    EXPECT_TRUE(g_tables.empty());  // the slots run on the main thread's turn
    ann->DeliverEvents();
    host->DeliverEvents();
    // The empty table arrives as a call with no slots and is not swallowed, and the order of
    // sending is kept.
    EXPECT_EQ(g_tables, (std::vector<std::vector<LobbySlot>>{{}, {slot}}));
    EXPECT_EQ(g_texts, (std::vector<std::tuple<std::int32_t, std::wstring, std::uint8_t>>{{hostId, L"", 0}, {hostId, L"Hi", 1}}));
    EXPECT_EQ(g_starts, 1);
    EXPECT_EQ(g_pauses, 2);
    EXPECT_EQ(g_codes, (std::vector<std::tuple<std::int32_t, std::int32_t, std::int32_t>>{{annId, 3, 1}}));
    EXPECT_EQ(ann->WaitingBytes(), turn.size());
    // A new session reuses the ids: what waited from the last one is gone.
    ann->InitSession();
    EXPECT_EQ(ann->WaitingBytes(), 0u);
}

TEST_F(DispatchTest, APacketThatIsNotWhatItSaysIsDroppedWithALogLine) {
    testsupport::TempDir dir;
    testsupport::LogCapture log(dir.Path() / "log.txt");
    // All slots are filled so that a bad packet that slipped through would leave a trace in the
    // globals.
    FillSlots(*ann);
    FillSlots(*host);
    // Every refusal's line, not one a second.
    ann->RefusalLogInterval = host->RefusalLogInterval = std::chrono::milliseconds(0);
    // One good turn of 17 bytes waits at each player. Whatever is refused after it must neither
    // take it away nor stay behind it.
    const Bytes annTurn = Turn(hostId, 0, 5, {}).bytes;
    const Bytes hostTurn = Turn(annId, 0, 5, {}).bytes;
    Give(*ann, hostId, annTurn);
    Give(*host, annId, hostTurn);

    // One slot above the limit, with a count that agrees with the size: 9 + 65 * 24 = 1569 bytes.
    // Only the limit is left as a reason to refuse it from the host.
    Wire tooManySlots = Wire().Head('A', hostId).I32(65);
    for (int i = 0; i < 65; ++i) {
        tooManySlots.Slot({});
    }
    // One record above the limit: 17 + 2049 * 28 = 57389 bytes. The expected log line names no
    // signature, as with packets too short to have a full head.
    Wire tooManyCommands = Wire().Head('T', hostId).I32(1).I32(0).I32(2049);
    for (int i = 0; i < 2049; ++i) {
        tooManyCommands.Command({7});
    }
    // One unit above the limit, with a proper terminator: 5 + 1 + 4097 * 2 + 2 = 8202 bytes.
    Wire longText = Wire().Head('U', hostId).U8(0);
    for (int i = 0; i < 4097; ++i) {
        longText.U16('x');
    }
    longText.U16(0);
    struct Case {
        const char* what;
        bool toAnn;  // else to the host, from Ann
        Bytes bytes;
        std::string logged;
    };
    // The sizes in the log lines follow from the fields. A table that claims two slots but holds
    // one has 5 + 4 + 24 = 33 bytes; a turn that claims records but holds none has 17. The count
    // 0x7FFFFFFF times 28 does not fit 32 bits, so it tests the size check itself. A text of odd
    // size has 5 + 1 + 2 + 1 = 9 bytes, so half a unit is left over. The last cases have a correct
    // form but the wrong sender, receiver or signature; 'X' is 88.
    const std::vector<Case> cases = {
        {"one byte", true, Wire().U8('S').bytes, "Packet of 1 bytes from peer"},
        {"cut header", true, Wire().U8('P').U8(1).U8(0).bytes, "Packet of 3 bytes"},
        {"start too long", true, Wire().Head('S', hostId).U8(0).bytes, "Packet 'S' of 6 bytes"},
        {"code too short", false, Wire().Head('M', annId).I32(3).bytes, "Packet 'M' of 9 bytes"},
        {"table count beyond its slots", true, Wire().Head('A', hostId).I32(2).Slot({}).bytes, "Packet 'A' of 33"},
        {"negative table count", true, Wire().Head('A', hostId).I32(-1).bytes, "Packet 'A' of 9"},
        {"turn count beyond its records", true, Wire().Head('T', hostId).I32(1).I32(0).I32(1).bytes, "Packet 'T' of 17"},
        {"huge turn count", true, Wire().Head('T', hostId).I32(1).I32(0).I32(0x7FFFFFFF).bytes, "Packet 'T' of 17"},
        {"slots over the limit", true, tooManySlots.bytes, "Packet 'A' of 1569"},
        {"records over the limit", true, tooManyCommands.bytes, "Packet of 57389 bytes"},
        {"text without terminator", true, Wire().Head('U', hostId).U8(0).U16('H').U16('i').bytes, "Packet 'U' of 10"},
        {"text with a 0 inside", true, Wire().Head('U', hostId).U8(0).U16('H').U16(0).U16('i').U16(0).bytes, "Packet 'U' of 14"},
        {"text of odd size", true, Wire().Head('U', hostId).U8(0).U16(0).U8(0).bytes, "Packet 'U' of 9"},
        {"text over the limit", true, longText.bytes, "Packet 'U' of 8202"},
        {"forged sender", false, Wire().Head('P', hostId).bytes, "claiming to come from"},
        {"own id", false, Wire().Head('P', hostId).bytes, "claiming to come from"},
        {"table from a joiner", false, Wire().Head('A', annId).I32(0).bytes, "only the host sends it"},
        {"start from a joiner", false, Wire().Head('S', annId).bytes, "only the host sends it"},
        {"code to a joiner", true, Wire().Head('M', hostId).I32(0).I32(1).bytes, "only the host takes them"},
        {"unknown signature", true, Wire().Head('X', hostId).bytes, "Unknown packet signature: 88"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Network& to = c.toAnn ? *ann : *host;
        // The link is the true one in all cases, so a wrong id in the bytes is the packet's own
        // claim.
        Give(to, c.toAnn ? hostId : annId, c.bytes);
        to.DeliverEvents();
        // The waiting bytes are exactly the good turn again, so the bad packet was used up and the
        // good one kept.
        EXPECT_EQ(to.WaitingBytes(), (c.toAnn ? annTurn : hostTurn).size());
        EXPECT_NE(log.Contents().find(c.logged), std::string::npos) << log.Contents();
    }
    // From a player that is not in the session at all.
    Give(*ann, 4242, Wire().Head('P', 4242).bytes);
    ann->DeliverEvents();
    EXPECT_NE(log.Contents().find("Packet from unknown peer: 4242"), std::string::npos);
    // None of the refused packets reached a slot, including those with a valid signature and a
    // wrong sender.
    EXPECT_TRUE(g_tables.empty() && g_texts.empty() && g_codes.empty());
    EXPECT_EQ(g_starts + g_pauses, 0);
}

TEST_F(PacketsTest, AHostilePlayerIsBoundedAndThrownOut) {
    // The highest memory use of the process so far, taken before the session opens, so that the
    // growth measured at the end includes all that the host did with the flood.
    const std::size_t peak = testsupport::PeakResidentBytes();
    auto host = testsupport::HostSession();
    testsupport::TestGameAdapter adapter;
    math::RandomNG random(1);
    host->UseAdapter(&adapter);
    host->UseGenerator(&random);
    testsupport::RawPeer raw;
    ASSERT_TRUE(raw.Join(host->Interface().GetLocalPort()));
    ASSERT_TRUE(WaitFor([&] { return OtherId(*host) != -1; }));
    // Kept in a variable, since OtherId gives -1 once the peer is thrown out.
    const std::int32_t rawId = OtherId(*host);
    host->StartGame();

    // A fixed seed sends the same garbage in each run, so a failure can be repeated.
    std::mt19937 noise(82);
    for (int i = 0; i < 200; ++i) {
        // Lengths from 1 to 300 bytes: some too short for a head, others long enough to look like
        // a real packet.
        Bytes garbage(1 + noise() % 300);
        for (auto& b : garbage) {
            b = static_cast<std::uint8_t>(noise());
        }
        raw.Send(garbage);
    }
    raw.Send(Wire().Head('T', rawId).I32(0).I32(0).I32(0x7FFFFFFF).bytes);
    // In 32 bits 0x40000000 * 24 wraps round to 0, so a size check done in 32 bits would accept
    // this 9-byte packet with its huge count.
    raw.Send(Wire().Head('A', rawId).I32(0x40000000).bytes);
    // Correct in form and even in its draw, but it claims to be the host's own turn.
    raw.Send(Wire().Head('T', host->LocalId).I32(-1).I32(host->LastSyncRand).I32(0).bytes);
    // Turns thousands ahead of the game, which the host could not play soon and would have to
    // store.
    for (int turn = 5000; turn < 5010; ++turn) {
        raw.Send(Turn(rawId, turn, 0, {NetCommand{7, 1}}).bytes);
    }
    // The host throws the flooding player out and plays on alone.
    std::vector<NetCommand> pending;
    // The bound is checked on each pass of the wait, not just at the end, so a backlog that grows
    // and is freed again with the player would still be caught.
    EXPECT_TRUE(WaitFor([&] {
        host->DeliverEvents();
        EXPECT_LE(host->WaitingBytes(), network::MaxWaitingTurns * network::kMaxPacketBytes);
        return OtherId(*host) == -1;
    }));
    // The player that was thrown out is no longer waited for; without that the host would hang on
    // turns that never come.
    EXPECT_TRUE(host->AllPeersReady());
    for (std::int32_t epoch = 0; epoch < 10; ++epoch) {
        EXPECT_TRUE(host->TurnStep(epoch));
        host->EndTurn(pending);
    }
    // The flood held valid-looking records of type 7, and none of them was run.
    EXPECT_TRUE(adapter.ran.empty());
    EXPECT_EQ(host->WaitingBytes(), 0u);
    // The limit is 64 MiB, since 64 << 20 is 67108864 bytes.
    EXPECT_LT(testsupport::PeakResidentBytes() - peak, std::size_t(64) << 20);
}

TEST_F(PacketsTest, APlayerWithoutANameIsFoundOutOfSyncAsAnyOther) {
    auto host = testsupport::HostSession();
    testsupport::TestGameAdapter adapter;
    math::RandomNG random(1);
    host->UseAdapter(&adapter);
    host->UseGenerator(&random);
    testsupport::RawPeer raw;
    ASSERT_TRUE(raw.Join(host->Interface().GetLocalPort()));
    ASSERT_TRUE(WaitFor([&] { return OtherId(*host) != -1; }));
    host->StartGame();
    // The right turn with a draw one too high: enough to differ, with nothing else wrong in the
    // packet.
    raw.Send(Turn(OtherId(*host), -1, host->LastSyncRand + 1, {}).bytes);
    try {
        // The failure is thrown out of the condition while it is polled. If the wait returns at
        // all, the difference was missed.
        WaitFor([&] { return host->AllPeersReady(); });
        ADD_FAILURE() << "no failure";
    } catch (const common::failure& e) {
        // The bare peer has no name, so the place between "Player" and the colon is empty in the
        // message.
        EXPECT_NE(e.GetMessage().find(L"Player : out of sync"), std::wstring::npos) << e.GetMessage();
    }
}

// A real sample of the packets a host sends a joined player: lobby traffic and its first turns,
// framed as the packet fuzz program takes them.
Bytes SamplePackets() {
    // A file that cannot be opened gives no bytes, which the size check in the test turns into a
    // failure.
    std::ifstream in(std::filesystem::path(VHT_TEST_DATA_DIR) / "fuzz" / "packets" / "lobby-and-turns", std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(PacketsTest, DamagedPacketsAreDroppedOrRefused) {
    const Bytes sample = SamplePackets();
    ASSERT_GT(sample.size(), 100u);
    // The count of failures is shared by the tests of this process, so it is compared with its
    // value before the read and not with zero.
    const std::size_t before = fuzz::CaughtFailures().count;
    // The undamaged sample goes first. If it were refused already, the damaged ones would stop at
    // the same place and test little.
    fuzz::ReadPackets(sample.data(), sample.size());
    EXPECT_EQ(fuzz::CaughtFailures().count, before) << fuzz::CaughtFailures().last;
    // Its turns ran, with their records.
    EXPECT_EQ(fuzz::Session().game->Turn, 3);
    // The lambda checks nothing itself: damaged bytes may be dropped or refused, and what matters
    // is that the reader comes back from them.
    testsupport::RunSweep(testsupport::BinarySweep(std::string(sample.begin(), sample.end())),
                          [](const std::string& bytes) {
                              fuzz::ReadPackets(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                          });
}

}  // namespace
