// Positional sounds: requests weighed and admitted within the sample budget, loops that defer
// out of range and come back, sounds that follow and end with their objects, voices, and the
// object references the worker leaves to the main thread.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseComponents/CodePage.h"
#include "Engine/sound/MultiSample3D.h"
#include "SoundTestSupport.h"
#include "support/TestSoundObject.h"

namespace {

using soundtest::Heard;
using testsupport::TestSoundObject;
using Object = common::counted_ptr<TestSoundObject>;

// P5, P9 and P7 differ in nothing but their priority, and Engine and SlowEngine in nothing but
// Breakable. Hum and Siren share one effect, and the higher priority of Siren lifts the limit of
// three loops.
constexpr const char* kSchemes =
    "[P5]\nPriority=5\nSounds=long.wav\n"
    "[P9]\nPriority=9\nSounds=long.wav\n"
    "[P7]\nPriority=7\nSounds=long.wav\n"
    "[Engine]\nPriority=1\nEffects=Engine\n"
    "[SlowEngine]\nPriority=1\nBreakable=0\nEffects=Engine\n"
    "[Hum]\nEffects=Hum\n"
    "[Siren]\nPriority=2\nEffects=Hum\n"
    "[Shot]\nDisableRepeat=1\nSounds=short.wav\n"
    "[Reply]\nSounds=long.wav\n"
    "[Late]\nEffects=Late\n";
// Engine goes through all three parts, Hum is a bare loop without intro or tail, and Late waits
// 0.3 seconds after its admission.
constexpr const char* kEffects =
    "[Engine]\nSounds=intro.wav, loop.wav, tail.wav\nLoops=0, 1, 0\n"
    "[Hum]\nSounds=loop.wav\nLoops=1\n"
    "[Late]\nSounds=long.wav\nDelay=0.3\n";

class PositionalFixture : public soundtest::ManagerFixture {
protected:
    // The number of sources is handed down so that a derived fixture can make the sample budget
    // small.
    explicit PositionalFixture(int sources = 0) : ManagerFixture(sources) {}

    void SetUp() override {
        ManagerFixture::SetUp();
        // The skip of the base class does not end this function, so it is checked before anything
        // is written or started.
        if (IsSkipped()) {
            return;
        }
        WriteStandardSounds();
        Start(kSchemes, kEffects);
    }

    // In front of the listener, which faces -z.
    static Object At(float z) { return Object(new TestSoundObject(math::vec3(0, 0, -z))); }

    // A null object finds sounds that belong to none. The result points into the manager's list,
    // so look the sound up again after a call that may add or remove entries.
    const sound::PlayingSound* Find(const sound::SoundObject* object, const std::wstring& scheme) const {
        for (const sound::PlayingSound& sound : manager.GetPlaying()) {
            if (sound.Object.get() == object && sound.Scheme->Name == scheme) {
                return &sound;
            }
        }
        return nullptr;
    }

    // Deferred loops stay in the playing list without being heard, so the size of the list alone
    // does not tell how many sounds play.
    int CountHeard() const {
        int heard = 0;
        for (const sound::PlayingSound& sound : manager.GetPlaying()) {
            heard += sound.Instance.Deferred ? 0 : 1;
        }
        return heard;
    }

