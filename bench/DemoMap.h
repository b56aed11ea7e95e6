#pragma once
// The demo map the map builder writes into the demo mission's folder, loaded for the map benchmarks on the
// device-less renderer with a work folder of the benchmark's own.

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameComponents/map/GameMap.h"

namespace benchmap {

inline const std::filesystem::path kDemo = std::filesystem::path(VHT_SOURCE_DIR) / "Media/Missions/Campaign/Demo";
inline poly::PolyContext Folder(const std::filesystem::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring()));
}

// The demo map loaded on the device-less renderer, with a work folder of the benchmark's own.
struct DemoMap {
    DemoMap() : work(std::filesystem::temp_directory_path() / ("vht-bench-map-" + std::to_string(::getpid()))) {
        poly::CreateVFS();
        for (const poly::FolderMount& row : poly::StandardFolderTable())
            if (row.name == L"Effects/" || row.name == L"MapTextures/" || row.name == L"Decals/")
                poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), {row});
        renderer = std::make_unique<render::ConsoleRenderer>();
        render::g_renderer = renderer.get();
        std::filesystem::create_directories(work);
        Load();
    }
    ~DemoMap() {
        map::GameMap::Instance().Clear();
        render::g_renderer = nullptr;
        std::filesystem::remove_all(work);
    }
    void Load() { map::GameMap::Instance().Load(Folder(kDemo), Folder(work)); }

    std::filesystem::path work;
    std::unique_ptr<render::ConsoleRenderer> renderer;
};

}  // namespace benchmap
