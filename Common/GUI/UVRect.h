#pragma once
// Texture coordinates of one picture on a texture: the top-left (U0, V0) and bottom-right
// (U1, V1) corners, normalised.

namespace gui {

struct UVRect {
    float U0 = 0.0f;
    float V0 = 0.0f;
    float U1 = 0.0f;
    float V1 = 0.0f;

    friend constexpr bool operator==(const UVRect&, const UVRect&) = default;
};

}  // namespace gui
