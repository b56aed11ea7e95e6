// Streamed music on the loopback device: the ring of three buffers over a short file, looping
// by rebuilding, fades, silence without refills, and files that cannot be played.

#include <gtest/gtest.h>

#include "BaseComponents/Exception.h"
#include "Engine/sound/Music.h"
#include "SoundTestSupport.h"

namespace {

using soundtest::Heard;

class MusicTest : public soundtest::LoopbackFixture {
protected:
    // A stereo 16-bit file of `bytes` bytes: high for its first `high` frames (and from
    // `highFrom` on, when given), low elsewhere. A stereo source reaches the output unscaled.
    void WriteMusic(const std::string& name, int bytes, int high, int highFrom = 0) {
        const int frames = bytes / 4;
        std::string pcm;
        for (int i = 0; i < frames; ++i) {
            const bool loud = i < high || (highFrom > 0 && i >= highFrom);
            pcm += soundtest::ConstantPcm(1, loud ? std::int16_t(24000) : std::int16_t(3000), 2);
        }
        WriteSound(name, soundtest::WaveFile(2, 16, pcm));
    }

    static ALint BufferSize(ALuint buffer) {
        ALint size = -1;
        alGetBufferi(buffer, AL_SIZE, &size);
        return size;
    }

    // Renders in steps of 441 frames (10 ms), updating the music at a fixed time.
    std::vector<std::int16_t> Play(sound::Music& music, int frames) {
        return Render(frames, 441, [&] { music.Update(now); });
    }
};

TEST_F(MusicTest, AShortFilePlaysOutAndIsRebuiltFromItsStart) {
    WriteMusic("short.wav", 100000, 1000);
    common::counted_ptr<sound::Music> music(new sound::Music(L"short.wav"));
    const ALuint* buffers = music->GetBuffers();
    EXPECT_EQ(BufferSize(buffers[0]), 88200);
    EXPECT_EQ(BufferSize(buffers[1]), 11800);
    EXPECT_EQ(BufferSize(buffers[2]), 0);
    EXPECT_EQ(music->GetStream().GetPosition(), 100000);
    EXPECT_EQ(music->GetState(), AL_STOPPED);

    music->Start(now);
    const std::vector<std::int16_t> first = Play(*music, 25000 + 441);
    EXPECT_EQ(HeardAt(first, 100, 800), Heard::High);
    EXPECT_EQ(HeardAt(first, 2000, 20000), Heard::Low);
    // The file ended while the ring was first filled: nothing was queued again, the source ran
    // dry, and the update after that rewound the stream and built the ring anew.
    EXPECT_EQ(music->GetState(), AL_PLAYING);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PLAYING);
    EXPECT_EQ(music->GetStream().GetPosition(), 100000);
    const std::vector<std::int16_t> again = testsupport::RenderFrames(2000);
    EXPECT_EQ(HeardAt(again, 100, 800), Heard::High);
    EXPECT_EQ(HeardAt(again, 1200, 700), Heard::Low);
}

TEST_F(MusicTest, ALongFileLoopsWithoutAGap) {
    // Four ring buffers and a bit: the last refill reads the rest and rewinds.
    WriteMusic("long.wav", 4 * 88200 + 8000, 1000);
    common::counted_ptr<sound::Music> music(new sound::Music(L"long.wav"));
    music->Start(now);
    const int frames = (4 * 88200 + 8000) / 4;
    const std::vector<std::int16_t> pcm = Play(*music, frames + 2000);
    EXPECT_EQ(HeardAt(pcm, frames + 100, 800), Heard::High);
    EXPECT_EQ(HeardAt(pcm, frames + 1200, 700), Heard::Low);
    // Never ran dry: every refill kept the queue full.
    EXPECT_EQ(HeardAt(pcm, frames - 1000, 900), Heard::Low);
}

