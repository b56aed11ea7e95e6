#include "GUI/ResourceManager.h"

#include "BaseComponents/Singleton.h"

namespace gui {

float InterfaceScale = 1.0f;

ResourceManager& ResourceManager::Instance() {
    return common::Singleton<ResourceManager>::Instance();
}

int ResourceManager::Load(const std::wstring& /*idMapFile*/, const poly::PolyContext& folder) {
    m_folder = folder;
    return 0;
}

}  // namespace gui
