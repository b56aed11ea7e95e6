/*
 * Lets the player type a profile name and ends with OK only when the name is usable and not taken.
 * The OK button and Enter both lead to AcceptName, and the Cancel button and Escape both lead to
 * OnCancel, so each rule is kept in one place. Nothing is created here: the name stays in the box
 * for the caller to read.
 */
#include "Game/Interface/NewProfileDialog.h"

#include "BaseComponents/IoError.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GUI/MessageBoxDialog.h"
#include "Game/GameApplication/GameProfile.h"
#include "Game/Interface/DialogKeys.h"

GUI_BEGIN_MESSAGE_MAP(NewProfileDialog, CentredDialog)
    GUI_ON_MESSAGE(NewProfileDialog, gui::MsgNotify, 0, NewProfileDialog::kOkButton, OnOKButton),
    GUI_ON_MESSAGE(NewProfileDialog, gui::MsgNotify, 0, NewProfileDialog::kCancelButton, OnCancelButton),
    GUI_ON_MESSAGE(NewProfileDialog, gui::MsgNotify, 8, NewProfileDialog::kNameBox, OnNameChanged),
    // Enter in the name box.
    GUI_ON_MESSAGE(NewProfileDialog, gui::MsgNotify, 7, NewProfileDialog::kNameBox, OnOKButton),
GUI_END_MESSAGE_MAP()

namespace {

// Whether an entry of the profiles folder has the name in any letter case. Without a profiles
// folder none has; saving the profile then tells what is wrong.
bool IsTaken(const std::wstring& name) {
    poly::PolyContext root;
    try {
        root = poly::GetVFS().GetContext(GameProfile::ProfilesRoot, false);
    } catch (const common::io_error&) {
        return false;
    }
    if (!root) {
        return false;
    }
    for (auto entry = root.EnumEntries(); entry != poly::PolyContext::EnumEnd(); ++entry) {
        // Every entry counts, whatever its kind: with "Bob" present, "bob" and "BOB" are both
        // taken.
        if (common::EqualNoCase(entry->name, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

NewProfileDialog::NewProfileDialog(int cancelAllowed) : CentredDialog(kResource, nullptr), m_cancelAllowed(cancelAllowed) {}

NewProfileDialog::~NewProfileDialog() { Destroy(); }

void NewProfileDialog::OnActivate() { m_name.SetFocus(); }

void NewProfileDialog::InitDialog() {
    CentredDialog::InitDialog();
    m_cancel.Enable(m_cancelAllowed != 0);
    // OnNameChanged sets this button only after an edit, so its first state has to be set here.
    m_ok.Enable(false);
}

void NewProfileDialog::BindControls() {
    ReplaceControl(kOkButton, &m_ok);
    ReplaceControl(kCancelButton, &m_cancel);
    ReplaceControl(kNameBox, &m_name);
}

void NewProfileDialog::OnOK() { AcceptName(); }

void NewProfileDialog::OnCancel() {
    // The check stands here as well as on the button, because Escape arrives without passing
    // through the disabled button.
    if (m_cancelAllowed != 0) {
        EndDialog(ResultCancel);
    }
}

// Enter comes as the name box's notification.
bool NewProfileDialog::PreTranslateMessage(const gui::Message& message) {
    // Other keys return false and go on to the usual handling, so typing still reaches the name
    // box.
    if (DialogKeyOf(message) != kDialogEscape) {
        return false;
    }
    OnCancel();
    return true;
}

void NewProfileDialog::OnOKButton(const gui::Message& /*message*/) { AcceptName(); }

void NewProfileDialog::OnCancelButton(const gui::Message& /*message*/) { OnCancel(); }

void NewProfileDialog::OnNameChanged(const gui::Message& /*message*/) {
    m_ok.Enable(GameProfile::IsUsableName(m_name.GetText()));
}

void NewProfileDialog::AcceptName() {
    // Enter gets here even while the OK button is disabled, so the name is checked again.
    if (!GameProfile::IsUsableName(m_name.GetText())) {
        return;
    }
    if (IsTaken(m_name.GetText())) {
        gui::MessageBox(this, L"A profile with the same name already exists. Please choose another name.",
                        gui::MessageBoxDialog::ButtonOk);
        // The dialog stays open with the typed name, ready to be changed.
        return;
    }
    EndDialog(ResultOk);
}