TEST_F(MusicTest, FadesStepByTwoHundredthsEveryTwentyFiveMilliseconds) {
    WriteMusic("fade.wav", 400000, 0);
    common::counted_ptr<sound::Music> music(new sound::Music(L"fade.wav"));
    music->SetVolume(0.5f);
    const std::uint32_t t = 0xFFFFFF00u;  // across the clock's wrap
    music->Start(t);
    music->FadeOut(t);
    EXPECT_EQ(music->GetState(), AL_PAUSED);
    music->Update(t + 24);
    EXPECT_FLOAT_EQ(music->GetFadeGain(), 1.0f);
    music->Update(t + 250);
    EXPECT_NEAR(music->GetFadeGain(), 0.8f, 1e-5);
    EXPECT_NEAR(soundtest::SourceFloat(music->GetSource(), AL_GAIN), 0.4f, 1e-5);
    // Half a second in, it comes back: up by the same steps until full.
    music->Update(t + 500);
    EXPECT_NEAR(music->GetFadeGain(), 0.6f, 1e-5);
    music->Start(t + 500);
    music->Update(t + 750);
    EXPECT_NEAR(music->GetFadeGain(), 0.8f, 1e-5);
    music->Update(t + 1000);
    EXPECT_FLOAT_EQ(music->GetFadeGain(), 1.0f);
    EXPECT_EQ(music->GetFadeStep(), 0.0f);
    EXPECT_FLOAT_EQ(soundtest::SourceFloat(music->GetSource(), AL_GAIN), 0.5f);

    // A whole fade takes 1.25 s and pauses the source.
    music->FadeOut(t + 2000);
    music->Update(t + 2000 + 1225);
    EXPECT_GT(music->GetFadeGain(), 0.0f);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PLAYING);
    music->Update(t + 2000 + 1250);
    EXPECT_EQ(music->GetFadeGain(), 0.0f);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PAUSED);
}

TEST_F(MusicTest, SilentMusicIsNotRefilledAndPlaysOnFromWhereItStoodWhenHeardAgain) {
    // 100000 frames: low up to frame 66150 (what the first ring holds), high from there on.
    WriteMusic("quiet.wav", 400000, 0, 66150);
    common::counted_ptr<sound::Music> music(new sound::Music(L"quiet.wav"));
    music->Start(now);
    music->SetVolume(0.0f);
    Play(*music, 70000);
    EXPECT_EQ(music->GetStream().GetPosition(), 3 * 88200);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_STOPPED);

    music->SetVolume(1.0f);
    music->Update(now);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PLAYING);
    EXPECT_EQ(music->GetStream().GetPosition(), 400000);
    EXPECT_EQ(HeardAt(testsupport::RenderFrames(3000), 500, 2000), Heard::High);
}

TEST_F(MusicTest, StartingPlayingMusicDoesNotSendItBack) {
    WriteMusic("on.wav", 400000, 0);
    common::counted_ptr<sound::Music> music(new sound::Music(L"on.wav"));
    music->Start(now);
    Play(*music, 10000);
    ALint before = 0, after = 0;
    alGetSourcei(music->GetSource(), AL_SAMPLE_OFFSET, &before);
    music->Start(now);
    alGetSourcei(music->GetSource(), AL_SAMPLE_OFFSET, &after);
    EXPECT_GE(before, 9000);
    EXPECT_EQ(after, before);
}

TEST_F(MusicTest, MusicThatRunsDryWhileFadingOutStillFadesInWhenStarted) {
    WriteMusic("dry.wav", 100000, 0);
    common::counted_ptr<sound::Music> music(new sound::Music(L"dry.wav"));
    music->Start(now);
    Play(*music, 20000);
    music->FadeOut(now);
    // The file ends within the fade; the update that rebuilds the ring keeps it fading out.
    Play(*music, 6000);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PLAYING);
    EXPECT_EQ(music->GetState(), AL_PAUSED);
    music->Update(now + 1250);
    EXPECT_EQ(music->GetFadeGain(), 0.0f);
    music->Start(now + 1300);
    music->Update(now + 1300 + 1250);
    EXPECT_FLOAT_EQ(music->GetFadeGain(), 1.0f);
}

TEST_F(MusicTest, AFileThatCannotBeReadIsRefused) {
    try {
        sound::Music music(L"music/missing.ogg");
        FAIL() << "no failure";
    } catch (const common::failure& e) {
        EXPECT_NE(e.GetMessage().find(L"Sound stream is empty, can't create sound sample from empty stream"),
                  std::wstring::npos);
    }
    EXPECT_NE(Log().find("Error loading file \""), std::string::npos) << Log();
    EXPECT_NE(Log().find("missing.ogg"), std::string::npos) << Log();
}

}  // namespace
