#pragma once
// A width and a height on the interface.

namespace gui {

struct Size {
    float CX = 0.0f;
    float CY = 0.0f;

    constexpr Size() = default;
    constexpr Size(float cx, float cy) : CX(cx), CY(cy) {}

    friend constexpr bool operator==(const Size&, const Size&) = default;
};

}  // namespace gui
