#pragma once
// The layout of the unit panels' skin, "GUI/Skin/panels.tga", and of the icon textures the game
// window loads from each resource set: the skin builder draws them, the resource writer cuts the
// statistics, behaviour and tile frame panels from the skin. Areas are texel rectangles (left,
// top, right, bottom); the skin is 1024 x 288.

#include "ToolSupport/SelectorSkin.h"

namespace tools::panels {

using selector::Area;

constexpr int kWidth = 1024;
constexpr int kHeight = 288;

// The statistics panel in units of the 1024 x 768 set, as large as its backdrop: the name over
// five bars in a row, each with its number under it, and the tooltip line at the bottom.
constexpr Area kStatistics{0, 0, 232, 84};
constexpr Area kName{8, 4, 224, 20};
constexpr int kBarTop = 26;
constexpr int kBarWidth = 40;
constexpr int kBarHeight = 8;
constexpr Area kBar(int i) { return Area{8 + i * 44, kBarTop, 8 + i * 44 + kBarWidth, kBarTop + kBarHeight}; }
constexpr Area kToolTip{8, 58, 224, 78};
// The bars' mask: white, its ends rounded; the bar's colour tints it.
constexpr Area kBarMask{240, 96, 280, 104};

// The behaviour panel: four check controls of 32 x 32 in two rows.
constexpr Area kBehaviour{240, 0, 320, 84};
constexpr Area kCheck(int i) { return Area{6 + (i % 2) * 36, 8 + (i / 2) * 38, 6 + (i % 2) * 36 + 32, 8 + (i / 2) * 38 + 32}; }

// The looks of the behaviour controls, each a strip of three 32 x 32 frames (normal, hovered,
// disabled), and the empty look shown while a control shows none.
enum Look : int {
    MoveFreely,
    StandStill,
    FireFreely,
    HoldFire,
    Stand,
    Crouch,
    Prone,
    StyleNormal,
    StyleSpecial,
    NoLook,
    LookCount
};
constexpr int kLookFrame = 32;
constexpr Area kLook(int look) {
    const int left = 336 + (look % 5) * 3 * kLookFrame;
    const int top = (look / 5) * kLookFrame;
    return Area{left, top, left + 3 * kLookFrame, top + kLookFrame};
}

// The tile frame's band: as wide as the skin, so that the frame's texture grows with the frame
// up to 1024 pixels instead of stretching.
constexpr Area kTile{0, 192, 1024, 276};
constexpr int kTilePeriod = 32;

// "soldier_icons.dds" of a set: a row of five frames of `icon` texels per icon index from the
// top, and a column of 21 x 21 cells at the right edge for the battlefield's soldier icons.
constexpr int kSoldierKinds = 6;
constexpr int kCell = 21;
constexpr int kIconsWidth = 256;
constexpr int kIconsHeight = 256;
// "bonus.dds": seven rows of five 48 x 48 frames.
constexpr int kBonusKinds = 7;
constexpr int kBonus = 48;
constexpr int kBonusWidth = 256;
constexpr int kBonusHeight = 512;

}  // namespace tools::panels
