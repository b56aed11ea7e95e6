#pragma once
// The owner of the interface's global state: the top-level windows front to back, the active,
// pressed, focus, hover and capture windows, the handle map, the message queue, the interface
// clock and its timers, the tooltip and the quad batcher. Once per frame the application hands
// it the frame's input; it gives the top-level windows a look at it, translates it into
// messages, removes what the interface consumes, and dispatches the queue. It also fires the
// timers, draws the windows and runs inside every modal loop through the frame callback.
//
// The manager holds plain references to windows; a window that is destroyed or deleted takes
// itself out of every one of them (Unregister), and no message reaches it afterwards.

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "BaseComponents/Timer.h"
#include "BaseComponents/input/GameAction.h"
#include "GUI/FrameUpdateFunctor.h"
#include "GUI/Message.h"
#include "GUI/Point.h"
#include "GUI/QuadBatcher.h"
#include "GUI/Rect.h"

namespace gui {

class SpecialMouseMoveHandler;
class Window;

class WindowManager {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static WindowManager& Instance();
    // The instance while it exists, else null; never creates one.
    static WindowManager* Live();

    WindowManager();
    // Frees its containers; the windows are not touched.
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // ---- Called by the application, in this order within a frame ----------------------------
    // Queues a message 28 for every due timer, in id order; a late timer fires once.
    void UpdateTimers();
    // Frame capture: the interface clock advances by exactly `seconds` (once it is in fixed-step
    // mode), then the timers fire.
    void AdvanceTimers(float seconds);
    // Offers the frame's input to the windows; removes what the interface consumes.
    void ProcessInput(std::list<input::GameAction>& events);
    // Queues the visible windows for drawing, then flushes the batcher.
    void Render();
    // The depth a text drawn at `depth` takes: while Render draws a top-level window's tree, that
    // of the tree's nearest window, so that the text shows over its own tree and under every
    // window above the tree (the text effect tests depth); `depth` itself at other times.
    float TextDepth(float depth) const { return m_drawingTree ? m_treeDepth : depth; }
    // Shut-down: destroys every top-level window.
    void DestroyAll();

    // ---- Messages ---------------------------------------------------------------------------
    void PostMessage(Message message);
    bool PopMessage(Message& message);
    void DispatchMessage(const Message& message);
    // Queues the messages of one input event; true when the interface consumes the event.
    bool TranslateInput(const input::GameAction& event);
    const std::deque<Message>& GetQueue() const { return m_queue; }

    // ---- Activation, hover, focus, capture --------------------------------------------------
    void Activate(Window* window, bool reactivate);
    void UpdateHover(const Point& p);
    void SetHover(Window* window);
    Window* GetActiveWindow() const { return m_active; }
    Window* GetPressedWindow() const { return m_pressed; }
    Window* GetFocusWindow() const { return m_focus; }
    Window* GetHoverWindow() const { return m_hover; }
    Window* GetCaptureWindow() const { return m_capture; }
    // Forgets the capture window without telling it: a modal run starts.
    void DropCapture() { m_capture = nullptr; }
    const Point& GetLastMousePosition() const { return m_lastMouse; }

    // ---- Top-level list ---------------------------------------------------------------------
    // Topmost windows at the front; any other window in front of the first that is not
    // topmost. Child windows are never inserted. Renumbers.
    void InsertTopLevel(Window* window);
    // Forgets it as the active window, takes it out of the list and renumbers.
    void RemoveTopLevel(Window* window);
    void RenumberZOrder();
    const std::vector<Window*>& GetTopLevelWindows() const { return m_topLevel; }
    // One past the highest z number in use.
    int GetZTotal() const { return m_zTotal; }

