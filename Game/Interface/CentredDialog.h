#pragma once
// The base of the screens that always open centred on the screen, whatever placement their
// resource gives: the profile name, game selection and mission result dialogs.

#include "GUI/Dialog.h"

class CentredDialog : public gui::Dialog {
public:
    using gui::Dialog::Dialog;

    // The placement is replaced, not OR-ed in: "CenterMouse" with the centre bit added would
    // read as "AbsAlign".
    bool PreCreate(gui::WindowCreateParams& params) override;
};
