#pragma once
// The layout of the root screen's skin, "GUI/Skin/menu.tga": the skin builder draws it, the
// resource writer cuts the screen's backdrop and pictures from it. Areas are texel rectangles
// (left, top, right, bottom) of the 256 x 256 image.

#include "ToolSupport/SelectorSkin.h"

namespace tools::menu {

using selector::Area;

constexpr int kSize = 256;
// Sky graded down to a horizon over dark fields, stretched over the whole screen.
constexpr Area kBackdrop{0, 0, 128, 128};
// The main page's banner and the emblem set on it.
constexpr Area kBanner{128, 0, 256, 48};
constexpr Area kEmblem{128, 48, 176, 96};
// The picture page's frame, a bevelled border around a clear middle.
constexpr Area kFrame{176, 48, 224, 96};
// The picture page's landscape, 2:1.
constexpr Area kScene{0, 128, 256, 256};

}  // namespace tools::menu
