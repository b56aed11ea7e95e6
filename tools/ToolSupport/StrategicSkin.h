#pragma once
// The layout of the strategic map's skin, "GUI/Skin/strategic.tga", and of its pictograms: the
// skin builder draws them, the resource writer cuts the screen's controls from the skin. Areas
// are texel rectangles (left, top, right, bottom); each button is a strip of five 32 x 32 frames
// (normal, hover, pressed, pressed and hovered, disabled), as on the orders panel's skin.
//
// "pictos.dds" of each resource set holds the view's unit buttons: rows of s x s frames (s = 24
// in "mainMenu", 32 in "mainMenu_1280"), in each row three five-frame strips side by side (own
// objects, objects of no player, enemies); the row is a desc's StrategicIconIndex. At the
// texture's right edge a column of g x g squares (g = 16 or 20) holds the control groups' numbers,
// row = group number. "cargo.dds" holds the cargo chooser's icons in rows of 40: a kind's normal
// and hovered frames 40 wide from x = 0, a wide kind's 80 wide from x = 80 (row 0: a wagon).

#include "ToolSupport/SelectorSkin.h"

namespace tools::strategic {

using selector::Area;

constexpr int kWidth = 512;
constexpr int kHeight = 128;
// The plate behind the screen's column of controls, as large as the column in the 1024 x 768 set.
constexpr Area kColumn{0, 0, 256, 64};

// The pictograms of the skin's own buttons, in the order of their strips.
enum Pictogram : int { StartPlanes, Speech, PictogramCount };
constexpr int kFrame = 32;
constexpr int kStripsPerRow = 3;
constexpr int kStripsTop = 72;
constexpr Area kStrip(int pictogram) { return selector::ButtonStrip(pictogram, kStripsTop, kStripsPerRow, kFrame); }

// The unit buttons' pictograms, rows of "pictos.dds" (a desc's StrategicIconIndex).
enum UnitPictogram : int { Airfield, Harbour, Ship, Submarine, Train, UnitPictogramCount };
constexpr int kPictosWidth = 512;
constexpr int kPictosHeight = 256;
constexpr int kGroupCount = 10;

// The cargo chooser's kinds, rows of "cargo.dds" (a desc's IconIndex; wide kinds 100 on): the
// soldiers in the rows of their icons on the battlefield, then the aircraft and the vehicles.
enum CargoIcon : int { SoldierKinds = 6, Bomber = 6, Fighter, Vehicle, Gun, CargoIconCount };
constexpr int kCargoWidth = 256;
constexpr int kCargoHeight = 512;
constexpr int kCargoIcon = 40;

}  // namespace tools::strategic
