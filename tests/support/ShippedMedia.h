#pragma once
// The shipped data of Media/ mounted in the global file system where the game's own folder
// table puts it. Inline, so that each suite's VHT_SOURCE_DIR names the repository.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BaseComponents/poly/Mounts.h"

namespace testsupport {

// The rows of the folder table of these names (e.g. "WaterTextures/").
inline void MountShippedFolders(const std::vector<std::wstring>& names) {
    for (const poly::FolderMount& row : poly::StandardFolderTable())
        if (std::find(names.begin(), names.end(), row.name) != names.end())
            poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), {row});
}

}  // namespace testsupport
