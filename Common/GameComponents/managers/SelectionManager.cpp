#include "GameComponents/managers/SelectionManager.h"

#include "BaseComponents/Singleton.h"

namespace managers {

SelectionManager& SelectionManager::Instance() {
    return common::Singleton<SelectionManager>::Instance();
}

void SelectionManager::CreateEffect() {}

void SelectionManager::Release() {}

}  // namespace managers
