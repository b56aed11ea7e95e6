#pragma once
// The 40-byte viewport record shared by views, render targets and the capture target: the API
// viewport followed by the screen-space parameters that screen-space effects read.

#include <cstdint>

namespace render {

struct Viewport {
    std::uint32_t X = 0;
    std::uint32_t Y = 0;
    std::uint32_t Width = 0;
    std::uint32_t Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 1.0f;
    float InvWidth = 0.0f;   // 1 / Width
    float InvHeight = 0.0f;  // 1 / Height
    float EdgeU = 0.0f;      // (Width - 1) / Width
    float EdgeV = 0.0f;      // (Height - 1) / Height

    // (0, 0, width, height, 0, 1) with the four parameters computed from the size.
    static Viewport Full(std::uint32_t width, std::uint32_t height);
    // Recomputes the four parameters from Width and Height.
    void UpdateParameters();
};

static_assert(sizeof(Viewport) == 40);

}  // namespace render
