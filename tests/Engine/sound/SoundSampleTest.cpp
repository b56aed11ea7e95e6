// Samples on the loopback device: settings kept until a source exists, the part queue of a
// multi-part sound heard as rendered PCM, empty and unsupported streams, format codes.

#include <gtest/gtest.h>

#include <memory>

#include "BaseComponents/CodePage.h"
#include "Engine/sound/MultiSample3D.h"
#include "Engine/sound/Sample3D.h"
#include "Engine/sound/WaveStream.h"
#include "SoundTestSupport.h"

namespace {

using soundtest::Heard;

// Wave files written by the tests become streams, streams become samples, and the samples are
// checked from two sides: OpenAL is asked for buffer and source attributes, and PCM rendered from
// the loopback device is classed by its level. Playback on such a device advances as frames are
// rendered, so positions can be checked to the frame. The multi-part tests build on the same
// fixture with three streams and alternate short renders with UpdateQueue calls, which move the
// parts through the source's queue.
class SampleTest : public soundtest::LoopbackFixture {
protected:
    std::unique_ptr<sound::SoundStream> Stream(const std::string& name, const std::string& bytes) {
        WriteSound(name, bytes);
        return sound::OpenSoundStream(common::ToWide(name.c_str()), false);
    }
};

TEST_F(SampleTest, FormatCodesCoverMonoAndStereoOfEightAndSixteenBitsOnly) {
    struct Case {
        int channels, bits, code;
    };
    // The first four pairs expect OpenAL's own mono and stereo format values. The others each
    // break one condition, either a depth other than 8 or 16 or a channel count other than 1 or 2,
    // and expect 0 for "no format".
    for (const Case& c : {Case{1, 8, 0x1100}, Case{1, 16, 0x1101}, Case{2, 8, 0x1102}, Case{2, 16, 0x1103},
                          Case{1, 24, 0}, Case{2, 32, 0}, Case{4, 16, 0}, Case{0, 16, 0}, Case{3, 8, 0}}) {
        sound::SoundFormat format;
        format.Channels = std::uint16_t(c.channels);
        format.BitsPerSample = std::uint16_t(c.bits);
        EXPECT_EQ(sound::FormatCode(format), c.code) << c.channels << " x " << c.bits;
    }
    // The buffer OpenAL builds from a stereo 8-bit file is of that format.
    const auto stream = Stream("st8.wav", soundtest::WaveFile(2, 8, std::string(200, '\x90')));
    common::counted_ptr<sound::Sample> sample(new sound::Sample);
    sample->CreateFromStream(*stream);
    ALint channels = 0, bits = 0;
    alGetBufferi(sample->GetBuffer().Id, AL_CHANNELS, &channels);
    alGetBufferi(sample->GetBuffer().Id, AL_BITS, &bits);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 8);
    // 200 bytes at 2 channels of 1 byte each make 100 frames.
    EXPECT_EQ(sample->GetBuffer().Frames, 100);
}

TEST_F(SampleTest, UnplayableStreamsGiveASampleWithoutBufferThatPlaysSilence) {
    // The first name has no file at all; the second is a readable file whose 24-bit depth has no
    // format code. Both streams are dereferenced below, so OpenSoundStream must return an object
    // even when the file does not exist.
    for (const char* name : {"missing.wav", "deep.wav"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "deep.wav") {
            WriteSound(name, soundtest::WaveFile(1, 24, std::string(3000, '\x40')));
        }
        const auto stream = sound::OpenSoundStream(common::ToWide(name), false);
        common::counted_ptr<sound::Sample> sample(new sound::Sample);
        sample->CreateFromStream(*stream);
        // A failed buffer does not stop the source from being made. Callers can therefore play
        // such a sample like any other and get silence.
        EXPECT_EQ(sample->GetBuffer().Id, 0u);
        ASSERT_NE(sample->GetSource(), 0u);
        sample->Play();
        EXPECT_EQ(soundtest::Classify(testsupport::LeftLevel(testsupport::RenderFrames(1000))), Heard::Silence);
        EXPECT_FALSE(sample->IsPlaying());
    }
}

TEST_F(SampleTest, AFileCutInsideAFrameKeepsItsWholeFrames) {
    // Five bytes of 16-bit stereo: one whole frame.
    const auto stream = Stream("cut.wav", soundtest::WaveFile(2, 16, std::string(5, '\x10')));
    common::counted_ptr<sound::Sample> sample(new sound::Sample);
    sample->CreateFromStream(*stream);
    ALint size = 0;
    alGetBufferi(sample->GetBuffer().Id, AL_SIZE, &size);
    // A 16-bit stereo frame is 4 bytes, so the fifth byte must be dropped before upload: OpenAL
    // rejects data whose size is not a multiple of the frame.
    EXPECT_EQ(size, 4);
}

