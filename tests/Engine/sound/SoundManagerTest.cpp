// The sound manager without its worker: activity and nested pauses, the interface slot, the two
// music channels, volumes, the stream cache, the game clock's pause, shutdowns, and the game's
// own schemes and files.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "BaseComponents/CodePage.h"
#include "Engine/sound/StreamCache.h"
#include "SoundTestSupport.h"
#include "support/TestSoundObject.h"

namespace {

using soundtest::Heard;

// Click carries a half-second repeat gap for the interface slot tests. Boom and Speech share
// long.wav, so whatever sets them apart in a test comes from the call that played them and not
// from the file. Engine lists no sounds of its own and takes them from the effect section of the
// same name.
constexpr const char* kSchemes =
    "[Click]\nSounds=short.wav\nDisableRepeat=0.5\n"
    "[Boom]\nSounds=long.wav\n"
    "[Speech]\nSounds=long.wav\n"
    "[Engine]\nEffects=Engine\n";
// The loop flags line up with the files by position: the intro plays once, the middle part
// repeats, the tail plays once.
constexpr const char* kEffects = "[Engine]\nSounds=intro.wav, loop.wav, tail.wav\nLoops=0, 1, 0\n";

class SoundManagerTest : public soundtest::ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to look for
        // it and leave before it touches a manager that was not set up.
        if (IsSkipped()) {
            return;
        }
        WriteStandardSounds();
        // 100000 bytes of stereo: a little over half a second.
        WriteSound("music.wav", soundtest::WaveFile(2, 16, soundtest::ConstantPcm(25000, 3000, 2)));
        Start(kSchemes, kEffects);
    }

    // A sound of the scheme admitted at the place, and its sample.
    sound::Sample& PlayAt(const std::wstring& scheme, const math::vec3& position = math::vec3(0, 0, 10)) {
        // PlayAt only queues a request. The epoch that follows admits it, and from then on the
        // sound stands in the playing list.
        manager.PlayAt(position, scheme);
        Epoch();
        EXPECT_FALSE(manager.GetPlaying().empty());
        // The newest sound is the last in the list. The reference holds no count of its own, so it
        // is good only while the manager keeps the sound.
        return *manager.GetPlaying().back().Instance.SampleRef;
    }
};

// Another thread holds the manager's lock while this one sets the activity to the value it already
// has. If that call needed the lock, it would wait until the holder gave up after ten seconds, and
// timedOut would tell.
TEST_F(SoundManagerTest, ActivityUnchangedTakesNoLock) {
    std::mutex m;
    std::condition_variable cv;
    bool held = false, released = false, timedOut = false;
    // The holder takes the manager's lock first and keeps it through the wait, which lets go of m
    // but not of the manager. The wait returns the predicate's last value, so timedOut stays false
    // when released was seen in time.
    std::thread holder([&] {
        sound::SoundManager::Lock lock(manager);
        std::unique_lock l(m);
        held = true;
        cv.notify_all();
        // Only a failing test waits here: SetActive would block on the lock.
        timedOut = !cv.wait_for(l, std::chrono::seconds(10), [&] { return released; });
    });
    {
        std::unique_lock l(m);
        // Without this wait SetActive could run before the holder has the lock, and the test would
        // pass without testing anything.
        cv.wait(l, [&] { return held; });
    }
    manager.SetActive(true);
    {
        std::lock_guard l(m);
        // Set under the mutex, so the holder cannot check the flag, miss the change and then sleep
        // through the notification.
        released = true;
    }
    cv.notify_all();
    // The join also orders the holder's write to timedOut before the read below, which therefore
    // needs no lock.
    holder.join();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(manager.IsActive());
}

