#pragma once
// The window of every screen and panel described by a dialog resource. A dialog knows the
// number of its resource; it builds itself and its controls from it when it is first opened,
// lets the screen bind its own member controls in place of the generic ones (BindControls,
// ReplaceControl), places itself by its placement style, and is shown modelessly (Open) or run
// modally (DoModal) until a handler ends it with a result code. A button whose control id is
// ResultOk or ResultCancel ends its dialog by itself, and so do Enter and Escape.
//
// Modal runs are re-entrant: a handler inside one may run another dialog modally; the inner run
// turns the same frame callback and returns before the outer one goes on.

#include <cstdint>
#include <optional>

#include "GUI/Window.h"

namespace gui {

class Dialog : public Window {
public:
    enum Result : int {
        ResultOk = static_cast<int>(0xF0000000u),
        ResultCancel = static_cast<int>(0xF0000001u),
        ResultYes = static_cast<int>(0xF0000002u),
        ResultNo = static_cast<int>(0xF0000003u),
        ResultPrev = static_cast<int>(0xF0000005u),
        ResultNext = static_cast<int>(0xF0000006u),
        // Not built, or the application quitting.
        ResultFailed = -1,
    };

    // Without a resource: for panels that create their window themselves and then set the
    // created flag. Both forms want Enter, Escape and Tab; the window owner is the owner
    // argument's top-level window when that is a child.
    explicit Dialog(Window* owner);
    Dialog(int resourceNumber, Window* owner);

    GUI_DECLARE_MESSAGE_MAP();

    bool GetTextureRect(Rect& texels) const override;
    // The background, unless the style has "NoBackground".
    void Draw(float step) override;
    // Escape cancels; Enter and the keypad's Enter confirm.
    void OnKeyDown(const Message& message) override;

    // Builds the dialog when it is not built (nothing is shown when that fails), then places,
    // binds and shows it without a modal loop.
    virtual void Open();
    virtual void InitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Once per turn of the modal loop.
    virtual void OnIdle() {}
    virtual void BindControls() {}
    // ResultOk and ResultCancel from their buttons.
    virtual void OnCommand(const Message& message);

    // The result code; ResultFailed when the dialog cannot be built or the application quits.
    // The focus window before the run gets the focus back; without one the window active
    // before is activated again.
    int DoModal();
    // Turns frames until the result is set or the application quits.
    int RunModalLoop();
    // A running modal loop ends after the current turn.
    void EndDialog(int code) { m_result = code; }
    // Built as a top-level window (the previous build, if any, is destroyed first); the created
    // flag.
    bool CreateFromResource();
    // Built as a visible child window of `parent` with that control id; the created flag.
    bool CreateAsChild(int controlId, Window* parent);
    // Moves the dialog by its placement style, kept on the screen.
    void AdjustPosition();
    // `object`, a member of the screen's own class, takes the place of the control of that id
    // that the resource created, with its placement, flags, texture, text and children; the
    // generic control goes. Nothing when no child has the id or the object is that child.
    void ReplaceControl(int id, Window* object);

    bool IsCreated() const { return m_created; }
    void SetCreated(bool created) { m_created = created; }
    int GetResult() const { return m_result; }
    int GetResourceNumber() const { return m_resourceNumber; }
    Window* GetOwnerArgument() const { return m_ownerArgument; }

private:
    // With the resource's Style unless `flags` are given.
    bool Build(std::optional<std::uint32_t> flags, int controlId, Window* parent);

    bool m_created = false;
    Window* m_ownerArgument;
    int m_result = 0;
    int m_resourceNumber = 0;
};

}  // namespace gui
