// Wave and Ogg Vorbis streams: choosing the class, parsing wave headers that are short, odd or
// hostile, reading past the end, files outside the sounds folder, and Ogg decoding whole and
// streamed.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "BaseComponents/CodePage.h"
#include "Engine/sound/OggStream.h"
#include "Engine/sound/WaveStream.h"
#include "SoundTestSupport.h"

namespace {

using soundtest::Chunk;
using soundtest::FormatRecord;
using soundtest::Riff;
using soundtest::U32;

class SoundStreamTest : public soundtest::MediaFixture {};

TEST_F(SoundStreamTest, TheExtensionChoosesTheDecoder) {
    struct Case {
        const wchar_t* name;
        bool ogg;
    };
    for (const Case& c : {Case{L"music/theme.OGG", true}, Case{L"theme.ogg", true}, Case{L"click.wav", false},
                          Case{L"click", false}}) {
        const std::unique_ptr<sound::SoundStream> stream = sound::OpenSoundStream(c.name, false);
        EXPECT_EQ(dynamic_cast<sound::OggStream*>(stream.get()) != nullptr, c.ogg);
        // None of them exists: a closed stream, not a failure.
        EXPECT_EQ(stream->GetSize(), 0);
    }
}

TEST_F(SoundStreamTest, BadHeadersAreLoggedWithTheFileNameAndLeaveTheStreamClosed) {
    const std::string pcm = soundtest::ConstantPcm(8, 100);
    const std::string fmt = Chunk("fmt ", FormatRecord(1, 16));
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"notriff.wav", "JUNK" + U32(4) + "WAVE" + fmt, "RIFF signature not found"},
        {"form.wav", "RIFF" + U32(4) + "AVI " + fmt, "RIFF signature not found"},
        // The header ends inside the RIFF chunk's size field.
        {"truncated.wav", std::string("RIFF\x10\x00", 6), "RIFF signature not found"},
        {"nofmt.wav", Riff(Chunk("data", pcm)), "fmt info not found"},
        {"float.wav", Riff(Chunk("fmt ", FormatRecord(1, 32, 44100, 3)) + Chunk("data", pcm)), "not a PCM wave"},
        {"nodata.wav", Riff(fmt + Chunk("LIST", "abcd")), "data chunk not found"},
        // A chunk whose size runs far past the end hides what would follow it.
        {"huge.wav", Riff(fmt + "JUNK" + U32(0xFFFFFFF0u) + Chunk("data", pcm)), "data chunk not found"},
        {"24bit.wav", soundtest::WaveFile(1, 24, std::string(24, '\1')), "1 channels of 24 bits are not supported"},
        {"quad.wav", soundtest::WaveFile(4, 16, std::string(64, '\1')), "4 channels of 16 bits are not supported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSound(c.name, c.bytes);
        const std::wstring name = common::ToWide(c.name);
        const std::unique_ptr<sound::SoundStream> stream = sound::OpenSoundStream(name, false);
        EXPECT_EQ(stream->GetSize(), 0);
        EXPECT_EQ(stream->GetPosition(), 0);
        const std::string log = Log();
        const std::string invalid = std::string("Invalid file data \"") + c.name + "\" (";
        ASSERT_NE(log.find(invalid), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason, log.find(invalid)), std::string::npos) << log;
        if (std::strstr(c.reason, "supported") == nullptr) {
            // The header's own line comes first: the file name, then the reason.
            EXPECT_LT(log.find(std::string(c.name) + ": " + c.reason), log.find(invalid)) << log;
        }
    }
}

TEST_F(SoundStreamTest, OddChunksAreSkippedByTheirPaddedSize) {
    std::string pcm;
    for (int i = 0; i < 32; ++i) {
        pcm += soundtest::U16(std::uint16_t(i * 1000));
    }
    WriteSound("odd.wav", Riff(Chunk("fmt ", FormatRecord(2, 16, 22050)) + Chunk("LIST", "abc") + Chunk("data", pcm)));
    sound::WaveStream stream;
    stream.Open(L"odd.wav", false);
    ASSERT_EQ(stream.GetSize(), 64);
    EXPECT_EQ(stream.GetFormat().Channels, 2);
    EXPECT_EQ(stream.GetFormat().SamplesPerSec, 22050u);
    EXPECT_EQ(stream.GetFormat().BitsPerSample, 16);
    std::string read(64, '\0');
    EXPECT_EQ(stream.Read(read.data(), 64), 64);
    EXPECT_EQ(read, pcm);
}

TEST_F(SoundStreamTest, AShortFormatChunkAtTheEndLeavesTheRestOfTheRecordZero) {
    const std::string pcm = soundtest::ConstantPcm(10, 7);
    // "data" first, then a 16-byte "fmt " that ends the file: the record's last 4 bytes lie
    // beyond it.
    WriteSound("late.wav", Riff(Chunk("data", pcm) + Chunk("fmt ", FormatRecord(1, 16, 8000))));
    sound::WaveStream stream;
    stream.Open(L"late.wav", false);
    ASSERT_EQ(stream.GetSize(), 20);
    EXPECT_EQ(stream.GetFormat().SamplesPerSec, 8000u);
    EXPECT_EQ(stream.GetFormat().BlockAlign, 2);
    const std::uint8_t zero[4] = {};
    EXPECT_EQ(std::memcmp(stream.GetFormat().Extra, zero, 4), 0);
    EXPECT_EQ(stream.GetDataOffset(), 12u + 8u);
}