TEST_F(SoundManagerTest, InactivityPausesTheSamplesAndSilencesTheMusicUntilTheWindowComesBack) {
    // The two volumes differ so that the checks after the return can tell which channel each music
    // got its level from: music 0 the music volume, music 1 the effects volume.
    manager.SetVolume(sound::EffectsChannel, 0.7f);
    manager.SetVolume(sound::MusicChannel, 0.6f);
    const ALuint source = PlayAt(L"Boom").GetSource();
    manager.PlayMusic(0, L"music.wav");
    manager.PlayMusic(1, L"music.wav");
    manager.SetActive(false);
    EXPECT_EQ(soundtest::SourceState(source), AL_PAUSED);
    // The music is turned down to zero rather than taken off its channel, so both objects are
    // still there to get their volumes back.
    EXPECT_EQ(manager.GetMusic(0)->GetVolume(), 0.0f);
    EXPECT_EQ(manager.GetMusic(1)->GetVolume(), 0.0f);
    // Nothing positional runs while inactive, so the paused sound is kept.
    Epoch();
    // An update that did run positional sounds would drop this one, because a paused sample counts
    // as finished (see PausesNest).
    ASSERT_EQ(manager.GetPlaying().size(), 1u);

    manager.SetActive(true);
    EXPECT_EQ(soundtest::SourceState(source), AL_PLAYING);
    EXPECT_EQ(manager.GetMusic(0)->GetVolume(), 0.6f);
    EXPECT_EQ(manager.GetMusic(1)->GetVolume(), 0.7f);

    // Under a pause of its own the window's return plays nothing.
    manager.PauseAll();
    // The pause count is 1 during this round trip, and the return of activity restarts samples
    // only when no pause is left.
    manager.SetActive(false);
    manager.SetActive(true);
    EXPECT_EQ(soundtest::SourceState(source), AL_PAUSED);
}

TEST_F(SoundManagerTest, PausesNest) {
    const ALuint source = PlayAt(L"Boom").GetSource();
    // A resume without a pause must leave the count at 0. Were it to fall to -1, the next pause
    // would bring it only to 0.
    manager.ResumeAll();
    EXPECT_EQ(manager.GetPauseCount(), 0);
    EXPECT_EQ(soundtest::SourceState(source), AL_PLAYING);
    // One call and what must hold after it: the pause count and the state of the source.
    struct Step {
        bool pause;
        int count;
        ALint state;
    };
    // The steps build on each other, with the count going 1, 2, 1, 0, 0. The source plays again
    // only when the count is back at 0, and the last step is a resume too many.
    for (const Step& step : {Step{true, 1, AL_PAUSED}, Step{true, 2, AL_PAUSED}, Step{false, 1, AL_PAUSED},
                             Step{false, 0, AL_PLAYING}, Step{false, 0, AL_PLAYING}}) {
        if (step.pause) {
            manager.PauseAll();
        } else {
            manager.ResumeAll();
        }
        EXPECT_EQ(manager.GetPauseCount(), step.count);
        EXPECT_EQ(soundtest::SourceState(source), step.state) << step.count;
    }
    // A paused sample counts as finished: the next positional update drops it.
    manager.PauseAll();
    Update();
    EXPECT_TRUE(manager.GetPlaying().empty());
}

TEST_F(SoundManagerTest, TheInterfaceSlotHoldsOneSoundAtATime) {
    manager.PlaySound(L"Click");
    // A second reference beside the slot's own. It keeps the sample alive after the slot lets go,
    // so the test can see both moments: the slot emptied, then the sample destroyed.
    common::counted_ptr<sound::Sample> click = manager.GetInterfaceSample();
    ASSERT_TRUE(click);
    // The bare source number is kept because it is still needed for the query after the sample is
    // gone.
    const ALuint source = click->GetSource();
    EXPECT_TRUE(click->IsPlaying());
    EXPECT_TRUE(manager.IsStreamPlaying());
    // An unknown scheme changes nothing; the same one inside its gap silences the slot.
    manager.PlaySound(L"Clack");
    EXPECT_EQ(manager.GetInterfaceSample(), click);
    // The clock has not moved since the first Click, so this one falls inside the 0.5 second gap.
    // The refusal also empties the slot instead of leaving the first sound there.
    manager.PlaySound(L"Click");
    EXPECT_FALSE(manager.GetInterfaceSample());
    // The slot's reference is gone and the test's is the last.
    EXPECT_EQ(click->RefCount(), 1);
    click.reset();
    // The source is deleted together with the sample, so its number is no longer valid.
    EXPECT_FALSE(alIsSource(source));
    EXPECT_FALSE(manager.IsStreamPlaying());

    // A whole file plays there too, and the update clears the slot once it has ended.
    manager.PlayStream(L"short.wav");
    ASSERT_TRUE(manager.IsStreamPlaying());
    Update();
    EXPECT_TRUE(manager.IsStreamPlaying());
    // Sound on the loopback device advances only by rendering, so this carries short.wav past its
    // end without any waiting.
    testsupport::RenderFrames(2500);
    Update();
    EXPECT_FALSE(manager.IsStreamPlaying());

    manager.PlayStream(L"long.wav");
    // Stopping empties the slot at once, with no update in between.
    manager.StopStream();
    EXPECT_FALSE(manager.IsStreamPlaying());
}

