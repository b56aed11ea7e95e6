/*
 * Draws a list of textured pieces at one common depth, in the order they were added.
 */
#include "GUI/CompositePicture.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(CompositePicture, Window)
    GUI_ON_MESSAGE(CompositePicture, MsgLButtonDown, 0, 0, IgnoreMessage),
    GUI_ON_MESSAGE(CompositePicture, MsgRButtonDown, 0, 0, IgnoreMessage),
GUI_END_MESSAGE_MAP()

void CompositePicture::Draw(float step) {
    const float depth = GetDepth(step);
    for (const Piece& piece : m_pieces) {
        // Pieces move with the window: one with Left 10 in a window at screen Left 100 is drawn at
        // 110.
        DrawTexture(piece.Texture, piece.Rectangle.Offset(m_screenRect.Left, m_screenRect.Top), depth, piece.Coords);
    }
}

void CompositePicture::Assign(Window* source) {
    Window::Assign(source);
    if (auto* picture = dynamic_cast<CompositePicture*>(source)) {
        m_pieces.swap(picture->m_pieces);
    }
}

}  // namespace gui
