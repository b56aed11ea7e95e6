#pragma once
// Shared pieces of the sound tests: wave files made in code, a temporary media folder mounted
// as "Media/" and "Sounds/" in a fresh virtual file system, the program log captured, and the
// audio device opened on OpenAL Soft's loopback device with a clock of the test's own.

#include <gtest/gtest.h>

#include <AL/al.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Engine/EngineTestSupport.h"
#include "Engine/sound/AudioDevice.h"
#include "Engine/sound/Listener.h"
#include "Engine/sound/SoundManager.h"
#include "support/LoopbackAudio.h"
#include "support/TempDir.h"

namespace soundtest {

inline std::string U16(std::uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }

// A chunk: tag, size and body, padded to an even length.
inline std::string Chunk(const char* tag, const std::string& body) {
    std::string out = std::string(tag, 4) + U32(std::uint32_t(body.size())) + body;
    if (body.size() % 2 != 0) {
        out.push_back('\0');
    }
    return out;
}

// "RIFF", its size, "WAVE" and the chunks.
inline std::string Riff(const std::string& chunks) { return "RIFF" + U32(std::uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

// The 16 bytes of a PCM "fmt " record.
inline std::string FormatRecord(int channels, int bits, int rate = 44100, int tag = 1) {
    const int block = channels * bits / 8;
    return U16(std::uint32_t(tag)) + U16(std::uint32_t(channels)) + U32(std::uint32_t(rate)) +
           U32(std::uint32_t(rate * block)) + U16(std::uint32_t(block)) + U16(std::uint32_t(bits));
}

inline std::string WaveFile(int channels, int bits, const std::string& pcm, int rate = 44100) {
    return Riff(Chunk("fmt ", FormatRecord(channels, bits, rate)) + Chunk("data", pcm));
}

// `frames` frames of 16-bit samples of one value on every channel.
inline std::string ConstantPcm(int frames, std::int16_t value, int channels = 1) {
    std::string out;
    for (int i = 0; i < frames * channels; ++i) {
        out += U16(std::uint16_t(value));
    }
    return out;
}

// A 16-bit mono wave file of one level.
inline std::string LevelWave(int frames, std::int16_t value) { return WaveFile(1, 16, ConstantPcm(frames, value)); }

// What a 16-bit source of constant levels renders as (the output is dithered): silence or the
// nearest of three levels (6000, 12000 and 24000 in the file), told apart by wide margins.
enum class Heard { Silence, Low, Middle, High };
inline Heard Classify(double level) {
    if (level < 500) return Heard::Silence;
    if (level < 5000) return Heard::Low;
    if (level < 10500) return Heard::Middle;
    return Heard::High;
}
constexpr std::int16_t kLow = 6000;
constexpr std::int16_t kMiddle = 12000;
constexpr std::int16_t kHigh = 24000;

// A media folder of the test's own, mounted as the game mounts "Media/" and "Sounds/".
class MediaFixture : public testing::Test {
protected:
    MediaFixture() : log(dir / "test.log") {
        poly::CreateVFS();
        poly::GetVFS().Mount(L"Media/", enginetest::Folder(dir / "Media"));
        poly::GetVFS().Mount(L"Sounds/", enginetest::Folder(dir / "Media" / "Sounds"));
    }

    void WriteSound(const std::string& name, const std::string& bytes) { dir.Write("Media/Sounds/" + name, bytes); }
    // The sounds most tests play: "short.wav" and "long.wav" (2000 and 30000 frames, low), and
    // an engine's "intro.wav", "loop.wav" and "tail.wav" (4000 low, 2000 middle, 3000 high).
    void WriteStandardSounds() {
        WriteSound("short.wav", LevelWave(2000, kLow));
        WriteSound("long.wav", LevelWave(30000, kLow));
        WriteSound("intro.wav", LevelWave(4000, kLow));
        WriteSound("loop.wav", LevelWave(2000, kMiddle));
        WriteSound("tail.wav", LevelWave(3000, kHigh));
    }
    std::string Log() const { return log.Contents(); }

    testsupport::TempDir dir;
    enginetest::LogCapture log;
};

// The media folder and the audio device on the loopback device, with `sources` sources (0:
// OpenAL's default), the listener at the origin facing -z, and the sound manager's clock at
// `now`.
class LoopbackFixture : public MediaFixture {
protected:
    explicit LoopbackFixture(int sources = 0) : m_sources(sources) {}

    void SetUp() override {
        if (!testsupport::LimitOpenALSources(m_sources, dir.Path())) {
            GTEST_SKIP() << "OpenAL runs with another source limit in this process";
        }
        sound::AudioDevice& device = sound::AudioDevice::Instance();
        device.SetAlcApi(&alc);
        device.Open(nullptr, 2, 44100, 16);
        ASSERT_TRUE(device.IsOpen());
        sound::Listener& listener = sound::Listener::Instance();
        listener.Position = math::vec3();
        listener.Forward = math::vec3(0, 0, -1);
        listener.Up = math::vec3(0, 1, 0);
        listener.Apply();
        // The manager is process-wide: what an earlier test in this process left is undone.
        sound::SoundManager& manager = sound::SoundManager::Instance();
        manager.SetClock([this] { return now; });
        manager.SetGamePausedQuery(nullptr);
        for (int channel = 0; channel < sound::ChannelCount; ++channel) {
            manager.SetVolume(channel, 1.0f);
        }
        manager.SetActive(true);
        while (manager.GetPauseCount() > 0) {
            manager.ResumeAll();
        }
    }

    void TearDown() override {
        sound::SoundManager& manager = sound::SoundManager::Instance();
        manager.Shutdown(true);
        // The clock reads this fixture: the tests after it in this process get the platform's.
        manager.SetClock(nullptr);
        sound::AudioDevice& device = sound::AudioDevice::Instance();
        device.Close();
        device.SetAlcApi(nullptr);
    }

    // Renders in steps of `step` frames, running `between` after each step.
    template <class Between>
    std::vector<std::int16_t> Render(int frames, int step, Between between) {
        std::vector<std::int16_t> out;
        for (int done = 0; done < frames; done += step) {
            const std::vector<std::int16_t> part = testsupport::RenderFrames(std::min(step, frames - done));
            out.insert(out.end(), part.begin(), part.end());
            between();
        }
        return out;
    }

    // What the frames from `first` on, `count` of them, sound like.
    static Heard HeardAt(const std::vector<std::int16_t>& pcm, int first, int count) {
        const auto begin = pcm.begin() + 2 * first;
        return Classify(testsupport::LeftLevel(std::vector<std::int16_t>(begin, begin + 2 * count)));
    }

    testsupport::LoopbackAlc alc;
    std::uint32_t now = 1000000;

private:
    int m_sources;
};

inline ALint SourceState(ALuint source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

inline float SourceFloat(ALuint source, ALenum param) {
    float value = 0;
    alGetSourcef(source, param, &value);
    return value;
}

}  // namespace soundtest

namespace soundtest {

// The sound manager over schemes of the test's own, without its worker: the test runs the
// updates at times of its choosing.
class ManagerFixture : public LoopbackFixture {
protected:
    explicit ManagerFixture(int sources = 0) : LoopbackFixture(sources) {}

    void Start(const std::string& schemes, const std::string& effects = "") {
        WriteSound("schemes.ini", schemes);
        WriteSound("effects.ini", effects);
        manager.Init(false);
        ASSERT_TRUE(manager.IsInitialized());
    }

    // One update `ms` milliseconds later.
    void Update(std::uint32_t ms = 1) {
        now += ms;
        manager.Update();
    }
    // The end of an epoch and the update that admits what was requested during it.
    void Epoch() {
        manager.MarkEpoch();
        Update();
    }

    sound::SoundManager& manager = sound::SoundManager::Instance();
};

}  // namespace soundtest
