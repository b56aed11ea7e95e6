#pragma once
// The program's one clock type. It reads the performance counter and keeps a real clock that
// always runs and a scaled clock (game time) with a speed, nested pauses, nested holds (the held
// span is cut out of game time) and a fixed-step mode in which only StepFixed advances it.
// Both clocks are integer tick counts (counter ticks x 32); the seconds are derived after each
// change, so many small steps do not drift.

#include <atomic>
#include <cstdint>

namespace common {

class Timer {
public:
    enum State : std::int32_t { Running = 0, Stopped = 1, Paused = 2 };

    // Speed is in 1/32 units.
    static constexpr std::int32_t NormalSpeed = 32;

    explicit Timer(bool start = false);
    virtual ~Timer() = default;

    // Advances both clocks by the counter ticks since the last update (nothing while held).
    virtual void Update();

    // Each returns the real seconds.
    float Start();
    float Stop();
    float Reset();
    // Nested: returns the paused seconds (0 when stopped).
    float Pause(bool pause);
    // Nested; the outermost release restores game time to its value at the hold.
    void Hold(bool hold);
    // Drops the span since the last update from both clocks.
    void Resync();
    void Advance(std::int64_t realDelta, std::int64_t scaledDelta);
    // In fixed-step mode and while running: game time advances by exactly `seconds`.
    void StepFixed(float seconds);
    float SetTime(float seconds);
    void SetFixedMode(bool fixed) { m_fixedStep = fixed; }

    State GetState() const { return m_state; }
    std::int32_t PauseCount() const { return m_pauseCount; }
    std::int32_t HoldCount() const { return m_holdCount; }
    bool IsFixedMode() const { return m_fixedStep; }
    float PausedSeconds() const { return m_pausedSeconds; }
    std::int64_t RealTicks() const { return m_realTicks; }
    std::int64_t ScaledTicks() const { return m_scaledTicks; }
    float TickRate() const { return m_tickRate; }

    // Read directly by the owners; Speed may be set by them.
    float RealSeconds = 0.0f;
    float ScaledSeconds = 0.0f;
    float StepSeconds = 0.0f;
    std::int32_t Speed = NormalSpeed;

private:
    void ClearScaled();
    float ToSeconds(std::int64_t ticks) const { return static_cast<float>(ticks) / m_tickRate; }

    // Read by the sound worker (is the game paused?) while the main thread starts and pauses
    // the clock; everything else belongs to the owner's thread.
    std::atomic<State> m_state = Stopped;
    std::int64_t m_lastCounter = 0;
    std::int64_t m_realTicks = 0;
    std::int64_t m_scaledTicks = 0;
    std::int64_t m_lastScaledStep = 0;
    float m_tickRate = 1.0f;
    std::int32_t m_pauseCount = 0;
    float m_pausedSeconds = 0.0f;
    std::int32_t m_holdCount = 0;
    std::int64_t m_savedLastScaledStep = 0;
    std::int64_t m_savedScaledTicks = 0;
    bool m_fixedStep = false;
};

}  // namespace common
