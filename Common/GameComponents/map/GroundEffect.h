#pragma once
// What the effects that draw the ground and what lies on it (terrain layers, decals, spline
// meshes) share: the war fog, the camera's and the sun's matrices, the shadow map, the sun's
// direction and colours, and an End that unbinds the shadow map. Each effect looks the names up
// in its own order in its constructor; a missing one throws render::EffectException.

#include <cstdint>

#include "Engine/RegistryEffect.h"
#include "Engine/WarFogHelper.h"

namespace map {

class GroundEffect : public render::RegistryEffect, public render::WarFogHelper {
public:
    // The ground draws after the opaque models (ranks 200 to 215) and before the water (500):
    // the spline meshes, the terrain's layers, then the decals. Each technique of the splines and
    // the layers lays its depth in a first pass that marks the pixels it takes in the stencil, and
    // draws its colour in a second on those pixels only (see "Effects/ground.fxh"); the decals
    // draw on the marked pixels only. So a model keeps every pixel the ground does not come
    // strictly nearer on, as when the ground was drawn first, and no decal lies on a model. The
    // renderer may draw these ranks first after all, and keep what they drew while their key stays
    // the same (render::kGroundFirstRank to kGroundLastRank): their effects and instances write
    // keys.
    static constexpr std::int32_t kSplineRank = 220;
    static constexpr std::int32_t kTerrainRank = 225;
    static constexpr std::int32_t kDecalRank = 230;

    // "tShadowMap" to no texture, then the implementation's End; the stencil test off and every
    // colour written again, for whatever draws next.
    void End() override;

protected:
    explicit GroundEffect(render::EffectImplPtr impl) : RegistryEffect(std::move(impl)) {}

    // "matViewProj", "matLightViewProj", "matShadowTexProj", "vLightDir", "cLightDiffuse",
    // "cLightAmbient" and "tShadowMap", in that order (the decal and spline effects' order).
    void LookUpViewAndSun();

    // "matViewProj" from the camera, "matLightViewProj" and "matShadowTexProj" from the shadow
    // state, "tShadowMap" its shadow map while shadows are on.
    void SetViewAndShadow() const;
    // "vLightDir" = (the sun's direction, the shadow bias), then the ambient and the diffuse
    // colour, four components each.
    void SetSun() const;
    // For a pass's key: the implementation and what SetViewAndShadow, SetSun and the war fog set,
    // with the shadow map's revision. False when the war fog cannot tell what it holds.
    bool AddViewAndSunToKey(render::PassKey& key) const;

    std::int32_t m_viewProj = -1;
    std::int32_t m_lightViewProj = -1;
    std::int32_t m_shadowTexProj = -1;
    std::int32_t m_shadowMap = -1;
    std::int32_t m_lightDir = -1;
    std::int32_t m_lightDiffuse = -1;
    std::int32_t m_lightAmbient = -1;
};

}  // namespace map