TEST_F(SoundStreamTest, DataIsCutToTheBytesTheFileHas) {
    const std::string pcm = soundtest::ConstantPcm(20, 5);
    // The data chunk claims 1000 bytes; 40 follow its header.
    WriteSound("short.wav", Riff(Chunk("fmt ", FormatRecord(1, 16))) + "data" + U32(1000) + pcm);
    sound::WaveStream stream;
    stream.Open(L"short.wav", false);
    EXPECT_EQ(stream.GetSize(), 40);
    // The data a sample takes in place is what reads give.
    ASSERT_NE(stream.GetData(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(stream.GetData()), 40), pcm);
    stream.Open(L"missing.wav", false);
    EXPECT_EQ(stream.GetData(), nullptr);
}

TEST_F(SoundStreamTest, AReadPastTheEndStopsThereAndZeroesTheRest) {
    WriteSound("forty.wav", soundtest::WaveFile(1, 8, std::string(100, '\x55')));
    const std::unique_ptr<sound::SoundStream> stream = sound::OpenSoundStream(L"forty.wav", false);
    ASSERT_EQ(stream->GetSize(), 100);
    std::string skip(60, '\0');
    ASSERT_EQ(stream->Read(skip.data(), 60), 60);
    std::string read(100, '\x7f');
    EXPECT_EQ(stream->Read(read.data(), 100), 40);
    EXPECT_EQ(read, std::string(40, '\x55') + std::string(60, '\0'));
    EXPECT_EQ(stream->GetPosition(), 100);
    EXPECT_EQ(stream->Read(read.data(), 10), 0);
    stream->Rewind();
    EXPECT_EQ(stream->GetPosition(), 0);
}

TEST_F(SoundStreamTest, NamesFromDataStayInsideTheSoundsFolder) {
    // A real file next to the sounds folder, which a name climbing out of it would reach.
    dir.Write("Media/escape.wav", soundtest::LevelWave(10, 100));
    dir.Write("escape.wav", soundtest::LevelWave(10, 100));
    for (const wchar_t* name : {L"../escape.wav", L"..\\escape.wav", L"sub/../../escape.wav", L"missing.wav"}) {
        SCOPED_TRACE(common::ToAnsi(name));
        const std::unique_ptr<sound::SoundStream> stream = sound::OpenSoundStream(name, false);
        EXPECT_EQ(stream->GetSize(), 0);
    }
    EXPECT_NE(Log().find("Error loading file \""), std::string::npos) << Log();
    EXPECT_NE(Log().find("missing.wav"), std::string::npos) << Log();
}

// The game's built menu music: ten seconds of 44.1 kHz stereo.
class OggStreamTest : public testing::Test {
protected:
    OggStreamTest() : log(dir / "test.log") {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Sounds/", enginetest::Folder(std::filesystem::path(VHT_SOURCE_DIR) / "Media" / "Sounds"));
    }

    testsupport::TempDir dir;
    enginetest::LogCapture log;
};

TEST_F(OggStreamTest, WholeAndStreamedDecodingGiveTheSamePcm) {
    sound::OggStream whole;
    whole.Open(L"music/brief01.ogg", false);
    sound::OggStream streamed;
    streamed.Open(L"music/brief01.ogg", true);
    ASSERT_FALSE(whole.IsStreaming());
    ASSERT_TRUE(streamed.IsStreaming());
    EXPECT_EQ(whole.GetFormat().Channels, 2);
    EXPECT_EQ(whole.GetFormat().SamplesPerSec, 44100u);
    EXPECT_EQ(whole.GetFormat().BitsPerSample, 16);
    EXPECT_EQ(whole.GetSize(), 441000 * 4);
    ASSERT_EQ(streamed.GetSize(), whole.GetSize());

    // Reads of an awkward size cross the decoder's packets (a streamed read stops at a whole frame).
    const auto readAll = [](sound::SoundStream& stream) {
        std::vector<char> all, part(5003);
        while (const int read = stream.Read(part.data(), int(part.size()))) {
            all.insert(all.end(), part.begin(), part.begin() + read);
        }
        return all;
    };
    const std::vector<char> a = readAll(whole);
    const std::vector<char> b = readAll(streamed);
    EXPECT_EQ(a.size(), std::size_t(whole.GetSize()));
    EXPECT_TRUE(a == b);
    // Only the whole decoding holds its data to be taken in place.
    ASSERT_NE(whole.GetData(), nullptr);
    EXPECT_EQ(std::memcmp(whole.GetData(), a.data(), a.size()), 0);
    EXPECT_EQ(streamed.GetData(), nullptr);

    // Rewinding the streamed decoder starts it again from the first sample.
    streamed.Rewind();
    std::vector<char> start(4000);
    ASSERT_EQ(streamed.Read(start.data(), 4000), 4000);
    EXPECT_TRUE(std::equal(start.begin(), start.end(), a.begin()));
}

TEST_F(OggStreamTest, AFileThatIsNotVorbisIsLoggedAndStaysClosed) {
    poly::GetVFS().Mount(L"Sounds/", enginetest::Folder(dir / "Sounds"));
    dir.Write("Sounds/noise.ogg", std::string(4000, 'x'));
    sound::OggStream stream;
    stream.Open(L"noise.ogg", false);
    EXPECT_EQ(stream.GetSize(), 0);
    EXPECT_NE(log.Contents().find("Invalid file data \"noise.ogg\""), std::string::npos) << log.Contents();
}

}  // namespace
