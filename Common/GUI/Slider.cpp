#include "GUI/Slider.h"

#include <algorithm>
#include <cmath>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(Slider, Window)
    GUI_ON_MESSAGE(Slider, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(Slider, MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(Slider, MsgMouseMove, 0, 0, OnMouseMove),
GUI_END_MESSAGE_MAP()

void Slider::Draw(float step) {
    const float depth = GetDepth(step);
    const Point origin(m_screenRect.Left, m_screenRect.Top);
    DrawTexture(Rect::At(m_linePos, m_lineSize).Offset(origin.X, origin.Y), depth, m_lineCoords);
    DrawTexture(Rect::At(m_thumbPos, m_thumbSize).Offset(origin.X, origin.Y), depth, m_thumbCoords);
}

bool Slider::HitTestMask(const Point& p) const {
    const Point client = ScreenToClient(p);
    return Rect::At(m_thumbPos, m_thumbSize).Contains(client) || OnLine(client);
}

void Slider::Assign(Window* source) {
    Window::Assign(source);
    if (const auto* slider = dynamic_cast<const Slider*>(source)) {
        m_lineSize = slider->m_lineSize;
        m_thumbSize = slider->m_thumbSize;
        m_linePos = slider->m_linePos;
        m_thumbPos = slider->m_thumbPos;
        m_lineCoords = slider->m_lineCoords;
        m_thumbCoords = slider->m_thumbCoords;
        m_valuePerPixel = slider->m_valuePerPixel;
        m_value = m_minimum;
    }
}

bool Slider::OnLine(const Point& p) const { return Rect::At(m_linePos, m_lineSize).Contains(p); }

void Slider::OnLButtonDown(const Message& message) {
    m_lastMouse = ClientMousePoint(*this, message);
    SetCapture();
    const bool stepping = IsOutsideThumb(m_lastMouse);
    if (OnLine(m_lastMouse)) {
        KillTimer(m_timer);
        m_timer = SetTimer(3.0f * m_repeatInterval);
    }
    SetValueStep(PointToValue(m_lastMouse), stepping);
    m_dragging = !stepping;
    Notify(11);
    Window::OnLButtonDown(message);
}

void Slider::OnTimer(const Message& message) {
    const DefTimerData* timer = message.Get<DefTimerData>();
    if (!timer || timer->TimerId != m_timer || !OnLine(m_lastMouse)) {
        return;
    }
    const bool stepping = IsOutsideThumb(m_lastMouse);
    SetValueStep(PointToValue(m_lastMouse), stepping);
    m_dragging = !stepping;
    ResetTimer(m_timer, m_repeatInterval);
}

void Slider::OnMouseMove(const Message& message) {
    m_lastMouse = ClientMousePoint(*this, message);
    if (m_dragging && WindowManager::Instance().GetFocusWindow() == this) {
        SetValue(PointToValue(m_lastMouse));
    }
}

void Slider::OnLButtonUp(const Message& /*message*/) {
    m_dragging = false;
    ReleaseCapture();
    KillTimer(m_timer);
    m_timer = 0;
    Notify(13);
}

float Slider::PointToValue(const Point& p) const {
    return (Along(p) - Along(m_linePos)) * m_valuePerPixel + m_minimum;
}

void Slider::RecomputeValuePerPixel() {
    const float length = Along(m_lineSize);
    m_valuePerPixel = length != 0.0f ? (m_maximum - m_minimum) / length : 0.0f;
}

void Slider::SetRange(float minimum, float maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    RecomputeValuePerPixel();
}

void Slider::SetCoords(const Rect& line, const Rect& thumb) {
    const float s = InterfaceScale;
    m_lineSize = Size(line.Width() * s, line.Height() * s);
    m_thumbSize = Size(thumb.Width() * s, thumb.Height() * s);
    const float w = m_screenRect.Width();
    const float h = m_screenRect.Height();
    m_linePos = Point((w - m_lineSize.CX) * 0.5f, (h - m_lineSize.CY) * 0.5f);
    m_thumbPos = IsVertical() ? Point(w * 0.5f - m_thumbSize.CX * 0.5f, m_linePos.Y - m_thumbSize.CY * 0.5f)
                              : Point(m_linePos.X - m_thumbSize.CX * 0.5f, h * 0.5f - m_thumbSize.CY * 0.5f);
    RecomputeValuePerPixel();
    CutTexels(m_texture, line, m_lineCoords);
    CutTexels(m_texture, thumb, m_thumbCoords);
}

float Slider::Clamp(float value) const { return std::max(m_minimum, std::min(value, m_maximum)); }

float Slider::NearestStep(float value) const { return std::trunc((value - m_minimum) / m_step + 0.5f); }

void Slider::SetValue(float value) {
    float v = Clamp(value);
    if (IsStepped() && m_step > 0.0f) {
        v = NearestStep(v) * m_step + m_minimum;
    }
    if (v != m_value) {
        m_value = v;
        UpdateThumb();
    }
}

void Slider::SetValueStep(float value, bool stepping) {
    float v = Clamp(value);
    if (IsStepped() && m_step > 0.0f) {
        float k = NearestStep(v);
        if (stepping) {
            const float current = std::trunc((m_value - m_minimum) / m_step);
            k = k < current ? current - 1.0f : k > current ? current + 1.0f : k;
        }
        v = k * m_step + m_minimum;
    }
    if (v != m_value) {
        m_value = v;
        UpdateThumb();
    }
}

void Slider::UpdateThumb() {
    const float range = m_maximum - m_minimum;
    // An empty range puts the thumb where the minimum would be.
    const float fraction = range != 0.0f ? (m_value - m_minimum) / range : 0.0f;
    (IsVertical() ? m_thumbPos.Y : m_thumbPos.X) =
        fraction * Along(m_lineSize) + Along(m_linePos) - Along(m_thumbSize) * 0.5f;
    Notify(12);
}

bool Slider::IsOutsideThumb(const Point& p) const {
    if (!IsStepped()) {
        return false;
    }
    const float start = Along(m_thumbPos);
    return Along(p) < start || Along(p) > start + m_thumbSize.CY;
}

}  // namespace gui
