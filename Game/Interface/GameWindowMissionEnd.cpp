// The game window's watch over the named events of the mission's end and of its movie
// sequences: the result dialog after a victory or a defeat, the message when the server went,
// and the panels, input and cursor put away while a movie runs.

#include <memory>
#include <utility>

#include "Engine/Renderer.h"
#include "GUI/MessageBoxDialog.h"
#include "Game/Interface/GameWindow.h"
#include "Game/Interface/MissionResultDialog.h"
#include "GameCommon/Mission.h"
#include "GameComponents/managers/EventManager.h"

namespace {

void ShowSystemCursor(bool show) {
    if (render::g_renderer != nullptr) {
        render::g_renderer->GetSystemCursor().Show(show);
    }
}

}  // namespace

bool GameWindow::CheckMissionEnd() {
    managers::EventManager& events = managers::EventManager::Instance();
    // A victory counts when both were set.
    for (const auto& [name, kind] : {std::pair{WinEvent, MissionResultDialog::KindVictory},
                                     std::pair{DefeatEvent, MissionResultDialog::KindDefeat}}) {
        if (!events.IsEventPresent(name)) {
            continue;
        }
        m_endCheck = false;
        events.ClearEvent(name);
        m_mission.MainCamera.ClearMovementInput();
        // A movie that never ended must not leave the player without input or pointer.
        SetInputLocked(false);
        ShowSystemCursor(true);
        m_resultDialog = std::make_unique<MissionResultDialog>(kind, this);
        // A dialog that cannot run (its resource missing, the application quitting) ends as
        // Escape would.
        if (m_resultDialog->DoModal() == gui::Dialog::ResultFailed) {
            m_resultDialog->OnCancel();
        }
        NotifyTopLevel(m_resultDialog->GetMenuFlag()      ? NotifyGameEnded
                       : !m_resultDialog->GetRestartFlag() ? NotifyMissionOver
                                                           : NotifyRestart);
        return true;
    }
    if (!events.IsEventPresent(ServerLostEvent)) {
        return false;
    }
    m_endCheck = false;
    events.ClearEvent(ServerLostEvent);
    m_mission.MainCamera.ClearMovementInput();
    gui::MessageBox(this, ServerLostText, gui::MessageBoxDialog::ButtonOk);
    NotifyTopLevel(NotifyGameEnded);
    return true;
}

void GameWindow::UpdateMovies() {
    // Once the mission has ended its result dialog keeps the pointer and the input: the frames
    // that run behind the dialog start no movie.
    if (!m_endCheck) {
        return;
    }
    managers::EventManager& events = managers::EventManager::Instance();
    if (events.IsEventPresent(StartMovieEvent)) {
        events.ClearEvent(StartMovieEvent);
        ShowPanels(false);
        SetInputLocked(true);
        ResetEdgeScrolling();
        ShowSystemCursor(false);
        CancelBoxSelection();
        m_mission.MainCamera.ClearMovementInput();
    }
    if (events.IsEventPresent(EndMovieEvent)) {
        events.ClearEvent(EndMovieEvent);
        ShowPanels(true);
        SetInputLocked(false);
        ShowSystemCursor(true);
    }
}
