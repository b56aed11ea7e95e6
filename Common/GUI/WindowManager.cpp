// The window manager's state: the top-level list, activation, hover, handles, timers, drawing
// and placement on the screen. The frame's input and the routing of messages are in
// WindowManagerInput.cpp.

#include "GUI/WindowManager.h"

#include <algorithm>

#include "BaseComponents/Singleton.h"
#include "Engine/Renderer.h"
#include "GUI/SpecialMouseMoveHandler.h"
#include "GUI/Window.h"

namespace gui {
namespace {

WindowManager* g_live = nullptr;

}  // namespace

WindowManager& WindowManager::Instance() { return common::Singleton<WindowManager>::Instance(); }

WindowManager* WindowManager::Live() { return g_live; }

WindowManager::WindowManager() : m_timer(true) {
    g_live = this;
}

WindowManager::~WindowManager() {
    if (g_live == this) {
        g_live = nullptr;
    }
}

void WindowManager::DestroyAll() {
    while (!m_topLevel.empty()) {
        Window* window = m_topLevel.front();
        window->Destroy();
        // Destroy may leave the window in the list; unless it is then removed here, the loop would
        // not end. The pointer is only compared, as the window itself may be gone by now.
        if (!m_topLevel.empty() && m_topLevel.front() == window) {
            EraseTopLevel(window);
        }
    }
}

// ---- Top-level list -------------------------------------------------------------------------

bool WindowManager::EraseTopLevel(Window* window) {
    const auto at = std::find(m_topLevel.begin(), m_topLevel.end(), window);
    if (at == m_topLevel.end()) {
        return false;
    }
    m_topLevel.erase(at);
    return true;
}

void WindowManager::InsertTopLevel(Window* window) {
    if (!window->IsChild()) {
        // Erasing first keeps a window from being listed twice. With T topmost in the list T, A,
        // B, inserting an ordinary C gives T, C, A, B, while inserting a topmost U gives U, T, A,
        // B.
        EraseTopLevel(window);
        if (window->HasFlag(WindowTopMost)) {
            m_topLevel.insert(m_topLevel.begin(), window);
        } else {
            const auto at = std::find_if(m_topLevel.begin(), m_topLevel.end(),
                                         [](const Window* w) { return !w->HasFlag(WindowTopMost); });
            m_topLevel.insert(at, window);
        }
    }
    RenumberZOrder();
}

void WindowManager::RemoveTopLevel(Window* window) {
    if (m_active == window) {
        m_active = nullptr;
    }
    EraseTopLevel(window);
    RenumberZOrder();
}

void WindowManager::RenumberZOrder() {
    // Numbers run on from tree to tree, so every window of a tree in front has a lower number than
    // those of the trees behind it. UpdateHover and Render rely on this.
    int next = 0;
    for (Window* window : m_topLevel) {
        next = window->AssignZOrder(next);
    }
    m_zTotal = next;
}

// ---- Activation and hover -------------------------------------------------------------------

void WindowManager::Activate(Window* window, bool reactivate) {
    if (!window || window->IsChild()) {
        return;
    }
    if (window == m_active) {
        if (reactivate) {
            window->OnActivate();
        }
        return;
    }
    // The old window hears OnDeactivate, then a focus window inside it loses the focus, then the
    // old window hears OnDeactivated. The new window is moved forward and stored in m_active only
    // after that, so its OnActivate already sees the new order.
    if (Window* previous = m_active) {
        previous->OnDeactivate();
        if (m_focus && previous->Contains(m_focus)) {
            Window* focus = m_focus;
            // Cleared before the call, so that OnKillFocus finds no focus window.
            m_focus = nullptr;
            focus->OnKillFocus();
        }
        previous->OnDeactivated();
    }
    EraseTopLevel(window);
    InsertTopLevel(window);
    m_active = window;
    window->OnActivate();
}

void WindowManager::UpdateHover(const Point& p) {
    Window* hit = nullptr;
    // A modal active window shuts out the other trees. Its own number serves as the limit, since
    // AssignZOrder gives the root the highest number in its tree.
    if (m_active && m_active->HasFlag(WindowModal)) {
        hit = m_active->HitDescend(p, 0, m_active->GetZ());
    } else {
        int limit = m_zTotal;
        for (std::size_t i = 0; i < m_topLevel.size(); ++i) {
            if (Window* found = m_topLevel[i]->HitDescend(p, 0, limit)) {
                hit = found;
                // A hit numbered 3 lowers the limit to 3, and HitDescend then rejects the trees
                // behind, whose numbers are higher.
                limit = found->GetZ();
            }
        }
    }
    SetHover(hit);
}

void WindowManager::SetHover(Window* window) {
    // The tooltip is refreshed before the check for an unchanged hover window, so text that
    // changes under a resting mouse still gets through.
    m_toolTipText = window ? window->GetToolTip() : std::wstring();
    if (m_toolTipWindow) {
        m_toolTipWindow->SetText(m_toolTipText);
        m_toolTipWindow->OnTextChanged();
    }
    if (window == m_hover) {
        return;
    }
    Window* const previous = m_hover;
    // Stored before either notification, so both handlers see the new hover window.
    m_hover = window;
    if (previous) {
        previous->SetHover(false);
    }
    if (window) {
        window->SetHover(true);
    }
}

// ---- Handles --------------------------------------------------------------------------------

void WindowManager::Register(Window* window) {
    const auto found = m_handles.find(window->m_handle);
    // The entry must name this very window. One that carries a copied handle, as after
    // Window::Assign, counts as unregistered and gets a number of its own.
    if (window->m_handle != 0 && found != m_handles.end() && found->second == window) {
        return;
    }
    int handle = m_nextHandle;
    if (!m_freeHandles.empty()) {
        handle = m_freeHandles.back();
        m_freeHandles.pop_back();
    } else {
        ++m_nextHandle;
    }
    m_handles[handle] = window;
    window->m_handle = handle;
}

void WindowManager::Unregister(Window* window) {
    const auto found = m_handles.find(window->m_handle);
    // Only the entry's owner frees the number: after ReplaceHandle the entry belongs to the
    // replacement, and the old window must not release it.
    if (window->m_handle != 0 && found != m_handles.end() && found->second == window) {
        m_handles.erase(found);
        m_freeHandles.push_back(window->m_handle);
    }
    window->m_handle = 0;
    if (EraseTopLevel(window)) {
        RenumberZOrder();
    }
    Window** references[] = {&m_active, &m_pressed, &m_focus, &m_hover, &m_capture, &m_toolTipWindow};
    for (Window** reference : references) {
        if (*reference == window) {
            *reference = nullptr;
        }
    }
    if (m_mouseMoveHandler && dynamic_cast<SpecialMouseMoveHandler*>(window) == m_mouseMoveHandler) {
        m_mouseMoveHandler = nullptr;
    }
    std::erase_if(m_queue, [window](const Message& m) {
        const DefTimerData* timer = m.Type == MsgTargeted ? m.Get<DefTimerData>() : nullptr;
        return timer && timer->Wnd == window;
    });
}

Window* WindowManager::FindByHandle(int handle) const {
    const auto found = m_handles.find(handle);
    return found == m_handles.end() ? nullptr : found->second;
}

// Redirects the references but leaves m_handle in both windows alone; Window::Assign is what
// copies the number. The list entry is replaced in place, so the front-to-back order is kept.
void WindowManager::ReplaceHandle(Window* old, Window* replacement) {
    const auto found = m_handles.find(old->m_handle);
    if (old->m_handle != 0 && found != m_handles.end()) {
        found->second = replacement;
    }
    std::replace(m_topLevel.begin(), m_topLevel.end(), old, replacement);
    Window** references[] = {&m_active, &m_pressed, &m_focus, &m_hover, &m_capture, &m_toolTipWindow};
    for (Window** reference : references) {
        if (*reference == old) {
            *reference = replacement;
        }
    }
}

// ---- Timers ---------------------------------------------------------------------------------

void WindowManager::UpdateTimers() {
    m_timer.Update();
    m_now = m_timer.ScaledSeconds;
    for (auto& [id, timer] : m_timers) {
        if (timer.Due <= m_now) {
            m_queue.push_back(Message{MsgTargeted, 0, 0, MsgDataPtr(new DefTimerData(timer.Owner, id))});
            // Counted from now, not from the old due time, so missed periods are dropped. A timer
            // with interval 1 that was due at 5.0 and is seen at 7.3 fires once and is next due at
            // 8.3.
            timer.Due = m_now + timer.Interval;
        }
    }
}

void WindowManager::AdvanceTimers(float seconds) {
    m_timer.StepFixed(seconds);
    UpdateTimers();
}

int WindowManager::AddTimer(Window* window, float interval) {
    int id = 0;
    if (!m_freeTimerIds.empty()) {
        id = m_freeTimerIds.back();
        m_freeTimerIds.pop_back();
    } else {
        id = ++m_lastTimerId;
    }
    // m_now is the time of the last UpdateTimers, not a fresh reading of the clock.
    m_timers[id] = TimerEntry{window, m_now + interval, interval};
    return id;
}

void WindowManager::RemoveTimer(int id) {
    if (m_timers.erase(id) == 0) {
        // An unknown id must not reach the free list: removing a timer twice would otherwise hand
        // the same id to two later timers.
        return;
    }
    m_freeTimerIds.push_back(id);
    // The id may be reused at once, and a message left in the queue would pass for the new
    // timer's.
    std::erase_if(m_queue, [id](const Message& m) {
        const DefTimerData* timer = m.Type == MsgTargeted ? m.Get<DefTimerData>() : nullptr;
        return timer && timer->TimerId == id;
    });
}

void WindowManager::ResetTimer(int id, float interval) {
    const auto found = m_timers.find(id);
    if (found != m_timers.end()) {
        found->second.Interval = interval;
        found->second.Due = m_now + interval;
    }
}

// ---- Drawing --------------------------------------------------------------------------------

void WindowManager::Render() {
    // Spreads the z numbers over a depth range of 0.1. With a total of 20 the step is 0.005, and
    // the tree behind one whose root is numbered 4 starts at 5 * 0.005 = 0.025.
    const float step = m_zTotal > 0 ? 0.1f / static_cast<float>(m_zTotal) : 0.0f;
    // RenumberZOrder numbers the trees one after the other: a tree's nearest window follows the
    // window numbered last in the tree before it.
    const auto drawTree = [&](std::size_t i) {
        m_treeDepth = static_cast<float>(i == 0 ? 0 : m_topLevel[i - 1]->GetZ() + 1) * step;
        m_drawingTree = true;
        m_topLevel[i]->DrawTree(step);
        m_drawingTree = false;
    };
    for (std::size_t i = 0; i < m_topLevel.size(); ++i) {
        Window* window = m_topLevel[i];
        if (window->IsVisible() && !window->HasFlag(WindowMasked)) {
            drawTree(i);
        }
    }
    // Masked windows come after all the unmasked ones and run from back to front, so each is drawn
    // later than the masked ones behind it.
    for (std::size_t i = m_topLevel.size(); i-- > 0;) {
        Window* window = m_topLevel[i];
        if (window->IsVisible() && window->HasFlag(WindowMasked)) {
            drawTree(i);
        }
    }
    m_quadBatcher.Flush();
}

// ---- Placement ------------------------------------------------------------------------------

bool WindowManager::ScreenSize(float& width, float& height) const {
    if (!render::g_renderer) {
        return false;
    }
    const render::Viewport& viewport = render::g_renderer->GetViewport();
    width = static_cast<float>(viewport.Width);
    height = static_cast<float>(viewport.Height);
    return true;
}

void WindowManager::ClampToScreen(Rect& r) const {
    float width = 0.0f;
    float height = 0.0f;
    if (!ScreenSize(width, height)) {
        return;
    }
    // Right and bottom are corrected before left and top, so a rectangle larger than the screen
    // keeps its left and top edges visible. On a screen 800 wide, 700 to 1000 becomes 500 to 800,
    // while 100 to 1100 becomes -200 to 800 and then 0 to 1000.
    if (r.Right > width) {
        r = r.MovedTo(r.Left - (r.Right - width), r.Top);
    }
    if (r.Bottom > height) {
        r = r.MovedTo(r.Left, r.Top - (r.Bottom - height));
    }
    if (r.Left < 0.0f) {
        r = r.MovedTo(0.0f, r.Top);
    }
    if (r.Top < 0.0f) {
        r = r.MovedTo(r.Left, 0.0f);
    }
}

void WindowManager::CenterOnScreen(Rect& r) const {
    float width = 0.0f;
    float height = 0.0f;
    if (ScreenSize(width, height)) {
        r = r.MovedTo((width - r.Width()) * 0.5f, (height - r.Height()) * 0.5f);
    }
    ClampToScreen(r);
}

void WindowManager::CenterOnMouse(Rect& r) const {
    // m_lastMouse follows move and wheel messages only; a button press does not update it.
    r = r.MovedTo(m_lastMouse.X - r.Width() * 0.5f, m_lastMouse.Y - r.Height() * 0.5f);
    ClampToScreen(r);
}

// ---- Free functions -------------------------------------------------------------------------

void UpdateTimers() { WindowManager::Instance().UpdateTimers(); }

void PostMessage(Message message) { WindowManager::Instance().PostMessage(std::move(message)); }

void PostBroadcast(int code) { PostMessage(Message{MsgBroadcast, code, 0, MsgDataPtr()}); }

}  // namespace gui
