#pragma once
// The list box that a combo box drops down: a popup top-level window that takes the keyboard
// focus when it is activated, hides itself when it loses activation (releasing the drop button
// unless the pointer is on it, since that press toggles the button itself), and after every
// release tells its combo box directly with notification 15.

#include "GUI/ListBox.h"

namespace gui {

class ComboBox;

class ComboListBox : public ListBox {
public:
    GUI_DECLARE_MESSAGE_MAP();

    void OnActivate() override;
    void OnDeactivated() override;
    void OnLButtonUp(const Message& message) override;

    void SetComboBox(ComboBox* owner) { m_combo = owner; }
    ComboBox* GetComboBox() const { return m_combo; }

private:
    ComboBox* m_combo = nullptr;
};

}  // namespace gui
