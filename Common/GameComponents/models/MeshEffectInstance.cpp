#include "GameComponents/models/MeshEffectInstance.h"

#include "GameComponents/models/SkinMeshEffect.h"

namespace models {

MeshEffectInstance::MeshEffectInstance() : ModelEffectInstance(SkinMeshEffect::GetEffect()) {}

void MeshEffectInstance::SetSubsetParameters() {
    SetMaterialParameters(static_cast<SkinMeshEffect&>(Effect()).GetDamageTextureParameter());
}

}  // namespace models
