// Damaged copies of the shipped sound files: wave and Ogg Vorbis streams open closed or read
// what there is, and the sound schemes load from damaged schemes.ini and effects.ini, never
// crashing, never reading outside the file.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "BaseComponents/ROIniFile.h"
#include "DamageSweep.h"
#include "Engine/sound/OggStream.h"
#include "Engine/sound/SoundScheme.h"
#include "SoundTestSupport.h"

namespace {

namespace fs = std::filesystem;

std::string Shipped(const char* name) {
    return testsupport::ReadFileBytes(fs::path(VHT_SOURCE_DIR) / "Media" / "Sounds" / name);
}

class SoundFileSweep : public soundtest::MediaFixture {
protected:
    // Opening never throws; whatever opened reads to its end and again from the start.
    void OpenAndRead(const std::string& bytes, const char* name, bool streaming) {
        WriteSound(name, bytes);
        const std::unique_ptr<sound::SoundStream> stream =
            sound::OpenSoundStream(std::wstring(name, name + std::strlen(name)), streaming);
        std::vector<char> buffer(65536);
        int total = 0;
        while (const int read = stream->Read(buffer.data(), static_cast<int>(buffer.size()))) {
            ASSERT_GT(read, 0);
            total += read;
            ASSERT_LE(total, stream->GetSize());
        }
        stream->Rewind();
        stream->Read(buffer.data(), static_cast<int>(buffer.size()));
    }
};

TEST_F(SoundFileSweep, DamagedWavesOpenClosedOrReadWhatTheyHold) {
    testsupport::RunSweep(testsupport::BinarySweep(Shipped("click.wav")),
                          [&](const std::string& bytes) { OpenAndRead(bytes, "sweep.wav", false); });
}

// Decoding a damaged copy takes long, so each kind tries fewer positions.
TEST_F(SoundFileSweep, DamagedOggFilesOpenClosedOrDecodeWhatTheyHold) {
    testsupport::RunSweep(testsupport::BinarySweep(Shipped("music/brief01.ogg"), 128),
                          [&](const std::string& bytes) {
                              OpenAndRead(bytes, "sweep.ogg", false);
                              OpenAndRead(bytes, "sweep.ogg", true);
                          },
                          {std::chrono::milliseconds(20000)});
}

// The page checksum of Ogg: CRC-32 with the polynomial 0x04C11DB7, unreflected, from 0.
std::uint32_t OggChecksum(const std::string& page) {
    std::uint32_t crc = 0;
    for (const char c : page) {
        crc ^= std::uint32_t(static_cast<std::uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// The length comes from the last page's position, which a damaged file may set near 2^63: the
// stream opens at the largest size it can tell and decodes only what the file holds.
TEST_F(SoundFileSweep, AnOggLengthPastTheIntegerRangeIsCappedAndOnlyTheDataIsDecoded) {
    std::string bytes = Shipped("music/brief01.ogg");
    const std::size_t last = bytes.rfind("OggS");
    ASSERT_NE(last, std::string::npos);
    const std::size_t segments = static_cast<std::uint8_t>(bytes[last + 26]);
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) {
        length += static_cast<std::uint8_t>(bytes[last + 27 + i]);
    }
    ASSERT_EQ(last + length, bytes.size());
    const std::uint64_t granule = 0x4000000000000001ull;
    std::memcpy(&bytes[last + 6], &granule, 8);
    std::memset(&bytes[last + 22], 0, 4);
    const std::uint32_t crc = OggChecksum(bytes.substr(last, length));
    std::memcpy(&bytes[last + 22], &crc, 4);

    WriteSound("long.ogg", bytes);
    sound::OggStream streamed;
    streamed.Open(L"long.ogg", true);
    EXPECT_EQ(streamed.GetSize(), INT_MAX);
    sound::OggStream whole;
    whole.Open(L"long.ogg", false);
    // Ten seconds of 44.1 kHz stereo are all there is (the last packet is no longer trimmed).
    EXPECT_GE(whole.GetSize(), 441000 * 4);
    EXPECT_LT(whole.GetSize(), 441000 * 4 + 65536);
}

TEST_F(SoundFileSweep, DamagedSchemesAndEffectsLoadTheirSchemes) {
    const std::string schemes = Shipped("schemes.ini");
    const std::string effects = Shipped("effects.ini");
    const auto load = [](const std::string& schemesText, const std::string& effectsText) {
        common::ROIniFile schemesIni(L"schemes.ini", schemesText);
        common::ROIniFile effectsIni(L"effects.ini", effectsText);
        std::vector<std::wstring> names;
        schemesIni.GetSectionNames(names);
        for (const std::wstring& name : names) {
            sound::SoundScheme scheme;
            scheme.Load(schemesIni, effectsIni, name);
            EXPECT_GE(scheme.Distance, 0.5f);
        }
    };
    testsupport::RunSweep(testsupport::XmlSweep(schemes), [&](const std::string& bytes) { load(bytes, effects); });
    testsupport::RunSweep(testsupport::XmlSweep(effects), [&](const std::string& bytes) { load(schemes, bytes); });
}

}  // namespace
