#pragma once
// A progress bar drawn as the filled part of a cut of its texture modulated by its colour (red
// unless set), through the batcher's texture-colour effect ("TCMGUI"), without background.

#include <memory>

#include "GUI/BaseProgressBar.h"

namespace gui {

class TextureVColorModEffectInstance;

class MaskedProgressBar : public BaseProgressBar {
public:
    MaskedProgressBar();
    // The effect instance goes first.
    ~MaskedProgressBar() override;

    void Draw(float step) override;

private:
    // Made on first use, as it needs the renderer's effect; it follows the window's texture,
    // which the control factory and Assign set.
    TextureVColorModEffectInstance& Instance();

    std::unique_ptr<TextureVColorModEffectInstance> m_instance;
};

}  // namespace gui
