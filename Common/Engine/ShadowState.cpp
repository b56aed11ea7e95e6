#include "Engine/ShadowState.h"

namespace render {
namespace {

constexpr std::int32_t kShadowMapSize = 2048;

}  // namespace

void ShadowState::CreateShadowMap() {
    ShadowMap.reset();
    m_makeShadowMap = true;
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

const TexturePtr& ShadowState::GetShadowMap() const {
    if (!ShadowMap && m_makeShadowMap) {
        m_makeShadowMap = false;
        // No format and no depth buffer named: the shadow-map class chooses what the device
        // supports.
        ShadowMap = TexturePtr(new Texture(TextureDesc{TexturePlain, UsageShadowMap, kShadowMapSize, kShadowMapSize,
                                                       FormatUndefined, 1, FormatUndefined}));
    }
    return ShadowMap;
}

void ShadowState::ReleaseShadowMap() {
    ShadowMap.reset();
    m_makeShadowMap = false;
}

TexturePtr GetShadowMapTexture(const ShadowState& state) {
    return state.ShadowsEnabled && !state.InShadowPass ? state.GetShadowMap() : TexturePtr();
}

}  // namespace render
