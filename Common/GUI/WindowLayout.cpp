// Where a window is: its rectangles, coordinate conversions, z numbers and hit testing, and
// taking over a template's state.

#include "GUI/Window.h"

#include <utility>

#include "GUI/WindowManager.h"

namespace gui {

// Sums the corner and insets of the ancestors, up to and including the first that is not a child.
// A top-level parent at (100, 50) with left and top insets of 4 and 20 gives (104, 70). A window
// that is not a child gets (0, 0), even if it has a parent.
Point Window::ParentClientOrigin() const {
    Point origin;
    const Window* below = this;
    for (const Window* a = m_parent; a && below->IsChild(); below = a, a = a->m_parent) {
        origin.X += a->m_localRect.Left + a->m_insets.Left;
        origin.Y += a->m_localRect.Top + a->m_insets.Top;
    }
    return origin;
}

void Window::UpdateLayout() {
    m_screenRect = m_localRect;
    if (IsChild() && m_parent) {
        const Point origin = ParentClientOrigin();
        m_screenRect = m_localRect.Offset(origin.X, origin.Y);
    }
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        // Each descendant derives its screen rectangle from the local rectangles above it, so a
        // change here must reach the whole subtree or hit tests would use stale rectangles.
        m_children[i]->UpdateLayout();
    }
    OnMove();
}

void Window::OnMove() {
    BuildHitMask();
}

void Window::SetWindowPos(int /*insertAfter*/, float x, float y, float width, float height, std::uint32_t flags) {
    if (!(flags & PosKeepSize)) {
        m_localRect.Right = m_localRect.Left + width;
        m_localRect.Bottom = m_localRect.Top + height;
    }
    if (!(flags & PosKeepPosition)) {
        m_localRect = m_localRect.MovedTo(x, y);
    }
    UpdateLayout();
    if (flags & PosZOrder) {
        // The insertion rule decides the place; the window named by insertAfter does not.
        WindowManager& manager = WindowManager::Instance();
        // Erasing doubles as the membership test: a window that is not in the top-level list is
        // not added by a z-order request.
        if (manager.EraseTopLevel(this)) {
            manager.InsertTopLevel(this);
        }
    }
}

void Window::Move(int insertAfter, float x, float y, std::uint32_t flags) {
    SetWindowPos(insertAfter, x, y, 0.0f, 0.0f, flags | PosKeepSize);
}

// Adds this window's own insets too, unlike ParentClientOrigin. The climb ends at a window that is
// not a child, whose corner is already in screen coordinates, or at one without a parent.
Point Window::ClientToScreen(Point p) const {
    const Window* w = this;
    for (;;) {
        p.X += w->m_localRect.Left + w->m_insets.Left;
        p.Y += w->m_localRect.Top + w->m_insets.Top;
        if (!w->IsChild() || !w->m_parent) {
            return p;
        }
        w = w->m_parent;
    }
}

Rect Window::ClientToScreen(Rect r) const {
    const Point a = ClientToScreen(Point(r.Left, r.Top));
    const Point b = ClientToScreen(Point(r.Right, r.Bottom));
    return Rect(a.X, a.Y, b.X, b.Y);
}

Point Window::ScreenToClient(Point p) const {
    const Point origin = ClientToScreen(Point());
    return Point(p.X - origin.X, p.Y - origin.Y);
}

Rect Window::ScreenToClient(Rect r) const {
    const Point origin = ClientToScreen(Point());
    return r.Offset(-origin.X, -origin.Y);
}

Rect Window::GetClientRect() const {
    return Rect(m_screenRect.Left + m_insets.Left, m_screenRect.Top + m_insets.Top,
                m_screenRect.Right - m_insets.Right, m_screenRect.Bottom - m_insets.Bottom);
}

void Window::ModifyFlags(std::uint32_t remove, std::uint32_t add) {
    const std::uint32_t old = m_flags;
    m_flags = (m_flags & ~remove) | add;
    if (m_flags != old) {
        OnStyleChanged(old, m_flags);
    }
}

