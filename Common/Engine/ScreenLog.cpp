/*
 * Keeps text lines in a list and, on each Draw, ages them, draws them upwards from the starting
 * height and erases the spent ones. AddLine stamps a line with the lifetime set at that moment, so
 * SetPlacement changes it for later lines only, while position and colours are read when drawing.
 */
#include "Engine/ScreenLog.h"

#include "Engine/Renderer.h"

namespace render {

ScreenLog::ScreenLog() : m_timer(true) {}

void ScreenLog::AddLine(const std::wstring& text, std::int32_t channel) {
    if (channel < 0 || channel >= ChannelCount) {
        return;
    }
    m_lines.push_back(Line{m_timeToLive, text, channel, false});
    while (m_lines.size() > MaxLines) {
        m_lines.pop_front();
    }
}

void ScreenLog::SetPlacement(std::int32_t x, std::int32_t y, float timeToLive) {
    m_x = x;
    m_y = y;
    m_timeToLive = timeToLive;
}

void ScreenLog::SetColor(std::int32_t channel, std::uint32_t argb) {
    if (channel >= 0 && channel < ChannelCount) {
        m_colors[channel] = argb;
    }
}

void ScreenLog::Draw(Renderer& renderer) {
    const float before = m_timer.RealSeconds;
    m_timer.Update();
    const float dt = m_timer.RealSeconds - before;

    std::int32_t y = m_y;
    // A viewport 600 high and the default -20 start the oldest line at 580.
    if (y < 0) {
        y += static_cast<std::int32_t>(renderer.GetViewport().Height);
    }
    for (auto line = m_lines.begin(); line != m_lines.end();) {
        // A line new since the last draw did not exist for all of that time: it ages from now.
        if (line->Drawn) {
            line->TimeToLive -= dt;
        }
        line->Drawn = true;
        // Lines that find no room below the top edge are erased even with time left.
        if (line->TimeToLive > 0.0f && y > 0) {
            renderer.DrawTextDefaultFontAt(line->Text, m_x, y, m_colors[line->Channel]);
            int width = 0;
            int height = 0;
            renderer.MeasureTextDefault(L"0", width, height);
            y -= height;
            ++line;
        } else {
            line = m_lines.erase(line);
        }
    }
}

}  // namespace render
