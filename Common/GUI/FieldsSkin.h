#pragma once
// The layout of Skin/fields.tga, 128 x 128: flat-coloured texel areas for the text and list
// controls (the edit box frame, the list box background with its scroll bar pieces, the combo
// box's drop button, the selector field and its drop-down), so that a picture read back tells
// them apart. Colours are 0xAARRGGBB; every texel outside the areas is clear. The skin builder
// draws from this table and the interface's drawing tests cut the same areas.

#include <cstdint>

#include "GUI/ControlsSkin.h"

namespace gui::skin {

inline constexpr int kFieldsSize = 128;

inline constexpr Area kEditFrame{0, 0, 64, 16};
inline constexpr std::uint32_t kEditFrameColour = 0xFF283848;

inline constexpr Area kListBack{64, 0, 128, 64};
inline constexpr std::uint32_t kListBackColour = 0xFF404020;

// The list box's bar: the back arrow's five 8 x 8 frames on the left half, the forward arrow's
// on the right; then its thumb and track.
inline constexpr Area kListArrows{0, 64, 80, 72};
inline constexpr std::uint32_t kListBackArrowColours[5] = {0xFF2040A0, 0xFF3050B0, 0xFF4060C0, 0xFF5070D0,
                                                           0xFF505050};
inline constexpr std::uint32_t kListForwardArrowColours[5] = {0xFFA04020, 0xFFB05030, 0xFFC06040, 0xFFD07050,
                                                              0xFF585858};
inline constexpr Area kListThumb{80, 64, 88, 80};
inline constexpr std::uint32_t kListThumbColour = 0xFFE8E8A0;
inline constexpr Area kListTrack{88, 64, 96, 80};
inline constexpr std::uint32_t kListTrackColour = 0xFF202830;

// The combo box's drop button: five 16 x 16 frames, normal, hover, pressed, pressed and
// hovered, disabled.
inline constexpr Area kDropButton{0, 80, 80, 96};
inline constexpr std::uint32_t kDropButtonColours[5] = {0xFF008060, 0xFF00A080, 0xFF00C0A0, 0xFF00E0C0,
                                                        0xFF686868};

inline constexpr Area kSelectorField{0, 96, 48, 112};
inline constexpr std::uint32_t kSelectorFieldColour = 0xFF603060;
inline constexpr Area kSelectorDropDown{48, 96, 96, 128};
inline constexpr std::uint32_t kSelectorDropDownColour = 0xFF306060;

// The texel (x, y) of the image; 0 (clear) outside the areas.
constexpr std::uint32_t FieldsTexel(int x, int y) {
    if (kListArrows.Contains(x, y)) {
        return ArrowTexel(kListArrows, kListBackArrowColours, kListForwardArrowColours, x);
    }
    if (kDropButton.Contains(x, y)) {
        return kDropButtonColours[FrameOf(kDropButton, 5, x)];
    }
    constexpr FlatArea plain[] = {{kEditFrame, kEditFrameColour},         {kListBack, kListBackColour},
                                  {kListThumb, kListThumbColour},         {kListTrack, kListTrackColour},
                                  {kSelectorField, kSelectorFieldColour}, {kSelectorDropDown, kSelectorDropDownColour}};
    return FlatTexel(plain, x, y);
}

}  // namespace gui::skin
