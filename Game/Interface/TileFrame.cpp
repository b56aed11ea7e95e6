/*
 * Moves the frame, then sets its texture's right edge to left plus width, one texel per unit.
 */
#include "Game/Interface/TileFrame.h"

TileFrame::TileFrame(gui::Window* owner) : InGamePanel(kResource, owner) {}

void TileFrame::SetPlacement(const gui::Point& point, float width) {
    SetWindowPos(0, point.X, point.Y, width, GetLocalRect().Height(), 0);
    gui::Rect texels;
    if (GetTextureRect(texels)) {
        texels.Right = texels.Left + width;
        SetTexCoords(texels);
    }
}
