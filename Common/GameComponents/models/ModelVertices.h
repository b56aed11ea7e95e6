#pragma once
// The vertex layouts of model meshes, as the skinned-mesh and billboard effects read them: the
// position's w holds the index in the model of the frame the vertex belongs to.

#include <cstdint>

#include "BaseComponents/VIBuffers/FVF.h"

namespace models {

struct SkinVertex {
    float Position[4];  // w: the frame
    float Normal[3];
    float UV[2];
};

// The centre of a quad turned to the camera; Corner is -1 or 1 along right and up.
struct BillboardVertex {
    float Centre[4];  // w: the frame
    float Normal[3];
    float HalfSize;
    std::uint32_t Tint;
    float UV[2];
    float Corner[2];
};

constexpr std::uint32_t kSkinVertexFVF = geometry::FVF_XYZW | geometry::FVF_NORMAL | geometry::FVF_TEX1;
constexpr std::uint32_t kBillboardVertexFVF =
    geometry::FVF_XYZW | geometry::FVF_NORMAL | geometry::FVF_PSIZE | geometry::FVF_DIFFUSE | geometry::FVF_TEX2;

static_assert(sizeof(SkinVertex) == 36 && sizeof(BillboardVertex) == 52, "the layouts of the FVF codes");

}  // namespace models
