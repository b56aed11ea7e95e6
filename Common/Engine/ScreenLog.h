#pragma once
// The short-lived coloured lines drawn over the frame. Lines age only while the log is drawn,
// each from its first draw, so that a line added during a long frame is still seen for its whole
// time; the oldest sits lowest and newer ones stack upwards.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

#include "BaseComponents/Timer.h"

namespace render {

class Renderer;

class ScreenLog {
public:
    enum Channel : std::int32_t {
        ChannelNormal = 0,
        ChannelUser1 = 1,
        ChannelUser2 = 2,
        ChannelUser3 = 3,
        ChannelWarning = 4,
        ChannelError = 5,
        ChannelCount = 6,
    };

    // Lines beyond this many are dropped oldest first: a log that is never drawn (or filled
    // faster than its lines expire) must not grow without bound.
    static constexpr std::size_t MaxLines = 256;

    struct Line {
        float TimeToLive = 0.0f;
        std::wstring Text;
        std::int32_t Channel = ChannelNormal;
        bool Drawn = false;  // by an earlier draw: the next one ages it
    };

    ScreenLog();

    // A channel outside 0 to 5 is ignored.
    void AddLine(const std::wstring& text, std::int32_t channel);
    void SetPlacement(std::int32_t x, std::int32_t y, float timeToLive);
    void SetColor(std::int32_t channel, std::uint32_t argb);

    // Ages every line drawn before by the time since the previous draw, queues the living ones
    // in the renderer's "Default" font from the bottom (or top) edge and drops the others.
    void Draw(Renderer& renderer);

    const std::list<Line>& GetLines() const { return m_lines; }
    std::uint32_t GetColor(std::int32_t channel) const { return m_colors[channel]; }
    std::int32_t GetX() const { return m_x; }
    std::int32_t GetY() const { return m_y; }
    float GetTimeToLive() const { return m_timeToLive; }

private:
    std::list<Line> m_lines;
    common::Timer m_timer;
    std::int32_t m_x = 10;
    std::int32_t m_y = -20;  // negative: from the bottom edge of the viewport
    float m_timeToLive = 3.0f;
    std::uint32_t m_colors[ChannelCount] = {0xFFFFFFFF, 0xFF00FF00, 0xFFFFFFFF,
                                            0xFFFFFFFF, 0xFFFFFF00, 0xFFFF0000};
};

}  // namespace render