TEST_F(SoundManagerTest, MusicChannelsAreFilledOnceAndKeepTheirMusic) {
    manager.SetVolume(sound::EffectsChannel, 0.3f);
    manager.SetVolume(sound::MusicChannel, 0.9f);
    manager.PlayMusic(0, L"music.wav");
    const common::counted_ptr<sound::Music> music = manager.GetMusic(0);
    ASSERT_TRUE(music);
    // Channel 0 starts as soon as it is filled. Channel 1, checked further down, stays stopped
    // until StartMusic.
    EXPECT_EQ(music->GetState(), AL_PLAYING);
    EXPECT_EQ(music->GetVolume(), 0.9f);
    manager.PlayMusic(0, L"short.wav");
    // The same pointer shows that the request for short.wav was ignored, as the channel was
    // already taken.
    EXPECT_EQ(manager.GetMusic(0), music);

    manager.PlayMusic(1, L"music.wav");
    const common::counted_ptr<sound::Music> ambience = manager.GetMusic(1);
    ASSERT_TRUE(ambience);
    EXPECT_EQ(ambience->GetState(), AL_STOPPED);
    // Channel 1 follows the effects volume, here 0.3, and not the music volume of 0.9.
    EXPECT_EQ(ambience->GetVolume(), 0.3f);
    manager.StartMusic(1);
    EXPECT_EQ(ambience->GetState(), AL_PLAYING);

    // The end of a mission keeps the menu music and lets a new ambience in.
    manager.Shutdown(false);
    EXPECT_EQ(manager.GetMusic(0), music);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PLAYING);
    // The channel has to be empty here, since a filled one would ignore the next PlayMusic and
    // keep the old ambience.
    EXPECT_FALSE(manager.GetMusic(1));
    manager.PlayMusic(1, L"music.wav");
    EXPECT_TRUE(manager.GetMusic(1));
    EXPECT_TRUE(manager.IsInitialized());
}

TEST_F(SoundManagerTest, MusicThatCannotBeReadLeavesItsChannelEmpty) {
    // The failure to build the music must not leave PlayMusic as an exception: it ends up in the
    // log, and the channel stays as it was.
    manager.PlayMusic(0, L"music/none.ogg");
    EXPECT_FALSE(manager.GetMusic(0));
    EXPECT_NE(Log().find("Sound stream is empty, can't create sound sample from empty stream"), std::string::npos)
        << Log();
    // Channels other than the two are ignored.
    manager.PlayMusic(2, L"music.wav");
    manager.StartMusic(-1);
    manager.FadeMusic(7);
    // Channel 1 exists but holds nothing. Starting and fading it must simply return, and the test
    // passes if these calls do.
    manager.StartMusic(1);
    manager.FadeMusic(1);
}

TEST_F(SoundManagerTest, AShortMusicLoopsOnAndFadesOutAndInOverOnePointTwoFiveSeconds) {
    manager.PlayMusic(0, L"music.wav");
    // The output runs at 441 frames for 10 ms, so 2000 ms are 88200 frames. Multiplying before
    // dividing keeps the frame count whole, where 441 / 10 alone would be cut to 44.
    const common::counted_ptr<sound::Music> music = manager.GetMusic(0);
    // The worker's pace: an update for every 10 ms rendered.
    const auto play = [&](int ms) { return Render(ms * 441 / 10, 441, [&] { Update(10); }); };
    // Two seconds: three and a half passes of the file, the source rebuilt after each.
    const std::vector<std::int16_t> playing = play(2000);
    EXPECT_EQ(HeardAt(playing, 88200 - 2000, 2000), Heard::Low);

    manager.FadeMusic(0);
    // The gain falls by 0.02 every 25 ms. After 1240 ms 49 steps are done and 0.02 is left; the
    // next 10 ms complete the 50th step at 1250 ms, which brings silence and pauses the source.
    play(1240);
    EXPECT_GT(music->GetFadeGain(), 0.0f);
    play(10);
    EXPECT_EQ(music->GetFadeGain(), 0.0f);
    EXPECT_EQ(soundtest::SourceState(music->GetSource()), AL_PAUSED);
    EXPECT_EQ(HeardAt(play(500), 0, 22050), Heard::Silence);

    manager.StartMusic(0);
    play(600);
    // 600 ms hold 24 steps of 25 ms, and 24 times 0.02 is 0.48.
    EXPECT_NEAR(music->GetFadeGain(), 0.48f, 1e-4);
    // With these 700 ms the fade in has had 1300 ms, more than the 1250 it needs, and the gain
    // must stop at exactly 1.
    const std::vector<std::int16_t> back = play(700);
    EXPECT_EQ(music->GetFadeGain(), 1.0f);
    EXPECT_EQ(HeardAt(back, 30000 - 2000, 2000), Heard::Low);
}

