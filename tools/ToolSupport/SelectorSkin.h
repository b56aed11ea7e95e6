#pragma once
// The layout of the game selection dialog's skin, "GUI/Skin/selector.tga": the skin builder
// draws it, the resource writer cuts the dialog's pictures from it. Areas are texel rectangles
// (left, top, right, bottom) of the 256 x 256 image.

namespace tools::selector {

struct Area {
    int Left, Top, Right, Bottom;
};

// Button strip `index` of a skin whose strips of five square frames of `frame` texels lie
// `perRow` to a row from texel row `top` on.
constexpr Area ButtonStrip(int index, int top, int perRow, int frame) {
    const int left = (index % perRow) * 5 * frame;
    const int stripTop = top + (index / perRow) * frame;
    return Area{left, stripTop, left + 5 * frame, stripTop + frame};
}

constexpr int kSize = 256;
// The dialog's own frame and middle band, as the plain window skin.
constexpr Area kWindow{0, 0, 64, 64};
// The title pictograms of hosting, joining, loading, saving and choosing a game, in that order.
constexpr int kTitleSize = 48;
constexpr Area kTitle(int index) {
    return Area{index * kTitleSize, 64, index * kTitleSize + kTitleSize, 64 + kTitleSize};
}
// The preview's default image, 4:3.
constexpr Area kPreview{0, 128, 128, 224};

}  // namespace tools::selector
