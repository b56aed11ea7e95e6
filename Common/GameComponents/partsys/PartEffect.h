#pragma once
// The effect every particle buffer is drawn with ("Effects/newparticles"): each particle comes
// as four equal vertices that the vertex shader spreads to the corners of a quad along the
// billboard axes, by the particle's size and angle. One per renderer, filed in its registry as
// "PartEffect"; it sorts after the model effects. The renderer's fog is off while it draws.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"
#include "Engine/BasicEffect.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/WarFogHelper.h"

namespace partsys {

class PartEffectInstance;

class PartEffect : public render::BasicEffect, public render::WarFogHelper {
public:
    static constexpr const wchar_t* kName = L"PartEffect";
    static constexpr const wchar_t* kFile = L"Effects/newparticles";

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<PartEffect> GetEffect();

    // Looks the parameters up; a missing one throws render::EffectException.
    explicit PartEffect(render::EffectImplPtr impl);
    // Leaves the renderer's registry.
    ~PartEffect() override;

    // Switches the fog off (noting whether it was on), begins technique 0 and sets the war fog,
    // the camera's view-projection and the vParams of technique row 0; returns the passes.
    int Begin() override;
    // Switches the fog on again when it was on, then ends the implementation.
    void End() override;
    std::int32_t GetOrderKey() const override { return 700; }
    std::wstring GetName() const override { return kName; }

    // The instance's texture, vParams and, by its plane type, the billboard axes.
    void ApplyInstance(const PartEffectInstance& instance);

private:
    render::ResourceRegistryPtr m_registry;
    std::int32_t m_texture;
    std::int32_t m_viewProj;
    std::int32_t m_params;
    std::int32_t m_billboardUp;
    std::int32_t m_billboardRight;
    bool m_fogWasOn = false;
};

}  // namespace partsys
