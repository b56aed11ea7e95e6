#pragma once
// The vertex of a decal's triangle list: position, normal, the texture coordinate into the
// decal's image and the surface tangent along the decal's width, carried in the second texture
// set for the bump shading.

#include <cstdint>

#include "BaseComponents/VIBuffers/FVF.h"
#include "BaseComponents/math/Vector.h"

namespace map {

struct DecalVertex {
    static constexpr std::uint32_t FVF = geometry::FVF_XYZ | geometry::FVF_NORMAL | geometry::FVF_TEX2 |
                                         geometry::FVF_TEXCOORDSIZE2(0) | geometry::FVF_TEXCOORDSIZE3(1);

    math::vec3 Position;
    math::vec3 Normal;
    math::vec2 TexCoord;
    math::vec3 Tangent;
};
static_assert(sizeof(DecalVertex) == 44);
static_assert(DecalVertex::FVF == 0x40212);

}  // namespace map
