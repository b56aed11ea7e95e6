/*
 * Runs a modal question from start to result. MessageBox builds the dialog on the stack and enters
 * DoModal; BindControls puts the member label and scroll bar in place of the resource's controls,
 * and InitDialog fills them and picks the buttons by style. A click then comes back as a
 * notification, which the message map turns into an EndDialog call with that button's result.
 */
#include "GUI/MessageBoxDialog.h"

#include "GUI/ResourceManager.h"

namespace gui {

namespace {

struct ButtonOfStyle {
    int Id;
    int Bit;
};

// Pairs each button's control id with its style bit. A new button needs a row here and an entry in
// the message map, or it is not shown by style or does not end the dialog.
constexpr ButtonOfStyle kButtons[] = {
    {ResourceManager::IdMsgBoxOk, MessageBoxDialog::ButtonOk},     {ResourceManager::IdMsgBoxCancel, MessageBoxDialog::ButtonCancel},
    {ResourceManager::IdMsgBoxYes, MessageBoxDialog::ButtonYes},   {ResourceManager::IdMsgBoxNo, MessageBoxDialog::ButtonNo},
    {ResourceManager::IdMsgBoxPrev, MessageBoxDialog::ButtonPrev}, {ResourceManager::IdMsgBoxNext, MessageBoxDialog::ButtonNext},
};

}  // namespace

// The notification code must be 0 and the id the button's own, as entries match exactly.
GUI_BEGIN_MESSAGE_MAP(MessageBoxDialog, Dialog)
    GUI_ON_MESSAGE(MessageBoxDialog, MsgNotify, 0, ResourceManager::IdMsgBoxOk, OnOKClicked),
    GUI_ON_MESSAGE(MessageBoxDialog, MsgNotify, 0, ResourceManager::IdMsgBoxCancel, OnCancelClicked),
    GUI_ON_MESSAGE(MessageBoxDialog, MsgNotify, 0, ResourceManager::IdMsgBoxYes, OnYes),
    GUI_ON_MESSAGE(MessageBoxDialog, MsgNotify, 0, ResourceManager::IdMsgBoxNo, OnNo),
    GUI_ON_MESSAGE(MessageBoxDialog, MsgNotify, 0, ResourceManager::IdMsgBoxPrev, OnPrev),
    GUI_ON_MESSAGE(MessageBoxDialog, MsgNotify, 0, ResourceManager::IdMsgBoxNext, OnNext),
GUI_END_MESSAGE_MAP()

MessageBoxDialog::MessageBoxDialog(Window* owner, int style, const std::wstring& text)
    : Dialog(kResource, owner), m_style(style), m_text(text) {}

MessageBoxDialog::~MessageBoxDialog() = default;

bool MessageBoxDialog::PreCreate(WindowCreateParams& params) {
    // The placement is replaced, not OR-ed in: "AbsAlign" or "CenterMouse" with the centre bit
    // added would not be centred.
    params.Flags = (params.Flags & ~WindowPlacement) | WindowPlaceCenter;
    if (params.Flags & WindowChild) {
        params.Flags &= ~WindowTopMost;
    }
    return Dialog::PreCreate(params);
}

void MessageBoxDialog::InitDialog() {
    Dialog::InitDialog();
    for (const ButtonOfStyle& button : kButtons) {
        // A button absent from the resource is skipped. Style 0xC shows Yes and No and hides the
        // other four.
        if (Window* w = FindChild(button.Id)) {
            w->ShowWindow((m_style & button.Bit) ? 2 : 1);
        }
    }
    // Without its label the resource shows no text; a bar alone scrolls nothing.
    if (m_label.GetHandle() == 0) {
        return;
    }
    // The qualified call runs Window's SetText itself, whatever the label's class overrides, so
    // the text change is announced by hand on the next line.
    m_label.Window::SetText(m_text);
    m_label.OnTextChanged();
    m_label.SetColor(render::ColorValue{1.0f, 1.0f, 0.0f, 1.0f});
    // A zero handle means the resource gave the bar no window; the text then stays without
    // scrolling.
    if (m_scroll.GetHandle() != 0) {
        m_label.AttachScrollBar(&m_scroll);
    }
}

void MessageBoxDialog::BindControls() {
    ReplaceControl(ResourceManager::IdMsgBoxText, &m_label);
    ReplaceControl(ResourceManager::IdMsgBoxScroll, &m_scroll);
}

void MessageBoxDialog::OnOKClicked(const Message&) { EndDialog(ResultOk); }
void MessageBoxDialog::OnCancelClicked(const Message&) { EndDialog(ResultCancel); }
void MessageBoxDialog::OnYes(const Message&) { EndDialog(ResultYes); }
void MessageBoxDialog::OnNo(const Message&) { EndDialog(ResultNo); }
void MessageBoxDialog::OnPrev(const Message&) { EndDialog(ResultPrev); }
void MessageBoxDialog::OnNext(const Message&) { EndDialog(ResultNext); }

int MessageBox(Window* owner, const std::wstring& text, int style) {
    MessageBoxDialog dialog(owner, style, text);
    return dialog.DoModal();
}

}  // namespace gui
