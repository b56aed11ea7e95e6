#pragma once
// A button that stays down: a press toggles it, and the release clicks whenever the press
// toggled it (notification 4, then 2 when it is now down or 3 when it is up); a release off the
// button undoes the toggle. Toggle and tab buttons of the screens derive from it.

#include "GUI/ButtonBase.h"

namespace gui {

class FixedButton : public ButtonBase {
public:
    GUI_DECLARE_MESSAGE_MAP();

    bool IsClickable() const override;
    void OnPress() override;
    void OnClick() override;
    // Toggles the pressed bit back; the pending flag and the hover stay.
    void OnPressCancelled(const Point& p) override;
};

}  // namespace gui
