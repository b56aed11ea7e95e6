// Network replays: recording through the turns, the file, and playback through the same turns,
// single-player and network games alike; damaged streams and files end playback or fail the load.

#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>
#include <boost/serialization/version.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Network/Network.h"
#include "support/DamageSweep.h"
#include "support/FuzzCorpus.h"
#include "support/FuzzNetworkReaders.h"
#include "support/NetSessions.h"
#include "support/TempDir.h"
#include "support/TestGameAdapter.h"
#include "WaitFor.h"

namespace {

using network::NetCommand;
using network::Network;
using testsupport::RanCommand;

std::filesystem::path Fixture(const char* name) { return std::filesystem::path(VHT_TEST_DATA_DIR) / "replays" / name; }

poly::PolyContext FolderOf(const testsupport::TempDir& dir) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring() + L"/"));
}

// A player of a single-player game with its own adapter and generator.
struct Game {
    // Mode 1 records, 3 plays back and 0 does neither. The network is handed pointers to the
    // adapter and generator beside it, so a Game has to stay where it was made.
    explicit Game(std::int32_t mode) {
        net.ReplayMode = mode;
        net.UseAdapter(&adapter);
        net.UseGenerator(&random);
    }

    // Records (or plays) `turns` turns from the start: the epoch function posts what the player
    // orders, as the mission would, and the simulation draws as it would.
    void Run(int turns, const std::function<void(std::int32_t, std::vector<NetCommand>&)>& epoch = {}) {
        // Starting the game accounts for turn -1, and the loop steps on from turn 0. The orders
        // are posted between the step and the end of a turn, because EndTurn is what takes them.
        net.StartGame();
        for (std::int32_t e = 0; e < turns; ++e) {
            ASSERT_TRUE(net.TurnStep(e));
            if (epoch) {
                epoch(e, pending);
            }
            net.EndTurn(pending);
        }
    }

    // Plays back until the playback has ended itself; the number of turn steps it took.
    int PlayToEnd(const std::function<void(std::int32_t, std::vector<NetCommand>&)>& epoch = {}) {
        net.StartGame();
        std::int32_t e = 0;
        // The playback switches the mode away from 3 when it ends, which stops the loop. The cap
        // of 100000 keeps a playback that never ends from hanging the test.
        for (; net.ReplayMode == 3 && e < 100000; ++e) {
            net.TurnStep(e);
            if (epoch) {
                epoch(e, pending);
            }
            net.EndTurn(pending);
        }
        return e;
    }

    Network net;
    testsupport::TestGameAdapter adapter;
    // The same seed in all games, so a recording and its playback start from the same state and
    // their draws can be compared.
    math::RandomNG random{1};
    std::vector<NetCommand> pending;
};

// The orders of the golden recording: a camera action and object commands, one refused by the
// mission (type 20) and one that fails (type 21); neither of those is recorded.
void Orders(std::int32_t epoch, std::vector<NetCommand>& pending) {
    // Turns 0, 3, 6 and so on. The values have to stay as they are, since the stored golden file
    // is compared with them byte for byte.
    if (epoch % 3 == 0) {
        pending.push_back({12, epoch, 0, 1, 1.5f, 0.0f, -2.0f});
    }
    if (epoch == 4) {
        // Turn 4 mixes a camera action, the two orders that are not recorded and a last one behind
        // them, so skipping the two must not lose what follows.
        pending.push_back({2, 16, 1});
        pending.push_back({20, 5});
        pending.push_back({21, 6});
        pending.push_back({15, 7, 8});
    }
}

