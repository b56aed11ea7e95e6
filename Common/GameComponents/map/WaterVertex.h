#pragma once
// The vertex of water and ocean meshes: position, normal, the water depth there (negative on
// land) and a fixed direction in the second texture set.

#include <cstdint>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/math/Vector.h"

namespace map {

struct WaterVertex {
    static constexpr std::uint32_t FVF = geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX2 |
                                         geometry::FVF_TEXCOORDSIZE1(0) | geometry::FVF_TEXCOORDSIZE3(1);

    math::vec3 Position;
    math::vec3 Normal{0.0f, 1.0f, 0.0f};
    float Depth = 0.0f;
    math::vec3 Direction{1.0f, 0.0f, 0.0f};
};
static_assert(sizeof(WaterVertex) == 40);
static_assert(WaterVertex::FVF == 0x70212);

}  // namespace map
