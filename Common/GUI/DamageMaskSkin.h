#pragma once
// The layout of "GUI/damage_mask.dds", 512 x 512: the seven damage diagram pictures that a
// descriptor's DamageDiagramIndex chooses, each a silhouette whose texels carry the number of the
// mask region they belong to in their red channel (alpha 255), clear around it. The skin builder
// draws the pictures into these rectangles; the game window cuts them out again.

#include <array>

namespace gui::skin {

inline constexpr int kDamageMaskSize = 512;

struct DamagePicture {
    int Width, Height;  // pixels on the screen, texels in the mask
    int Left, Top;      // texels
};

// Tank, truck, gun, soldier standing, soldier prone, house, ship.
inline constexpr std::array<DamagePicture, 7> kDamagePictures = {{
    {52, 73, 1, 1},
    {82, 76, 56, 1},
    {70, 62, 156, 8},
    {41, 78, 238, 1},
    {41, 78, 290, 1},
    {30, 64, 343, 7},
    {26, 70, 397, 1},
}};

}  // namespace gui::skin
