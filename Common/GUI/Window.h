#pragma once
// An element of the interface: a rectangle in a tree of windows with a texture, a text, a control
// id, style flags and a message map. Every dialog, control and screen derives from it.
//
// The window manager keeps the global state these operations update (top-level windows, active
// window, keyboard focus, hover, capture, timers, the message queue). A window reaches the
// manager through WindowManager::Instance, so every operation that touches that state can throw
// the singleton's "Dead Reference Detected" after the manager was destroyed at exit.
//
// Lifetime: a parent does not own its children's objects, but Destroy of a parent destroys its
// children, and deletes those with the auto-delete flag (the controls a resource creates). A
// window's destructor destroys it first when it is still created; classes that override Destroy
// call it from their own destructors.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "BaseComponents/input/GameAction.h"
#include "Engine/Texture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/Message.h"
#include "GUI/Point.h"
#include "GUI/Rect.h"
#include "GUI/SampledSpans.h"
#include "GUI/Size.h"
#include "GUI/UVRect.h"
#include "GUI/WindowBase.h"

namespace gui {

class Window;
class WindowManager;

// Window flags. Bits from 0x10000 up belong to the classes that use them, except for the
// placement and background styles of dialogs.
enum WindowFlags : std::uint32_t {
    WindowChild = 0x1,
    WindowOverlapped = 0x2,
    WindowPopup = 0x4,
    WindowTopMost = 0x8,
    WindowVisible = 0x10,
    WindowDisabled = 0x20,
    WindowModal = 0x100,            // while the active window has it, hit testing stays inside
    WindowMasked = 0x200,           // hit testing asks the hit mask; drawn after the unmasked
    WindowStopBubbling = 0x400,     // unhandled messages stay here
    WindowNoResize = 0x800,         // the background drawn once
    WindowVerticalResize = 0x1000,  // the background in three slices, the middle tiled
    WindowHorizontalResize = 0x2000,
    WindowFullResize = 0x4000,
    WindowPlacement = 0x30000,  // of a popup: 0 client, then centre, centre on the mouse, as given
    WindowPlaceCenter = 0x10000,
    WindowPlaceCenterMouse = 0x20000,
    WindowPlaceAbsolute = 0x30000,
    WindowNoBackground = 0x40000,
};

// SetWindowPos flags.
enum WindowPosFlags : std::uint32_t {
    PosZOrder = 0x7,  // any of these: the window is inserted into the top-level list again
    PosKeepPosition = 0x8,
    PosKeepSize = 0x10,
};

// Hit-test modes of ChildAt and HitDescend.
enum HitModes : int {
    HitDisabled = 0x1,
    HitHidden = 0x2,
};

struct WindowCreateParams {
    std::uint32_t Flags = WindowChild;
    Rect Rectangle;  // local: in the parent's client area, or on the screen
    Window* Parent = nullptr;
    int Id = 0;
};

// One byte per cell of 2 x 2 texels, column-major (cell (c, r) at c x rows + r), 1 = solid.
struct HitMask {
    std::vector<std::uint8_t> Cells;
    float Columns = 0.0f;
    float Rows = 0.0f;
    float TexelX = 1.0f;  // screen size of one texel
    float TexelY = 1.0f;
};

class Window : public WindowBase {
public:
    // Not created: handle 0, the child flag only, an empty texture.
    Window();
    ~Window() override;

    GUI_DECLARE_MESSAGE_MAP();