// Leaves the sender out, which differs by design: in playback it is ReplaySender and not the
// player who gave the order.
std::vector<NetCommand> Recorded(const std::vector<RanCommand>& ran) {
    std::vector<NetCommand> commands;
    for (const RanCommand& r : ran) {
        commands.push_back(r.Command);
    }
    return commands;
}

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ReplayTest, ARecordedGamePlaysBackItsCommandsChecksAndCamera) {
    testsupport::TempDir dir;
    Game recording(1);
    recording.adapter.droppedType = 20;
    recording.adapter.failingType = 21;
    recording.Run(25, Orders);
    network::SaveReplayFile(FolderOf(dir), L"game.replay", recording.net.Replayer);
    // The flag is set by the game itself; here there was no session, so it stays false.
    EXPECT_FALSE(recording.net.Replayer.Info.NetworkGame);

    Game playback(3);
    network::LoadReplayFile(FolderOf(dir), L"game.replay", playback.net.Replayer);
    // The loaded data has the storage of one full step, not just the bytes that were used.
    EXPECT_EQ(playback.net.Replayer.Data.GetCapacity(), 65536);
    EXPECT_EQ(playback.PlayToEnd(), 27);  // 25 turns, the one that finds the end, the one that ends
    EXPECT_EQ(playback.net.ReplayMode, 0);
    EXPECT_EQ(playback.adapter.replayEnds, 1);
    // The camera record was not run again while recording; playback runs it, in its place.
    std::vector<NetCommand> expected = Recorded(recording.adapter.ran);
    // {15, 7, 8} was posted last in turn 4, after the camera record and the two orders that were
    // not recorded. Inserting just before it gives the camera record the place in which it was
    // posted.
    const auto camera = std::find(expected.begin(), expected.end(), NetCommand{15, 7, 8});
    expected.insert(camera, NetCommand{2, 16, 1});
    EXPECT_EQ(Recorded(playback.adapter.ran), expected);
    for (const RanCommand& r : playback.adapter.ran) {
        EXPECT_EQ(r.Sender, network::ReplaySender);
    }
    // The camera of turns 0, 10 and 20, each as it was recorded.
    ASSERT_EQ(playback.adapter.applied.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Eye[0] runs 1, 2, 3, so a camera applied twice, left out or in the wrong order would
        // show.
        EXPECT_EQ(playback.adapter.applied[i].Eye[0], 1.0f + static_cast<float>(i));
    }
    // Both generators end in the same state, so the playback made as many draws as the game did.
    EXPECT_EQ(playback.random.GetSeed(), recording.random.GetSeed());
}

TEST(ReplayTest, ARecordingIsItsTurnRecordsAndEveryTenthTheCamera) {
    Game recording(1);
    recording.Run(25);
    const network::NetPacket& data = recording.net.Replayer.Data;
    // A turn record has 9 bytes, 'R' with the turn and the draw, and a camera record 37. 25 turns
    // with cameras at 0, 10 and 20 give 225 + 111 = 336 bytes.
    EXPECT_EQ(data.GetSize(), 25 * 9 + 3 * 37);
    const std::uint8_t* bytes = data.GetData();
    // The first record is turn -1 at byte 0, the next is turn 0 at byte 9. The camera of turn 0
    // follows its turn record at 18, and the next turn starts at 18 + 37 = 55.
    EXPECT_EQ(bytes[0], 'R');
    EXPECT_EQ(network::IntAt(bytes, 1), -1);
    EXPECT_EQ(bytes[9], 'R');
    EXPECT_EQ(network::IntAt(bytes, 10), 0);
    EXPECT_EQ(bytes[18], 'M');
    EXPECT_EQ(bytes[18 + 37], 'R');

    // A second mission starts a new recording.
    recording.Run(2);
    // Turns -1 and 0 with one camera, 18 + 37 = 55 bytes: nothing of the 336 from the first
    // mission is left, and the count starts at -1 again.
    EXPECT_EQ(recording.net.Replayer.Data.GetSize(), 2 * 9 + 37);
    EXPECT_EQ(network::IntAt(recording.net.Replayer.Data.GetData(), 1), -1);
}