    // ---- Handles ----------------------------------------------------------------------------
    // Gives the window a handle (the most recently freed one first) unless it has one here.
    void Register(Window* window);
    // Frees its handle (the window's becomes 0) and clears every reference to the window:
    // active, pressed, focus, hover, capture, tooltip window, mouse-move hook, top-level list,
    // queued timer messages.
    void Unregister(Window* window);
    Window* FindByHandle(int handle) const;
    // `replacement` takes every place of `old`: its handle, its top-level entry and the window
    // references.
    void ReplaceHandle(Window* old, Window* replacement);
    const std::map<int, Window*>& GetHandles() const { return m_handles; }

    // ---- Timers -----------------------------------------------------------------------------
    // The most recently freed id first, else the next one (the first is 2).
    int AddTimer(Window* window, float interval);
    // Frees the id and drops its queued messages.
    void RemoveTimer(int id);
    void ResetTimer(int id, float interval);
    struct TimerEntry {
        Window* Owner;
        float Due;
        float Interval;
    };
    const std::map<int, TimerEntry>& GetTimers() const { return m_timers; }
    float GetNow() const { return m_now; }

    // ---- Placement on the screen (the renderer's viewport) ----------------------------------
    void ClampToScreen(Rect& r) const;
    void CenterOnScreen(Rect& r) const;
    void CenterOnMouse(Rect& r) const;

    // ---- Hooks ------------------------------------------------------------------------------
    void SetToolTipWindow(Window* window) { m_toolTipWindow = window; }
    Window* GetToolTipWindow() const { return m_toolTipWindow; }
    const std::wstring& GetToolTipText() const { return m_toolTipText; }
    void SetSpecialMouseMoveHandler(SpecialMouseMoveHandler* handler) { m_mouseMoveHandler = handler; }
    SpecialMouseMoveHandler* GetSpecialMouseMoveHandler() const { return m_mouseMoveHandler; }
    // Set by the application once its first screen exists; modal loops run it.
    void SetFrameCallback(FrameUpdateFunctor* callback) { m_frameCallback = callback; }
    FrameUpdateFunctor* GetFrameCallback() const { return m_frameCallback; }
    bool IsModalFree() const { return m_modalFree; }
    void SetModalFree(bool modalFree) { m_modalFree = modalFree; }

    common::Timer& GetTimer() { return m_timer; }
    QuadBatcher& GetQuadBatcher() { return m_quadBatcher; }

    // Set when the main window is destroyed: running modal loops end.
    bool Quit = false;
    // Interface debugging aids on.
    bool Debug = false;

private:
    friend class Window;

    // Out of the list without touching the active window; no renumbering.
    bool EraseTopLevel(Window* window);
    // The payload's point of a mouse message.
    static Point MousePoint(const Message& message);
    // The capture window, or else the hover window recomputed at the point.
    Window* MouseTarget(const Point& p);
    // The screen size, false without a renderer.
    bool ScreenSize(float& width, float& height) const;

    bool m_modalFree = true;
    FrameUpdateFunctor* m_frameCallback = nullptr;
    std::deque<Message> m_queue;
    QuadBatcher m_quadBatcher;
    std::vector<Window*> m_topLevel;
    Window* m_active = nullptr;
    Window* m_pressed = nullptr;
    std::map<int, Window*> m_handles;
    Point m_lastMouse;
    std::vector<int> m_freeHandles;
    int m_nextHandle = 1;
    int m_zTotal = 0;
    bool m_drawingTree = false;
    float m_treeDepth = 0.0f;
    common::Timer m_timer;
    float m_now = 0.0f;
    std::vector<int> m_freeTimerIds;
    int m_lastTimerId = 1;
    std::map<int, TimerEntry> m_timers;
    SpecialMouseMoveHandler* m_mouseMoveHandler = nullptr;
    std::wstring m_toolTipText;
    Window* m_toolTipWindow = nullptr;
    // The process-wide window references.
    Window* m_focus = nullptr;
    Window* m_hover = nullptr;
    Window* m_capture = nullptr;
};

// Fires the interface timers that are due (first step of every frame).
void UpdateTimers();
// Appends to the manager's queue.
void PostMessage(Message message);
// Posts {26, code, 0, no payload}.
void PostBroadcast(int code);

}  // namespace gui
