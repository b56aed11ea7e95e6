#pragma once
// A relief patch's terrain map: which terrain layer covers each texel, and the ground tint.
// The patch interface hands out copies of the tint here; the layers and the painting come
// with the terrain-map code.

#include <cstdint>
#include <vector>

namespace map {

class TerrainMap {
public:
    // A copy of the colour map for a paint stroke, owned by whoever asked for it: Marks starts
    // zero-filled, Colors holds the texels row by row; both Width x Height.
    struct ColorArray {
        std::int32_t Width = 0;
        std::int32_t Height = 0;
        std::vector<std::uint32_t> Marks;
        std::vector<std::uint32_t> Colors;
    };
};

}  // namespace map