void Window::SetEnabled(bool enable) {
    // OnEnable runs even if the flag already had this value, and OnStyleChanged is not called,
    // unlike in ModifyFlags.
    m_flags = enable ? (m_flags & ~WindowDisabled) : (m_flags | WindowDisabled);
    OnEnable(enable);
}

// Numbers the subtree from front to back: the focus child's tree, the other children in list
// order, then the window itself, so lower means nearer. Starting at 0 with childless children A
// and B, B being the focus child, B gets 0, A 1 and this window 2; 3 is returned for the next
// tree.
int Window::AssignZOrder(int next) {
    if (m_focusChild) {
        next = m_focusChild->AssignZOrder(next);
    }
    for (Window* child : m_children) {
        if (child != m_focusChild) {
            next = child->AssignZOrder(next);
        }
    }
    m_z = next;
    return next + 1;
}

bool Window::HitTest(const Point& p) const {
    if (!m_screenRect.Contains(p)) {
        return false;
    }
    return !HasFlag(WindowMasked) || HitTestMask(p);
}

Window* Window::ChildAt(const Point& p, int mode) const {
    Window* found = nullptr;
    for (Window* child : m_children) {
        if ((!child->IsVisible() && !(mode & HitHidden)) || (child->IsDisabled() && !(mode & HitDisabled))) {
            continue;
        }
        // Comparing z first spares the hit test for a child that lies behind the one already
        // found.
        if ((!found || child->m_z < found->m_z) && child->HitTest(p)) {
            found = child;
        }
    }
    return found;
}

// Descends to the frontmost hit child at each level until none is hit. zmax is the caller's limit:
// after an earlier hit numbered 3, a tree whose root is numbered 9 is turned down before any hit
// test.
Window* Window::HitDescend(const Point& p, int mode, int zmax) {
    if (m_z > zmax) {
        return nullptr;
    }
    Window* w = this;
    for (;;) {
        if ((!w->IsVisible() && !(mode & HitHidden)) || (w->IsDisabled() && !(mode & HitDisabled)) ||
            !w->HitTest(p)) {
            return nullptr;
        }
        Window* child = w->ChildAt(p, mode);
        if (!child) {
            return w;
        }
        if (child->m_z > zmax) {
            return nullptr;
        }
        w = child;
    }
}

void Window::DrawTree(float step) {
    // Masked children are drawn after the window, last one first; most windows have none.
    bool masked = false;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        Window* child = m_children[i];
        if (child->HasFlag(WindowMasked)) {
            masked = true;
        } else if (child->IsVisible()) {
            child->DrawTree(step);
        }
    }
    Draw(step);
    for (std::size_t i = masked ? m_children.size() : 0; i-- > 0;) {
        Window* child = m_children[i];
        if (child->IsVisible() && child->HasFlag(WindowMasked)) {
            child->DrawTree(step);
        }
    }
}

// Children change hands instead of being copied: this window takes the source's, and the source
// receives whatever this one had. Handle, id, parent and owner are copied, so the source keeps its
// values as well.
void Window::Assign(Window* source) {
    if (source) {
        m_handle = source->m_handle;
        m_id = source->m_id;
        m_localRect = source->m_localRect;
        m_screenRect = source->m_screenRect;
        m_parent = source->m_parent;
        m_insets = source->m_insets;
        m_fontName = source->m_fontName;
        m_owner = source->m_owner;
        m_flags = source->m_flags;
        m_z = source->m_z;
        m_text = source->m_text;
        m_focusChild = std::exchange(source->m_focusChild, nullptr);
        std::copy(std::begin(source->m_texCoords), std::end(source->m_texCoords), m_texCoords);
        m_texture = source->m_texture;
        m_toolTipId = source->m_toolTipId;
        std::swap(m_children, source->m_children);
        // Both lists need new parent pointers, because ParentClientOrigin and ClientToScreen climb
        // through m_parent.
        for (Window* child : m_children) {
            child->m_parent = this;
        }
        for (Window* child : source->m_children) {
            child->m_parent = source;
        }
    }
    RecomputeTexInsets();
    // Replaces the copied screen rectangle with a computed one and places the adopted children. A
    // null source gets this far too, with no state taken over.
    UpdateLayout();
}

}  // namespace gui
