#include "Game/Interface/StartDialog.h"

StartDialog::StartDialog() : gui::Dialog(1, nullptr) {}

void StartDialog::ChooseProfile() {}

void StartDialog::OnResize() {}

void StartDialog::UpdateGame() {}

void StartDialog::StepGame() {}

void StartDialog::RenderShadows() {}

void StartDialog::SetActionPlayback() { m_actionPlayback = true; }

void StartDialog::SetEdgeScrolling(bool enabled) { m_edgeScrolling = enabled; }
