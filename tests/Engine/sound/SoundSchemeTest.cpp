// Schemes and effects read from ini text, and the choices and positional samples they make:
// ranges, repeat gaps, the effect rotation, intro skipping out of range, pitch spread, delays.

#include <gtest/gtest.h>

#include <algorithm>

#include "BaseComponents/ROIniFile.h"
#include "Engine/sound/MultiSample3D.h"
#include "Engine/sound/Sample3D.h"
#include "Engine/sound/SoundScheme.h"
#include "SoundTestSupport.h"

namespace {

using soundtest::Heard;

// Ini text is loaded into schemes, and a scheme then works in two steps: Choose picks an effect
// for a place and returns the scheme's priority, or -1 if nothing may play, and CreateInstance
// builds and starts or defers the chosen sound. Create2DSample yields a sample without a place.
// The shared environment supplies the clock, random numbers, channel volumes and the budget flag,
// so a test sets its time before choosing. LastPlayed ties the calls together: a successful
// creation stamps it, and the repeat gap is measured from it. Tests that stop at Choose need no
// sound files.
class SoundSchemeTest : public soundtest::LoopbackFixture {
protected:
    // The schemes of the text, with their effects.
    std::vector<sound::SoundScheme> Load(const std::string& schemesText, const std::string& effectsText = "") {
        // The file names given here appear in the log messages that the bad-item test looks for.
        // Both ini objects die when this function returns, so a loaded scheme must not refer to
        // them.
        common::ROIniFile schemes(L"schemes.ini", schemesText);
        common::ROIniFile effects(L"effects.ini", effectsText);
        std::vector<std::wstring> names;
        schemes.GetSectionNames(names);
        // Schemes come back in the order of the sections in the text, and the tests index them
        // that way.
        std::vector<sound::SoundScheme> loaded(names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            loaded[i].Load(schemes, effects, names[i]);
        }
        return loaded;
    }

    sound::SoundScheme LoadOne(const std::string& schemesText, const std::string& effectsText = "") {
        std::vector<sound::SoundScheme> loaded = Load(schemesText, effectsText);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(loaded.size(), 1u);
        return loaded.front();
    }

    // Loops pairs with Sounds by position, so only loop.wav repeats.
    static const char* EngineEffects() { return "[Engine]\nSounds=intro.wav, loop.wav, tail.wav\nLoops=0, 1, 0\n"; }

