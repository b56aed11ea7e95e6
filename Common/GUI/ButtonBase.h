#pragma once
// The press, hover and click state machine that every button shares, with the five-frame look:
// normal, hover, pressed, pressed and hovered, disabled. A press takes the mouse capture; the
// release gives it back first, so that the hover window is recomputed under the mouse, and
// clicks only when the button is still the hover window and IsClickable agrees. Subclasses
// decide what a press and a click do (Button, FixedButton, RepeatButton, MultiButton, and the
// screens' own buttons).

#include <cstdint>

#include "Engine/RenderTypes.h"
#include "GUI/UVRect.h"
#include "GUI/Window.h"

namespace gui {

class ButtonBase : public Window {
public:
    // The visual states, the indexes of the state records.
    enum State : int { StateNormal = 0, StateHover = 1, StatePressed = 2, StatePressedHover = 3, StateDisabled = 4 };
    // The state bits.
    enum Bits : int { BitHover = 1, BitPressed = 2, BitDisabled = 4 };

    struct StateRecord {
        render::ColorValue Color;  // of the caption
        UVRect Coords;
    };

    ButtonBase() = default;

    GUI_DECLARE_MESSAGE_MAP();

    // The record of the state bits, or record 4 when the window is disabled, over the screen
    // rectangle; then the caption in "Default".
    void Draw(float step) override;
    // From a ButtonBase template also the five state records.
    void Assign(Window* source) override;
    bool OnCreate() override;
    void OnTextChanged() override;
    void OnMove() override;
    void SetHover(bool hover) override;
    // Capture, the focus path up to the top-level window (not the keyboard focus), OnPress.
    void OnLButtonDown(const Message& message) override;
    virtual void Enable(bool enable);
    virtual void OnLButtonUp(const Message& message);
    // Notification 1.
    virtual void OnLButtonDblClk(const Message& message);
    virtual bool IsClickable() const;
    virtual void OnPress();
    virtual void OnClick();
    virtual void OnPressCancelled(const Point& p);

    // Forces a look: bit 4 disables the window, its absence enables it; the hover bit of the
    // request is dropped and comes back when the mouse is on the button.
    void SetState(int bits);
    int GetStateBits() const { return m_stateBits; }
    bool IsPressed() const { return (m_stateBits & BitPressed) != 0; }
    void LayoutCaption();
    const Point& GetCaptionPosition() const { return m_captionPos; }
    // The five frames of a texel strip of the window's texture; kept when it has no image.
    void SetStateCoords(const Rect& texels);
    void SetStateColor(int state, const render::ColorValue& color) { m_states[state].Color = color; }
    const StateRecord& GetStateRecord(int state) const { return m_states[state]; }
    // Latch the pressed bit (Check) or release it (Uncheck), for fixed buttons: nothing when it
    // already is so; notification 4 when asked.
    void Check(bool notify);
    void Uncheck(bool notify);

protected:
    // Draw's work with the frame over `r` in place of the screen rectangle.
    void DrawOver(const Rect& r, float step);

    Point m_captionPos;
    StateRecord m_states[5] = {};
    int m_stateBits = 0;
    // The fixed buttons' pending flag: their press toggled them, a release may click.
    bool m_pending = false;
};

}  // namespace gui
