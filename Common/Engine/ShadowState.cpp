#include "Engine/ShadowState.h"

namespace render {
namespace {

constexpr std::int32_t kShadowMapSize = 2048;

}  // namespace

void ShadowState::CreateShadowMap() {
    // No format and no depth buffer named: the shadow-map class chooses what the device supports.
    ShadowMap = TexturePtr(new Texture(TextureDesc{TexturePlain, UsageShadowMap, kShadowMapSize, kShadowMapSize,
                                                   FormatUndefined, 1, FormatUndefined}));
    const float halfTexel = 0.5f / static_cast<float>(kShadowMapSize);
    TextureAdjust = math::mat4x4(0.5f, 0.0f, 0.0f, 0.0f,
                                 0.0f, -0.5f, 0.0f, 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.5f + halfTexel, 0.5f + halfTexel, 1.0f, 1.0f);
}

void ShadowState::SetMatrices(const math::mat4x4& view, const math::mat4x4& projection, float bias) {
    math::MultiplyMatrix(LightViewProjection, view, projection);
    math::MultiplyMatrix(TextureProjection, LightViewProjection, TextureAdjust);
    DepthBias = bias;
}

TexturePtr GetShadowMapTexture(const ShadowState& state) {
    return state.ShadowsEnabled && !state.InShadowPass ? state.ShadowMap : TexturePtr();
}

}  // namespace render