    // GoogleTest makes a new fixture for each test, so changes here last for one test, though they
    // do carry over between the cases of a loop within it.
    sound::SoundEnvironment env;
};

TEST_F(SoundSchemeTest, KeysAreReadWithTheirDefaultsAndTheDistanceHasAFloor) {
    const std::vector<sound::SoundScheme> schemes = Load(
        "[Near]\nDistance=0.2\nSounds=a.wav\n"
        "[Full]\nPriority=1.5\nDisableRepeat=2\nNoFog=1\nDistance=3\nPitchShift=0.25\nBreakable=0\nVolume=0.5\n"
        "Sounds=a.wav, b.wav  c.wav ; a comment, as anywhere in the sound ini files\n"
        "[Plain]\nNoFog=0\n");
    ASSERT_EQ(schemes.size(), 3u);
    const sound::SoundScheme& near = schemes[0];
    // 0.2 is raised to the floor of 0.5.
    EXPECT_EQ(near.Distance, 0.5f);
    EXPECT_EQ(near.Priority, 0.0f);
    EXPECT_TRUE(near.Breakable);
    EXPECT_FALSE(near.NoFog);
    EXPECT_EQ(near.Volume, 1.0f);
    // -1 means that no effect has been chosen yet.
    EXPECT_EQ(near.ChosenEffect, -1);

    const sound::SoundScheme& full = schemes[1];
    EXPECT_EQ(full.Priority, 1.5f);
    EXPECT_EQ(full.DisableRepeat, 2.0f);
    EXPECT_TRUE(full.NoFog);
    EXPECT_FALSE(full.Breakable);
    ASSERT_EQ(full.Effects.size(), 3u);
    // Each file in Sounds becomes an effect of its own with a single part, named after it, and
    // takes over the scheme's pitch shift, volume and distance.
    for (const sound::SoundEffect& effect : full.Effects) {
        EXPECT_EQ(effect.Parts.size(), 1u);
        EXPECT_EQ(effect.Name, effect.Parts[0].Name);
        EXPECT_EQ(effect.PitchShift, 0.25f);
        EXPECT_EQ(effect.Volume, 0.5f);
        EXPECT_EQ(effect.Distance, 3.0f);
    }
    // Commas and spaces both separate names, and the text after the semicolon adds none.
    EXPECT_EQ(full.Effects[2].Name, L"c.wav");
    EXPECT_FALSE(full.Looped);
    EXPECT_TRUE(schemes[2].Effects.empty());

    // The floor shows in the sound: range 125, reference distance 50.
    WriteSound("a.wav", soundtest::LevelWave(1000, soundtest::kLow));
    // A copy, since choosing and creating change the scheme and the loaded list is const.
    sound::SoundScheme scheme = schemes[0];
    env.Now = now;
    ASSERT_GE(scheme.Choose(env, math::vec3(0, 0, 100)), 0.0f);
    const sound::SoundInstance instance = scheme.CreateInstance(env, math::vec3(0, 0, 100));
    ASSERT_TRUE(instance.SampleRef);
    // A scheme without a Distance key has a range of 250, and 0.5 * 250 = 125. With the 0.2 from
    // the file it would be 50, and the place at 100 would be out of range.
    EXPECT_EQ(instance.MaxDistance, 125.0f);
    EXPECT_EQ(instance.MaxDistanceSq, 125.0f * 125.0f);
    const auto* sample = dynamic_cast<const sound::Sample3D*>(instance.SampleRef.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->GetReferenceDistance(), 50.0f);
    EXPECT_EQ(soundtest::SourceFloat(sample->GetSource(), AL_MAX_DISTANCE), 125.0f);
}

TEST_F(SoundSchemeTest, EffectsWinOverSoundsAndTheFirstEffectDecidesTheLoop) {
    const std::vector<sound::SoundScheme> schemes = Load(
        "[Both]\nEffects=Engine\nSounds=x.wav\n"
        "[Empty]\nEffects=\nSounds=x.wav\n"
        "[Unknown]\nEffects=Nowhere, Engine\n",
        EngineEffects());
    ASSERT_EQ(schemes[0].Effects.size(), 1u);
    const sound::SoundEffect& engine = schemes[0].Effects[0];
    ASSERT_EQ(engine.Parts.size(), 3u);
    EXPECT_EQ(engine.Parts[0].Name, L"intro.wav");
    EXPECT_EQ((std::vector<bool>{engine.Parts[0].Looped, engine.Parts[1].Looped, engine.Parts[2].Looped}),
              (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(engine.Looped);
    EXPECT_TRUE(schemes[0].Looped);

    // An empty Effects value counts as absent, so Sounds is used after all.
    ASSERT_EQ(schemes[1].Effects.size(), 1u);
    EXPECT_EQ(schemes[1].Effects[0].Name, L"x.wav");

    // An effect without a section has no parts; the scheme's loop is its first effect's.
    ASSERT_EQ(schemes[2].Effects.size(), 2u);
    // The unknown effect keeps its place at the front of the list, which is why the looping Engine
    // behind it does not make the scheme loop.
    EXPECT_TRUE(schemes[2].Effects[0].Parts.empty());
    EXPECT_FALSE(schemes[2].Looped);
}

TEST_F(SoundSchemeTest, BadItemsAreLoggedAndReadAsTheirDefaults) {
    const std::vector<sound::SoundScheme> schemes = Load(
        "[Odd]\nEffects=Two\nVolume=loud\n"
        "[Next]\nSounds=n.wav\nPriority=3\n",
        "[Two]\nSounds=a.wav, b.wav\nLoops=2, 1\nDelay=soon\n");
    ASSERT_EQ(schemes.size(), 2u);
    const sound::SoundEffect& two = schemes[0].Effects.at(0);
    // A bad item costs only itself: the "2" reads as 0, while the 1 after it still counts for the
    // second part.
    EXPECT_FALSE(two.Parts.at(0).Looped);
    EXPECT_TRUE(two.Parts.at(1).Looped);
    EXPECT_EQ(two.Delay, 0.0f);
    EXPECT_EQ(schemes[0].Volume, 1.0f);
    // Loading went on with the next scheme.
    EXPECT_EQ(schemes[1].Priority, 3.0f);
    const std::string log = Log();
    // Each message names the file, section and key, so a mistake can be found in the ini text.
    // Only these pieces are compared, not whole lines.
    EXPECT_NE(log.find("effects.ini [Two] Loops: \"2\" is not 0 or 1, read as 0"), std::string::npos) << log;
    EXPECT_NE(log.find("schemes.ini [Odd] Volume: \"loud\" is not a valid value"), std::string::npos) << log;
    EXPECT_NE(log.find("effects.ini [Two] Delay: \"soon\""), std::string::npos) << log;
}

TEST_F(SoundSchemeTest, TheRepeatGapHoldsTheSchemeAcrossTheClocksWrap) {
    sound::SoundScheme scheme = LoadOne("[Gap]\nPriority=0.75\nDisableRepeat=2\nSounds=g.wav\n");
    // The clock is a 32-bit millisecond count. From 0xFFFFFF00, adding 1500 wraps round to 1244,
    // yet the unsigned difference is still 1500, short of the 2000 ms gap; adding 2500 passes it.
    // Comparing the times directly would go wrong at the wrap.
    for (std::uint32_t last : {1000000u, 0xFFFFFF00u}) {
        scheme.LastPlayed = last;
        env.Now = last + 1500;
        EXPECT_EQ(scheme.Choose(env, math::vec3()), -1.0f) << last;
        env.Now = last + 2500;
        EXPECT_EQ(scheme.Choose(env, math::vec3()), 0.75f) << last;
    }
}

TEST_F(SoundSchemeTest, ChoicesNeverRepeatAnEffectAndTheLastNeverComesFirst) {
    sound::SoundScheme scheme = LoadOne("[Three]\nSounds=a.wav, b.wav, c.wav\n");
    env.Now = now;
    for (int seed = 1; seed < 40; ++seed) {
        env.Random.SetSeed(seed);
        // Puts the scheme back to its state before any choice, so the check on index 2, the last
        // effect, is made on a first choice for every seed.
        scheme.ChosenEffect = -1;
        ASSERT_EQ(scheme.Choose(env, math::vec3()), 0.0f);
        EXPECT_NE(scheme.ChosenEffect, 2);
        for (int i = 0; i < 20; ++i) {
            const int previous = scheme.ChosenEffect;
            scheme.Choose(env, math::vec3());
            EXPECT_NE(scheme.ChosenEffect, previous);
        }
    }
    // One that may not play at the place is passed over: only the near loud one remains.
    sound::SoundScheme single = LoadOne("[One]\nSounds=a.wav\n");
    env.Now = now;
    // The default range is 250, so 251 is refused and 249 accepted. With a single effect the first
    // is also the last, and it is chosen all the same.
    EXPECT_EQ(single.Choose(env, math::vec3(0, 0, 251)), -1.0f);
    EXPECT_EQ(single.Choose(env, math::vec3(0, 0, 249)), 0.0f);
}

TEST_F(SoundSchemeTest, AnEngineOutOfRangeStartsDeferredAtItsLoopAndInRangeFromItsIntro) {
    WriteStandardSounds();
    struct Case {
        float z;
        bool budgetFull;
        bool deferred;
        std::vector<std::wstring> files;
    };
    // Either cause is enough to defer a looped sound: a place beyond the range of 250, or a full
    // budget at a place within it. Both then leave the intro out of the file list.
    const Case cases[] = {
        {300, false, true, {L"loop.wav", L"tail.wav"}},
        {100, true, true, {L"loop.wav", L"tail.wav"}},
        {100, false, false, {L"intro.wav", L"loop.wav", L"tail.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        // Loaded anew for each case, so that LastPlayed starts from 0.
        sound::SoundScheme scheme = LoadOne("[Engine]\nEffects=Engine\n", EngineEffects());
        env.Now = now;
        env.BudgetFull = c.budgetFull;
        // A looped scheme is chosen even at 300, outside its range, where a sound that plays once
        // would get -1.
        ASSERT_EQ(scheme.Choose(env, math::vec3(0, 0, c.z)), 0.0f);
        const sound::SoundInstance instance = scheme.CreateInstance(env, math::vec3(0, 0, c.z));
        ASSERT_TRUE(instance.SampleRef);
        EXPECT_EQ(instance.Deferred, c.deferred);
        EXPECT_EQ(instance.Files, c.files);
        EXPECT_TRUE(instance.Looped);
        EXPECT_EQ(instance.MaxDistance, 250.0f);
        const auto* sample = dynamic_cast<const sound::MultiSample3D*>(instance.SampleRef.get());
        ASSERT_NE(sample, nullptr);
        if (c.deferred) {
            EXPECT_EQ(sample->GetSource(), 0u);
            // The loop part counts within the files kept: 0 once the intro is dropped, 1 when it
            // is there.
            EXPECT_EQ(sample->GetLoopPart(), 0);
            // The scheme counts it as sounded; the effect, which built no source, does not.
            EXPECT_EQ(scheme.LastPlayed, now);
            EXPECT_EQ(scheme.Effects[0].LastPlayed, 0u);
        } else {
            EXPECT_EQ(sample->GetPartBuffers().size(), 3u);
            EXPECT_EQ(sample->GetLoopPart(), 1);
            EXPECT_TRUE(sample->IsPlaying());
            EXPECT_EQ(scheme.LastPlayed, now);
            EXPECT_EQ(scheme.Effects[0].LastPlayed, now);
        }
    }
}

TEST_F(SoundSchemeTest, ASoundThatCannotBeHeardIsNotBuilt) {
    WriteSound("a.wav", soundtest::LevelWave(1000, soundtest::kLow));
    sound::SoundScheme scheme = LoadOne("[One]\nSounds=a.wav\nDisableRepeat=1\n");
    env.Now = now;
    ASSERT_EQ(scheme.Choose(env, math::vec3()), 0.0f);
    // One choice serves all four creations below. The two refusals must not stamp LastPlayed: the
    // clock stands still here, so a stamp would put the third call inside the one-second gap and
    // it would fail too.
    env.BudgetFull = true;
    EXPECT_FALSE(scheme.CreateInstance(env, math::vec3()).SampleRef);
    env.BudgetFull = false;
    EXPECT_FALSE(scheme.CreateInstance(env, math::vec3(0, 0, 260)).SampleRef);
    EXPECT_TRUE(scheme.CreateInstance(env, math::vec3(0, 0, 10)).SampleRef);
    // Now inside its gap.
    EXPECT_FALSE(scheme.CreateInstance(env, math::vec3(0, 0, 10)).SampleRef);
    EXPECT_EQ(scheme.Choose(env, math::vec3()), -1.0f);
}

TEST_F(SoundSchemeTest, PitchesSpreadOverThePitchShift) {
    WriteSound("a.wav", soundtest::LevelWave(100, soundtest::kLow));
    sound::SoundScheme scheme = LoadOne("[Pitch]\nPitchShift=0.1\nSounds=a.wav\n");
    env.Now = now;
    // Both start outside the possible pitches, so the first sample replaces them.
    float low = 2, high = 0;
    for (int i = 0; i < 200; ++i) {
        // The scheme has one effect and no repeat gap, so it can be chosen again and again at the
        // same time.
        ASSERT_EQ(scheme.Choose(env, math::vec3()), 0.0f);
        const sound::SoundInstance instance = scheme.CreateInstance(env, math::vec3());
        ASSERT_TRUE(instance.SampleRef);
        const float pitch = instance.SampleRef->GetPitch();
        low = std::min(low, pitch);
        high = std::max(high, pitch);
        EXPECT_NEAR(soundtest::SourceFloat(instance.SampleRef->GetSource(), AL_PITCH), pitch, 1e-6);
    }
    // The first two checks keep the pitch within 1 - 0.1 and 1 + 0.1. The next two require it to
    // come near both ends: each outer band of 0.02 is a tenth of the full width, which 200 evenly
    // spread draws will all but surely reach.
    EXPECT_GE(low, 0.9f);
    EXPECT_LE(high, 1.1f);
    EXPECT_LT(low, 0.92f);
    EXPECT_GT(high, 1.08f);
}

TEST_F(SoundSchemeTest, ADelayedSoundWaitsForItsTimeEvenAcrossTheWrap) {
    WriteSound("a.wav", soundtest::LevelWave(30000, soundtest::kLow));
    struct Case {
        std::uint32_t now;
        std::uint32_t start;
    };
    // Half a second after now; a start that would land on 0 (which means "started") is 1.
    for (const Case& c : {Case{now, now + 500}, Case{0xFFFFFF00u, 0x1F4u - 0x100u}, Case{0xFFFFFE0Cu, 1u}}) {
        SCOPED_TRACE(c.now);
        sound::SoundScheme scheme = LoadOne("[Late]\nEffects=Late\n", "[Late]\nSounds=a.wav\nDelay=0.5\n");
        env.Now = c.now;
        ASSERT_EQ(scheme.Choose(env, math::vec3()), 0.0f);
        sound::SoundInstance instance = scheme.CreateInstance(env, math::vec3());
        ASSERT_TRUE(instance.SampleRef);
        EXPECT_EQ(instance.StartTime, c.start);
        // IsActive does more than report: it is also what starts a delayed sound. One millisecond
        // early the instance is active but silent; once the time has passed, the call plays the
        // sample and sets StartTime to 0.
        EXPECT_TRUE(instance.IsActive(c.now + 499));
        EXPECT_FALSE(instance.SampleRef->IsPlaying());
        EXPECT_TRUE(instance.IsActive(c.start + 1));
        EXPECT_EQ(instance.StartTime, 0u);
        EXPECT_TRUE(instance.SampleRef->IsPlaying());
    }
    // A delay longer than the clock can tell apart waits as long as it can.
    sound::SoundScheme scheme = LoadOne("[Late]\nEffects=Late\n", "[Late]\nSounds=a.wav\nDelay=1e30\n");
    env.Now = now;
    ASSERT_EQ(scheme.Choose(env, math::vec3()), 0.0f);
    sound::SoundInstance instance = scheme.CreateInstance(env, math::vec3());
    ASSERT_TRUE(instance.SampleRef);
    // The delay is capped at 0x7FFFFFFF ms, about 24.8 days, half the range of the clock. Anything
    // longer would look like a time already past once differences are taken across the wrap. The
    // check below is 15 ms short of it.
    EXPECT_EQ(instance.StartTime, now + 0x7FFFFFFFu);
    EXPECT_TRUE(instance.IsActive(now + 0x7FFFFFF0u));
    EXPECT_FALSE(instance.SampleRef->IsPlaying());
}

TEST_F(SoundSchemeTest, PartsWithoutALoopPlayThroughInOrder) {
    WriteSound("one.wav", soundtest::LevelWave(3000, soundtest::kLow));
    WriteSound("two.wav", soundtest::LevelWave(3000, soundtest::kMiddle));
    sound::SoundScheme scheme = LoadOne("[Pair]\nEffects=Pair\n", "[Pair]\nSounds=one.wav, two.wav\n");
    env.Now = now;
    ASSERT_EQ(scheme.Choose(env, math::vec3()), 0.0f);
    const sound::SoundInstance instance = scheme.CreateInstance(env, math::vec3());
    ASSERT_TRUE(instance.SampleRef);
    // Neither Play nor UpdateQueue is called here: CreateInstance has started the sound, and both
    // parts must already be queued for the second to follow the first.
    const std::vector<std::int16_t> pcm = testsupport::RenderFrames(7000);
    EXPECT_EQ(HeardAt(pcm, 200, 2700), Heard::Low);
    EXPECT_EQ(HeardAt(pcm, 3200, 2700), Heard::Middle);
    EXPECT_EQ(HeardAt(pcm, 6300, 600), Heard::Silence);
}

TEST_F(SoundSchemeTest, TwoDimensionalSamplesPlayRelativeOnTheirChannelsVolume) {
    WriteSound("a.wav", soundtest::LevelWave(1000, soundtest::kLow));
    sound::SoundScheme scheme = LoadOne("[Reply]\nVolume=0.5\nDisableRepeat=1\nSounds=a.wav\n");
    env.Now = now;
    env.Volumes[sound::EffectsChannel] = 0.8f;
    env.Volumes[sound::VoicesChannel] = 0.4f;
    // No Choose comes before this, so Create2DSample has to find its effect itself. The flag
    // selects the voices channel: 0.5 * 0.4 = 0.2. The two channels differ in volume so that a
    // mix-up would show.
    const common::counted_ptr<sound::Sample> voice = scheme.Create2DSample(env, true);
    ASSERT_TRUE(voice);
    EXPECT_FLOAT_EQ(soundtest::SourceFloat(voice->GetSource(), AL_GAIN), 0.2f);
    ALint relative = 0;
    alGetSourcei(voice->GetSource(), AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_TRUE);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(scheme.LastPlayed, now);
    // Inside the gap: none.
    EXPECT_FALSE(scheme.Create2DSample(env, false));
    env.Now = now + 1001;
    const common::counted_ptr<sound::Sample> effect = scheme.Create2DSample(env, false);
    ASSERT_TRUE(effect);
    // 1001 ms is just past the gap, and the effects channel gives 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(soundtest::SourceFloat(effect->GetSource(), AL_GAIN), 0.4f);
}

}  // namespace
