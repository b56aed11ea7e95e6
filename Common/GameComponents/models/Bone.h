#pragma once
// One node of a model's skeleton. The ids number the tree in depth-first pre-order (a bone, then
// its first child's subtree, then its second child's ...): a bone's id indexes its transform
// state in every model state, and FindBone skips subtrees by it. A bone owns its children.

#include <cstdint>
#include <list>
#include <string>

#include "BaseComponents/math/Matrix.h"

namespace models {

class ModelState;

class Bone {
public:
    Bone() = default;
    // Deletes the children, each deleting its own.
    ~Bone();
    Bone(const Bone&) = delete;
    Bone& operator=(const Bone&) = delete;

    // The bone of this subtree with that id, or null; a child is searched only when it is the
    // last one or its next sibling's id is not below `id`.
    Bone* FindBone(std::int32_t id);
    const Bone* FindBone(std::int32_t id) const;

    // Transform and InverseTransform of this bone and every bone below it, each from its
    // parent's new Transform: Local x parent for an animated bone, Local x (DefTransform x
    // parent) otherwise. The state must hold a record for every id; ChangedFlags stay.
    void UpdateTransforms(ModelState& state, const math::mat4x4& parent) const;

    std::wstring Name;
    std::int32_t Id = 0;
    math::mat4x4 DefTransform;  // the rest transform relative to the parent
    std::list<Bone*> Childs;    // owned, in order
    bool Animated = false;
};

}  // namespace models
