#pragma once
// A position or a size on the interface, in pixels.

namespace gui {

struct Point {
    float X = 0.0f;
    float Y = 0.0f;

    constexpr Point() = default;
    constexpr Point(float x, float y) : X(x), Y(y) {}

    friend constexpr bool operator==(const Point&, const Point&) = default;
};

}  // namespace gui
