#pragma once
// The dialog of a message box, built from interface resource 9: a text label (10001), its
// scroll bar (10002) and six buttons (10003 to 10008) of which the style shows some. The
// buttons' placement and look are the resource's; the dialog only shows or hides them, and is
// always centred on the screen.

#include <string>

#include "GUI/Dialog.h"
#include "GUI/MultiStringLabel.h"
#include "GUI/ScrollBar.h"

namespace gui {

class MessageBoxDialog : public Dialog {
public:
    static constexpr int kResource = 9;

    // The style bits that show the buttons.
    enum Buttons : int {
        ButtonOk = 0x1,
        ButtonCancel = 0x2,
        ButtonYes = 0x4,
        ButtonNo = 0x8,
        ButtonPrev = 0x10,
        ButtonNext = 0x20,
    };

    MessageBoxDialog(Window* owner, int style, const std::wstring& text);
    ~MessageBoxDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // Centred whatever the resource's placement; a child loses the topmost flag.
    bool PreCreate(WindowCreateParams& params) override;
    // The buttons of the style shown and the others hidden, the text laid out in yellow with the
    // scroll bar attached, so that a longer text scrolls by whole lines.
    void InitDialog() override;
    void BindControls() override;

    // The message, for the next run.
    void SetText(const std::wstring& text) { m_text = text; }
    const std::wstring& GetMessageText() const { return m_text; }
    MultiStringLabel& GetLabel() { return m_label; }
    ScrollBar& GetScrollBar() { return m_scroll; }

    void OnOKClicked(const Message& message);
    void OnCancelClicked(const Message& message);
    void OnYes(const Message& message);
    void OnNo(const Message& message);
    void OnPrev(const Message& message);
    void OnNext(const Message& message);

private:
    // Before the label: the label lets go of its bar when it goes first.
    ScrollBar m_scroll;
    MultiStringLabel m_label;
    int m_style;
    std::wstring m_text;
};

// Asks the player: runs a message box of that text and style modally and returns the result of
// the button that ended it (Dialog::ResultOk ... ResultNext), ResultCancel for Escape, or
// ResultFailed when it could not be built or the application quits.
int MessageBox(Window* owner, const std::wstring& text, int style);

}  // namespace gui
