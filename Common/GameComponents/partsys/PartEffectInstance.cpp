/*
 * Carries one buffer's settings to the shared particle effect: SetTechnique turns a technique
 * number into vParams, and CommitPass at level 0 hands the whole instance to
 * PartEffect::ApplyInstance.
 */
#include "GameComponents/partsys/PartEffectInstance.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/partsys/PartEffect.h"
#include "GameComponents/partsys/PartTechnique.h"

namespace partsys {

PartEffectInstance::PartEffectInstance() : EffectInstance(PartEffect::GetEffect()) {
    SetTechnique(0);
}

void PartEffectInstance::Apply() {
    // The cast holds because the constructor gives the base a PartEffect.
    static_cast<PartEffect&>(*m_effect).ApplyInstance(*this);
}

bool PartEffectInstance::Equals(int level, const render::EffectInstance& other) const {
    const auto* o = dynamic_cast<const PartEffectInstance*>(&other);
    if (level != 0 || !o) {
        return false;
    }
    const auto within = [](float a, float b) { return std::fabs(a - b) <= math::Epsilon; };
    // Technique is not compared, since drawing uses only the vParams made from it.
    return render::IsSameEffectType(Texture, o->Texture) && within(vParams.x, o->vParams.x) &&
           within(vParams.y, o->vParams.y) && within(vParams.z, o->vParams.z) && within(vParams.w, o->vParams.w) &&
           PlaneType == o->PlaneType;
}

int PartEffectInstance::CommitPass(int level) {
    if (level == 0) {
        Apply();
    }
    return 0;
}

void PartEffectInstance::SetTechnique(std::int32_t index) {
    // The lookup comes first: a bad index throws and leaves both members unchanged.
    vParams = GetTechniqueParams(index);
    Technique = index;
}

}  // namespace partsys