    // ---- Virtual operations -----------------------------------------------------------------
    // Kills the timers, destroys the children, drops the texture, hides the window, and takes
    // it out of the manager and of its parent; deletes it when it has the auto-delete flag.
    virtual void Destroy();
    virtual void SetFocus();
    // The texel rectangle that the texture coordinates show; false for a plain window.
    virtual bool GetTextureRect(Rect& texels) const;
    // The plain look: a grey rectangle outlined by its state.
    virtual void Draw(float step);
    // Inside the screen rectangle, edges included, and, when masked, on a solid cell.
    virtual bool HitTest(const Point& p) const;
    virtual bool HitTestMask(const Point& p) const;
    // Takes over the template's placement, texture, text, children and the rest of its window
    // state; a null template only lays the window out again.
    virtual void Assign(Window* source);
    virtual std::wstring GetToolTip() const;
    virtual void OnDeactivate() {}
    // May change the parameters; false refuses the creation.
    virtual bool PreCreate(WindowCreateParams& params);
    virtual bool OnCreate() { return true; }
    virtual void OnEnable(bool /*enable*/) {}
    virtual void OnKillFocus() {}
    virtual void OnSetFocus() {}
    virtual void OnCaptureLost() {}
    virtual void OnShow(bool /*show*/) {}
    // After the text was replaced from outside (the tooltip window).
    virtual void OnTextChanged() {}
    virtual void SetHover(bool /*hover*/) {}
    virtual void OnMove();
    virtual void OnActivate() {}
    virtual void OnDeactivated() {}
    virtual void OnStyleChanged(std::uint32_t /*oldFlags*/, std::uint32_t /*newFlags*/) {}
    virtual void ReleaseTexture();
    virtual void BuildHitMask();
    // The frame's raw input, for top-level windows that look at it.
    virtual void ProcessInput(std::list<input::GameAction>& /*events*/) {}
    // True takes a key message before the focus path sees it.
    virtual bool PreTranslateMessage(const Message& /*message*/) { return false; }
    virtual void OnLButtonDown(const Message& message);
    virtual void OnRButtonDown(const Message& message);
    virtual void OnKeyDown(const Message& /*message*/) {}
    virtual void OnTimer(const Message& /*message*/) {}
    virtual void OnMouseMove(const Message& /*message*/) {}
    // Numbers the focus branch first, then the other children in list order, then the window:
    // returns the next free number.
    virtual int AssignZOrder(int next);

    // ---- Creation ---------------------------------------------------------------------------
    // False only when PreCreate refuses.
    bool Create(WindowCreateParams params);
    // `object` takes the place of the child with that control id; throws common::failure
    // "Control not found (id = %d)\n" when there is none. The object is expected to have taken
    // the child's state by Assign first; an auto-delete child is deleted.
    void ReplaceChild(int id, Window* object);

    // ---- Tree -------------------------------------------------------------------------------
    void AddChild(Window* child);
    void RemoveChild(Window* child);
    Window* FindChild(int id) const;
    void SendChildToBack(int handle);
    void DestroyChildren();
    // Keeps the window where it is on the screen.
    void SetParent(Window* parent, int id);
    void MakePopup();
    Window* GetTopLevel();

    // ---- Showing and focus ------------------------------------------------------------------
    void Show(bool show);
    // 2 shows, anything else hides.
    void ShowWindow(int command);
    void SetFocusPath(Window* child);
    void BringToFront();
    bool IsOnActivePath() const;
    void SetCapture();
    // Only the capture window releases the capture.
    void ReleaseCapture();
    static void KillKeyboardFocus();

    // ---- Messages ---------------------------------------------------------------------------
    bool HandleMessage(const Message& message);
    // Handled here, or bubbling up the parents; a broadcast goes depth first into the children.
    bool SendMessage(const Message& message);
    // A notification {27, code, control id} to the parent.
    void Notify(int code, MsgDataPtr data = MsgDataPtr());
    // Along the focus path to the deepest window that handles it, if any on the path wants it.
    bool RouteKeyMessage(const Message& message);
    // This window's key mask and those of the enabled, visible focus chain below it.
    int GetInputMask() const;
    void SetInputMask(int mask) { m_keyMask = mask; }
    int GetKeyMask() const { return m_keyMask; }

    // ---- Placement --------------------------------------------------------------------------
    void UpdateLayout();
    void SetWindowPos(int insertAfter, float x, float y, float width, float height, std::uint32_t flags);
    void Move(int insertAfter, float x, float y, std::uint32_t flags);
    Point ClientToScreen(Point p) const;
    Rect ClientToScreen(Rect r) const;
    Point ScreenToClient(Point p) const;
    Rect ScreenToClient(Rect r) const;
    // The admitted child under the point with the smallest z number.
    Window* ChildAt(const Point& p, int mode) const;
    // The deepest window under the point, none of whose z numbers on the way exceeds `zmax`.
    Window* HitDescend(const Point& p, int mode, int zmax);
    // The visible unmasked children, the window, then the visible masked children back to front.
    void DrawTree(float step);

    // ---- Timers (the table is the manager's) ------------------------------------------------
    int SetTimer(float interval);
    void ResetTimer(int id, float interval);
    // An id this window does not own is ignored.
    void KillTimer(int id);
    void KillAllTimers();

    // ---- Appearance -------------------------------------------------------------------------
    // From a texel rectangle, each edge moved by half a texel; kept when the texture has no
    // image.
    void SetTexCoords(const Rect& texels);
    void SetTexRect(float u0, float v0, float u1, float v1);
    void RecomputeTexInsets();
    void DrawBackground(float step);
    void SetTexture(render::TexturePtr texture);
    render::TexturePtr GetTexture() const { return m_texture; }
    // The texture's size in texels as the renderer describes it; 0 x 0 without an image.
    Size GetTextureSize() const;