TEST(ReplayTest, AStreamCutInsideATurnEndsThePlaybackBeforeItsRest) {
    Game recording(1);
    // Two commands in each turn. In the stream a command takes 29 bytes, one for its mark and 28
    // for the record, and stands before the record of its turn.
    recording.Run(6, [](std::int32_t e, std::vector<NetCommand>& pending) {
        pending.push_back({7, e});
        pending.push_back({8, e});
    });
    Game playback(3);
    // The recording is handed over in memory, without a file, since a file cut like this would be
    // refused when it is loaded. The cut below falls at 9 + 104 + 29 + 14 = 156 bytes, in the
    // middle of a command.
    playback.net.Replayer.Data = recording.net.Replayer.Data;
    // Turns -1 and 0 (with the camera) whole, then turn 1's first record and half its second.
    playback.net.Replayer.Data.Truncate(9 + (2 * 29 + 9 + 37) + 29 + 14);
    // Reading begins at the position, so it has to be put to the front by hand; loading from a
    // file is not involved here.
    playback.net.Replayer.Data.SetPosition(0);
    // Two steps for the whole turns, one that runs into the cut and one that ends the playback.
    EXPECT_EQ(playback.PlayToEnd(), 4);
    // The first command of turn 1 was whole and is run; the half one after it is not.
    EXPECT_EQ(Recorded(playback.adapter.ran), (std::vector<NetCommand>{{7, 0}, {8, 0}, {7, 1}}));
    EXPECT_EQ(playback.adapter.replayEnds, 1);

    // A byte that is no command ends a turn's commands without being read.
    network::NetReplayer replayer;
    // A turn record alone: 'R', turn 0 and the draw 1, with no command before it.
    const std::uint8_t turn[] = {'R', 0, 0, 0, 0, 1, 0, 0, 0};
    replayer.Data.Append(turn, sizeof turn);
    replayer.Data.SetPosition(0);
    NetCommand c;
    bool ended = false;
    // False means that this turn has no more commands, which is not the end of the recording. The
    // position stays at 0, because CheckTurn still has to read the record.
    EXPECT_FALSE(replayer.ReadCommand(0, c, ended));
    EXPECT_FALSE(ended);
    EXPECT_EQ(replayer.Data.GetPosition(), 0);
    // Where the turn record belongs, anything else ends the playback.
    replayer.Data.GetData()[0] = 'X';
    math::RandomNG random(1);
    replayer.CheckTurn(0, random, ended);
    EXPECT_TRUE(ended);
    // The generator is untouched, so finding the end costs no draw and the game after it goes on
    // from the same state.
    EXPECT_EQ(random.GetSeed(), 1);
}

