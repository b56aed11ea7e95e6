#pragma once
// A rectangle on the interface (left, top, right, bottom), in pixels, interface units or texels.

#include "GUI/Point.h"
#include "GUI/Size.h"

namespace gui {

struct Rect {
    float Left = 0.0f;
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float left, float top, float right, float bottom)
        : Left(left), Top(top), Right(right), Bottom(bottom) {}

    // That size with its top-left corner at `p`.
    static constexpr Rect At(const Point& p, const Size& s) { return Rect(p.X, p.Y, p.X + s.CX, p.Y + s.CY); }

    constexpr float Width() const { return Right - Left; }
    constexpr float Height() const { return Bottom - Top; }
    // Edges included.
    constexpr bool Contains(const Point& p) const {
        return p.X >= Left && p.X <= Right && p.Y >= Top && p.Y <= Bottom;
    }
    constexpr Rect Offset(float dx, float dy) const { return Rect(Left + dx, Top + dy, Right + dx, Bottom + dy); }
    // Every edge moved `d` inwards.
    constexpr Rect Inset(float d) const { return Rect(Left + d, Top + d, Right - d, Bottom - d); }
    // Every edge times s: interface units to pixels.
    constexpr Rect Scaled(float s) const { return Rect(Left * s, Top * s, Right * s, Bottom * s); }
    // The same size with its top-left corner at (left, top).
    constexpr Rect MovedTo(float left, float top) const { return Rect(left, top, left + Width(), top + Height()); }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace gui
