/*
 * Keeps a real clock and a scaled clock from the performance counter, both in ticks of 1/32 of a
 * count. Update measures the span since the previous reading, or StepFixed supplies one, and
 * Advance adds it to the totals and the public seconds. State changes call Update first, so that
 * the elapsed span is booked under the old state.
 */
#include "BaseComponents/Timer.h"

#include "Platform/win32/Time.h"

namespace common {
namespace {

std::int64_t ReadCounter() {
    win32::LARGE_INTEGER value;
    win32::QueryPerformanceCounter(&value);
    return value.QuadPart;
}

float ReadTickRate() {
    win32::LARGE_INTEGER value;
    win32::QueryPerformanceFrequency(&value);
    // The fallback keeps the rate above zero when no frequency is reported.
    return value.QuadPart > 0 ? static_cast<float>(value.QuadPart) * 32.0f : 32.0f;
}

}  // namespace

Timer::Timer(bool start) : m_tickRate(ReadTickRate()) {
    m_lastCounter = ReadCounter();
    if (start) {
        Start();
    }
}

void Timer::ClearScaled() {
    m_scaledTicks = 0;
    m_lastScaledStep = 0;
    ScaledSeconds = 0.0f;
    StepSeconds = 0.0f;
}

void Timer::Advance(std::int64_t realDelta, std::int64_t scaledDelta) {
    m_realTicks += realDelta;
    RealSeconds = ToSeconds(m_realTicks);
    // Outside Running only the real clock moves, and the step reads zero.
    if (m_state != Running && !m_fixedStep) {
        m_lastScaledStep = 0;
        StepSeconds = 0.0f;
        if (m_state == Paused) {
            m_pausedSeconds += ToSeconds(realDelta);
        }
        return;
    }
    m_scaledTicks += scaledDelta;
    m_lastScaledStep = scaledDelta;
    ScaledSeconds = ToSeconds(m_scaledTicks);
    StepSeconds = ToSeconds(scaledDelta);
}

void Timer::Update() {
    if (m_holdCount != 0) {
        return;
    }
    const std::int64_t previous = m_lastCounter;
    // Read even in fixed-step mode, so that leaving the mode does not add the whole span at once.
    m_lastCounter = ReadCounter();
    if (m_fixedStep) {
        return;
    }
    const std::int64_t d = m_lastCounter - previous;
    // Speed counts in 32nds: at 16, a span of 1000 counts adds 32000 real ticks but 16000 scaled
    // ones, half speed.
    Advance(d * 32, d * Speed);
}

void Timer::StepFixed(float seconds) {
    if (!m_fixedStep || m_state != Running) {
        return;
    }
    const auto c = static_cast<std::int64_t>(seconds * m_tickRate);
    // A speed of 0 or less has no real-time equivalent; the real clock then stands still.
    Advance(Speed > 0 ? c * 32 / Speed : 0, c);
}

float Timer::Start() {
    if (m_state == Stopped) {
        Update();
        ClearScaled();
        // Pauses still outstanding from before a Stop carry over, so the timer may start out
        // paused.
        m_state = m_pauseCount != 0 ? Paused : Running;
        m_holdCount = 0;
    }
    return RealSeconds;
}

float Timer::Stop() {
    if (m_state == Stopped) {
        return 0.0f;
    }
    Update();
    ClearScaled();
    m_state = Stopped;
    return RealSeconds;
}

float Timer::Reset() {
    Update();
    m_state = Running;
    ClearScaled();
    m_pausedSeconds = 0.0f;
    m_pauseCount = 0;
    m_holdCount = 0;
    Update();
    return RealSeconds;
}

float Timer::Pause(bool pause) {
    if (m_state == Stopped) {
        return 0.0f;
    }
    if (pause) {
        if (++m_pauseCount == 1) {
            m_pausedSeconds = 0.0f;
        }
        m_state = Paused;
    } else if (m_state == Paused) {
        if (--m_pauseCount == 0) {
            Update();  // the span since the last update counts as paused
            m_state = Running;
        }
    }
    return m_pausedSeconds;
}

void Timer::Hold(bool hold) {
    if (hold) {
        if (m_state != Running || m_fixedStep) {
            return;
        }
        if (m_holdCount == 0) {
            m_savedScaledTicks = m_scaledTicks;
            m_savedLastScaledStep = m_lastScaledStep;
        }
        ++m_holdCount;
        return;
    }
    // A release is honoured in any state: refusing it would leave the timer held for good.
    if (m_holdCount <= 0) {
        return;
    }
    // The count must reach zero before Update, which does nothing while held. The held span then
    // enters real time, and the scaled total and step go back to their values from the first Hold.
    if (--m_holdCount == 0) {
        Update();
        m_scaledTicks = m_savedScaledTicks;
        ScaledSeconds = ToSeconds(m_scaledTicks);
        if (m_state == Running) {
            m_lastScaledStep = m_savedLastScaledStep;
            StepSeconds = ToSeconds(m_lastScaledStep);
        }
    }
}

void Timer::Resync() {
    m_tickRate = ReadTickRate();
    // The span since the last reading is dropped and reaches neither clock.
    m_lastCounter = ReadCounter();
}

float Timer::SetTime(float seconds) {
    m_scaledTicks = static_cast<std::int64_t>(seconds * m_tickRate);
    // Needs the old ScaledSeconds, so it comes before the assignment: going from 2 to 5 gives a
    // step of 3, and going back gives a negative one.
    StepSeconds = seconds - ScaledSeconds;
    ScaledSeconds = seconds;
    return RealSeconds;
}

}  // namespace common
