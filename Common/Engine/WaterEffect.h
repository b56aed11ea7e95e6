#pragma once
// The program effect that draws the sea and the lakes ("Effects/Water"): camera, sun and shadow
// once per Begin, the water's textures from the map's water description, the generated bump
// gradient at normal and high detail and the plain bump at low detail. One per renderer, filed
// in its registry as "WaterEffect"; drawn after the opaque effects (key 500).

#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"
#include "Engine/RegistryEffect.h"
#include "Engine/Texture.h"
#include "Engine/WaterDesc.h"

namespace render {

class WaterEffect : public RegistryEffect {
public:
    static constexpr const wchar_t* kName = L"WaterEffect";
    static constexpr const wchar_t* kFile = L"Effects/Water";

    // The renderer's effect, made from its file on first use.
    static common::counted_ptr<WaterEffect> GetShared();

    // Takes the default description's textures, then looks the technique and parameters up; a
    // missing name throws render::EffectException.
    explicit WaterEffect(EffectImplPtr impl);

    int Begin() override;
    // Unbinds the shadow map, then ends the implementation.
    void End() override;
    std::int32_t GetOrderKey() const override { return 500; }
    std::wstring GetName() const override { return kName; }

    // A texture that cannot be loaded stays without an implementation and binds the null texture.
    void SetTextures(const WaterDesc& description);

    const TexturePtr& GetReflection() const { return m_reflection; }
    const TexturePtr& GetGradient() const { return m_gradient; }
    const TexturePtr& GetBumpGradient() const { return m_bumpGradient; }
    const TexturePtr& GetPlainBump() const { return m_plainBump; }

private:
    std::int32_t m_technique = -1;
    std::int32_t m_viewProj = -1, m_lightViewProj = -1, m_shadowTexProj = -1, m_lightDir = -1;
    std::int32_t m_lightDiffuse = -1, m_lightAmbient = -1, m_eyePos = -1, m_cubeEnvMap = -1;
    std::int32_t m_gradientTex = -1, m_bumpTex = -1, m_shadowMap = -1, m_bumpSpeed = -1, m_params = -1;
    TexturePtr m_reflection, m_gradient, m_bumpGradient, m_plainBump;
    math::vec4 m_bumpSpeeds{0.5f, 0.5f, 0.5f, 0.5f};
    math::vec4 m_parameters;
};

// A V8U8 texture of the image's size holding, per texel, half the central differences of the
// image's first byte across x (U) and y (V), wrapping at the edges: the gradient of a height
// image. An image that cannot be read, or whose texels have no bytes to read, gives a texture
// without an implementation.
TexturePtr GenerateBumpTexture(const std::wstring& name);

}  // namespace render