TEST(ReplayTest, ANetworkRecordingPlaysBackWithItsTurnPacketsDraws) {
    testsupport::UseLoopbackSessions();
    struct Player {
        std::unique_ptr<Network> net;
        testsupport::TestGameAdapter adapter;
        math::RandomNG random{1};
        std::vector<NetCommand> pending;
        std::int32_t epoch = 0;
    };
    Player host, ann;
    host.net = testsupport::HostSession();
    ann.net = testsupport::JoinSession(*host.net, L"Ann");
    ASSERT_TRUE(testsupport::AllListed({host.net.get(), ann.net.get()}));
    // Only the host records. It is set before StartGame, with which the recording begins at turn
    // -1.
    host.net->ReplayMode = 1;
    for (Player* p : {&host, &ann}) {
        p->net->UseAdapter(&p->adapter);
        p->net->UseGenerator(&p->random);
        p->net->StartGame();
    }
    // Both must hold the other's turn -1 before the first step.
    ASSERT_TRUE(WaitFor([&] { return host.net->AllPeersReady() && ann.net->AllPeersReady(); }));
    // One draw in each turn, as a simulation would make. The second field is the turn, so no two
    // orders are equal and a swapped pair would show.
    const auto simulate = [](std::int32_t e, std::vector<NetCommand>& pending, math::RandomNG& random) {
        random.Next(100);
        pending.push_back({7 + e % 20, e});
    };
    ASSERT_TRUE(WaitFor([&] {
        for (Player* p : {&host, &ann}) {
            // A step fails while the other player's turn is still on its way. Both players live in
            // this one thread, so each goes as far as it can and then lets the other run; the wait
            // around them repeats this until both have done 30 turns.
            while (p->epoch < 30 && p->net->TurnStep(p->epoch)) {
                simulate(p->epoch, p->pending, p->random);
                p->net->EndTurn(p->pending);
                ++p->epoch;
            }
        }
        return host.epoch == 30 && ann.epoch == 30;
    }));
    // Set by the game that ran in a session. The second half of the test depends on it.
    EXPECT_TRUE(host.net->Replayer.Info.NetworkGame);

    testsupport::TempDir dir;
    network::SaveReplayFile(FolderOf(dir), L"net.replay", host.net->Replayer);
    // The same file is played twice, with its flag as stored and with the flag turned off.
    for (bool asRecorded : {true, false}) {
        SCOPED_TRACE(asRecorded);
        Game playback(3);
        network::LoadReplayFile(FolderOf(dir), L"net.replay", playback.net.Replayer);
        if (asRecorded) {
            // The playback has to draw where the game drew, or its checks would fail. It posts no
            // orders, as those come from the recording.
            playback.PlayToEnd([&](std::int32_t, std::vector<NetCommand>&) { playback.random.Next(100); });
            EXPECT_EQ(Recorded(playback.adapter.ran), Recorded(host.adapter.ran));
            EXPECT_EQ(playback.adapter.replayEnds, 1);
        } else {
            // Played as a single-player recording, its draws cannot agree.
            playback.net.Replayer.Info.NetworkGame = false;
            // A draw that does not agree is an error and throws; it does not end the playback
            // quietly as a cut stream does.
            EXPECT_THROW(playback.PlayToEnd(), common::failure);
        }
    }
}

// A test-only writer of the file's records, for the older header and for damage the game's own
// writer cannot make.
struct StoredPacket {
    // Stored apart from the bytes, so a test can make it claim more than there are.
    std::int32_t size = 0;
    // Short: the reader takes the storage at whatever length it was stored.
    std::vector<std::uint8_t> data = std::vector<std::uint8_t>(16);
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        // The names are not written to a binary archive. What has to match the reader is the order
        // and the type of the fields.
        archive& boost::serialization::make_nvp("Size", size);
        archive& boost::serialization::make_nvp("Data", data);
    }
};
// The older header: the mission's file name and no mark of a network game.
struct StoredInfoV0 {
    std::wstring missionFileName;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("MissionFileName", missionFileName);
    }
};
// The records come before the header, and no checksum follows them.
struct StoredReplayV0 {
    StoredPacket data;
    StoredInfoV0 info;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Data", data);
        archive& boost::serialization::make_nvp("Info", info);
    }
};

void WriteV0(const std::filesystem::path& file, const StoredReplayV0& replay) {
    std::ofstream out(file, std::ios::binary);
    // Declared after the stream, so the archive is finished first and the file closed after it.
    // When the function returns the file can be read.
    boost::archive::binary_oarchive archive(out);
    archive << boost::serialization::make_nvp("Replay", replay);
}

