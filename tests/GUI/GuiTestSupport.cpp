#include "GuiTestSupport.h"

namespace guitest {

GUI_BEGIN_MESSAGE_MAP(LoggingWindow, gui::Window)
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgMouseWheel, 0, 0, OnWheel),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgLButtonUp, 0, 0, OnLButtonUp),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgLButtonDblClk, 0, 0, OnLButtonDblClk),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgRButtonUp, 0, 0, OnRButtonUp),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgKeyDown, 0, 0, OnKey),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgKeyUp, 0, 0, OnKey),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgChar, 0, 0, OnChar),
    GUI_ON_MESSAGE(LoggingWindow, gui::MsgContextMenu, 0, 0, OnContextMenu),
GUI_END_MESSAGE_MAP()

}  // namespace guitest
