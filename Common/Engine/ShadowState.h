#pragma once
// The renderer's shadow state: the sun's shadow map, the matrices through which the effects
// that receive shadows project onto it, the depth bias, and whether a shadow-map pass is being
// drawn. The sun's fit (DirLight::FitShadowCamera) sets the matrices; the renderer sets the
// pass flag between BeginShadowMap and EndShadowMap.
//
// The shadow map (two 2048 x 2048 surfaces, colour and depth) is made on its first use, not
// with the renderer: the menus draw no shadow. A mission makes it under its loading screen.

#include "BaseComponents/math/Matrix.h"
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

    // Made by the first GetShadowMap, hence mutable.
    mutable TexturePtr ShadowMap;
    math::mat4x4 LightViewProjection;
    math::mat4x4 TextureProjection;
    math::mat4x4 TextureAdjust;
    float DepthBias = 0.0f;
    bool InShadowPass = false;
    bool ShadowsEnabled = true;

private:
    mutable bool m_makeShadowMap = false;
};

// What the shadow-receiving effects bind to "tShadowMap": the shadow map while shadows are on
// and no shadow pass draws into it, else none.
TexturePtr GetShadowMapTexture(const ShadowState& state);

}  // namespace render