TEST_F(SampleTest, SettingsMadeBeforeThereIsASourceReachItAtInit) {
    const auto stream = Stream("tone.wav", soundtest::LevelWave(1000, soundtest::kLow));
    common::counted_ptr<sound::Sample3D> sample(new sound::Sample3D);
    sample->SetPosition(math::vec3(1, 2, 3));
    sample->SetVelocity(math::vec3(4, 5, 6));
    sample->SetDistances(50, 125);
    sample->SetLooping(true);
    sample->SetGainFactor(0.5f);
    sample->SetGain(0.8f);
    sample->SetPitch(1.1f);
    // No source exists yet, so the sample itself has to hold all the values set above until Init
    // applies them.
    ASSERT_EQ(sample->GetSource(), 0u);
    sample->Init({stream.get()});
    const ALuint source = sample->GetSource();
    ASSERT_NE(source, 0u);
    float v[3] = {};
    alGetSource3f(source, AL_POSITION, &v[0], &v[1], &v[2]);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 2.0f);
    EXPECT_EQ(v[2], 3.0f);
    alGetSource3f(source, AL_VELOCITY, &v[0], &v[1], &v[2]);
    EXPECT_EQ(v[2], 6.0f);
    EXPECT_EQ(soundtest::SourceFloat(source, AL_REFERENCE_DISTANCE), 50.0f);
    EXPECT_EQ(soundtest::SourceFloat(source, AL_MAX_DISTANCE), 125.0f);
    // The source gets the product of both gains, 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(soundtest::SourceFloat(source, AL_GAIN), 0.4f);
    EXPECT_FLOAT_EQ(soundtest::SourceFloat(source, AL_PITCH), 1.1f);
    // Each variable starts at a value its check would reject, so a query that fails and writes
    // nothing cannot pass.
    ALint looping = 0, relative = 1, buffer = 0;
    alGetSourcei(source, AL_LOOPING, &looping);
    alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
    alGetSourcei(source, AL_BUFFER, &buffer);
    EXPECT_EQ(looping, AL_TRUE);
    EXPECT_EQ(relative, AL_FALSE);
    EXPECT_EQ(ALuint(buffer), sample->GetBuffer().Id);

    // A plain sample plays relative to the listener.
    common::counted_ptr<sound::Sample> plain(new sound::Sample);
    plain->CreateFromStream(*stream);
    alGetSourcei(plain->GetSource(), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
}

