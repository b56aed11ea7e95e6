#pragma once
// The layout of the orders panel's skin, "GUI/Skin/orders.tga": the skin builder draws it, the
// resource writer cuts the two forms of the panel from it. Areas are texel rectangles (left,
// top, right, bottom) of the 512 x 512 image; each button is a strip of five 32 x 32 frames
// (normal, hover, pressed, pressed and hovered, disabled).

#include "ToolSupport/SelectorSkin.h"

namespace tools::orders {

using selector::Area;

constexpr int kSize = 512;
// The open panel's backdrop, as large as the panel in the 1024 x 768 set, and the closed one's.
constexpr Area kBackdrop{0, 0, 264, 84};
constexpr Area kClosedBackdrop{272, 0, 312, 84};

// The pictograms, in the order of their strips.
enum Pictogram : int {
    Move,
    Fire,
    Assault,
    GroundAttack,
    Rotate,
    Mines,
    Refuel,
    Supply,
    Heal,
    Repair,
    Binoculars,
    Stop,
    SearchMines,
    Unload,
    Scatter,
    Menu,
    Pause,
    Hide,
    Show,
    PictogramCount
};

constexpr int kFrame = 32;
constexpr int kStripsPerRow = 3;
constexpr int kStripsTop = 96;
constexpr Area kStrip(int pictogram) { return selector::ButtonStrip(pictogram, kStripsTop, kStripsPerRow, kFrame); }

}  // namespace tools::orders
