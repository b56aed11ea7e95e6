// The sound manager's worker thread: it starts with the manager, updates on its own while the
// game plays sounds, hands dropped object references to the main thread, and stops by its flag
// at the final shutdown.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "SoundTestSupport.h"
#include "support/TestSoundObject.h"

namespace {

class SoundWorkerTest : public soundtest::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        if (IsSkipped()) {
            return;
        }
        manager.SetClock([this] {
            ++clockReads;
            return clock.load();
        });
        WriteSound("schemes.ini", "[Shot]\nSounds=short.wav\n[Hum]\nEffects=Hum\n");
        WriteSound("effects.ini", "[Hum]\nSounds=loop.wav\nLoops=1\n");
        WriteStandardSounds();
    }

    // Waits until `done` holds under the manager's lock. Only a failing test waits long.
    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 20000; ++i) {
            {
                sound::SoundManager::Lock lock(manager);
                if (done()) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    sound::SoundManager& manager = sound::SoundManager::Instance();
    std::atomic<std::uint32_t> clock{5000};
    std::atomic<int> clockReads{0};
};

TEST_F(SoundWorkerTest, TheWorkerRunsWhileSoundsPlayAndStopsAtTheFinalShutdown) {
    manager.Init();
    ASSERT_TRUE(manager.HasWorker());
    ASSERT_TRUE(WaitFor([&] { return clockReads > 10; }));

    std::thread::id destroyedOn;
    common::counted_ptr<testsupport::TestSoundObject> gun(
        new testsupport::TestSoundObject(math::vec3(0, 0, -20), &destroyedOn));
    manager.PlayObjectSound(gun, L"Shot", false);
    const common::counted_ptr<testsupport::TestSoundObject> tank(new testsupport::TestSoundObject(math::vec3(0, 0, -30)));
    manager.PlayObjectSound(tank, L"Hum", false);
    manager.MarkEpoch();
    ASSERT_TRUE(WaitFor([&] { return manager.GetPlaying().size() == 2; }));
    // The worker follows the objects.
    const int reads = gun->PositionReads();
    ASSERT_TRUE(WaitFor([&] { return gun->PositionReads() > reads + 5; }));

    // The shot ends on the worker, which keeps its object reference for the main thread.
    testsupport::RenderFrames(3000);
    ASSERT_TRUE(WaitFor([&] { return manager.GetPlaying().size() == 1; }));
    EXPECT_EQ(gun->RefCount(), 2);
    manager.SetActive(true);
    EXPECT_EQ(gun->RefCount(), 1);
    gun.reset();
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());

    // The loop still plays when the worker is told to stop.
    manager.Shutdown(true);
    EXPECT_FALSE(manager.HasWorker());
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_TRUE(manager.GetPlaying().empty());
    EXPECT_EQ(tank->RefCount(), 1);
    const int after = clockReads;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(clockReads, after);
}

}  // namespace
