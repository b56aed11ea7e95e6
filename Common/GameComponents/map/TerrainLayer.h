#pragma once
// One terrain layer of the map: the tiling detail texture that covers the ground painted with
// it, how that texture is scaled and turned on the ground, and the terrain type of that ground.
// The terrain maps of the patches refer to layers by LayerId.

#include <cstdint>
#include <string>

#include "BaseComponents/math/Matrix.h"
#include "Engine/Texture.h"

namespace map {

class TerrainLayer {
public:
    TerrainLayer() { UpdateMatrix(); }

    // Scale first, then the turn by -Rotation about the vertical axis.
    void UpdateMatrix();
    // World position to detail-texture coordinates; valid after UpdateMatrix.
    const math::mat4x4& GetMatrix() const { return m_matrix; }

    render::TexturePtr DetailTexture;
    std::int32_t LayerId = 0;
    std::wstring Name = L"Layer 0";
    float Scale = 0.1f;     // texture repeats per world unit
    float Rotation = 0.0f;  // radians
    std::int32_t TerrainId = 7;  // grass

private:
    math::mat4x4 m_matrix;
};

}  // namespace map
