// The shipped media and a private working folder, as the mission benchmarks need them: the
// standard folder table mounted from the source tree, the working folder as "./", a console
// renderer, message boxes off. The mission is cleared and the folder removed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/ConsoleRenderer.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"

namespace benchmission {

inline poly::PolyContext Folder(const std::filesystem::path& path) {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT(path.wstring() + L"/"));
}

struct DemoMissionMedia {
    // `name` tells this process's working folder from other benchmarks' in the temp folder.
    explicit DemoMissionMedia(const std::string& name)
        : work(std::filesystem::temp_directory_path() / ("vht-bench-" + name + "-" + std::to_string(::getpid()))) {
        poly::CreateVFS();
        poly::MountFolderTable(std::filesystem::path(VHT_SOURCE_DIR).wstring(), poly::StandardFolderTable());
        // The map's work folder, the game's working folder.
        std::filesystem::create_directories(work);
        poly::GetVFS().Mount(L"./", Folder(work));
        render::g_renderer = &renderer;
        Mission::Instance().ShowMessageBoxes = false;
    }
    ~DemoMissionMedia() {
        Mission::Instance().Clear();
        render::g_renderer = nullptr;
        std::filesystem::remove_all(work);
    }
    DemoMissionMedia(const DemoMissionMedia&) = delete;
    DemoMissionMedia& operator=(const DemoMissionMedia&) = delete;

    std::filesystem::path work;
    render::ConsoleRenderer renderer;
};

// The campaign's demo mission loaded anew from its folder every round.
inline void LoadDemoEveryRound(benchmark::State& state) {
    Mission& mission = Mission::Instance();
    for (auto _ : state) {
        mission.NewMission(MissionCampaign, L"Demo");
        if (!mission.IsLoaded()) {
            state.SkipWithError("the demo mission did not load");
            break;
        }
    }
}

}  // namespace benchmission