    // ---- State ------------------------------------------------------------------------------
    int GetHandle() const { return m_handle; }
    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    Window* GetParent() const { return m_parent; }
    Window* GetOwner() const { return m_owner; }
    void SetOwner(Window* owner) { m_owner = owner; }
    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    // Removes, then adds; OnStyleChanged when the flags changed.
    void ModifyFlags(std::uint32_t remove, std::uint32_t add);
    bool HasFlag(std::uint32_t flag) const { return (m_flags & flag) != 0; }
    bool IsVisible() const { return HasFlag(WindowVisible); }
    bool IsDisabled() const { return HasFlag(WindowDisabled); }
    // Clears or sets the disabled flag and tells the window (OnEnable), without OnStyleChanged.
    void SetEnabled(bool enable);
    bool IsChild() const { return HasFlag(WindowChild); }
    int GetZ() const { return m_z; }
    float GetDepth(float step) const { return static_cast<float>(m_z) * step; }
    const Rect& GetScreenRect() const { return m_screenRect; }
    const Rect& GetLocalRect() const { return m_localRect; }
    const Rect& GetInsets() const { return m_insets; }
    void SetInsets(const Rect& insets) { m_insets = insets; }
    // The client area on the screen.
    Rect GetClientRect() const;
    const std::wstring& GetText() const { return m_text; }
    // Stores the text; whoever replaces it from outside calls OnTextChanged.
    void SetText(const std::wstring& text) { m_text = text; }
    const std::wstring& GetFontName() const { return m_fontName; }
    void SetFontName(const std::wstring& font) { m_fontName = font.empty() ? L"Default" : font; }
    int GetToolTipId() const { return m_toolTipId; }
    void SetToolTipId(int id) { m_toolTipId = id; }
    bool IsAutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete; }
    const std::vector<Window*>& GetChildren() const { return m_children; }
    Window* GetFocusChild() const { return m_focusChild; }
    const std::vector<int>& GetTimerIds() const { return m_timers; }
    const float* GetTexCoords() const { return m_texCoords; }
    // Left, top, right, bottom insets in texture units.
    const float* GetTexInsets() const { return m_texInsets; }
    const Size& GetMiddleBand() const { return m_middle; }
    const HitMask& GetHitMask() const { return m_hitMask; }
    // Whether `w` is this window or lies below it in the tree.
    bool Contains(const Window* w) const;

protected:
    // A message map handler that consumes its message.
    void IgnoreMessage(const Message& /*message*/) {}
    // The texel rectangle of the texture coordinates (the inverse of SetTexCoords), rounded to
    // whole texels; false when the texture has no image. Dialogs answer GetTextureRect with it.
    bool TexCoordsToTexels(Rect& texels) const;
    // The window's texture over `r` with the texture coordinates (u0, v0)-(u1, v1).
    void DrawTexture(const Rect& r, float depth, float u0, float v0, float u1, float v1) const;
    void DrawTexture(const Rect& r, float depth, const UVRect& uv) const;
    static void DrawTexture(const render::TexturePtr& texture, const Rect& r, float depth, const UVRect& uv);
    // The same with the cut kept in `cut` from the caller's last drawing.
    static void DrawTexture(const render::TexturePtr& texture, const Rect& r, float depth, const UVRect& uv,
                            SampledCut& cut);

    int m_handle = 0;
    int m_id = 0;
    Window* m_parent = nullptr;
    Window* m_owner = nullptr;
    std::uint32_t m_flags = WindowChild;
    int m_z = 0;
    int m_keyMask = 0;
    Rect m_screenRect;
    Rect m_localRect;
    Rect m_insets;  // screen pixels
    std::wstring m_text;
    std::vector<Window*> m_children;
    Window* m_focusChild = nullptr;
    HitMask m_hitMask;
    bool m_autoDelete = false;
    std::vector<int> m_timers;
    render::TexturePtr m_texture;
    float m_texCoords[4] = {};  // u0, v0, u1, v1
    int m_toolTipId = 0;
    std::wstring m_fontName = L"Default";
    float m_texInsets[4] = {};
    Size m_middle;
    // The cut of the window's texture drawn last by the member DrawTexture.
    mutable SampledCut m_cut;

private:
    friend class WindowManager;

    // The client origin of the parent chain: the local left/top and insets of each ancestor
    // while the window below it is a child.
    Point ParentClientOrigin() const;
    // Out of the manager and the tree without the hooks of Destroy: the destructor of a window
    // that is no longer created.
    void Detach();
    // The default handling of a button press: focus, activation and z order.
    void FocusFromClick();
};

}  // namespace gui
