#pragma once
// A float value in a range, set by a thumb on a line. A plain slider jumps to the pressed point
// and follows the mouse while the button is held; a stepped one (values minimum + k x step)
// pressed away from its thumb moves one step towards the point at the press, three intervals
// later and then every interval, and follows the mouse once the thumb is under the point.
// Notifications: 11 at the press, 12 at every change of the value, 13 at the release.
//
// Horizontal unless the style has Vertical; "along the slider" is x or y accordingly.

#include <cstdint>

#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class Slider : public Window {
public:
    static constexpr std::uint32_t Vertical = 0x200000;
    static constexpr std::uint32_t Stepped = 0x400000;

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // In the thumb or on the line, edges included (for a masked slider).
    bool HitTestMask(const Point& p) const override;
    // From a Slider template the line and thumb sizes, positions and coordinates and the value per
    // pixel; the value becomes the minimum. Range and step stay.
    void Assign(Window* source) override;
    void OnLButtonDown(const Message& message) override;
    void OnTimer(const Message& message) override;
    void OnMouseMove(const Message& message) override;
    void OnLButtonUp(const Message& message);
    // The value at a point in client coordinates.
    float PointToValue(const Point& p) const;

    void SetRange(float minimum, float maximum);
    // Texel rectangles of the line and the thumb, sized by the interface scale; the line is
    // centred in the window and the thumb put at its start.
    void SetCoords(const Rect& line, const Rect& thumb);
    // Clamped, snapped to a step when stepped; UpdateThumb when it changed.
    void SetValue(float value);
    // With `stepping`, one step from the current value towards the value's step.
    void SetValueStep(float value, bool stepping);
    // Puts the thumb at the value; notification 12.
    void UpdateThumb();
    // Stepped sliders only: the point before the thumb or past its extent.
    bool IsOutsideThumb(const Point& p) const;

    float GetValue() const { return m_value; }
    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }
    float GetStep() const { return m_step; }
    void SetStep(float step) { m_step = step; }
    float GetValuePerPixel() const { return m_valuePerPixel; }
    bool IsDragging() const { return m_dragging; }
    bool IsVertical() const { return HasFlag(Vertical); }
    bool IsStepped() const { return HasFlag(Stepped); }
    // Relative to the slider's screen top-left.
    const Point& GetThumbPosition() const { return m_thumbPos; }
    const Point& GetLinePosition() const { return m_linePos; }
    const Size& GetLineSize() const { return m_lineSize; }
    const Size& GetThumbSize() const { return m_thumbSize; }

private:
    float Along(const Point& p) const { return IsVertical() ? p.Y : p.X; }
    float Along(const Size& s) const { return IsVertical() ? s.CY : s.CX; }
    bool OnLine(const Point& p) const;
    // Clamped into the range.
    float Clamp(float value) const;
    // The index of the step nearest to the value.
    float NearestStep(float value) const;
    void RecomputeValuePerPixel();

    float m_minimum = 0.0f;
    float m_maximum = 100.0f;
    float m_value = 0.0f;
    float m_step = 1.0f;
    bool m_dragging = false;
    Size m_lineSize;
    Size m_thumbSize;
    Point m_linePos;
    Point m_thumbPos;
    Point m_lastMouse;
    float m_repeatInterval = 0.2f;
    int m_timer = 0;
    UVRect m_lineCoords;
    UVRect m_thumbCoords;
    float m_valuePerPixel = 0.0f;
};

}  // namespace gui
