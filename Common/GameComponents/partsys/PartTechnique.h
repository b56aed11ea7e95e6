#pragma once
// The blend techniques particles are drawn with; an emitter's Technique is a row of this table.
// The factors are the renderer's enumeration, which Renderer::ToApiBlend turns into the API's.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Vector.h"

namespace partsys {

struct PartTechnique {
    std::wstring Name;
    std::int32_t SrcBlend;
    std::int32_t DestBlend;
};

inline constexpr std::int32_t kPartTechniqueCount = 2;

// Row 0 "Replace" (source alpha over the picture), row 1 "Add" (source alpha added to it); any
// other index is a common::failure.
const PartTechnique& GetPartTechnique(std::int32_t index);
// What the particle effect's "vParams" holds for a row: its two factors as the renderer's API
// values, then 20 and 21.
math::vec4 GetTechniqueParams(std::int32_t index);

}  // namespace partsys