TEST_F(SoundManagerTest, VolumesReachTheirOwnSounds) {
    sound::Sample& boom = PlayAt(L"Boom");
    common::counted_ptr<testsupport::TestSoundObject> speaker(new testsupport::TestSoundObject);
    manager.PlayVoice(speaker, L"Speech");
    Epoch();
    ASSERT_EQ(manager.GetPlaying().size(), 2u);
    // Boom was admitted an epoch earlier, so the voice is the second entry.
    sound::Sample& voice = *manager.GetPlaying()[1].Instance.SampleRef;
    manager.PlayMusic(0, L"music.wav");
    manager.PlayMusic(1, L"music.wav");

    // The channel to set and the levels expected afterwards for each of the four sounds, including
    // those that must not change.
    struct Case {
        int channel;
        float boom, voice, music, ambience;
    };
    // Voices also set the ambience, as effects do.
    for (const Case& c : {Case{2, 1.0f, 0.5f, 1.0f, 0.5f}, Case{0, 0.25f, 0.5f, 1.0f, 0.25f},
                          Case{1, 0.25f, 0.5f, 0.75f, 0.25f}}) {
        // The order of the cases matters, as each starts from the levels the last one left. The
        // ambience goes to 0.5 with the voices, then to 0.25 with the effects: the later call
        // wins. The levels 0.5, 0.25 and 0.75 are exact in binary, so they can be compared for
        // equality.
        manager.SetVolume(c.channel, c.channel == 2 ? 0.5f : (c.channel == 0 ? 0.25f : 0.75f));
        EXPECT_EQ(boom.GetGain(), c.boom) << c.channel;
        EXPECT_EQ(voice.GetGain(), c.voice) << c.channel;
        EXPECT_EQ(manager.GetMusic(0)->GetVolume(), c.music) << c.channel;
        EXPECT_EQ(manager.GetMusic(1)->GetVolume(), c.ambience) << c.channel;
    }
    manager.SetVolume(3, 0.1f);
    // An unknown channel is neither stored nor reported: it reads as 0 and not as the 0.1 just
    // given.
    EXPECT_EQ(manager.GetVolume(3), 0.0f);
    EXPECT_EQ(manager.GetVolume(2), 0.5f);
}

TEST_F(SoundManagerTest, TheListingShowsEverySoundThatIsHeard) {
    PlayAt(L"Boom");
    PlayAt(L"Engine");
    // At 400 units this loop is out of range. It is admitted to the playing list but deferred, so
    // the listing leaves it out.
    manager.PlayAt(math::vec3(0, 0, 400), L"Engine");
    Epoch();
    ASSERT_EQ(manager.GetPlaying().size(), 3u);
    EXPECT_TRUE(manager.GetPlaying()[2].Instance.Deferred);
    EXPECT_EQ(manager.DumpSounds(), (std::vector<std::wstring>{L"[Boom] long.wav", L"[Engine] intro.wav...(looped)"}));
}

TEST_F(SoundManagerTest, WhileTheGameClockIsPausedOnlyMusicAndTheInterfaceMove) {
    bool paused = true;
    // The query captures the flag by reference, so changing the variable later is enough to let
    // the game clock run again.
    manager.SetGamePausedQuery([&] { return paused; });
    manager.PlayAt(math::vec3(0, 0, 10), L"Boom");
    manager.PlayStream(L"short.wav");
    Epoch();
    EXPECT_TRUE(manager.GetPlaying().empty());
    // The request is put off and not dropped, and the epoch mark stays with it.
    EXPECT_EQ(manager.GetRequests().size(), 1u);
    EXPECT_TRUE(manager.IsEpochMarked());
    testsupport::RenderFrames(2500);
    Update();
    // The interface slot is still looked after during the pause: the finished stream is cleared.
    EXPECT_FALSE(manager.IsStreamPlaying());
    paused = false;
    // A plain update is enough here, because the mark from the earlier epoch is still set.
    // Admitting the request then uses it up.
    Update();
    EXPECT_EQ(manager.GetPlaying().size(), 1u);
    EXPECT_FALSE(manager.IsEpochMarked());
}

