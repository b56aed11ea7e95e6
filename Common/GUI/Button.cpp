/*
 * Reports a completed click once ButtonBase has cleared the pressed bit.
 */
#include "GUI/Button.h"

namespace gui {

void Button::OnClick() {
    ButtonBase::OnClick();
    Notify(0);
}

}  // namespace gui
