#pragma once
// A named attachment point of a model (a gun muzzle, a turret pivot), placed relative to a bone
// or to the model.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Matrix.h"

namespace models {

class Locator {
public:
    // "Unnamed", identity, no parent bone, type 2.
    Locator() = default;
    // A locator of the bone: identity placement, type 0.
    Locator(const std::wstring& name, const std::wstring& sourceName, std::int32_t boneId);

    std::wstring Name = L"Unnamed";
    math::mat4x4 Transform;        // relative to ParentBone, or to the model without one
    std::int32_t ParentBone = -1;  // bone id, -1 for none
    std::wstring SourceName;       // never stored: the bone's name for a locator made from one
    std::int32_t Type = 2;  // 0: moves with ParentBone; any other value: belongs to no bone
};

}  // namespace models
