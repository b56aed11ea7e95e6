#pragma once
// The layout of the mission results' skin, "GUI/Skin/result.tga", and of the two dialogs cut
// from it (the result dialog, resource 17, and one player's row, resource 18): the skin builder
// draws it, the resource writer places the controls by it. Areas are texel rectangles (left,
// top, right, bottom) of the 1024 x 256 image, and the dialogs' rectangles are in pixels of
// interface scale 1: the result dialog places its controls itself in units of the interface
// scale, so both resource sets hold the dialogs at this size.

#include "ToolSupport/SelectorSkin.h"

namespace tools::result {

using selector::Area;

constexpr int kWidth = 1024;
constexpr int kHeight = 256;

// The result dialog: as wide as its frame; the banner behind the title fills the top inset, the
// buttons stand in the bottom one and the middle band repeats under the rows.
constexpr int kDialogWidth = 846;
constexpr int kInsetSide = 8;
constexpr int kInsetTop = 96;
constexpr int kInsetBottom = 52;
constexpr int kBand = 16;
constexpr Area kFrame{0, 0, kDialogWidth, kInsetTop + kBand + kInsetBottom};

// One player's row, as wide as the dialog: the colour swatch, the name, the two headings of its
// lines (destroyed above, lost below) and one column per category.
constexpr int kRowHeight = 48;
constexpr Area kRow{0, 168, kDialogWidth, 168 + kRowHeight};
constexpr Area kSwatch{16, 10, 44, 38};
// The swatch's backing, shown where a player's colour is clear.
constexpr Area kSwatchBacking{864, 168, 892, 196};
constexpr Area kName{52, 4, 176, 44};
constexpr Area kHeading(int line) { return Area{180, 4 + 20 * line, 270, 24 + 20 * line}; }
// The categories in the order of the columns: soldiers, ships, tanks, guns, planes, transports,
// strategic objects, the score.
constexpr int kCategories = 8;
constexpr int kColumnLeft = 276;
constexpr int kColumn = 70;
constexpr Area kCount(int category, int line) {
    return Area{kColumnLeft + kColumn * category, 4 + 20 * line, kColumnLeft + kColumn * category + kColumn - 4,
                24 + 20 * line};
}

// The headings strip over the rows: the player column's plate, then one pictogram per category
// in the columns' places.
constexpr int kStripHeight = 20;
constexpr Area kPlayerHeading{0, 220, kColumnLeft - kInsetSide - 61, 220 + kStripHeight};
constexpr Area kCategoryHeadings{kPlayerHeading.Right, 220, kPlayerHeading.Right + kCategories * kColumn,
                                 220 + kStripHeight};

}  // namespace tools::result
