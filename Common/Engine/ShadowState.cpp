/*
 * Makes the shadow map on demand and compares pass keys to tell whether it must be drawn again.
 * HoldsDrawnMap comes first and keeps the pass's key as the next one; once the map is drawn,
 * MapDrawn turns that key into the drawn one.
 */
#include "Engine/ShadowState.h"

namespace render {
namespace {

constexpr std::int32_t kShadowMapSize = 2048;

}  // namespace

void ShadowState::CreateShadowMap() {
    ForgetDrawnMap();
    ShadowMap.reset();
    m_makeShadowMap = true;
    const float halfTexel = 0.5f / static_cast<float>(kShadowMapSize);
    // Takes row vectors, with the offset in the last row. Clip x and y from -1 to 1 become 0 to 1
    // plus half a texel, with y flipped because texture rows run downwards: (-1, 1) lands on
    // (halfTexel, halfTexel).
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
    ForgetDrawnMap();
    ShadowMap.reset();
    m_makeShadowMap = false;
}

void ShadowState::ForgetDrawnMap() {
    ++m_mapRevision;
    m_drawn = false;
    m_nextComplete = false;
    m_drawnKey.Clear();
    m_nextKey.Clear();
}

bool ShadowState::HoldsDrawnMap(PassKey& key, bool complete) {
    // Swapping avoids copying the key; the caller gets the old contents, cleared next.
    m_nextKey.Swap(key);
    key.Clear();
    m_nextComplete = complete;
    if (complete && m_drawn && m_nextKey == m_drawnKey) {
        ++SkippedPasses;
        return true;
    }
    return false;
}

void ShadowState::MapDrawn() {
    ++m_mapRevision;
    m_drawnKey.Swap(m_nextKey);
    m_nextKey.Clear();
    m_drawn = m_nextComplete;
    m_nextComplete = false;
    // An incomplete key can't vouch for the map, so the next pass draws again.
    if (!m_drawn) {
        m_drawnKey.Clear();
    }
    ++DrawnPasses;
}

TexturePtr GetShadowMapTexture(const ShadowState& state) {
    return state.ShadowsEnabled && !state.InShadowPass ? state.GetShadowMap() : TexturePtr();
}

}  // namespace render
