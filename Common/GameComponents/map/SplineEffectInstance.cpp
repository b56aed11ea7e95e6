/*
 * Ties a batch's texture to the shared SplineEffect; that texture decides whether two batches are
 * equal.
 */
#include "GameComponents/map/SplineEffectInstance.h"

#include "GameComponents/map/SplineEffect.h"

namespace map {

SplineEffectInstance::SplineEffectInstance() : EffectInstance(SplineEffect::GetShared()) {}

void SplineEffectInstance::Apply() {
    // The constructor hands the base a SplineEffect, which makes this downcast valid.
    static_cast<SplineEffect&>(*m_effect).SetDrawParameters(BaseTexture);
}

bool SplineEffectInstance::Equals(int level, const render::EffectInstance& other) const {
    const auto* spline = dynamic_cast<const SplineEffectInstance*>(&other);
    return level == 0 && spline && render::IsSameEffectType(BaseTexture, spline->BaseTexture);
}

}  // namespace map
