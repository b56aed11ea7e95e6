#include "Game/Interface/StartDialog.h"

#include "BaseComponents/Log.h"
#include "Game/GameApplication/GameApplication.h"

GUI_BEGIN_MESSAGE_MAP(StartDialog, gui::Dialog)
    GUI_ON_MESSAGE(StartDialog, gui::MsgNotify, 0, StartDialog::kExitButton, OnExit),
GUI_END_MESSAGE_MAP()

StartDialog::StartDialog() : gui::Dialog(kResource, nullptr) {}

void StartDialog::ChooseProfile() {}

void StartDialog::OnResize() {
    const win32::RECT& client = GameApplication::Instance().GetClientRect();
    const float width = static_cast<float>(client.right - client.left);
    const float height = static_cast<float>(client.bottom - client.top);
    const gui::Rect& r = GetLocalRect();
    Move(0, (width - r.Width()) / 2.0f, (height - r.Height()) / 2.0f, 0);
}

void StartDialog::UpdateGame() {}

void StartDialog::StepGame() {}

void StartDialog::RenderShadows() {}

void StartDialog::SetActionPlayback() { m_actionPlayback = true; }

void StartDialog::SetEdgeScrolling(bool enabled) { m_edgeScrolling = enabled; }

void StartDialog::OnExit(const gui::Message& /*message*/) {
    debug::WriteLogLine(L"Mission terminated");
    GameApplication::Instance().Quit();
}
