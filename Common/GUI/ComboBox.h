#pragma once
// An edit box with a drop button (a fixed button, child id 4) and a drop-down list (child id 6
// in the resource, a popup top-level window once the combo box has taken it over). The button
// shows and hides the list; choosing an item copies its text into the field, closes the list and
// sends notification 8. With "DropDown" the text can be edited and Enter adds it to the list;
// with "DropDownList" the field is read-only. The button is enabled only while the list has
// items.

#include <string>

#include "GUI/ComboListBox.h"
#include "GUI/EditBox.h"
#include "GUI/FixedButton.h"

namespace gui {

class ComboBox : public EditBox {
public:
    static constexpr std::uint32_t DropDown = 0x400000;
    static constexpr std::uint32_t DropDownList = 0x800000;
    static constexpr int ButtonId = 4;
    static constexpr int ListId = 6;

    GUI_DECLARE_MESSAGE_MAP();

    // From a ComboBox template the button and the list take the template's places; then
    // SetUpDropDown.
    void Assign(Window* source) override;
    // The blink starts; the keys go to the field itself, not to a child.
    void OnSetFocus() override;
    // Destroys the drop-down list, a top-level window of its own.
    void ReleaseTexture() override;
    void OnLButtonDown(const Message& message) override;
    void OnKeyDown(const Message& message) override;

    // The list becomes a hidden popup owned by this combo box, the parts are placed, the field is
    // read-only with "DropDownList", and the button is enabled only when the list has items.
    void SetUpDropDown();
    void AddString(const std::wstring& text);
    void SetCurSel(int index);
    void ResetContent();
    void DeleteString(const std::wstring& text);
    void SelectString(const std::wstring& text);
    // The list under the field, the button at the right end of the field, centred vertically.
    void LayoutParts();
    void CloseDropDown();

    ComboListBox& GetList() { return m_list; }
    FixedButton& GetDropButton() { return m_button; }
    bool IsDropDownList() const { return HasFlag(DropDownList); }

private:
    void OnDropButton(const Message& message);
    void OnListSelect(const Message& message);
    void OnDropButtonUp(const Message& message);
    void EnableButton();

    // Destroyed in the reverse order: the button before the list.
    ComboListBox m_list;
    FixedButton m_button;
};

}  // namespace gui
