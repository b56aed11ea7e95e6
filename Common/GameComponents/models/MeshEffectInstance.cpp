/*
 * Chooses one of four shared skin effects from two flags, opacity and white damage, and sets the
 * subset's material on it.
 */
#include "GameComponents/models/MeshEffectInstance.h"

#include "GameComponents/models/SkinMeshEffect.h"

namespace models {

namespace {

render::EffectPtr SkinEffectFor(bool opaque, bool whiteDamage) {
    if (whiteDamage) {
        return opaque ? render::EffectPtr(SkinMeshOpaqueWhiteDamageEffect::GetEffect())
                      : render::EffectPtr(SkinMeshWhiteDamageEffect::GetEffect());
    }
    return opaque ? render::EffectPtr(SkinMeshOpaqueEffect::GetEffect()) : render::EffectPtr(SkinMeshEffect::GetEffect());
}

}  // namespace

MeshEffectInstance::MeshEffectInstance(bool opaque, bool whiteDamage)
    : ModelEffectInstance(SkinEffectFor(opaque, whiteDamage)) {}

void MeshEffectInstance::SetSubsetParameters() {
    // The cast relies on every effect that SkinEffectFor returns being a SkinMeshEffect; another
    // kind of effect there would break it.
    SetMaterialParameters(static_cast<SkinMeshEffect&>(Effect()).GetDamageTextureParameter());
}

}  // namespace models