// A replay of a record version after the game's own.
struct StoredReplayFuture {
    StoredReplayV0 replay;
    // Left at 0. The refusal expected below is for the version, not for this value.
    std::uint32_t checksum = 0;
    template <class Archive>
    void serialize(Archive& archive, unsigned int) {
        archive& boost::serialization::make_nvp("Data", replay.data);
        archive& boost::serialization::make_nvp("Info", replay.info);
        archive& boost::serialization::make_nvp("Checksum", checksum);
    }
};
}  // namespace
// The macro specializes a Boost template and has to stand outside any namespace, so the unnamed
// one is closed before it and opened again. A type without this line is stored as version 0, as
// the older records are.
BOOST_CLASS_VERSION(StoredReplayFuture, 2)
namespace {

StoredReplayV0 OneTurnV0() {
    StoredReplayV0 replay;
    // Four bytes FF are turn -1, and the draw is 41. These nine bytes fill the front of the 16
    // that are stored.
    const std::uint8_t turn[] = {'R', 0xFF, 0xFF, 0xFF, 0xFF, 41, 0, 0, 0};
    std::memcpy(replay.data.data.data(), turn, sizeof turn);
    replay.data.size = sizeof turn;
    replay.info.missionFileName = L"Demo";
    return replay;
}

TEST(ReplayTest, TheFirstHeaderReadsAsNoNetworkGameAndASizeBeyondTheBytesIsRefused) {
    testsupport::TempDir dir;
    WriteV0(dir / "v0.replay", OneTurnV0());
    // The test's own writer gives the same bytes as the stored file, so the damaged variants below
    // start from the real older form.
    ASSERT_EQ(ReadBytes(dir / "v0.replay"), ReadBytes(Fixture("v0-header.replay")));
    network::NetReplayer replayer;
    // Set to true first, so that the false found afterwards must come from loading and not from
    // the default.
    replayer.Info.NetworkGame = true;
    network::LoadReplayFile(FolderOf(dir), L"v0.replay", replayer);
    EXPECT_FALSE(replayer.Info.NetworkGame);
    EXPECT_EQ(replayer.Info.MissionFileName, L"Demo");
    // The size counts the nine used bytes, although 16 were stored.
    EXPECT_EQ(replayer.Data.GetSize(), 9);
    EXPECT_EQ(network::IntAt(replayer.Data.GetData(), 5), 41);

    // One more than the 16 stored bytes, and a negative size, which would turn into a huge one if
    // it were read as unsigned.
    for (std::int32_t size : {17, -1}) {
        SCOPED_TRACE(size);
        StoredReplayV0 bad = OneTurnV0();
        bad.data.size = size;
        WriteV0(dir / "bad.replay", bad);
        try {
            // Loaded over the recording that is already there, which shows whether a failed load
            // damages it. A half-loaded replay would leave another size behind.
            network::LoadReplayFile(FolderOf(dir), L"bad.replay", replayer);
            ADD_FAILURE() << "loaded";
        } catch (const common::failure& e) {
            EXPECT_NE(e.GetMessage().find(L"\"Size\""), std::wstring::npos) << e.GetMessage();
            EXPECT_NE(e.GetMessage().find(L"bad.replay"), std::wstring::npos);
        }
        // The recorder is as it was.
        EXPECT_EQ(replayer.Data.GetSize(), 9);
    }
}

TEST(ReplayTest, TheFileOfAShortGameIsAsItWas) {
    testsupport::TempDir dir;
    Game recording(1);
    recording.adapter.droppedType = 20;
    recording.adapter.failingType = 21;
    // A fixed seed and fixed orders make this recording the same in each run, which the comparison
    // byte for byte needs.
    recording.Run(12, Orders);
    // Written where the game writes it: the "Replays/" folder, only while recording.
    poly::GetVFS().Mount(L"Replays/", FolderOf(dir));
    recording.net.SaveReplay(L"short.replay");
    const std::string golden = ReadBytes(Fixture("short.replay"));
    EXPECT_EQ(ReadBytes(dir / "short.replay"), golden);
    // Twelve turns fill only a few hundred bytes. The file is larger than 65536 because the whole
    // storage is written, unused part included.
    EXPECT_GT(golden.size(), 65536u);
    // The same game saved before its records had a checksum loads alike.
    std::filesystem::copy_file(Fixture("short-unchecked.replay"), dir / "unchecked.replay");
    Game old(3);
    old.net.LoadReplay(L"unchecked.replay");
    // Sizes are compared before the bytes, as memcmp reads as many bytes as the recording has from
    // both.
    EXPECT_EQ(old.net.Replayer.Data.GetSize(), recording.net.Replayer.Data.GetSize());
    EXPECT_EQ(std::memcmp(old.net.Replayer.Data.GetData(), recording.net.Replayer.Data.GetData(),
                          static_cast<std::size_t>(recording.net.Replayer.Data.GetSize())),
              0);

    Game notRecording(0);
    // Mode 0 makes this a call without effect, so a game that was not recorded leaves no file.
    notRecording.net.SaveReplay(L"other.replay");
    EXPECT_FALSE(std::filesystem::exists(dir / "other.replay"));
    Game playback(3);
    playback.net.LoadReplay(L"short.replay");
    EXPECT_EQ(playback.net.Replayer.Data.GetSize(), recording.net.Replayer.Data.GetSize());
}

TEST(ReplayTest, ADamagedOrUnknownReplayIsRefusedNamingTheFileAndTheReason) {
    const std::string golden = ReadBytes(Fixture("short.replay"));
    // A record byte: the draw of the first turn record, turn -1.
    const std::size_t record = golden.find(std::string("R\xff\xff\xff\xff", 5));
    // The mark 'R' with the four FF bytes of turn -1 finds where the records begin inside the
    // file. The cases below count from there.
    ASSERT_NE(record, std::string::npos);
    std::string flipped = golden;
    // Five bytes on is the lowest byte of the draw. Changing one bit keeps all sizes and marks
    // right, so nothing but the checksum can tell.
    flipped[record + 5] = static_cast<char>(flipped[record + 5] ^ 0x10);
    testsupport::TempDir dir;
    {
        StoredReplayFuture future{OneTurnV0()};
        // The inner block ends the archive and closes the file before its bytes are read back.
        std::ofstream out(dir / "case.replay", std::ios::binary);
        boost::archive::binary_oarchive archive(out);
        archive << boost::serialization::make_nvp("Replay", future);
    }
    const std::string futureBytes = ReadBytes(dir / "case.replay");
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* reason;
    };
    // One kind of damage for each check in loading. Cutting at record + 3 leaves exactly three
    // bytes of the records, and "tail" adds four, which is where the numbers in the messages come
    // from.
    const Case cases[] = {
        {"empty", "", L"empty"},
        {"cut in its records", golden.substr(0, record + 3), L"3 bytes left"},
        {"a record byte changed", flipped, L"checksum"},
        {"bytes after its end", golden + "tail", L"4 bytes follow its end"},
        {"a later record version", futureBytes, L"record version 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before it is loaded. Truncating removes what the case before it left.
        std::ofstream(dir / "case.replay", std::ios::binary | std::ios::trunc) << c.bytes;
        network::NetReplayer replayer;
        try {
            network::LoadReplayFile(FolderOf(dir), L"case.replay", replayer);
            ADD_FAILURE() << "loaded";
        } catch (const common::exception& e) {
            // A player sees this message without knowing which file was read, so it has to name
            // the file as well as the reason.
            EXPECT_NE(e.GetMessage().find(L"case.replay"), std::wstring::npos) << e.GetMessage();
            EXPECT_NE(e.GetMessage().find(c.reason), std::wstring::npos) << e.GetMessage();
        }
    }
}

TEST(ReplayTest, DamagedReplayFilesFailOrEndThePlayback) {
    const std::string golden = ReadBytes(Fixture("short.replay"));
    // The lambda judges nothing: a damaged file may fail to load or end its playback early. What
    // is tested is that the reader comes back from both.
    testsupport::RunSweep(testsupport::BinarySweep(golden, 4096), [](const std::string& bytes) {
        fuzz::ReadNetReplay(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    });
}

TEST(ReplayTest, TheNetworkFuzzSeedsAndFindingsReadThrough) {
    // Each folder of stored inputs is read by the function that fuzzing uses for it. The result
    // must be above zero, so the test does not pass when no input was found.
    EXPECT_GT(testsupport::ReadFuzzCorpora({{"packets", fuzz::ReadPackets},
                                            {"net_replay", fuzz::ReadNetReplay},
                                            {"layer_messages", fuzz::ReadLayerMessages},
                                            {"lan_datagrams", fuzz::ReadLanDatagram}},
                                           fuzz::CaughtFailures().count, fuzz::CaughtFailures().last),
              0u);
}

}  // namespace