TEST_F(SoundManagerTest, ShutdownReleasesEverySoundAndTheFinalOneTheManagerItself) {
    PlayAt(L"Boom");
    common::counted_ptr<testsupport::TestSoundObject> object(new testsupport::TestSoundObject);
    // No epoch follows, so Engine is still a request while Boom is already playing. The shutdown
    // has to empty both lists.
    manager.PlayObjectSound(object, L"Engine", false);
    manager.PlaySound(L"Click");
    manager.PlayMusic(0, L"music.wav");
    // One reference is the test's and one the pending request's. The second must be gone after the
    // shutdown.
    EXPECT_EQ(object->RefCount(), 2);
    EXPECT_FALSE(manager.GetEnvironment().Cache.Entries().empty());

    manager.Shutdown(false);
    EXPECT_TRUE(manager.GetPlaying().empty());
    EXPECT_TRUE(manager.GetRequests().empty());
    EXPECT_FALSE(manager.GetInterfaceSample());
    EXPECT_EQ(object->RefCount(), 1);
    EXPECT_TRUE(manager.GetEnvironment().Cache.Entries().empty());
    EXPECT_EQ(manager.GetEnvironment().Cache.TotalSize(), 0);
    // A shutdown that is not final keeps the schemes, so the manager can play again without
    // loading them anew.
    EXPECT_FALSE(manager.GetSchemes().empty());

    manager.Shutdown(true);
    EXPECT_FALSE(manager.GetMusic(0));
    EXPECT_FALSE(manager.IsInitialized());
}

// A stream of a given size, for the cache.
class SizedStream : public sound::SoundStream {
public:
    // The size is only claimed and nothing is allocated, so the cache can be filled with many
    // megabytes at no cost.
    explicit SizedStream(int size) : m_size(size) {}
    void Open(const std::wstring&, bool) override {}
    void Close() override { m_size = 0; }
    void Rewind() override {}
    int Read(void*, int) override { return 0; }
    int GetSize() const override { return m_size; }
    const sound::SoundFormat& GetFormat() const override { return m_format; }
    int GetPosition() const override { return 0; }

private:
    int m_size;
    sound::SoundFormat m_format;
};

// Sizes and stamps are chosen so that each rule shows: streams stamped with the current time stay,
// older ones go first, equal ages go in list order, and a stream without bytes is not worth
// evicting.
TEST(StreamCacheTest, EvictsWhatWasUsedLongestAgoButNothingOfTheCurrentTime) {
    constexpr int MiB = 1024 * 1024;
    sound::StreamCache cache;
    const auto add = [&](const wchar_t* name, int size, std::uint32_t at) {
        cache.Insert(name, std::make_unique<SizedStream>(size), at);
    };
    // 40 MiB, all stamped now.
    const std::uint32_t now = 0xFFFFFFF0u;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e"}) {
        add(name, 8 * MiB, now);
    }
    EXPECT_EQ(cache.Entries().size(), 5u);
    EXPECT_EQ(cache.TotalSize(), 40 * MiB);

    // Past the clock's wrap the earlier stamps are older: three of them go, ties in list order,
    // but not "c", touched again, nor the empty "z".
    add(L"z", 0, now - 5);
    // Fetching a stream renews its stamp but leaves its place in the list, so "c" still comes
    // first in the names below.
    cache.GetStream(L"c", 3);
    // This brings the total to 56 MiB. "a", "b" and "d" go, 8 MiB each, and at 32 MiB the eviction
    // stops before it reaches "e", which is just as old.
    add(L"f", 16 * MiB, 4);
    std::vector<std::wstring> names;
    for (const sound::StreamCache::Entry& entry : cache.Entries()) {
        names.push_back(entry.name);
    }
    EXPECT_EQ(names, (std::vector<std::wstring>{L"c", L"e", L"z", L"f"}));
    EXPECT_EQ(cache.TotalSize(), 32 * MiB);
}

TEST_F(SoundManagerTest, TheCacheKeepsAFileThatFailedAsAnEmptyStream) {
    sound::StreamCache& cache = manager.GetEnvironment().Cache;
    sound::SoundStream* first = cache.GetStream(L"gone.wav", now);
    // A missing file gives a stream of size 0 and not a null pointer, so callers can ask for its
    // size without a check.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSize(), 0);
    // The same pointer means that the failure is remembered and the file not opened again.
    EXPECT_EQ(cache.GetStream(L"gone.wav", now + 1), first);
    EXPECT_EQ(cache.GetStreams({L"gone.wav", L"short.wav"}, now + 2).size(), 2u);
    const std::string log = Log();
    // First and last position are equal when the name is not logged twice, however often the
    // stream was asked for.
    EXPECT_EQ(log.find("gone.wav"), log.rfind("gone.wav")) << log;
}

