#pragma once
// The interface's coloured geometry ("VCGUI", "Effects/gui_aux"): vertices of position and
// colour (format 66) in screen pixels. Drawn after the plain and colour-modulated textures.

#include <cstdint>
#include <string>

#include "Engine/EffectInstance.h"
#include "GUI/ScreenEffect.h"

namespace gui {

class VertexColorEffect : public ScreenEffect {
public:
    static constexpr const wchar_t* kName = L"VCGUI";
    static constexpr const wchar_t* kFile = L"Effects/gui_aux";

    explicit VertexColorEffect(render::EffectImplPtr impl) : ScreenEffect(std::move(impl)) {}

    std::int32_t GetOrderKey() const override { return 1900; }
    std::wstring GetName() const override { return kName; }
};

// No parameters: every draw of the effect is alike.
class VertexColorEffectInstance : public render::EffectInstance {
public:
    // The renderer's "VCGUI" effect, made on first use.
    VertexColorEffectInstance();

    void Apply() override { CommitPass(0); }
    bool Equals(int level, const render::EffectInstance& other) const override;
    int GetQueueKind(int /*level*/) const override { return QueueEachMesh; }
    int CommitPass(int /*level*/) override { return 0; }
};

}  // namespace gui
