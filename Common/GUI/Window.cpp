// A window's life, its place in the tree, showing and focus, messages and timers.

#include "GUI/Window.h"

#include <algorithm>

#include "BaseComponents/Exception.h"
#include "BaseComponents/StringTable.h"
#include "GUI/WindowManager.h"

namespace gui {

// HandleMessage compares type, code and id exactly, so these entries take only messages whose code
// and id are both 0.
GUI_BEGIN_MESSAGE_MAP(Window, WindowBase)
    GUI_ON_MESSAGE(Window, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(Window, MsgRButtonDown, 0, 0, OnRButtonDown),
    GUI_ON_MESSAGE(Window, MsgMouseMove, 0, 0, OnMouseMove),
    GUI_ON_MESSAGE(Window, MsgTargeted, 0, 0, OnTimer),
GUI_END_MESSAGE_MAP()

Window::Window() : m_texture(new render::Texture()) {}

Window::~Window() {
    // The object is going: Destroy must not delete it again.
    m_autoDelete = false;
    // Derived parts are already gone here, so virtual calls made by Destroy reach Window's own
    // versions. Without a handle or a live manager only the links are undone.
    if (m_handle != 0 && WindowManager::Live()) {
        Destroy();
    } else {
        Detach();
    }
}

// Cuts the ties to manager, parent and children without any notification. Children are not
// destroyed: they lose their parent and live on.
void Window::Detach() {
    WindowManager* manager = WindowManager::Live();
    if (manager) {
        for (const int id : m_timers) {
            manager->RemoveTimer(id);
        }
        manager->Unregister(this);
    }
    m_timers.clear();
    if (m_parent) {
        m_parent->RemoveChild(this);
    }
    for (Window* child : m_children) {
        if (child->m_parent == this) {
            child->m_parent = nullptr;
        }
    }
    m_children.clear();
    m_focusChild = nullptr;
}

// ---- Creation and destruction -----------------------------------------------------------------

bool Window::PreCreate(WindowCreateParams& params) {
    // A child cannot be topmost. The parameters come by reference, so Create sees the changed
    // flags.
    if (params.Flags & WindowChild) {
        params.Flags &= ~WindowTopMost;
    }
    return true;
}

bool Window::Create(WindowCreateParams params) {
    if (!PreCreate(params)) {
        return false;
    }
    m_id = params.Id;
    m_flags = params.Flags;
    WindowManager& manager = WindowManager::Instance();
    // Registration comes before the window is attached to its parent, laid out and offered to the
    // top-level list, so it is known to the manager by the time OnCreate runs.
    manager.Register(this);
    m_localRect = params.Rectangle;
    // With the same parent already set, this is skipped and the window is not listed twice. A
    // popup gets a parent and an owner but does not enter the child list.
    if (params.Parent != m_parent) {
        m_parent = params.Parent;
        if (m_parent) {
            if (IsChild()) {
                m_parent->AddChild(this);
            }
            m_owner = m_parent->GetTopLevel();
        }
    }
    UpdateLayout();
    manager.InsertTopLevel(this);
    if (!OnCreate()) {
        // Registered nowhere: neither the manager nor the parent knows the window.
        manager.Unregister(this);
        if (m_parent) {
            m_parent->RemoveChild(this);
        }
    }
    return true;
}

// Timers and children go first, while the window is still registered; hiding then drops its focus,
// hover and capture before the manager forgets it. With m_autoDelete set the object no longer
// exists on return, so a caller must not touch it.
void Window::Destroy() {
    KillAllTimers();
    DestroyChildren();
    ReleaseTexture();
    Show(false);
    if (WindowManager* manager = WindowManager::Live()) {
        manager->RemoveTopLevel(this);
        manager->Unregister(this);
    }
    if (m_parent) {
        m_parent->RemoveChild(this);
    }
    if (m_autoDelete) {
        // Cleared first: the destructors of derived classes call Destroy again.
        m_autoDelete = false;
        delete this;
    }
}

// The object takes the old child's position in the list and, where the old one had it, the focus
// link. An unknown id throws; passing the present child changes nothing.
void Window::ReplaceChild(int id, Window* object) {
    const auto at = std::find_if(m_children.begin(), m_children.end(),
                                 [id](const Window* child) { return child->m_id == id; });
    if (at == m_children.end()) {
        throw common::failure(L"Control not found (id = %d)\n") % id;
    }
    Window* old = *at;
    if (old == object) {
        return;
    }
    WindowManager& manager = WindowManager::Instance();
    manager.ReplaceHandle(old, object);
    if (m_focusChild == old) {
        m_focusChild = object;
    }
    *at = object;
    object->m_parent = this;
    // The old child is out of the tree: its timers stop and its destruction touches nothing.
    old->KillAllTimers();
    old->m_parent = nullptr;
    // Handle 0 sends ~Window through Detach instead of Destroy, and the null parent leaves it no
    // list to be removed from.
    old->m_handle = 0;
    if (old->m_autoDelete) {
        delete old;
    }
}

// ---- Tree ---------------------------------------------------------------------------------

void Window::AddChild(Window* child) {
    // Only the list changes: Create and SetParent set the child's m_parent themselves.
    m_children.push_back(child);
}

void Window::RemoveChild(Window* child) {
    if (m_focusChild == child) {
        m_focusChild = nullptr;
    }
    const auto at = std::find(m_children.begin(), m_children.end(), child);
    if (at != m_children.end()) {
        m_children.erase(at);
    }
    // A child that already names another parent keeps it.
    if (child->m_parent == this) {
        child->m_parent = nullptr;
    }
}

Window* Window::FindChild(int id) const {
    // Looks at direct children only; of several with one id the first is found.
    for (Window* child : m_children) {
        if (child->m_id == id) {
            return child;
        }
    }
    return nullptr;
}

void Window::SendChildToBack(int handle) {
    const auto at = std::find_if(m_children.begin(), m_children.end(),
                                 [handle](const Window* child) { return child->m_handle == handle; });
    if (at == m_children.end()) {
        return;
    }
    // The pointer is read before the erase, which invalidates the iterator.
    Window* child = *at;
    m_children.erase(at);
    m_children.push_back(child);
    // The order of the list has changed, so the manager's numbering must follow.
    WindowManager::Instance().RenumberZOrder();
}

void Window::DestroyChildren() {
    // Destroy takes the child out of this list, so the loop restarts at the front each time
    // instead of holding an iterator.
    while (!m_children.empty()) {
        Window* child = m_children.front();
        child->Destroy();
        // A child that did not take itself out (it names another parent) leaves the list here,
        // so that the loop ends; the pointer, perhaps deleted, is only compared.
        if (!m_children.empty() && m_children.front() == child) {
            m_children.erase(m_children.begin());
        }
    }
    m_focusChild = nullptr;
}

void Window::SetParent(Window* parent, int id) {
    if (m_parent) {
        m_parent->RemoveChild(this);
    }
    m_parent = parent;
    if (parent) {
        if (IsChild()) {
            parent->AddChild(this);
        }
        m_owner = parent->GetTopLevel();
    }
    // The local rectangle is derived again from the screen rectangle, so the window stays where it
    // is: at screen x 150, in a parent whose client area starts at 100, its local x becomes 50.
    m_localRect = parent && IsChild() ? parent->ScreenToClient(m_screenRect) : m_screenRect;
    m_id = id;
}

void Window::MakePopup() {
    if (!IsChild()) {
        return;
    }
    ModifyFlags(WindowChild, WindowPopup);
    if (m_parent) {
        // RemoveChild also clears m_parent; m_owner stays, so GetTopLevel still returns an owner
        // that was set.
        m_parent->RemoveChild(this);
    }
    WindowManager::Instance().InsertTopLevel(this);
}

Window* Window::GetTopLevel() {
    // A stored owner answers at once; only without one is the chain of parents climbed.
    if (m_owner) {
        return m_owner;
    }
    if (!IsChild() || !m_parent) {
        return this;
    }
    return m_parent->GetTopLevel();
}

bool Window::Contains(const Window* w) const {
    // A window contains itself, and null gives false. The walk follows m_parent, so a popup counts
    // as inside the parent it names although no child list holds it.
    for (; w; w = w->m_parent) {
        if (w == this) {
            return true;
        }
    }
    return false;
}

// ---- Showing and focus ----------------------------------------------------------------------

void Window::Show(bool show) {
    // OnShow and the steps after it run only on a real change.
    if (IsVisible() == show) {
        return;
    }
    m_flags = show ? (m_flags | WindowVisible) : (m_flags & ~WindowVisible);
    OnShow(show);
    WindowManager& manager = WindowManager::Instance();
    if (show) {
        manager.Activate(this, false);
        return;
    }
    // Each of the manager's pointers is cleared before the matching handler runs, so the handler
    // no longer finds this window there and a pointer it sets anew is kept.
    if (manager.m_focus == this) {
        manager.m_focus = nullptr;
        OnKillFocus();
    }
    if (manager.m_hover == this) {
        manager.m_hover = nullptr;
        SetHover(false);
    }
    if (manager.m_capture == this) {
        manager.m_capture = nullptr;
        OnCaptureLost();
        manager.UpdateHover(manager.m_lastMouse);
    }
    if (m_parent) {
        m_parent->m_focusChild = nullptr;
    }
}

void Window::ShowWindow(int command) {
    // Command 2 shows the window; every other value hides it.
    Show(command == 2);
}

void Window::SetFocus() {
    WindowManager& manager = WindowManager::Instance();
    // Read before Activate, which can change the focus.
    Window* const previous = manager.m_focus;
    manager.Activate(this, false);
    if (m_parent && IsChild()) {
        m_parent->SetFocusPath(this);
    }
    // Focusing the holder again renews activation and focus path but notifies nobody.
    if (this == previous) {
        return;
    }
    // Activating another top-level window may have taken the focus already, telling its holder.
    const bool stillFocused = manager.m_focus == previous;
    // m_focus is set before OnSetFocus, so the handler already finds itself as the holder; the
    // previous holder is told afterwards.
    if (IsChild()) {
        manager.m_focus = this;
        OnSetFocus();
    }
    if (previous && stillFocused) {
        previous->OnKillFocus();
    }
}

void Window::SetFocusPath(Window* child) {
    m_focusChild = child;
    // Up through the parents while the window below is one of their children: a popup names
    // its owner as parent without being in its child list.
    Window* w = this;
    // In a tree A > B > C, focusing C calls this on B: B points to C, A to B, and the loop ends at
    // A, which is activated.
    while (w->IsChild() && w->m_parent) {
        w->m_parent->m_focusChild = w;
        w = w->m_parent;
    }
    WindowManager::Instance().Activate(w, false);
}

void Window::BringToFront() {
    if (m_parent && IsChild()) {
        m_parent->SetFocusPath(this);
    }
}

bool Window::IsOnActivePath() const {
    const WindowManager& manager = WindowManager::Instance();
    if (manager.GetActiveWindow() == this) {
        return true;
    }
    // Every link must hold: each parent up to the active window has to name the one below as its
    // focus child.
    return m_parent && m_parent->m_focusChild == this && m_parent->IsOnActivePath();
}

void Window::SetCapture() {
    WindowManager& manager = WindowManager::Instance();
    Window* const previous = manager.m_capture;
    // The new holder is in place before the old one hears of the loss. Capturing again with the
    // same window is silent.
    manager.m_capture = this;
    if (previous && previous != this) {
        previous->OnCaptureLost();
    }
}

void Window::ReleaseCapture() {
    WindowManager& manager = WindowManager::Instance();
    // Only the holder can release the capture; a call from another window does nothing.
    if (manager.m_capture != this) {
        return;
    }
    manager.m_capture = nullptr;
    OnCaptureLost();
    manager.UpdateHover(manager.m_lastMouse);
}

void Window::KillKeyboardFocus() {
    WindowManager& manager = WindowManager::Instance();
    if (Window* focus = manager.m_focus) {
        // Cleared before the call, so that a focus set inside OnKillFocus survives.
        manager.m_focus = nullptr;
        focus->OnKillFocus();
    }
}

void Window::FocusFromClick() {
    SetFocus();
    WindowManager& manager = WindowManager::Instance();
    manager.Activate(this, false);
    manager.RenumberZOrder();
}

void Window::OnLButtonDown(const Message& /*message*/) {
    FocusFromClick();
}

void Window::OnRButtonDown(const Message& message) {
    // Not through OnLButtonDown: a control's own left press (a button's) must not run here.
    FocusFromClick();
    int x = 0;
    int y = 0;
    // Without mouse data the menu's position is (0, 0); fractions of the coordinates are dropped.
    if (const DefMouseData* mouse = message.Get<DefMouseData>()) {
        x = static_cast<int>(mouse->X);
        y = static_cast<int>(mouse->Y);
    }
    // Sent as an ordinary message, so it climbs to the parents until one handles it; the data
    // still names the pressed window.
    SendMessage(Message{MsgContextMenu, 0, 0, MsgDataPtr(new DefContextMenuData(x, y, this))});
}

std::wstring Window::GetToolTip() const {
    // No text has id 0: the string table is not asked on every mouse move over plain windows.
    return m_toolTipId == 0 ? std::wstring() : common::StringTable::Instance().GetString(m_toolTipId);
}

// ---- Messages -------------------------------------------------------------------------------

bool Window::HandleMessage(const Message& message) {
    // The class's own map is searched before its bases and the first match wins, so a derived
    // entry replaces a base entry for the same message. A null handler ends each table.
    for (const MessageMap* map = GetMessageMap(); map; map = map->Base) {
        for (const MessageMapEntry* entry = map->Entries; entry->Handler; ++entry) {
            if (entry->Type == message.Type && entry->Code == message.Code && entry->Id == message.Id) {
                entry->Handler(*this, message);
                return true;
            }
        }
    }
    return false;
}

// Ordinary messages climb from the window through its parents, broadcasts descend through the
// children depth first; both stop at the first window that handles them.
bool Window::SendMessage(const Message& message) {
    Window* w = this;
    for (;;) {
        if (w->HandleMessage(message)) {
            return true;
        }
        if (message.Type == MsgBroadcast) {
            // By index: a handler may change the list.
            for (std::size_t i = 0; i < w->m_children.size(); ++i) {
                if (w->m_children[i]->SendMessage(message)) {
                    return true;
                }
            }
            return false;
        }
        // Tested after the window's own attempt: the flag keeps a message from the parents, not
        // from the window itself.
        if (!w->m_parent || w->HasFlag(WindowStopBubbling)) {
            return false;
        }
        w = w->m_parent;
    }
}

void Window::Notify(int code, MsgDataPtr data) {
    // Delivery starts at the parent, with this window's id to tell the sender; without a parent
    // the notification is dropped.
    if (m_parent) {
        m_parent->SendMessage(Message{MsgNotify, code, m_id, std::move(data)});
    }
}

int Window::GetInputMask() const {
    int mask = 0;
    // Masks are combined down the focus path until the first hidden or disabled window: 1 here and
    // 4 on the focus child give 5, but 1 if that child is disabled.
    for (const Window* w = this; w && w->IsVisible() && !w->IsDisabled(); w = w->m_focusChild) {
        mask |= w->m_keyMask;
    }
    return mask;
}

bool Window::RouteKeyMessage(const Message& message) {
    // PreTranslateMessage runs from the outer window inwards and ahead of the mask, so an outer
    // window can take any key first. HandleMessage runs the other way, from the innermost focus
    // child outwards.
    if (PreTranslateMessage(message)) {
        return true;
    }
    if (!InputMaskAccepts(GetInputMask(), message)) {
        return false;
    }
    if (m_focusChild && m_focusChild->RouteKeyMessage(message)) {
        return true;
    }
    return HandleMessage(message);
}

// ---- Timers ---------------------------------------------------------------------------------

int Window::SetTimer(float interval) {
    const int id = WindowManager::Instance().AddTimer(this, interval);
    // The id is kept so that ResetTimer and KillTimer act on this window's own timers only and the
    // rest can be removed when the window goes.
    m_timers.push_back(id);
    return id;
}

void Window::ResetTimer(int id, float interval) {
    if (std::find(m_timers.begin(), m_timers.end(), id) != m_timers.end()) {
        WindowManager::Instance().ResetTimer(id, interval);
    }
}

void Window::KillTimer(int id) {
    const auto at = std::find(m_timers.begin(), m_timers.end(), id);
    if (at == m_timers.end()) {
        return;
    }
    *at = m_timers.back();
    // The last id has filled the gap, so the list does not keep its order.
    m_timers.pop_back();
    WindowManager::Instance().RemoveTimer(id);
}

void Window::KillAllTimers() {
    // KillTimer removes one entry for an id in the list, so the loop ends.
    while (!m_timers.empty()) {
        KillTimer(m_timers.back());
    }
}

}  // namespace gui
