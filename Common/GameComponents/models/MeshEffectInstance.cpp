#include "GameComponents/models/MeshEffectInstance.h"

#include "GameComponents/models/SkinMeshEffect.h"

namespace models {

MeshEffectInstance::MeshEffectInstance(bool opaque)
    : ModelEffectInstance(opaque ? render::EffectPtr(SkinMeshOpaqueEffect::GetEffect())
                                 : render::EffectPtr(SkinMeshEffect::GetEffect())) {}

void MeshEffectInstance::SetSubsetParameters() {
    SetMaterialParameters(static_cast<SkinMeshEffect&>(Effect()).GetDamageTextureParameter());
}

}  // namespace models
