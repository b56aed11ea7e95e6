/*
 * Adds to a list box the behaviour of a popup that reports to its combo box through a pointer it
 * does not own.
 */
#include "GUI/ComboListBox.h"

#include "GUI/ComboBox.h"
#include "GUI/WindowManager.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(ComboListBox, ListBox)
    GUI_ON_MESSAGE(ComboListBox, MsgLButtonUp, 0, 0, OnLButtonUp),
GUI_END_MESSAGE_MAP()

void ComboListBox::OnActivate() { SetFocus(); }

void ComboListBox::OnDeactivated() {
    // The keys go elsewhere now, their releases too.
    StopKeyRepeat();
    Show(false);
    if (m_combo && WindowManager::Instance().GetHoverWindow() != &m_combo->GetDropButton()) {
        m_combo->GetDropButton().Uncheck(false);
    }
}

void ComboListBox::OnLButtonUp(const Message& message) {
    // The base class handles the release first, because the combo box answers notification 15 by
    // reading the selected text.
    ListBox::OnLButtonUp(message);
    if (m_combo) {
        m_combo->SendMessage(Message{MsgNotify, 15, m_id, MsgDataPtr()});
    }
}

}  // namespace gui
