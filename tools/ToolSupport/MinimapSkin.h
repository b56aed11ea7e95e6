#pragma once
// The layout of the minimap's skin, "GUI/Skin/minimap.tga": the skin builder draws it, the
// resource writer cuts the two forms of the minimap from it. Areas are texel rectangles (left,
// top, right, bottom) of the 512 x 256 image; each button is a strip of five 32 x 32 frames
// (normal, hover, pressed, pressed and hovered, disabled), as on the orders panel's skin, and
// the buttons are as large as their frames (the mode button draws its frames unscaled).

#include "ToolSupport/SelectorSkin.h"

namespace tools::minimap {

using selector::Area;

constexpr int kWidth = 512;
constexpr int kHeight = 256;
// The open minimap's backdrop, as large as the panel in the 1024 x 768 set, with the square of
// the map view inside its frame; and the closed one's.
constexpr Area kBackdrop{0, 0, 208, 176};
constexpr Area kView{8, 8, 168, 168};
constexpr Area kClosedBackdrop{216, 0, 256, 44};

// The pictograms, in the order of their strips.
enum Pictogram : int { Hide, Show, StrategicMap, LocalView, WholeMap, PictogramCount };

constexpr int kFrame = 32;
constexpr int kStripsPerRow = 3;
constexpr int kStripsTop = 184;
constexpr Area kStrip(int pictogram) { return selector::ButtonStrip(pictogram, kStripsTop, kStripsPerRow, kFrame); }

// The objective pings, "GUI/b_point.dds": a strip of this many square pictures side by side.
constexpr int kPingPictures = 32;
constexpr int kPingSize = 32;
// The tracked objective's arrow, "GUI/arrows.dds": its tip at the middle, its base along the
// bottom edge.
constexpr int kArrowSize = 32;

}  // namespace tools::minimap
