#pragma once
// The layout of Skin/controls.tga, 128 x 128: flat-coloured texel areas for the toolkit's
// controls, so that a picture read back tells their states apart. Colours are 0xAARRGGBB; every
// texel outside the areas is clear. The skin builder draws from this table and the interface's
// drawing tests cut the same areas.

#include <cstddef>
#include <cstdint>

namespace gui::skin {

struct Area {
    int Left, Top, Right, Bottom;

    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

inline constexpr int kControlsSize = 128;

// A button strip of five 16 x 16 frames: normal, hover, pressed, pressed and hovered, disabled.
inline constexpr Area kButton{0, 0, 80, 16};
inline constexpr std::uint32_t kButtonColours[5] = {0xFFC03030, 0xFF30C030, 0xFF3030C0, 0xFFC0C030, 0xFF808080};

// Three looks of a check control and its default ("mixed") look, three 16 x 16 frames each:
// normal, hovered, disabled.
inline constexpr Area kCheckLooks[3] = {{0, 16, 48, 32}, {0, 32, 48, 48}, {0, 48, 48, 64}};
inline constexpr Area kCheckMixed{0, 64, 48, 80};
inline constexpr std::uint32_t kCheckColours[4][3] = {{0xFFE06000, 0xFFFF9040, 0xFF604020},
                                                      {0xFF00A0A0, 0xFF40E0E0, 0xFF205050},
                                                      {0xFFA000A0, 0xFFE040E0, 0xFF502050},
                                                      {0xFF606000, 0xFFA0A000, 0xFF303000}};

// The scroll bar's arrow pair: the back arrow's five 8 x 8 frames on the left half, the forward
// arrow's on the right; then its thumb and track.
inline constexpr Area kScrollArrows{0, 80, 80, 88};
inline constexpr std::uint32_t kBackArrowColours[5] = {0xFF204080, 0xFF2060A0, 0xFF2080C0, 0xFF20A0E0, 0xFF606060};
inline constexpr std::uint32_t kForwardArrowColours[5] = {0xFF802040, 0xFFA02060, 0xFFC02080, 0xFFE020A0,
                                                          0xFF707070};
inline constexpr Area kScrollThumb{80, 80, 88, 96};
inline constexpr std::uint32_t kScrollThumbColour = 0xFFF0F0F0;
inline constexpr Area kScrollTrack{88, 80, 96, 96};
inline constexpr std::uint32_t kScrollTrackColour = 0xFF303030;

// The slider's line and thumb.
inline constexpr Area kSliderLine{0, 96, 64, 100};
inline constexpr std::uint32_t kSliderLineColour = 0xFF505050;
inline constexpr Area kSliderThumb{64, 96, 72, 108};
inline constexpr std::uint32_t kSliderThumbColour = 0xFFE0C000;

// A progress bar's background and its fill; the fill is white, so that a masked bar shows its
// own colour.
inline constexpr Area kProgressBack{0, 112, 64, 120};
inline constexpr std::uint32_t kProgressBackColour = 0xFF102040;
inline constexpr Area kProgressFill{0, 120, 64, 128};
inline constexpr std::uint32_t kProgressFillColour = 0xFFFFFFFF;

// The colour of frame `frame` when an area holds `count` frames side by side.
constexpr int FrameOf(const Area& area, int count, int x) {
    return (x - area.Left) * count / (area.Right - area.Left);
}

// An area of one colour.
struct FlatArea {
    Area Where;
    std::uint32_t Colour;
};

// The colour of the first area that holds (x, y); 0 (clear) when none does.
template <std::size_t N>
constexpr std::uint32_t FlatTexel(const FlatArea (&areas)[N], int x, int y) {
    for (const FlatArea& a : areas) {
        if (a.Where.Contains(x, y)) {
            return a.Colour;
        }
    }
    return 0;
}

// A scroll bar's arrow pair at column x of its area: the back arrow's five frames, then the
// forward arrow's.
constexpr std::uint32_t ArrowTexel(const Area& area, const std::uint32_t (&back)[5], const std::uint32_t (&forward)[5],
                                   int x) {
    const int frame = FrameOf(area, 10, x);
    return frame < 5 ? back[frame] : forward[frame - 5];
}

// The texel (x, y) of the image; 0 (clear) outside the areas.
constexpr std::uint32_t ControlsTexel(int x, int y) {
    if (kButton.Contains(x, y)) {
        return kButtonColours[FrameOf(kButton, 5, x)];
    }
    for (int look = 0; look < 4; ++look) {
        const Area& area = look < 3 ? kCheckLooks[look] : kCheckMixed;
        if (area.Contains(x, y)) {
            return kCheckColours[look][FrameOf(area, 3, x)];
        }
    }
    if (kScrollArrows.Contains(x, y)) {
        return ArrowTexel(kScrollArrows, kBackArrowColours, kForwardArrowColours, x);
    }
    constexpr FlatArea plain[] = {{kScrollThumb, kScrollThumbColour},   {kScrollTrack, kScrollTrackColour},
                                  {kSliderLine, kSliderLineColour},     {kSliderThumb, kSliderThumbColour},
                                  {kProgressBack, kProgressBackColour}, {kProgressFill, kProgressFillColour}};
    return FlatTexel(plain, x, y);
}

}  // namespace gui::skin
