// Every test of this suite starts from the process-wide state a fresh process has, whatever the
// tests before it in the same process did: the object factory without creators (each fixture
// registers the classes it makes), the game clock at 0 and both random generators at their
// first seed, the object ids from 1. ctest runs each test alone; this keeps a run of the whole
// executable the same.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/managers/TimeManager.h"

namespace {

class FreshWorld : public testing::EmptyTestEventListener {
public:
    FreshWorld()
        : m_synchronousSeed(math::RandomNG::Synchronous().GetSeed()), m_localSeed(math::RandomNG::Local().GetSeed()) {}

    void OnTestStart(const testing::TestInfo&) override {
        managers::ObjectManager& objects = managers::ObjectManager::Instance();
        objects.ForgetClasses();
        objects.OIDs = objects.PIDs = objects.AIDs = objects.MIDs = 0;
        managers::TimeManager& time = managers::TimeManager::Instance();
        time.SetActiveTimer(nullptr);
        common::Timer& timer = time.GetTimer();
        timer.Stop();
        timer.SetFixedMode(false);
        // Tests may have written the seconds without the ticks under them.
        timer.SetTime(0.0f);
        timer.StepSeconds = 0.0f;
        time.CurrentEpoch = time.ProcessedEpoch = 0;
        time.Fraction = 0.0f;
        math::RandomNG::Synchronous().SetSeed(m_synchronousSeed);
        math::RandomNG::Local().SetSeed(m_localSeed);
    }

    // Objects a test left alive (held in a cycle through their commands or links, which only a
    // mission's close would cut) leave the index, so that the next test's objects of the same ids
    // are found; they stay listed for the rest of the process, reachable as the index kept them.
    void OnTestEnd(const testing::TestInfo&) override {
        static auto* const leftAlive = new std::vector<objects::GameObject*>;
        for (objects::GameObject* object : managers::ObjectManager::IndexedObjects()) {
            managers::ObjectManager::ForgetObject(*object);
            leftAlive->push_back(object);
        }
    }

private:
    std::int32_t m_synchronousSeed;
    std::int32_t m_localSeed;
};

const bool g_installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
    return true;
}();

}  // namespace
