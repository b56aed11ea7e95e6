#pragma once
// The renderer's shadow state: the sun's shadow map, the matrices through which the effects
// that receive shadows project onto it, the depth bias, and whether a shadow-map pass is being
// drawn. The sun's fit (DirLight::FitShadowCamera) sets the matrices; the renderer sets the
// pass flag between BeginShadowMap and EndShadowMap.
//
// The shadow map (two 2048 x 2048 surfaces, colour and depth) is made on its first use, not
// with the renderer: the menus draw no shadow. A mission makes it under its loading screen.
//
// A pass whose key (PassKey: the map, the device states, the effects, meshes and parameters of
// everything queued) equals the key of the pass that last drew the map would draw the same
// depths again: the renderer leaves the map as it is. Whatever makes the map's content unknown
// (a new or released map, a lost device, effects made anew) forgets the drawn key.

#include <cstdint>

#include "BaseComponents/math/Matrix.h"
#include "Engine/PassKey.h"
#include "Engine/Texture.h"

namespace render {

class ShadowState {
public:
    // Sets the matrix from light clip space to the shadow map's texture coordinates (with the
    // half-texel offset) and lets GetShadowMap make the 2048 x 2048 texture when first asked;
    // the Direct3D renderer's start-up.
    void CreateShadowMap();
    // The shadow map: the one set, else the one CreateShadowMap allowed, made on this first
    // call; none from a renderer that never allowed one.
    const TexturePtr& GetShadowMap() const;
    // Lets go of the shadow map and makes none again: the renderer's end.
    void ReleaseShadowMap();
    // Light view-projection = view x projection; the texture projection follows it.
    void SetMatrices(const math::mat4x4& view, const math::mat4x4& projection, float bias);

    // The next pass draws the map whatever its key.
    void ForgetDrawnMap();
    // Whether the pass of `key` would draw what the map holds; never for an incomplete key.
    // The key's bytes are taken either way (`key` is left empty): they become the drawn key
    // when the map is then drawn (MapDrawn).
    bool HoldsDrawnMap(PassKey& key, bool complete);
    void MapDrawn();
    // Moves whenever the map's content may have changed (it was drawn, made, let go or forgotten),
    // so that what was drawn with the map can tell whether it would read the same depths again.
    std::uint64_t GetMapRevision() const { return m_mapRevision; }

    // Made by the first GetShadowMap, hence mutable.
    mutable TexturePtr ShadowMap;
    math::mat4x4 LightViewProjection;
    math::mat4x4 TextureProjection;
    math::mat4x4 TextureAdjust;
    float DepthBias = 0.0f;
    bool InShadowPass = false;
    bool ShadowsEnabled = true;
    // The passes that drew the map and those that left it as it was.
    std::uint64_t DrawnPasses = 0;
    std::uint64_t SkippedPasses = 0;

private:
    mutable bool m_makeShadowMap = false;
    PassKey m_drawnKey;
    PassKey m_nextKey;
    bool m_drawn = false;
    bool m_nextComplete = false;
    std::uint64_t m_mapRevision = 0;
};

// What the shadow-receiving effects bind to "tShadowMap": the shadow map while shadows are on
// and no shadow pass draws into it, else none.
TexturePtr GetShadowMapTexture(const ShadowState& state);

}  // namespace render
