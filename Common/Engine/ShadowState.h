#pragma once
// The renderer's shadow state: the sun's shadow map, the matrices through which the effects
// that receive shadows project onto it, the depth bias, and whether a shadow-map pass is being
// drawn. The sun's fit (DirLight::FitShadowCamera) sets the matrices; the renderer sets the
// pass flag between BeginShadowMap and EndShadowMap.

#include "BaseComponents/math/Matrix.h"
#include "Engine/Texture.h"

namespace render {

class ShadowState {
public:
    // Makes the 2048 x 2048 shadow-map texture and the matrix from light clip space to its
    // texture coordinates (with the half-texel offset); the Direct3D renderer's start-up.
    void CreateShadowMap();
    // Light view-projection = view x projection; the texture projection follows it.
    void SetMatrices(const math::mat4x4& view, const math::mat4x4& projection, float bias);

    TexturePtr ShadowMap;
    math::mat4x4 LightViewProjection;
    math::mat4x4 TextureProjection;
    math::mat4x4 TextureAdjust;
    float DepthBias = 0.0f;
    bool InShadowPass = false;
    bool ShadowsEnabled = true;
};

// What the shadow-receiving effects bind to "tShadowMap": the shadow map while shadows are on
// and no shadow pass draws into it, else none.
TexturePtr GetShadowMapTexture(const ShadowState& state);

}  // namespace render
