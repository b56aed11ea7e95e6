#pragma once
// A plain push button: a click is notification 0, which dialogs map as (27, 0, id).

#include "GUI/ButtonBase.h"

namespace gui {

class Button : public ButtonBase {
public:
    void OnClick() override;
};

}  // namespace gui