TEST_F(SampleTest, RemainingFramesCountDownAsTheSourcePlaysAndAreAllWithoutOne) {
    const auto stream = Stream("long.wav", soundtest::LevelWave(30000, soundtest::kLow));
    common::counted_ptr<sound::Sample> sample(new sound::Sample);
    sample->CreateFromStream(*stream);
    sample->Play();
    testsupport::RenderFrames(10000);
    // Each rendered frame uses up one frame of the file: 30000 - 10000 = 20000.
    EXPECT_EQ(sample->RemainingFrames(), 20000);

    // With every source of the device taken, a new sample gets its buffer but no source.
    std::vector<ALuint> taken;
    for (;;) {
        ALuint id = 0;
        // Clears any earlier error, so that the check below speaks for alGenSources alone.
        alGetError();
        alGenSources(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        taken.push_back(id);
    }
    common::counted_ptr<sound::Sample> starved(new sound::Sample);
    starved->CreateFromStream(*stream);
    EXPECT_EQ(starved->GetSource(), 0u);
    // Without a source there is no play position, so the whole buffer counts as remaining.
    EXPECT_EQ(starved->RemainingFrames(), 30000);
    EXPECT_FALSE(starved->IsPlaying());
    // No sample owns these ids, so the test has to delete them itself.
    alDeleteSources(ALsizei(taken.size()), taken.data());
}

// Intro (low), loop (middle) and tail (high) of 4000, 2000 and 3000 frames, queued on one source.
class MultiSampleTest : public SampleTest {
protected:
    void SetUp() override {
        SampleTest::SetUp();
        // A skip in the base SetUp returns from that function only; without this check the setup
        // here would go on.
        if (IsSkipped()) {
            return;
        }
        WriteStandardSounds();
        for (const wchar_t* name : {L"intro.wav", L"loop.wav", L"tail.wav"}) {
            streams.push_back(sound::OpenSoundStream(name, false));
        }
    }

    // The loop part is an index into the shortened list, not into the streams: Build(1, 0) drops
    // the intro and loops loop.wav. The source is created before looping is set, so the parts
    // ahead of the loop are still queued and played.
    common::counted_ptr<sound::MultiSample3D> Build(int firstPart, int loopPart) {
        common::counted_ptr<sound::MultiSample3D> sample(new sound::MultiSample3D);
        sound::StreamList list;
        for (std::size_t i = std::size_t(firstPart); i < streams.size(); ++i) {
            list.push_back(streams[i].get());
        }
        sample->CreateSource(list);
        sample->SetLooping(true);
        sample->SetLoopPart(loopPart);
        return sample;
    }

    // Renders in steps of 64 frames (a worker update every 1.5 ms), keeping the queue moving.
    std::vector<std::int16_t> Play(sound::Sample& sample, int frames) {
        return Render(frames, 64, [&] { sample.UpdateQueue(); });
    }

    // Owns the streams; the samples are handed raw pointers to them.
    std::vector<std::unique_ptr<sound::SoundStream>> streams;
};

TEST_F(MultiSampleTest, TheIntroLeadsIntoTheLoopWhichRepeatsUntilEnded) {
    struct Case {
        int end;
        // Frames from the end of the loop call during which the loop may still be heard.
        int loopLeft;
    };
    // The first render stops 500 frames into a loop pass, leaving 1500. EndAfterPass may play
    // those out, within the limit of one full pass; EndNow must give way within one render step.
    for (const Case& c : {Case{sound::MultiSample3D::EndAfterPass, 2000}, Case{sound::MultiSample3D::EndNow, 64}}) {
        SCOPED_TRACE(c.end);
        const auto sample = Build(0, 1);
        ALint queued = 0;
        alGetSourcei(sample->GetSource(), AL_BUFFERS_QUEUED, &queued);
        // Intro and loop are queued, while the tail is held back until the loop ends.
        EXPECT_EQ(queued, 2);
        sample->Play();

        const std::vector<std::int16_t> start = Play(*sample, 4000 + 3 * 2000 + 500);
        // The windows stay 200 or more frames clear of the part boundaries, so a slight shift at a
        // change does not fail the test.
        EXPECT_EQ(HeardAt(start, 200, 3700), Heard::Low);
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_EQ(HeardAt(start, 4200 + pass * 2000, 1600), Heard::Middle) << pass;
        }
        ALint looping = 0;
        alGetSourcei(sample->GetSource(), AL_LOOPING, &looping);
        // AL_LOOPING repeats everything in the queue, so it can be on only once the intro has left
        // it. That intro is the one played part.
        EXPECT_EQ(looping, AL_TRUE);
        EXPECT_EQ(sample->GetPlayedParts(), 1);

        sample->SetLooping(false);
        // The end mode is passed in place of a part index.
        sample->SetLoopPart(c.end);
        const std::vector<std::int16_t> end = Play(*sample, 6000);
        // Somewhere within the loop's remaining pass the tail starts, plays 3000 frames, and
        // the sound ends.
        int tail = -1;
        // Finds the first 64-frame window that is high. If there is none, tail stays -1 and the
        // assertion stops the test before it is used as an offset.
        for (int at = 0; at + 64 <= 6000 && tail < 0; at += 64) {
            if (HeardAt(end, at, 64) == Heard::High) {
                tail = at;
            }
        }
        ASSERT_GE(tail, 0);
        EXPECT_LE(tail, c.loopLeft);
        EXPECT_EQ(HeardAt(end, tail + 100, 2800), Heard::High);
        EXPECT_EQ(HeardAt(end, tail + 3200, 500), Heard::Silence);
        EXPECT_FALSE(sample->IsPlaying());
    }
}

TEST_F(MultiSampleTest, LoopPartZeroLoopsTheFirstPartFromTheStart) {
    const auto sample = Build(1, 0);
    ALint looping = 0;
    alGetSourcei(sample->GetSource(), AL_LOOPING, &looping);
    // Nothing precedes the loop, so looping is on even before Play. The 7000 frames below cover
    // three and a half passes without reaching the tail.
    EXPECT_EQ(looping, AL_TRUE);
    sample->Play();
    const std::vector<std::int16_t> pcm = Play(*sample, 7000);
    EXPECT_EQ(HeardAt(pcm, 200, 6800), Heard::Middle);
    EXPECT_TRUE(sample->IsPlaying());
}

TEST_F(MultiSampleTest, AResumedSoundQueuesOnlyItsLoop) {
    common::counted_ptr<sound::MultiSample3D> sample(new sound::MultiSample3D);
    sample->SetLooping(true);
    sample->SetLoopPart(1);
    ASSERT_EQ(sample->GetSource(), 0u);
    // Here the loop settings come before the source, the reverse of Build. Init then counts the
    // intro as already played and queues the loop alone, so looping can be on at once.
    sample->Init({streams[0].get(), streams[1].get(), streams[2].get()});
    EXPECT_EQ(sample->GetPlayedParts(), 1);
    ALint queued = 0, looping = 0;
    alGetSourcei(sample->GetSource(), AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(sample->GetSource(), AL_LOOPING, &looping);
    EXPECT_EQ(queued, 1);
    EXPECT_EQ(looping, AL_TRUE);
    sample->Play();
    EXPECT_EQ(HeardAt(Play(*sample, 5000), 200, 4800), Heard::Middle);
}

}  // namespace
