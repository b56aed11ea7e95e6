#pragma once
// Small value records of the renderer interface: clear colours, fog settings and integer
// rectangles (clip rectangles of text, source areas of read-backs).

#include <cstdint>

namespace render {

struct ColorValue {
    float R = 0.0f;
    float G = 0.0f;
    float B = 0.0f;
    float A = 0.0f;
};

struct FogParameters {
    enum Mode : std::int32_t { Linear = 0, Exponential = 1, SquaredExponential = 2 };

    float Start = 0.0f;  // linear fog
    float End = 1.0f;
    float Density = 1.0f;  // exponential fogs
    std::uint32_t Color = 0;  // 0xAARRGGBB
    bool RangeFog = false;
    bool Enable = false;
    std::int32_t FogMode = Linear;
    std::int32_t TableOrVertex = 1;  // 1 table fog, otherwise vertex fog
};

// left, top, right, bottom in pixels.
struct Rect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
};

}  // namespace render
