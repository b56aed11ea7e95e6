#pragma once
// The game clock: turns the continuous game time of a common::Timer into the simulation's
// epochs, ten per second of game time. The simulation reads ProcessedEpoch, the epoch it last
// ran; drawing reads the timer's continuous time to place things between epochs.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/split_member.hpp>
#include <cstdint>

#include "BaseComponents/GameTime.h"
#include "BaseComponents/Timer.h"

namespace managers {

class TimeManager {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static TimeManager& Instance();

    // Stopped at time 0, epoch 0.
    TimeManager();
    TimeManager(const TimeManager&) = delete;
    TimeManager& operator=(const TimeManager&) = delete;

    // Advances the active timer by the elapsed real time and derives the epoch from its time.
    void Update();
    // Advances game time by exactly dt whatever the real time (frame capture).
    void UpdateWithTime(float dt);
    // Game time a hundredth of an epoch past the start of epoch.
    void SetEpoch(std::int32_t epoch);
    // True until game time has passed the end of the epoch after ProcessedEpoch (with the
    // program's tolerance).
    bool IsNextEpochPending() const;
    void Resync();

    common::Timer& GetTimer() { return *m_active; }
    const common::Timer& GetTimer() const { return *m_active; }
    // Makes another timer the one all operations use; null restores the clock's own.
    void SetActiveTimer(common::Timer* timer) { m_active = timer != nullptr ? timer : &m_timer; }
    // The active timer's game time in seconds.
    float GetTime() const { return m_active->ScaledSeconds; }

    // Durations kept in ticks travel through archives as float seconds.
    template <class Archive>
    static void SaveTimeXml(Archive& archive, const char* name, std::int32_t ticks) {
        SaveTime(archive, name, ticks);
    }
    template <class Archive>
    static void SaveTimeBinary(Archive& archive, const char* name, std::int32_t ticks) {
        SaveTime(archive, name, ticks);
    }
    // The same four bytes without an item.
    template <class Archive>
    static void SaveTimeBinaryRaw(Archive& archive, std::int32_t ticks) {
        const float seconds = common::TicksToSeconds(ticks);
        archive << seconds;
    }
    template <class Archive>
    static void LoadTimeBinary(Archive& archive, const char* name, std::int32_t& ticks) {
        LoadTime(archive, name, ticks);
    }
    template <class Archive>
    static void LoadTimeXml(Archive& archive, const char* name, std::int32_t& ticks) {
        LoadTime(archive, name, ticks);
    }

    // Rates kept per epoch travel through archives as float rates per second.
    template <class Archive>
    static void SaveRateXml(Archive& archive, const char* name, float perEpoch) {
        SaveRate(archive, name, perEpoch);
    }
    template <class Archive>
    static void SaveRateBinary(Archive& archive, const char* name, float perEpoch) {
        SaveRate(archive, name, perEpoch);
    }
    template <class Archive>
    static void LoadRateXml(Archive& archive, const char* name, float& perEpoch) {
        LoadRate(archive, name, perEpoch);
    }
    template <class Archive>
    static void LoadRateBinary(Archive& archive, const char* name, float& perEpoch) {
        LoadRate(archive, name, perEpoch);
    }

    // The saved game's "TimeManager" record: "CurrentEpoch" only; loading sets the epoch.
    template <class Archive>
    void save(Archive& archive, const unsigned int /*version*/) const {
        archive << boost::serialization::make_nvp("CurrentEpoch", CurrentEpoch);
    }
    template <class Archive>
    void load(Archive& archive, const unsigned int /*version*/) {
        std::int32_t epoch = 0;
        archive >> boost::serialization::make_nvp("CurrentEpoch", epoch);
        SetEpoch(epoch);
    }
    BOOST_SERIALIZATION_SPLIT_MEMBER()

    std::int32_t CurrentEpoch = 0;    // trunc(time x 10) after each update
    std::int32_t ProcessedEpoch = 0;  // written by the mission's advance loop
    // How far game time lies past the start of the epoch before the update, in epochs: below 1
    // while the epoch stays, 1 or more in the update that changes it.
    float Fraction = 0.0f;
    const float EpochsPerSecond = common::EpochsPerSecond;
    const float SecondsPerEpoch = common::SecondsPerEpoch;

private:
    void TakeEpochFromTimer();

    template <class Archive>
    static void SaveTime(Archive& archive, const char* name, std::int32_t ticks) {
        const float seconds = common::TicksToSeconds(ticks);
        archive << boost::serialization::make_nvp(name, seconds);
    }
    template <class Archive>
    static void LoadTime(Archive& archive, const char* name, std::int32_t& ticks) {
        float seconds = 0.0f;
        archive >> boost::serialization::make_nvp(name, seconds);
        ticks = common::SecondsToTicks(seconds);
    }

    template <class Archive>
    static void SaveRate(Archive& archive, const char* name, float perEpoch) {
        const float perSecond = common::RatePerSecond(perEpoch);
        archive << boost::serialization::make_nvp(name, perSecond);
    }
    template <class Archive>
    static void LoadRate(Archive& archive, const char* name, float& perEpoch) {
        float perSecond = 0.0f;
        archive >> boost::serialization::make_nvp(name, perSecond);
        perEpoch = common::RatePerEpoch(perSecond);
    }

    common::Timer m_timer;
    common::Timer* m_active;
};

}  // namespace managers
