/*
 * Keeps an integer position and a thumb offset in step, in both directions. Arrow notifications,
 * track presses and the paging timer change the position first, notify the parent and then place
 * the thumb through UpdateThumb; a drag goes the other way and derives the position from the
 * thumb. SetCoords has to run before Layout, which uses the thumb size and the button rectangle it
 * stores. The last mouse point is shared by dragging and by the timer's paging.
 */
#include "GUI/ScrollBar.h"

#include <algorithm>
#include <cmath>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(ScrollBar, Window)
    GUI_ON_MESSAGE(ScrollBar, MsgNotify, 0, ScrollBar::BackArrowId, OnBackArrow),
    GUI_ON_MESSAGE(ScrollBar, MsgNotify, 0, ScrollBar::ForwardArrowId, OnForwardArrow),
    GUI_ON_MESSAGE(ScrollBar, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(ScrollBar, MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(ScrollBar, MsgMouseMove, 0, 0, OnMouseMove),
    GUI_ON_MESSAGE(ScrollBar, MsgTargeted, 0, 0, OnTimer),
GUI_END_MESSAGE_MAP()

ScrollBar::ScrollBar() : m_back(0.2f), m_forward(0.2f) {}

void ScrollBar::Draw(float step) {
    const float depth = GetDepth(step);
    const float x = m_screenRect.Left;
    const float y = m_screenRect.Top;
    DrawTexture(Rect::At(m_trackPos, m_trackSize).Offset(x, y), depth, m_trackCoords);
    if (m_thumbVisible) {
        DrawTexture(Rect::At(m_thumbPos, m_thumbSize).Offset(x, y), depth, m_thumbCoords);
    }
}

void ScrollBar::Assign(Window* source) {
    Window::Assign(source);
    auto* bar = dynamic_cast<ScrollBar*>(source);
    if (!bar) {
        return;
    }
    // Position, range, page size and any running drag are not taken from the template; they stay
    // this bar's own.
    m_buttonRect = bar->m_buttonRect;
    m_thumbCoords = bar->m_thumbCoords;
    m_trackCoords = bar->m_trackCoords;
    m_trackRect = bar->m_trackRect;
    m_trackSize = bar->m_trackSize;
    m_thumbSize = bar->m_thumbSize;
    m_trackPos = bar->m_trackPos;
    m_thumbPos = bar->m_thumbPos;
    m_thumbVisible = bar->m_thumbVisible;
    TakeOverChild(*this, m_back, bar->m_back);
    TakeOverChild(*this, m_forward, bar->m_forward);
}

bool ScrollBar::OnThumb(const Point& p) const {
    return m_thumbVisible && Rect::At(m_thumbPos, m_thumbSize).Contains(p);
}

bool ScrollBar::OnTrack(const Point& p) const {
    return Rect::At(m_trackPos, m_trackSize).Contains(p);
}

void ScrollBar::OnLButtonDown(const Message& message) {
    m_lastMouse = ClientMousePoint(*this, message);
    // The thumb lies on the track, so it is tested first; otherwise a press on it would start the
    // paging timer instead of a drag. The grab offset keeps the thumb from jumping to the pointer:
    // pressed at 41 with the thumb at 36 it is 5, and moving to 61 puts the thumb at 56.
    if (OnThumb(m_lastMouse)) {
        SetCapture();
        m_dragging = true;
        m_dragOffset = Along(m_lastMouse) - Along(m_thumbPos);
    } else if (OnTrack(m_lastMouse)) {
        SetCapture();
        KillTimer(m_pageTimer);
        // The first repeat waits three intervals, 0.6 with the default of 0.2; OnTimer then
        // shortens the wait to one.
        m_pageTimer = SetTimer(3.0f * m_pageInterval);
        PageStep(m_lastMouse);
    }
    Window::OnLButtonDown(message);
}

void ScrollBar::OnTimer(const Message& message) {
    const DefTimerData* timer = message.Get<DefTimerData>();
    // Off the track the handler neither pages nor resets the timer. On it, paging stops by itself
    // once the thumb lies under the pointer, because PageStep then does nothing.
    if (!timer || timer->TimerId != m_pageTimer || !OnTrack(m_lastMouse)) {
        return;
    }
    ResetTimer(m_pageTimer, m_pageInterval);
    PageStep(m_lastMouse);
}

void ScrollBar::OnMouseMove(const Message& message) {
    // Stored before the drag test, because paging with the button held follows the pointer through
    // this point.
    m_lastMouse = ClientMousePoint(*this, message);
    if (!m_dragging) {
        return;
    }
    const float start = Along(m_trackPos);
    const float s = Along(m_trackSize) - Along(m_thumbSize);
    // std::clamp needs its upper bound not below the lower one. With a thumb longer than the track
    // `s` is negative, and the max pins the thumb to the track's start.
    const float thumb = std::clamp(Along(m_lastMouse) - m_dragOffset, start, std::max(start, start + s));
    AlongOf(m_thumbPos) = thumb;
    const float range = static_cast<float>(m_maximum - m_minimum);
    // A thumb as long as the track, or an empty range, has no position to give.
    if (s > 0.0f && range > 0.0f) {
        // Adding half a step in pixels before truncating rounds to the nearest position. With 80
        // pixels of travel and a range of 40, half a step is 1 pixel: a thumb 31 pixels along
        // gives 32 / 80 * 40 = 16, one 30 along gives 15.5, cut to 15.
        m_position = m_minimum + static_cast<int>(std::trunc((s / (2.0f * range) + (thumb - start)) / s * range));
    }
    Notify(10, MsgDataPtr(new ScrollData(ScrollData::ThumbDragged)));
}

void ScrollBar::OnLButtonUp(const Message& /*message*/) {
    m_dragging = false;
    KillTimer(m_pageTimer);
    m_pageTimer = 0;
    ReleaseCapture();
}

void ScrollBar::OnBackArrow(const Message& /*message*/) { LineBack(); }

void ScrollBar::OnForwardArrow(const Message& /*message*/) { LineForward(); }

void ScrollBar::LineBack() {
    // At the minimum the parent hears nothing. Otherwise the position changes before the
    // notification, so a handler calling GetPos reads the new value.
    if (m_position > m_minimum) {
        --m_position;
        Notify(10, MsgDataPtr(new ScrollData(ScrollData::LineBack)));
    }
    UpdateThumb();
}

void ScrollBar::LineForward() {
    if (m_position < m_maximum) {
        ++m_position;
        Notify(10, MsgDataPtr(new ScrollData(ScrollData::LineForward)));
    }
    UpdateThumb();
}

void ScrollBar::SetCoords(const Rect& buttons, const Rect& thumb, const Rect& track) {
    m_buttonRect = buttons;
    m_trackRect = track;
    CutTexels(m_texture, thumb, m_thumbCoords);
    CutTexels(m_texture, track, m_trackCoords);
    m_thumbSize = Size(thumb.Width(), thumb.Height());
}

void ScrollBar::Layout() {
    const float w = m_screenRect.Width();
    const float h = m_screenRect.Height();
    if (IsHorizontal()) {
        // The arrows are squares as wide as the bar is thick, one at either end. A horizontal bar
        // of 200 by 16 gets a track 168 long starting at 16.
        m_trackSize = Size(w - 2.0f * h, h);
        m_trackPos = Point(h, 0.0f);
    } else {
        m_trackSize = Size(w, h - 2.0f * w);
        m_trackPos = Point(0.0f, w);
    }
    UpdateThumb();
    CreateButtons();
}

void ScrollBar::CreateButtons() {
    const float w = m_screenRect.Width();
    const float h = m_screenRect.Height();
    const float s = IsHorizontal() ? h : w;
    const Point forward = IsHorizontal() ? Point(w - s, 0.0f) : Point(0.0f, h - s);
    // Cuts the strip between the two arrows: texels 0 to 160 give 0 to 80 to the back arrow and 80
    // to 160 to the forward one.
    const float half = m_buttonRect.Left + m_buttonRect.Width() * 0.5f;
    const struct {
        RepeatButton& Arrow;
        int Id;
        Point At;
        Rect Strip;
    } arrows[] = {
        {m_back, BackArrowId, Point(0.0f, 0.0f), Rect(m_buttonRect.Left, m_buttonRect.Top, half, m_buttonRect.Bottom)},
        {m_forward, ForwardArrowId, forward, Rect(half, m_buttonRect.Top, m_buttonRect.Right, m_buttonRect.Bottom)},
    };
    for (const auto& arrow : arrows) {
        arrow.Arrow.Create(WindowCreateParams{WindowChild | WindowVisible,
                                              Rect(arrow.At.X, arrow.At.Y, arrow.At.X + s, arrow.At.Y + s), this,
                                              arrow.Id});
        arrow.Arrow.SetTexture(m_texture);
        arrow.Arrow.SetStateCoords(arrow.Strip);
    }
}

int ScrollBar::UpdateThumb() {
    const int range = m_maximum - m_minimum;
    // Leaving here also keeps the division below from a zero range.
    if (range <= 0) {
        m_thumbVisible = false;
        return range;
    }
    // Position 10 in 0..40, on a track of 100 starting at 16 with a thumb of 20, gives 10 * 80 /
    // 40 + 16 = 36.
    AlongOf(m_thumbPos) = static_cast<float>(m_position - m_minimum) * (Along(m_trackSize) - Along(m_thumbSize)) /
                              static_cast<float>(range) +
                          Along(m_trackPos);
    m_thumbVisible = true;
    return range;
}

void ScrollBar::Validate() {
    // In 0..40 with a page of 5, position 38 becomes 35, so that a whole page still fits after it.
    // The thumb is not moved here.
    if (m_position < m_minimum || m_pageSize >= m_maximum - m_minimum) {
        m_position = m_minimum;
    } else if (m_maximum < m_position + m_pageSize) {
        m_position = m_maximum - m_pageSize;
    }
    Notify(10);
}

void ScrollBar::SetPos(int position) {
    // The outer max lets the minimum win when the range is inverted, a case std::clamp does not
    // allow.
    m_position = std::max(m_minimum, std::min(position, m_maximum));
    UpdateThumb();
}

void ScrollBar::ScrollToEnd() {
    m_position = m_maximum;
    UpdateThumb();
}

void ScrollBar::Scroll(int delta, int kind) {
    m_position += delta;
    // The upper limit here is the maximum itself: 38 plus a page of 5 ends at 40. The notification
    // goes out even when the position ends where it was.
    if (m_position < m_minimum || m_pageSize >= m_maximum - m_minimum) {
        m_position = m_minimum;
    } else if (m_position > m_maximum) {
        m_position = m_maximum;
    }
    Notify(10, kind == -1 ? MsgDataPtr() : MsgDataPtr(new ScrollData(kind)));
    UpdateThumb();
}

void ScrollBar::PageStep(const Point& p) {
    const float along = Along(p);
    const float thumb = Along(m_thumbPos);
    // The thumb covers its start but not its end, so a point exactly at start plus length pages
    // forward.
    if (thumb > along) {
        Scroll(-m_pageSize, ScrollData::PageBack);
    } else if (along >= thumb + Along(m_thumbSize)) {
        Scroll(m_pageSize, ScrollData::PageForward);
    }
}

}  // namespace gui
