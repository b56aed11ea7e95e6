/*
 * Joins an edit field, a drop button and a list into one control, driven by the notifications that
 * the two parts send. Button news 4 opens or closes the list, and button news 3 closes it. List
 * news 15 and 16 copy the selected text into the field, close the list and send 8 onwards. The
 * list must be tied to this box by SetUpDropDown, which Assign calls last. Changes to the items
 * made through this class also refresh the button's enabled state.
 */
#include "GUI/ComboBox.h"

#include <algorithm>

#include "GUI/ControlHelpers.h"
#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(ComboBox, EditBox)
    GUI_ON_MESSAGE(ComboBox, MsgNotify, 4, ComboBox::ButtonId, OnDropButton),
    GUI_ON_MESSAGE(ComboBox, MsgNotify, 16, ComboBox::ListId, OnListSelect),
    GUI_ON_MESSAGE(ComboBox, MsgNotify, 15, ComboBox::ListId, OnListSelect),
    GUI_ON_MESSAGE(ComboBox, MsgNotify, 3, ComboBox::ButtonId, OnDropButtonUp),
    // The button's other news stays inside the combo box.
    GUI_ON_MESSAGE(ComboBox, MsgNotify, 2, ComboBox::ButtonId, IgnoreMessage),
    GUI_ON_MESSAGE(ComboBox, MsgLButtonDown, 0, 0, OnLButtonDown),
    GUI_ON_MESSAGE(ComboBox, MsgKeyDown, 0, 0, OnKeyDown),
GUI_END_MESSAGE_MAP()

void ComboBox::Assign(Window* source) {
    EditBox::Assign(source);
    if (auto* combo = dynamic_cast<ComboBox*>(source)) {
        TakeOverChild(*this, m_button, combo->m_button);
        // A list that is still a child of the template is taken over as a child; SetUpDropDown
        // below then makes it a popup.
        if (FindChild(combo->m_list.GetId()) == &combo->m_list) {
            TakeOverChild(*this, m_list, combo->m_list);
        } else if (combo->m_list.GetHandle() != 0) {
            // A template that was set up already has its list among the top-level windows.
            TakeOverTopLevel(m_list, combo->m_list);
        }
    }
    SetUpDropDown();
}

void ComboBox::SetUpDropDown() {
    m_list.SetComboBox(this);
    // A list that was never created has no place among the top-level windows.
    if (m_list.GetHandle() != 0) {
        m_list.MakePopup();
        m_list.Show(false);
    }
    LayoutParts();
    const bool list = IsDropDownList();
    // The first argument holds the bits to clear and the second the bits to set, so both styles
    // state ReadOnly explicitly and a flag left by the template cannot linger.
    ModifyFlags(list ? 0 : ReadOnly, list ? ReadOnly : 0);
    EnableButton();
}

void ComboBox::EnableButton() { m_button.Enable(m_list.GetCount() > 0); }

void ComboBox::LayoutParts() {
    // As a popup the list is placed in screen coordinates, directly at the field's lower left
    // corner.
    m_list.Move(0, m_screenRect.Left, m_screenRect.Bottom, 0);
    const Rect& button = m_button.GetLocalRect();
    // With a field of 200 x 24, a button of 20 x 16 and insets of 4 left and 2 top, the button
    // goes to x = 200 - 20 - 4 = 176 and y = 8 * 0.5 - 2 = 2.
    m_button.Move(0, m_screenRect.Width() - button.Width() - m_insets.Left,
                  (m_screenRect.Height() - button.Height()) * 0.5f - m_insets.Top, 0);
}

void ComboBox::OnSetFocus() {
    EditBox::OnSetFocus();
    m_focusChild = nullptr;
}

void ComboBox::ReleaseTexture() {
    if (m_list.GetHandle() != 0) {
        m_list.Destroy();
    }
    EditBox::ReleaseTexture();
}

void ComboBox::OnLButtonDown(const Message& message) {
    CloseDropDown();
    EditBox::OnLButtonDown(message);
}

void ComboBox::OnKeyDown(const Message& message) {
    const DefKeyData* key = message.Get<DefKeyData>();
    if (key && key->Key == KeyEnter && !IsDropDownList()) {
        // The text is taken before the base class handles the key, so the list receives what the
        // field held when Enter was pressed.
        AddString(GetText());
    }
    EditBox::OnKeyDown(message);
}

void ComboBox::OnDropButton(const Message& /*message*/) {
    if (m_button.IsPressed()) {
        // Placed again: the field may have moved since the list was set up.
        LayoutParts();
        m_list.Show(true);
        m_list.SetFocus();
    } else {
        CloseDropDown();
    }
}

void ComboBox::OnListSelect(const Message& /*message*/) {
    // The text must be copied before CloseDropDown, which clears the list's selection when the
    // field is editable. Notification 8 goes last, so its receiver finds the new text and a closed
    // list.
    SetText(m_list.GetSelectedText());
    m_button.Uncheck(true);
    CloseDropDown();
    Notify(8);
}

void ComboBox::OnDropButtonUp(const Message& /*message*/) { CloseDropDown(); }

void ComboBox::CloseDropDown() {
    m_list.Show(false);
    if (!IsDropDownList()) {
        m_list.SetCurSel(-1);
    }
    // Only an enabled button is reset, so closing does not disturb the disabled state that
    // EnableButton asks for when the list is empty.
    if (!m_button.IsDisabled()) {
        m_button.SetState(ButtonBase::StateNormal);
    }
    if (m_parent) {
        WindowManager::Instance().Activate(m_parent->GetTopLevel(), false);
    }
}

void ComboBox::AddString(const std::wstring& text) {
    m_list.AddString(text, -1);
    EnableButton();
}

void ComboBox::SetCurSel(int index) {
    m_list.SetCurSel(index);
    SetText(m_list.GetSelectedText());
}

void ComboBox::ResetContent() {
    m_list.ResetContent();
    // An editable field keeps its text, which need not have come from the list.
    if (IsDropDownList()) {
        SetText(std::wstring());
    }
    EnableButton();
}

void ComboBox::DeleteString(const std::wstring& text) {
    const auto& items = m_list.GetItems();
    const auto at = std::find_if(items.begin(), items.end(), [&text](const ListBox::Item& i) { return i.Text == text; });
    // Worked out before the deletion, which changes the items and can invalidate the iterator.
    // With items A, B, C and selection 1, deleting B gives 1 == 1, so a read-only field then takes
    // the text of whatever the list has selected.
    const bool current = at != items.end() && at - items.begin() == m_list.GetCurSel();
    m_list.DeleteString(text);
    if (current && IsDropDownList()) {
        SetText(m_list.GetSelectedText());
    }
    EnableButton();
}

void ComboBox::SelectString(const std::wstring& text) {
    m_list.SelectString(text);
    SetText(m_list.GetSelectedText());
}

}  // namespace gui
