#include "GameWindowTestSupport.h"

#include "Game/Interface/GameWindow.h"

namespace gamewindowtest {

#define NOTIFIED(code) GUI_ON_MESSAGE(NotifiedRoot, gui::MsgNotify, GameWindow::code, GameWindow::ControlId, OnGameWindow)

GUI_BEGIN_MESSAGE_MAP(NotifiedRoot, gui::Window)
    NOTIFIED(NotifyCancel), NOTIFIED(NotifyGameEnded), NOTIFIED(NotifyMissionOver), NOTIFIED(NotifyRestart),
    NOTIFIED(NotifyMapLoaded), NOTIFIED(NotifyInterfaceReady), NOTIFIED(NotifyPlayersLoaded),
GUI_END_MESSAGE_MAP()

#undef NOTIFIED

}  // namespace gamewindowtest