    // Renders in 64-frame steps, one update after each.
    std::vector<std::int16_t> Play(int frames) { return Render(frames, 64, [&] { Update(1); }); }
};

class PositionalTest : public PositionalFixture {};

class TwoSampleBudgetTest : public PositionalFixture {
protected:
    // Four sources leave a budget of two positional samples, which the test checks first because
    // its numbers depend on it.
    TwoSampleBudgetTest() : PositionalFixture(4) {}
};

TEST_F(TwoSampleBudgetTest, TheHeaviestRequestsPlayAndTheRestAreDropped) {
    ASSERT_EQ(manager.GetSampleBudget(), 2);
    // At 100 units with Distance 1 a request weighs its Priority.
    for (const wchar_t* scheme : {L"P5", L"P9", L"P7"}) {
        // Asked for in the order 5, 9, 7, the requests are kept with the heaviest first: 9, 7, 5.
        manager.PlayAt(math::vec3(0, 0, 100), scheme);
    }
    ASSERT_EQ(manager.GetRequests().size(), 3u);
    EXPECT_FLOAT_EQ(manager.GetRequests()[0].Weight, 9);
    EXPECT_FLOAT_EQ(manager.GetRequests()[1].Weight, 7);
    EXPECT_FLOAT_EQ(manager.GetRequests()[2].Weight, 5);
    // A loop asked for over budget is kept, deferred.
    manager.PlayAt(math::vec3(0, 0, 100), L"Hum");
    Epoch();
    // P9 and P7 use up the budget of two. P5 is a single sound and is dropped, while the loop Hum
    // stays as a third entry that is not heard.
    ASSERT_EQ(manager.GetPlaying().size(), 3u);
    EXPECT_EQ(manager.GetPlaying()[0].Scheme->Name, L"P9");
    EXPECT_EQ(manager.GetPlaying()[1].Scheme->Name, L"P7");
    EXPECT_EQ(manager.GetPlaying()[2].Scheme->Name, L"Hum");
    EXPECT_TRUE(manager.GetPlaying()[2].Instance.Deferred);
    // What did not fit is gone and does not wait for the next epoch.
    EXPECT_TRUE(manager.GetRequests().empty());
    EXPECT_EQ(CountHeard(), 2);
}

TEST_F(PositionalTest, ASoundAtTheEarWeighsMostOfAll) {
    manager.PlayAt(math::vec3(0, 0, 100), L"P9");
    manager.PlayAt(math::vec3(), L"P5");
    manager.PlayAt(math::vec3(0, 0, 100), L"P7");
    ASSERT_EQ(manager.GetRequests().size(), 3u);
    // At distance zero the priority no longer decides: P5 comes before P9, which is 100 units
    // away.
    EXPECT_EQ(manager.GetRequests()[0].Scheme->Name, L"P5");
    EXPECT_EQ(manager.GetRequests()[1].Scheme->Name, L"P9");
}

TEST_F(PositionalTest, LoopsOfOneSchemeComeInOneByEpochUpToThree) {
    // The number of sounds heard after each of five epochs.
    struct Case {
        const wchar_t* scheme;
        std::vector<int> heard;
    };
    // An important loop (Priority above 1) is not held to three.
    for (const Case& c : {Case{L"Hum", {1, 2, 3, 3, 3}}, Case{L"Siren", {1, 2, 3, 4, 4}}}) {
        SCOPED_TRACE(common::ToAnsi(c.scheme));
        std::vector<Object> objects;
        for (int i = 0; i < 4; ++i) {
            // Every loop gets an object of its own, since a second request for a loop already
            // running on the same object is ignored.
            objects.push_back(At(50.0f + float(i)));
            manager.PlayObjectSound(objects.back(), c.scheme, false);
        }
        std::vector<int> heard;
        for (int epoch = 0; epoch < 5; ++epoch) {
            Epoch();
            heard.push_back(CountHeard());
        }
        // Loops still waiting for their turn are in the list from the start.
        EXPECT_EQ(manager.GetPlaying().size(), 4u);
        EXPECT_EQ(heard, c.heard);
        for (const Object& object : objects) {
            // Both cases use the same manager, so the first must leave nothing that the second
            // would count.
            manager.StopObjectSounds(object.get());
        }
        EXPECT_TRUE(manager.GetPlaying().empty());
    }
}

TEST_F(PositionalTest, ALoopLeavingItsRangeStopsAtOnceAndComesBackWithItsLoopPart) {
    const Object tank = At(60);
    manager.PlayObjectSound(tank, L"Engine", false);
    Epoch();
    ASSERT_EQ(manager.GetPlaying().size(), 1u);
    const sound::PlayingSound& engine = manager.GetPlaying()[0];
    EXPECT_FALSE(engine.Instance.Deferred);
    Play(6000);

    tank->MoveTo(math::vec3(0, 0, -300));
    // Leaving the range takes effect in a plain update, without waiting for an epoch.
    Update();
    EXPECT_TRUE(engine.Instance.Deferred);
    // The deferred loop gives its source back, so it takes none away from sounds that are heard.
    EXPECT_EQ(engine.Instance.SampleRef->GetSource(), 0u);
    // The position is still followed while the loop is silent; otherwise it could not tell when
    // the object is back in range.
    EXPECT_EQ(engine.Position.z, -300.0f);
    EXPECT_TRUE(manager.DumpSounds().empty());
    EXPECT_EQ(HeardAt(Play(2000), 200, 1800), Heard::Silence);

    // Back in range it waits for an admission, which brings back the loop and not the intro.
    // Within the reference distance, heard unattenuated.
    tank->MoveTo(math::vec3(0, 0, -60));
    Update();
    EXPECT_TRUE(engine.Instance.Deferred);
    Epoch();
    EXPECT_FALSE(engine.Instance.Deferred);
    const auto* sample = dynamic_cast<const sound::MultiSample3D*>(engine.Instance.SampleRef.get());
    ASSERT_NE(sample, nullptr);
    // One part counts as played, the intro, so playback goes on with the second part, the loop.
    EXPECT_EQ(sample->GetPlayedParts(), 1);
    EXPECT_TRUE(sample->IsPlaying());
    float z = 0, ignored = 0;
    alGetSource3f(sample->GetSource(), AL_POSITION, &ignored, &ignored, &z);
    // The new source has to start at the object's present place.
    EXPECT_EQ(z, -60.0f);
    const std::vector<std::int16_t> back = Play(5000);
    EXPECT_NE(HeardAt(back, 200, 4800), Heard::Silence);
    EXPECT_NE(HeardAt(back, 200, 4800), Heard::Low);
}

TEST_F(PositionalTest, ALoopEndsWithItsTailWhenItsObjectDies) {
    struct Case {
        // The flag that ends the object, and the way its loop must end: at once for a breakable
        // scheme, after the current pass for one with Breakable=0.
        const wchar_t* scheme;
        std::uint32_t flag;
        int loopPart;
    };
    for (const Case& c : {Case{L"Engine", sound::SoundObject::Dying, sound::MultiSample3D::EndNow},
                          Case{L"SlowEngine", sound::SoundObject::Dead, sound::MultiSample3D::EndAfterPass}}) {
        SCOPED_TRACE(common::ToAnsi(c.scheme));
        const Object tank = At(10);
        manager.PlayObjectSound(tank, c.scheme, false);
        Epoch();
        Play(6000);
        tank->SetFlags(c.flag);
        // The update sees the flag and takes the loop off the sound, but the entry stays so that
        // the tail can play.
        Update();
        const sound::PlayingSound* sound = Find(tank.get(), c.scheme);
        ASSERT_NE(sound, nullptr);
        EXPECT_FALSE(sound->Instance.Looped);
        const auto* sample = dynamic_cast<const sound::MultiSample3D*>(sound->Instance.SampleRef.get());
        EXPECT_EQ(sample->GetLoopPart(), c.loopPart);
        // The tail plays within the loop's last pass, and then the sound is gone.
        const std::vector<std::int16_t> end = Play(6000);
        bool tail = false;
        // Where the loop stood when it was ended is not fixed, so the tail is looked for in
        // windows of 64 frames, and one at the level High is enough.
        for (int at = 0; at + 64 <= 2100 + 64; at += 64) {
            tail = tail || HeardAt(end, at, 64) == Heard::High;
        }
        EXPECT_TRUE(tail);
        EXPECT_EQ(Find(tank.get(), c.scheme), nullptr);
    }

    // A deferred loop of a dead object just goes.
    const Object far = At(400);
    manager.PlayObjectSound(far, L"Engine", false);
    Epoch();
    ASSERT_NE(Find(far.get(), L"Engine"), nullptr);
    far->SetFlags(sound::SoundObject::Dead);
    Update();
    EXPECT_EQ(Find(far.get(), L"Engine"), nullptr);
}

TEST_F(PositionalTest, AStoppedObjectFallsSilentButFinishesItsSentence) {
    const Object soldier = At(20);
    manager.PlayVoice(soldier, L"Reply");
    manager.PlayObjectSound(soldier, L"P5", false);
    Epoch();
    ASSERT_EQ(manager.GetPlaying().size(), 2u);
    // This request and the next are only queued, so the stop has to sort out requests as well as
    // playing sounds.
    manager.PlayObjectSound(soldier, L"P7", false);
    manager.PlayAt(math::vec3(0, 0, 5), L"P9");
    manager.StopObjectSounds(soldier.get());
    // P5 is cut off and the waiting P7 withdrawn. The voice stays, and so does the request for P9,
    // which belongs to no object.
    ASSERT_EQ(manager.GetPlaying().size(), 1u);
    EXPECT_TRUE(manager.GetPlaying()[0].Voice);
    ASSERT_EQ(manager.GetRequests().size(), 1u);
    EXPECT_EQ(manager.GetRequests()[0].Scheme->Name, L"P9");

    // One voice per object: a second one while it speaks is dropped.
    manager.PlayVoice(soldier, L"Reply");
    Epoch();
    // The two are the first voice and P9, so the second Reply was not added.
    EXPECT_EQ(manager.GetPlaying().size(), 2u);
    EXPECT_EQ(Find(soldier.get(), L"Reply"), &manager.GetPlaying()[0]);

    // Without a voices volume nobody speaks.
    manager.SetVolume(sound::VoicesChannel, 0.0f);
    // A new object is used so that the rule of one voice per object cannot be what drops the
    // request.
    const Object other = At(20);
    manager.PlayVoice(other, L"Reply");
    EXPECT_TRUE(manager.GetRequests().empty());
}

TEST_F(PositionalTest, ASoundIsEndingWhenLessThanTheTimeAsked) {
    const Object plane = At(20);
    // A scheme that is not playing on the object counts as ending, whatever time is asked for.
    EXPECT_TRUE(manager.IsSchemeEnding(plane.get(), L"Reply", 0.5f));
    manager.PlayObjectSound(plane, L"Reply", false);
    Epoch();
    // The whole of long.wav is 30000 frames, about 0.68 seconds, so more than half a second is
    // left.
    EXPECT_FALSE(manager.IsSchemeEnding(plane.get(), L"Reply", 0.5f));
    testsupport::RenderFrames(20000);
    // 10000 frames left: under half a second of 44100, over a fifth.
    EXPECT_TRUE(manager.IsSchemeEnding(plane.get(), L"Reply", 0.5f));
    EXPECT_FALSE(manager.IsSchemeEnding(plane.get(), L"Reply", 0.2f));
    // The answer is for the scheme named and not for the object: P5 is not playing, though Reply
    // still is.
    EXPECT_TRUE(manager.IsSchemeEnding(plane.get(), L"P5", 0.2f));
}

TEST_F(PositionalTest, RequestsAgainForAPlayingSchemeOfTheObject) {
    const Object tank = At(20);
    manager.PlayObjectSound(tank, L"Engine", false);
    Epoch();
    // A running loop is left alone.
    manager.PlayObjectSound(tank, L"Engine", false);
    EXPECT_TRUE(manager.GetRequests().empty());

    // Another sound keeps playing inside its scheme's gap; after it, it is replaced.
    manager.PlayObjectSound(tank, L"Shot", false);
    Epoch();
    const sound::PlayingSound* shot = Find(tank.get(), L"Shot");
    ASSERT_NE(shot, nullptr);
    const sound::Sample* first = shot->Instance.SampleRef.get();
    // Only the clock moves here. No frames are rendered, so the first shot has not ended by itself
    // and the gap alone decides.
    now += 500;
    manager.PlayObjectSound(tank, L"Shot", false);
    // Shot has a gap of one second, and at 500 ms the request is refused without touching the
    // sample that plays.
    EXPECT_TRUE(manager.GetRequests().empty());
    EXPECT_EQ(Find(tank.get(), L"Shot")->Instance.SampleRef.get(), first);
    // 1500 ms after the first shot the gap is over.
    now += 1000;
    manager.PlayObjectSound(tank, L"Shot", false);
    // The old sound goes as soon as the new one is requested, so until the next epoch the object
    // has no shot at all.
    EXPECT_EQ(Find(tank.get(), L"Shot"), nullptr);
    ASSERT_EQ(manager.GetRequests().size(), 1u);
    Epoch();
    EXPECT_NE(Find(tank.get(), L"Shot"), nullptr);
}

TEST_F(PositionalTest, StoppingASchemeEndsALoopRemovesASoundAndKeepsADetachedOne) {
    // Unknown names no scheme and shows that such a name in the list does not disturb the others.
    const std::vector<std::wstring> schemes = {L"Engine", L"Reply", L"P5", L"Unknown"};
    // The schemes stopped in one list, and one by one: the same outcome.
    for (const bool oneByOne : {false, true}) {
        SCOPED_TRACE(oneByOne ? "one by one" : "in one list");
        const Object tank = At(20);
        manager.PlayObjectSound(tank, L"Engine", false);
        manager.PlayObjectSound(tank, L"Reply", false);
        // P5 is given a place of its own but still carries the tank as its object, so Find sees it
        // under the tank. Stopping by scheme passes it over, while StopObjectSounds below removes
        // it.
        manager.PlayScheme3D(tank, math::vec3(0, 0, 30), L"P5", true, false);
        Epoch();
        ASSERT_EQ(manager.GetPlaying().size(), 3u);
        if (oneByOne) {
            for (const std::wstring& scheme : schemes) {
                manager.StopObjectScheme(tank.get(), scheme);
            }
        } else {
            manager.StopObjectSchemes(tank.get(), schemes);
        }
        const sound::PlayingSound* engine = Find(tank.get(), L"Engine");
        ASSERT_NE(engine, nullptr);
        // The loop is told to end and stays listed for its tail, unlike Reply, which is removed at
        // once.
        EXPECT_FALSE(engine->Instance.Looped);
        EXPECT_EQ(Find(tank.get(), L"Reply"), nullptr);
        EXPECT_NE(Find(tank.get(), L"P5"), nullptr);
        manager.StopObjectSounds(tank.get());
        ASSERT_TRUE(manager.GetPlaying().empty());
    }
}

TEST_F(PositionalTest, SoundsFollowTheirObjectsUnlessDetached) {
    // Set by the object's destructor to the thread it runs on.
    std::thread::id destroyedOn;
    Object jeep(new TestSoundObject(math::vec3(0, 0, -20), &destroyedOn));
    manager.PlayObjectSound(jeep, L"Reply", false);
    manager.PlayObjectSound(jeep, L"P5", true);
    // The test holds one reference and the request for Reply the other. The detached P5 takes the
    // position at the time of the call and holds no reference.
    EXPECT_EQ(jeep->RefCount(), 2);
    Epoch();
    ASSERT_EQ(manager.GetPlaying().size(), 2u);
    const sound::PlayingSound* attached = Find(jeep.get(), L"Reply");
    const sound::PlayingSound* detached = Find(nullptr, L"P5");
    ASSERT_NE(attached, nullptr);
    ASSERT_NE(detached, nullptr);
    jeep->MoveTo(math::vec3(5, 0, 40));
    Update();
    float x = 0, y = 0, z = 0;
    alGetSource3f(attached->Instance.SampleRef->GetSource(), AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(z, 40.0f);
    alGetSource3f(detached->Instance.SampleRef->GetSource(), AL_POSITION, &x, &y, &z);
    // The jeep has moved to z = 40, but the detached sound stays at -20, where it was asked for.
    EXPECT_EQ(z, -20.0f);
    EXPECT_GT(jeep->PositionReads(), 2);

    // The update drops the finished sound but not its reference to the object: that waits for
    // the main thread's next call.
    testsupport::RenderFrames(31000);
    Update();
    EXPECT_TRUE(manager.GetPlaying().empty());
    EXPECT_EQ(jeep->RefCount(), 2);
    // The activity does not change here. The call stands for a visit of the main thread, which
    // releases the references the update has set aside.
    manager.SetActive(true);
    EXPECT_EQ(jeep->RefCount(), 1);
    jeep.reset();
    // Had the update given up the last reference, the object would have been destroyed on the
    // thread that ran it.
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

TEST_F(PositionalTest, AircraftSoundsMoveWithTheirSpeed) {
    const Object plane = At(100);
    const Object truck = At(100);
    plane->SetFlags(sound::SoundObject::Aerial);
    plane->SetVelocity(math::vec3(1.5f, 0, -2));
    // The truck moves as well but lacks the Aerial flag, so its source must keep a velocity of
    // zero.
    truck->SetVelocity(math::vec3(3, 0, 0));
    manager.PlayObjectSound(plane, L"Reply", false);
    manager.PlayObjectSound(truck, L"Reply", false);
    Epoch();
    float v[3] = {};
    alGetSource3f(Find(plane.get(), L"Reply")->Instance.SampleRef->GetSource(), AL_VELOCITY, &v[0], &v[1], &v[2]);
    // The source gets 20 times the object's velocity: 1.5 becomes 30 and -2 becomes -40.
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{30, 0, -40}));
    alGetSource3f(Find(truck.get(), L"Reply")->Instance.SampleRef->GetSource(), AL_VELOCITY, &v[0], &v[1], &v[2]);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{0, 0, 0}));
}

TEST_F(PositionalTest, ADelayedSoundStartsOnTimeAcrossTheClocksWrap) {
    // 256 ms before the 32-bit clock wraps, so a start 300 ms later has a smaller number than the
    // present time. A plain comparison of the two would start the sound at once.
    now = 0xFFFFFF00u;
    manager.PlayAt(math::vec3(0, 0, 10), L"Late");
    Epoch();
    ASSERT_EQ(manager.GetPlaying().size(), 1u);
    const sound::PlayingSound& late = manager.GetPlaying()[0];
    // A StartTime of 0 means that nothing is being waited for, so a waiting sound must have
    // another value.
    EXPECT_NE(late.Instance.StartTime, 0u);
    // 250 ms are short of the delay of 300, and the 100 added further down go past it.
    Update(250);
    EXPECT_FALSE(late.Instance.SampleRef->IsPlaying());
    // A sound that has not started is not playing, yet the update must not take it for finished
    // and drop it.
    ASSERT_EQ(manager.GetPlaying().size(), 1u);
    Update(100);
    EXPECT_EQ(late.Instance.StartTime, 0u);
    EXPECT_TRUE(late.Instance.SampleRef->IsPlaying());
}

}  // namespace