// Built on the media files alone, without the loopback device the other manager tests play on.
class SilentManagerTest : public soundtest::MediaFixture {};

TEST_F(SilentManagerTest, WithoutADeviceEverythingReturnsAtOnce) {
    WriteSound("schemes.ini", kSchemes);
    WriteStandardSounds();
    sound::SoundManager& manager = sound::SoundManager::Instance();
    manager.Init();
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_FALSE(manager.HasWorker());
    manager.PlaySound(L"Click");
    EXPECT_FALSE(manager.GetInterfaceSample());
    manager.PlayMusic(0, L"short.wav");
    EXPECT_FALSE(manager.GetMusic(0));
    common::counted_ptr<testsupport::TestSoundObject> object(new testsupport::TestSoundObject);
    manager.PlayObjectSound(object, L"Click", false);
    // A sequence that waits for a sound to end goes on.
    EXPECT_TRUE(manager.IsSchemeEnding(object.get(), L"Click", 1.0f));
    // Even the final shutdown has to work on a manager that was not initialized.
    manager.Shutdown(true);
    EXPECT_FALSE(manager.IsInitialized());
}

class ShippedSoundsTest : public soundtest::LoopbackFixture {
protected:
    // The shipped folders are mounted in the constructor, which gtest runs before SetUp.
    ShippedSoundsTest() {
        const std::filesystem::path media = std::filesystem::path(VHT_SOURCE_DIR) / "Media";
        poly::GetVFS().Mount(L"Media/", enginetest::Folder(media));
        poly::GetVFS().Mount(L"Sounds/", enginetest::Folder(media / "Sounds"));
    }
};

TEST_F(ShippedSoundsTest, TheScreensSchemesAndTheGamesFilesPlay) {
    sound::SoundManager& manager = sound::SoundManager::Instance();
    // No worker runs here, so the test marks the epoch and calls the update itself.
    manager.Init(false);
    for (const wchar_t* name : {L"Button_Click1", L"Button_Click2", L"Button_Click3", L"Button_Click4", L"Minimap_Hide",
                                L"Minimap_Show", L"Buttons_Hide", L"Buttons_Show", L"settings_gamma",
                                L"settings_shortcuts", L"settings_resolution"}) {
        SCOPED_TRACE(common::ToAnsi(name));
        manager.PlaySound(name);
        // Each sound replaces the one before it in the slot. The assertion stops the test before
        // the lines below would use an empty pointer.
        ASSERT_TRUE(manager.GetInterfaceSample());
        EXPECT_TRUE(manager.GetInterfaceSample()->IsPlaying());
        EXPECT_GT(manager.GetInterfaceSample()->GetBuffer().Frames, 0);
    }
    const sound::SoundScheme* engine = manager.FindScheme(L"Engine");
    ASSERT_NE(engine, nullptr);
    EXPECT_TRUE(engine->Looped);
    EXPECT_FALSE(engine->Breakable);
    ASSERT_EQ(engine->Effects.size(), 1u);
    EXPECT_EQ(engine->Effects[0].Parts.size(), 3u);
    ASSERT_NE(manager.FindScheme(L"Explosion"), nullptr);
    // Scheme names are matched by case.
    EXPECT_EQ(manager.FindScheme(L"explosion"), nullptr);

    manager.PlayAt(math::vec3(0, 0, 100), L"Explosion");
    manager.PlayAt(math::vec3(0, 0, 50), L"Engine");
    // Requests are admitted only by an update that finds the epoch marked.
    manager.MarkEpoch();
    manager.Update();
    ASSERT_EQ(manager.GetPlaying().size(), 2u);
    for (const sound::PlayingSound& sound : manager.GetPlaying()) {
        EXPECT_TRUE(sound.Instance.SampleRef->IsPlaying());
    }
    manager.PlayMusic(0, L"music/brief01.ogg");
    manager.PlayMusic(1, L"ambi/battleambient.ogg");
    ASSERT_TRUE(manager.GetMusic(0));
    ASSERT_TRUE(manager.GetMusic(1));
    EXPECT_EQ(manager.GetMusic(0)->GetStream().GetFormat().Channels, 2);
    EXPECT_NE(testsupport::LeftLevel(testsupport::RenderFrames(22050)), 0.0);
    EXPECT_EQ(Log().find("Error"), std::string::npos) << Log();
}

}  // namespace
