#include "GUI/ResourceManager.h"

#include "BaseComponents/Singleton.h"

namespace gui {

ResourceManager& ResourceManager::Instance() {
    return common::Singleton<ResourceManager>::Instance();
}

int ResourceManager::Load(const std::wstring& /*idMapFile*/, const poly::PolyContext& folder) {
    m_folder = folder;
    return 0;
}

}  // namespace gui
