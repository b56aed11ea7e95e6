/*
 * Gives the tests of a game window a parent that records its notifications, and sets up and takes
 * down the media, interface and clocks around them. The media must be mounted before the interface
 * loads, because its resources are found through the same virtual file system, and the release
 * comes last. The managers, the clock and the mission are singletons, so whatever one test leaves
 * in them the next one meets.
 */
#include "GameWindowTestSupport.h"

#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/TimeManager.h"
#include "support/ShippedMedia.h"

namespace gamewindowtest {

// Every code goes to the one handler, which stores the message's own code; a notification without
// an entry in the map below never reaches Codes.
#define NOTIFIED(code) GUI_ON_MESSAGE(NotifiedRoot, gui::MsgNotify, GameWindow::code, GameWindow::ControlId, OnGameWindow)

GUI_BEGIN_MESSAGE_MAP(NotifiedRoot, gui::Window)
    NOTIFIED(NotifyCancel), NOTIFIED(NotifyGameEnded), NOTIFIED(NotifyMissionOver), NOTIFIED(NotifyRestart),
    NOTIFIED(NotifyMapLoaded), NOTIFIED(NotifyInterfaceReady), NOTIFIED(NotifyPlayersLoaded),
GUI_END_MESSAGE_MAP()

#undef NOTIFIED

void MountPanelMedia(const std::filesystem::path& work) {
    const std::filesystem::path source(VHT_SOURCE_DIR);
    testsupport::MountShippedFolders({L"Descs/", L"Models/", L"ModelTextures/", L"Particles/", L"MapTextures/",
                                      L"Decals/", L"Scripts", L"Textures/", L"Sounds/", L"Cursors/"});
    poly::MountFolderTable(source.wstring() + L"/Media", {{L"Missions/", L"Missions/"}, {L"GUI/", L"GUI/"}});
    poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(work.wstring() + L"/")));
    common::StringTable::Instance().Open((source / "Locale.lng").wstring());
}

void LoadPanelInterface() {
    gui::WindowManager::Instance().GetQuadBatcher().Init();
    gui::InterfaceScale = 1.0f;
    gui::ResourceManager::Instance().Load(L"IDmap.xml",
                                          poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
}

void ReleaseInterfaceAndClock() {
    gui::WindowManager::Instance().DestroyAll();
    gui::WindowManager::Instance().GetQuadBatcher().Release();
    managers::TimeManager& clock = managers::TimeManager::Instance();
    clock.GetTimer().Stop();
    Mission::Instance().SetFixedStep(false);
    clock.SetEpoch(0);
    // Goes back to 0 together with the clock's epoch, so the two agree when the next test starts.
    Mission::Instance().Epochs.LastEpoch = 0;
}

}  // namespace gamewindowtest
