/*
 * Binds a pattern texture to the shared line effect and works out the coordinate steps that place
 * a line on its pattern.
 */
#include "GUI/PatternLineEffect.h"

#include "Engine/RegisteredEffect.h"
#include "Engine/Renderer.h"

namespace gui {

PatternLineEffectInstance::PatternLineEffectInstance(const std::wstring& patternFile)
    : EffectInstance(render::GetRegisteredEffect<PatternLineEffect>(*render::g_renderer)),
      Pattern(new render::Texture(patternFile)) {
    const render::TextureImplPtr impl = Pattern->GetImpl();
    const render::TextureDesc desc = impl ? impl->GetDescription() : render::TextureDesc();
    // A texture without an image leaves every line at the start of its pattern.
    if (desc.Width > 0 && desc.Height > 0) {
        UStep = 1.0f / static_cast<float>(desc.Width);
        // A 64 by 32 texture gives UStep 1/64 and VStep 0.125; PatternV(2) is then 0.3125, texel
        // row 10, the middle of rows 8 to 11.
        VStep = 4.0f / static_cast<float>(desc.Height);
    }
}

void PatternLineEffectInstance::Apply() {
    static_cast<PatternLineEffect&>(*m_effect).SetTexture(Pattern);
}

int PatternLineEffectInstance::CommitPass(int /*level*/) {
    // The texture is set again at each commit, since other instances may use the same effect.
    Apply();
    return 0;
}

std::wstring PatternLineEffectInstance::GetName() const {
    return Pattern && Pattern->GetData() ? Pattern->GetData()->GetName() : std::wstring();
}

}  // namespace gui
