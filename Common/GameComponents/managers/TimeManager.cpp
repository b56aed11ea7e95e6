/*
 * Turns the active timer's scaled seconds into whole epochs and a fraction. Update follows the
 * timer's own clock, while UpdateWithTime advances it by a given step.
 */
#include "GameComponents/managers/TimeManager.h"

#include "BaseComponents/Singleton.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Truncate.h"

namespace managers {

TimeManager& TimeManager::Instance() { return common::Singleton<TimeManager>::Instance(); }

TimeManager::TimeManager() : m_timer(false), m_active(&m_timer) {}

void TimeManager::TakeEpochFromTimer() {
    const float t = m_active->ScaledSeconds;
    Fraction = (t - static_cast<float>(CurrentEpoch) * SecondsPerEpoch) * EpochsPerSecond;
    CurrentEpoch = math::TruncateToInt32(t * EpochsPerSecond);
}

void TimeManager::Update() {
    m_active->Update();
    TakeEpochFromTimer();
}

void TimeManager::UpdateWithTime(float dt) {
    // The caller's mode is saved and put back, so one fixed step does not leave the timer in fixed
    // mode.
    const bool fixed = m_active->IsFixedMode();
    m_active->SetFixedMode(true);
    m_active->StepFixed(dt);
    m_active->Update();
    TakeEpochFromTimer();
    m_active->SetFixedMode(fixed);
}

void TimeManager::SetEpoch(std::int32_t epoch) {
    // The extra hundredth keeps rounding from truncating to the epoch before: epoch 10 is set as
    // 10.01.
    m_active->SetTime((static_cast<float>(epoch) + 0.01f) * SecondsPerEpoch);
    CurrentEpoch = epoch;
}

bool TimeManager::IsNextEpochPending() const {
    // With ProcessedEpoch 4, this stays true until the time passes 5 epochs plus the epsilon.
    const float end = static_cast<float>(ProcessedEpoch + 1) * SecondsPerEpoch + math::Epsilon;
    return !(m_active->ScaledSeconds > end);
}

void TimeManager::Resync() { m_active->Resync(); }

}  // namespace managers
