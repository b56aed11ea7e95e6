#include "GameComponents/models/Bone.h"

#include <iterator>

#include "GameComponents/models/ModelState.h"

namespace models {

Bone::~Bone() {
    for (Bone* child : Childs) {
        delete child;
    }
}

const Bone* Bone::FindBone(std::int32_t id) const {
    if (Id == id) {
        return this;
    }
    for (auto child = Childs.begin(); child != Childs.end(); ++child) {
        const auto next = std::next(child);
        if (next == Childs.end() || (*next)->Id >= id) {
            if (const Bone* found = (*child)->FindBone(id)) {
                return found;
            }
        }
    }
    return nullptr;
}

Bone* Bone::FindBone(std::int32_t id) {
    return const_cast<Bone*>(static_cast<const Bone&>(*this).FindBone(id));
}

void Bone::UpdateTransforms(ModelState& state, const math::mat4x4& parent) const {
    ModelState::BoneTransformState& record = state.Bones[static_cast<std::size_t>(Id)];
    if (Animated) {
        math::MultiplyMatrix(record.Transform, record.Local, parent);
    } else {
        // The product with the parent first: at rest (Local the identity) a static bone then ends
        // with exactly the Transform of an animated one whose Local is its rest transform.
        math::mat4x4 rest;
        math::MultiplyMatrix(rest, DefTransform, parent);
        math::MultiplyMatrix(record.Transform, record.Local, rest);
    }
    record.InverseTransform.SetInverseRigid(record.Transform);
    for (const Bone* child : Childs) {
        child->UpdateTransforms(state, record.Transform);
    }
}

}  // namespace models
