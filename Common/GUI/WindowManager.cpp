#include "GUI/WindowManager.h"

#include "BaseComponents/Singleton.h"

namespace gui {

WindowManager& WindowManager::Instance() { return common::Singleton<WindowManager>::Instance(); }

WindowManager::WindowManager() : m_timer(true) {}

void WindowManager::ProcessInput(std::list<input::GameAction>& /*actions*/) {}

void WindowManager::Render() {}

void WindowManager::DestroyAll() {}

void WindowManager::AdvanceTimers(float seconds) {
    m_timer.StepFixed(seconds);
    UpdateTimers();
}

void UpdateTimers() { WindowManager::Instance().GetTimer().Update(); }

}  // namespace gui
