#pragma once
// The interface's store of resources. For now loading reads nothing; the resolution set and the
// resource folder are kept for the screens.

#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "GUI/InterfaceScale.h"

namespace gui {

class ResourceManager {
public:
    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static ResourceManager& Instance();

    // Loads the resources the id map of `folder` names; the id of the first dialog resource
    // loaded, 0 when none was.
    int Load(const std::wstring& idMapFile, const poly::PolyContext& folder);
    const poly::PolyContext& GetFolder() const { return m_folder; }

    // 0 for the set "mainMenu", 1 for "mainMenu_1280".
    int ResolutionSet = 0;

private:
    poly::PolyContext m_folder;
};

}  // namespace gui
