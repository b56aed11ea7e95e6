/*
 * Checks how a running timer is divided into numbered epochs of a tenth of a second, and how epoch
 * counts and rates are written to archives and read back. The clock tests replace the performance
 * counter with one they move by hand, so a result depends on Elapse and not on the machine's
 * speed. Time reaches the epoch fields in two steps: the timer moves on, then Update derives
 * CurrentEpoch and Fraction from it. The archive tests need no counter, since they call static
 * conversions between epochs and seconds.
 */
#include <gtest/gtest.h>

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_iarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <sstream>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "GameComponents/managers/TimeManager.h"
#include "Platform/win32/Time.h"

namespace {

using managers::TimeManager;

// The performance counter driven by hand: one million ticks per second.
struct TimeManagerTest : ::testing::Test {
    static constexpr std::int64_t Frequency = 1000000;

    void SetUp() override {
        // The source captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed, or later counter reads would use a dead object.
        win32::SetPerformanceCounterSource([this] { return counter; }, Frequency);
    }
    void TearDown() override { win32::SetPerformanceCounterSource(nullptr, 0); }

    void Elapse(double seconds) { counter += static_cast<std::int64_t>(seconds * Frequency); }

    // Starts above zero, so code that took the raw counter for elapsed time would show up.
    std::int64_t counter = 1000;
};

TEST_F(TimeManagerTest, EpochsFollowGameTime) {
    TimeManager clock;
    EXPECT_EQ(clock.GetTimer().GetState(), common::Timer::Stopped);
    EXPECT_EQ(clock.EpochsPerSecond, 10.0f);
    EXPECT_EQ(clock.SecondsPerEpoch, 0.1f);
    clock.GetTimer().Start();
    Elapse(0.3);
    clock.Update();
    EXPECT_FLOAT_EQ(clock.GetTime(), 0.3f);
    EXPECT_EQ(clock.CurrentEpoch, 3);
    // In an update that changes the epoch, Fraction is the whole time in epochs, 0.3 x 10 = 3. In
    // the next one, which stays in the epoch, it is the part past the start: 3.5 - 3 = 0.5.
    EXPECT_FLOAT_EQ(clock.Fraction, 3.0f);  // the epoch changed in this update
    Elapse(0.05);
    clock.Update();
    EXPECT_EQ(clock.CurrentEpoch, 3);
    EXPECT_NEAR(clock.Fraction, 0.5f, 1e-5f);

    // A stopped or paused clock holds its epoch.
    clock.GetTimer().Pause(true);
    // Five seconds would be fifty epochs if the pause did not hold.
    Elapse(5);
    clock.Update();
    EXPECT_EQ(clock.CurrentEpoch, 3);
}

TEST_F(TimeManagerTest, SetEpochLandsJustPastTheEpochStart) {
    TimeManager clock;
    clock.SetEpoch(123);
    clock.Update();
    EXPECT_EQ(clock.CurrentEpoch, 123);
    // The time is 123 x 0.1 plus one millisecond. The margin keeps float rounding from putting the
    // next Update back into epoch 122.
    EXPECT_FLOAT_EQ(clock.GetTime(), 12.301f);
    clock.GetTimer().Start();
    clock.SetEpoch(40);
    clock.Update();  // running, but no time has passed
    EXPECT_EQ(clock.CurrentEpoch, 40);
}

TEST_F(TimeManagerTest, FixedStepsAdvanceWhateverTheRealTime) {
    TimeManager clock;
    clock.GetTimer().Start();
    for (int i = 0; i < 4; ++i) {
        // Twelve seconds pass on the counter in all, but the clock must follow the four steps of
        // 0.25 and reach 1.0.
        Elapse(3);
        clock.UpdateWithTime(0.25f);
    }
    EXPECT_FLOAT_EQ(clock.GetTime(), 1.0f);
    EXPECT_EQ(clock.CurrentEpoch, 10);
    EXPECT_FALSE(clock.GetTimer().IsFixedMode());  // the switch is restored
}

TEST_F(TimeManagerTest, NextEpochIsPendingUpToItsEndPlusTheTolerance) {
    TimeManager clock;
    clock.ProcessedEpoch = 4;
    struct Case {
        float time;
        bool pending;
    };
    // With epoch 4 processed, the limit is 5 x 0.1 = 0.5 seconds. The cases place the tolerance
    // between 5e-6 and 2e-5 seconds beyond it.
    const float end = 5 * 0.1f;
    const Case cases[] = {
        {0.3f, true}, {end, true}, {end + 5e-6f, true}, {end + 2e-5f, false}, {1, false}};
    for (const Case& c : cases) {
        clock.GetTimer().SetTime(c.time);
        EXPECT_EQ(clock.IsNextEpochPending(), c.pending) << c.time;
    }
}

TEST_F(TimeManagerTest, ActiveTimerCanBeReplaced) {
    TimeManager clock;
    common::Timer other(false);
    other.SetTime(2.0f);
    clock.SetActiveTimer(&other);
    clock.Update();
    EXPECT_EQ(clock.CurrentEpoch, 20);
    // Null goes back to the clock's own timer, which was never started and still stands at 0.
    clock.SetActiveTimer(nullptr);
    clock.Update();
    EXPECT_EQ(clock.CurrentEpoch, 0);
}

TEST(TimeManagerArchive, TicksTravelAsFloatSeconds) {
    std::ostringstream xml;
    {
        // The block destroys the archive before the text is read, because an XML archive writes
        // its closing tag in its destructor.
        boost::archive::xml_oarchive ar(xml);
        TimeManager::SaveTimeXml(ar, "TimeToLive", 7);
    }
    // 7 x 0.1f is not exactly 0.7 in float; the text shows the nearest float, and loading must
    // still get 7 from it.
    EXPECT_NE(xml.str().find("<TimeToLive>6.999999881e-01</TimeToLive>"), std::string::npos)
        << xml.str();
    std::istringstream xmlIn(xml.str());
    {
        boost::archive::xml_iarchive ar(xmlIn);
        std::int32_t ticks = 0;
        TimeManager::LoadTimeXml(ar, "TimeToLive", ticks);
        EXPECT_EQ(ticks, 7);
    }

    const std::int32_t samples[] = {0, 1, 7, 25, 12345, 2000000, -3};
    std::stringstream named;
    std::stringstream raw;
    {
        // Without the header the streams hold nothing but the values, so they can be compared byte
        // for byte and measured. The reader needs the same flag.
        boost::archive::binary_oarchive a(named, boost::archive::no_header);
        boost::archive::binary_oarchive b(raw, boost::archive::no_header);
        for (std::int32_t t : samples) {
            TimeManager::SaveTimeBinary(a, "T", t);
            TimeManager::SaveTimeBinaryRaw(b, t);
        }
    }
    EXPECT_EQ(named.str(), raw.str());
    EXPECT_EQ(named.str().size(), sizeof(float) * std::size(samples));
    poly::CheckedBinaryIArchive in(named, boost::archive::no_header);
    for (std::int32_t t : samples) {
        // Not among the samples, so a load that leaves the argument alone is noticed.
        std::int32_t ticks = -99;
        TimeManager::LoadTimeBinary(in, "T", ticks);
        EXPECT_EQ(ticks, t);
    }
}

TEST(TimeManagerArchive, RatesTravelAsFloatsPerSecond) {
    std::ostringstream xml;
    {
        boost::archive::xml_oarchive ar(xml);
        TimeManager::SaveRateXml(ar, "SupplyingRate", 0.25f);
    }
    // 0.25 per epoch times ten epochs per second is 2.5 per second.
    EXPECT_NE(xml.str().find("<SupplyingRate>2.500000000e+00</SupplyingRate>"), std::string::npos)
        << xml.str();
    std::istringstream xmlIn(xml.str());
    {
        boost::archive::xml_iarchive ar(xmlIn);
        float rate = 0.0f;
        TimeManager::LoadRateXml(ar, "SupplyingRate", rate);
        EXPECT_EQ(rate, 0.25f);
    }

    // The binary form is the bare float per second; reading multiplies by the epoch length in
    // float (150 per second is 15 per epoch).
    std::stringstream binary;
    {
        boost::archive::binary_oarchive ar(binary, boost::archive::no_header);
        TimeManager::SaveRateBinary(ar, "Speed", 15.0f);
        const float perSecond = 150.0f;
        ar << perSecond;
    }
    EXPECT_EQ(binary.str().size(), 2 * sizeof(float));
    // The first four bytes come from SaveRateBinary with 15 per epoch, the last four from a plain
    // 150.0f; they must match.
    EXPECT_EQ(binary.str().substr(0, 4), binary.str().substr(4));
    poly::CheckedBinaryIArchive in(binary, boost::archive::no_header);
    float first = 0.0f;
    float second = 0.0f;
    TimeManager::LoadRateBinary(in, "Speed", first);
    TimeManager::LoadRateBinary(in, "Speed", second);
    EXPECT_EQ(first, 150.0f * 0.1f);
    EXPECT_EQ(second, first);
}

TEST_F(TimeManagerTest, RecordKeepsTheCurrentEpochAndLoadingSetsIt) {
    TimeManager saved;
    saved.SetEpoch(77);
    saved.ProcessedEpoch = 70;
    std::stringstream stream;
    {
        boost::archive::binary_oarchive ar(stream);
        ar << saved;
    }
    TimeManager loaded;
    {
        poly::CheckedBinaryIArchive ar(stream);
        ar >> loaded;
    }
    EXPECT_EQ(loaded.CurrentEpoch, 77);
    EXPECT_EQ(loaded.ProcessedEpoch, 0);  // not stored: the mission sets it
    // Loading places the clock as SetEpoch does: 77 x 0.1 plus the millisecond margin.
    EXPECT_FLOAT_EQ(loaded.GetTime(), 7.701f);
}

}  // namespace
