#pragma once
// A progress bar drawn as its filled part in one colour (red unless set), without background.

#include "GUI/BaseProgressBar.h"

namespace gui {

class ColorProgressBar : public BaseProgressBar {
public:
    void Draw(float step) override;
};

}  // namespace gui
