#pragma once
// Asks for the name of a new player profile (interface resource 13). OK is offered only for a
// name that can be a profile's folder, and a name that an entry of the profiles folder already
// has, in any letter case, is refused with a message: the file system finds folders without
// regard to case, so "bob" would land in Bob's folder. The caller reads the name after OK and
// makes the profile itself. Without cancelling allowed (no profile exists yet), neither the
// Cancel button nor Escape ends the dialog.

#include <string>

#include "GUI/Button.h"
#include "GUI/EditBox.h"
#include "Game/Interface/CentredDialog.h"

class NewProfileDialog : public CentredDialog {
public:
    static constexpr int kResource = 13;
    static constexpr int kOkButton = 1080;
    static constexpr int kCancelButton = 1081;
    static constexpr int kNameBox = 1082;

    explicit NewProfileDialog(int cancelAllowed);
    ~NewProfileDialog() override;

    GUI_DECLARE_MESSAGE_MAP();

    // The name box takes the keyboard focus.
    void OnActivate() override;
    // Cancel disabled unless allowed; OK disabled until a usable name is typed.
    void InitDialog() override;
    void BindControls() override;
    // Enter and Escape go the ways of the OK and Cancel buttons.
    void OnOK() override;
    void OnCancel() override;
    // Escape, before the name box takes it.
    bool PreTranslateMessage(const gui::Message& message) override;

    void OnOKButton(const gui::Message& message);
    void OnCancelButton(const gui::Message& message);
    void OnNameChanged(const gui::Message& message);

    const std::wstring& GetName() const { return m_name.GetText(); }

private:
    // Ends with OK unless the name is not usable or taken; a taken name is told.
    void AcceptName();

    gui::Button m_ok;
    gui::Button m_cancel;
    gui::EditBox m_name;
    int m_cancelAllowed;
};
