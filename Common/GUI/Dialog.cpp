/*
 * Builds a window and its controls from a numbered resource and runs it modelessly or in a nested
 * frame loop. Open and DoModal take the same steps: build once, set the modal flag, place, let
 * InitDialog bind controls, show. Key presses and button notifications end in OnOK or OnCancel,
 * which only store a code in m_result. The modal loop polls that field and ends as soon as it is
 * not zero, so zero can't serve as a result code.
 */
#include "GUI/Dialog.h"

#include "GUI/ControlResource.h"
#include "GUI/DialogResource.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"

namespace gui {

namespace {

constexpr int kEscape = 1;
constexpr int kEnter = 28;
constexpr int kPadEnter = 156;

// A window remembered before a modal run, used afterwards only while it still exists.
class WindowMemo {
public:
    explicit WindowMemo(Window* w) : m_window(w), m_handle(w ? w->GetHandle() : 0) {}

    Window* Get() const {
        if (!m_window || m_handle == 0) {
            return nullptr;
        }
        // The stored pointer is compared but never dereferenced, so asking about a destroyed
        // window is harmless.
        return WindowManager::Instance().FindByHandle(m_handle) == m_window ? m_window : nullptr;
    }

private:
    Window* m_window;
    int m_handle;
};

}  // namespace

GUI_BEGIN_MESSAGE_MAP(Dialog, Window)
    GUI_ON_MESSAGE(Dialog, MsgNotify, 0, Dialog::ResultOk, OnCommand),
    GUI_ON_MESSAGE(Dialog, MsgNotify, 0, Dialog::ResultCancel, OnCommand),
    GUI_ON_MESSAGE(Dialog, MsgKeyDown, 0, 0, OnKeyDown),
GUI_END_MESSAGE_MAP()

Dialog::Dialog(Window* owner) : m_ownerArgument(owner) {
    SetInputMask(InputEnter | InputEscape | InputTab);
    // A child can't be the window owner, so its top-level window is used; m_ownerArgument keeps
    // the original and becomes the parent in CreateFromResource.
    SetOwner(owner && owner->IsChild() ? owner->GetTopLevel() : owner);
}

Dialog::Dialog(int resourceNumber, Window* owner) : Dialog(owner) { m_resourceNumber = resourceNumber; }

bool Dialog::GetTextureRect(Rect& texels) const { return TexCoordsToTexels(texels); }

void Dialog::Draw(float step) {
    if (!HasFlag(WindowNoBackground)) {
        DrawBackground(step);
    }
}

void Dialog::OnKeyDown(const Message& message) {
    const DefKeyData* key = message.Get<DefKeyData>();
    if (!key) {
        return;
    }
    if (key->Key == kEscape) {
        OnCancel();
    } else if (key->Key == kEnter || key->Key == kPadEnter) {
        OnOK();
    }
}

void Dialog::Open() {
    // A built dialog is reused, yet InitDialog runs at every opening, so BindControls must bear
    // repetition.
    if (!m_created && !CreateFromResource()) {
        return;
    }
    ModifyFlags(WindowModal, 0);
    AdjustPosition();
    InitDialog();
    ShowWindow(2);
}

void Dialog::InitDialog() { BindControls(); }

void Dialog::OnOK() { m_result = ResultOk; }

void Dialog::OnCancel() { m_result = ResultCancel; }

void Dialog::OnCommand(const Message& message) {
    if (message.Id == ResultOk) {
        OnOK();
    } else if (message.Id == ResultCancel) {
        OnCancel();
    }
}

int Dialog::DoModal() {
    WindowManager& manager = WindowManager::Instance();
    // Both are remembered before the build and the showing, which may move focus and activation.
    const WindowMemo focus(manager.GetFocusWindow());
    const WindowMemo active(manager.GetActiveWindow() ? manager.GetActiveWindow() : GetTopLevel());
    if (!m_created && !CreateFromResource()) {
        return ResultFailed;
    }
    // Saved rather than assumed true: a nested run finds false and puts back false, and only the
    // outermost run restores the first value.
    const bool modalFree = manager.IsModalFree();
    manager.SetModalFree(false);
    // Cleared before InitDialog, so that an EndDialog call in there survives and RunModalLoop
    // returns before its first frame.
    m_result = 0;
    ModifyFlags(0, WindowModal);
    AdjustPosition();
    InitDialog();
    ShowWindow(2);
    // A capture from before the run would keep mouse messages away from the dialog, and the hover
    // must be recomputed because the dialog appears without a mouse move.
    manager.DropCapture();
    OnCaptureLost();
    manager.UpdateHover(manager.GetLastMousePosition());

    const int result = RunModalLoop();

    KillKeyboardFocus();
    ShowWindow(1);
    manager.SetModalFree(modalFree);
    // Either may have gone during the run; a window that went is not touched.
    if (Window* window = focus.Get()) {
        window->SetFocus();
    } else if (Window* window = active.Get()) {
        manager.Activate(window, false);
    }
    return result;
}

int Dialog::RunModalLoop() {
    if (m_result != 0) {
        return m_result;
    }
    WindowManager& manager = WindowManager::Instance();
    for (;;) {
        if (manager.Quit) {
            m_result = ResultFailed;
            return m_result;
        }
        if (FrameUpdateFunctor* frame = manager.GetFrameCallback()) {
            (*frame)();
        }
        // Runs even in the turn whose frame set the result.
        OnIdle();
        if (m_result != 0) {
            return m_result;
        }
    }
}

bool Dialog::CreateFromResource() { return Build(std::nullopt, GetId(), m_ownerArgument); }

bool Dialog::CreateAsChild(int controlId, Window* parent) {
    return Build(WindowChild | WindowVisible, controlId, parent);
}

bool Dialog::Build(std::optional<std::uint32_t> flags, int controlId, Window* parent) {
    // The flag falls with the old window, so a failure below leaves the dialog marked as not
    // built.
    Destroy();
    m_created = false;
    const auto* resource = dynamic_cast<const DialogResource*>(ResourceManager::Instance().Find(
        static_cast<unsigned int>(m_resourceNumber)));
    if (!resource) {
        return false;
    }
    const float s = InterfaceScale;
    // Given flags replace the resource's style entirely; they are not merged with it.
    const std::uint32_t style = flags.value_or(static_cast<std::uint32_t>(resource->Style));
    if (!Create(WindowCreateParams{style, resource->Rectangle.Scaled(s), parent, controlId})) {
        return false;
    }
    SetInsets(resource->ClientOffset.Scaled(s));
    SetFontName(resource->Font);
    SetTexture(render::TexturePtr(new render::Texture(resource->Texture)));
    SetTexCoords(resource->TexCoords);
    for (ControlResource* control : resource->Controls) {
        control->CreateControl(this);
    }
    m_created = true;
    return true;
}

void Dialog::AdjustPosition() {
    const WindowManager& manager = WindowManager::Instance();
    Rect r = GetLocalRect();
    switch (GetFlags() & WindowPlacement) {
    case WindowPlaceCenter:
        manager.CenterOnScreen(r);
        break;
    case WindowPlaceCenterMouse:
        manager.CenterOnMouse(r);
        break;
    case WindowPlaceAbsolute:
        break;
    default:
        // The rectangle counts from the owner's client area: with that at (100, 50), a dialog at
        // (20, 30) goes to (120, 80).
        if (Window* owner = GetOwner()) {
            r = owner->ClientToScreen(r);
        }
        break;
    }
    manager.ClampToScreen(r);
    Move(0, r.Left, r.Top, 0);
}

void Dialog::ReplaceControl(int id, Window* object) {
    Window* child = FindChild(id);
    if (!child || child == object) {
        return;
    }
    // Assign must come first, as ReplaceChild removes the control it copies from. `object` must
    // not be null.
    object->Assign(child);
    ReplaceChild(id, object);
}

}  // namespace gui
