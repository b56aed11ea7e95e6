#pragma once
// The interface's patterned lines ("PLGUI", "Effects/gui_pline", order 1950): lines of position,
// colour and one texture coordinate (format 322) sampling a pattern texture in which each
// pattern is a band of 4 texel rows; the colour tints the pattern.

#include <cstdint>
#include <string>

#include "Engine/EffectInstance.h"
#include "Engine/Texture.h"
#include "GUI/TextureEffect.h"

namespace gui {

inline constexpr wchar_t kPatternLineEffectName[] = L"PLGUI";
inline constexpr wchar_t kPatternLineEffectFile[] = L"Effects/gui_pline";

// Its one parameter is the pattern texture ("tTexture").
using PatternLineEffect = NamedTextureEffect<kPatternLineEffectName, kPatternLineEffectFile, 1950>;

class PatternLineEffectInstance : public render::EffectInstance {
public:
    // The pattern texture by its file name; the renderer's "PLGUI" effect, made on first use.
    explicit PatternLineEffectInstance(const std::wstring& patternFile);

    void Apply() override;
    // Never: each run of lines is drawn on its own.
    bool Equals(int /*level*/, const render::EffectInstance& /*other*/) const override { return false; }
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int level) override;
    std::wstring GetName() const override;

    // The texture coordinate of the start of pattern `index`'s row.
    float PatternV(int index) const { return (static_cast<float>(index) + 0.5f) * VStep; }

    float UStep = 0.0f;  // 1 / pattern texture width: one texel per screen pixel
    float VStep = 0.0f;  // 4 / pattern texture height: one band per pattern
    render::TexturePtr Pattern;
};

}  // namespace gui
