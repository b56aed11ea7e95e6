/*
 * Draws only the window's background and routes left and right presses to IgnoreMessage.
 */
#include "GUI/Picture.h"

namespace gui {

GUI_BEGIN_MESSAGE_MAP(Picture, Window)
    GUI_ON_MESSAGE(Picture, MsgLButtonDown, 0, 0, IgnoreMessage),
    GUI_ON_MESSAGE(Picture, MsgRButtonDown, 0, 0, IgnoreMessage),
GUI_END_MESSAGE_MAP()

void Picture::Draw(float step) { DrawBackground(step); }

}  // namespace gui
