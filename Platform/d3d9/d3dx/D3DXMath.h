#pragma once
// The D3DX vector and matrix records that the effect setters take. They add nothing to the
// Direct3D records but the names: callers pass their own 16-float matrices and 4-float vectors.

#include "Platform/d3d9/Types.h"

namespace d3d9 {

struct D3DXMATRIX : D3DMATRIX {};

struct D3DXVECTOR4 {
    float x, y, z, w;
};

}  // namespace d3d9
