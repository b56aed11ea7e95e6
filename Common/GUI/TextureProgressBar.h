#pragma once
// A progress bar drawn as its window background with the filled part of a cut of its texture
// over it. The loading screen is one.

#include "GUI/BaseProgressBar.h"

namespace gui {

class TextureProgressBar : public BaseProgressBar {
public:
    void Draw(float step) override;
};

}  // namespace gui
