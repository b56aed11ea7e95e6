#pragma once
// An integer position in a range with two repeat arrows (child ids 2 and 3), a track and a
// draggable thumb. Holding an arrow steps the position by one, pressing the track pages towards
// the point until the thumb reaches it, dragging the thumb sets the position; every such change
// reaches the parent as notification 10 with a ScrollData of its kind. Setting the position from
// code (SetPos, ScrollToEnd) sends nothing. Owners (list boxes, labels, screens) set the range
// and page size, then call Validate, UpdateThumb or SetPos.
//
// Vertical unless the style has Horizontal; "along the bar" is x for a horizontal bar and y for
// a vertical one.

#include "GUI/Message.h"
#include "GUI/RepeatButton.h"
#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class ScrollBar : public Window {
public:
    static constexpr std::uint32_t Horizontal = 0x100000;
    static constexpr int BackArrowId = 2;
    static constexpr int ForwardArrowId = 3;

    // The payload of notification 10.
    struct ScrollData : BaseMsgData {
        enum Kind : int { LineBack = 0, LineForward = 1, PageBack = 2, PageForward = 3, ThumbDragged = 4 };

        explicit ScrollData(int kind) : Kind(kind) {}
        float X = 0.0f;
        float Y = 0.0f;
        int Kind;
    };

    // Range 0..40, page 5, position 0.
    ScrollBar();

    GUI_DECLARE_MESSAGE_MAP();

    void Draw(float step) override;
    // From a ScrollBar template its coordinates, sizes and positions; the arrows take over the
    // template's and replace them among the children.
    void Assign(Window* source) override;
    // On the thumb: capture and dragging; elsewhere on the track: capture and paging; then the
    // default handling.
    void OnLButtonDown(const Message& message) override;
    void OnTimer(const Message& message) override;
    void OnMouseMove(const Message& message) override;
    void OnLButtonUp(const Message& message);
    void LineBack();
    void LineForward();

    // Texel rectangles: the arrow strip (back arrow's five frames on the left half, forward's on
    // the right), the thumb and the track; the thumb is as large as its rectangle.
    void SetCoords(const Rect& buttons, const Rect& thumb, const Rect& track);
    // The track between the arrows, the thumb, and the arrows (created here).
    void Layout();
    void CreateButtons();
    // Hides the thumb for an empty range; returns the range.
    int UpdateThumb();
    // Position to the minimum when it is below it or the page covers the range, else at most
    // maximum - page; notification 10 without data.
    void Validate();
    // Clamped into the range; no notification.
    void SetPos(int position);
    void ScrollToEnd();
    // Position + delta, kept in the range; notification 10 of that kind (without data for -1).
    void Scroll(int delta, int kind);
    // A page towards the point (client coordinates), nothing on the thumb.
    void PageStep(const Point& p);

    int GetPos() const { return m_position; }
    int GetPageSize() const { return m_pageSize; }
    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }
    // Store only: UpdateThumb, Validate or SetPos follow.
    void SetRange(int minimum, int maximum) {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetPageSize(int pageSize) { m_pageSize = pageSize; }
    bool IsHorizontal() const { return HasFlag(Horizontal); }
    bool IsThumbVisible() const { return m_thumbVisible; }
    bool IsDragging() const { return m_dragging; }
    // Relative to the bar's screen top-left.
    const Point& GetThumbPosition() const { return m_thumbPos; }
    const Size& GetThumbSize() const { return m_thumbSize; }
    const Point& GetTrackPosition() const { return m_trackPos; }
    const Size& GetTrackSize() const { return m_trackSize; }
    RepeatButton& GetBackArrow() { return m_back; }
    RepeatButton& GetForwardArrow() { return m_forward; }

private:
    void OnBackArrow(const Message& message);
    void OnForwardArrow(const Message& message);
    float Along(const Point& p) const { return IsHorizontal() ? p.X : p.Y; }
    float Along(const Size& s) const { return IsHorizontal() ? s.CX : s.CY; }
    float& AlongOf(Point& p) const { return IsHorizontal() ? p.X : p.Y; }
    bool OnThumb(const Point& p) const;
    bool OnTrack(const Point& p) const;

    Rect m_buttonRect;
    UVRect m_thumbCoords;
    UVRect m_trackCoords;
    Rect m_trackRect;
    Size m_trackSize;
    Size m_thumbSize;
    RepeatButton m_back;
    RepeatButton m_forward;
    Point m_trackPos;
    Point m_thumbPos;
    int m_position = 0;
    int m_pageSize = 5;
    int m_minimum = 0;
    int m_maximum = 40;
    float m_dragOffset = 0.0f;
    bool m_dragging = false;
    float m_pageInterval = 0.2f;
    int m_pageTimer = 0;
    Point m_lastMouse;
    bool m_thumbVisible = false;
};

}  // namespace gui
