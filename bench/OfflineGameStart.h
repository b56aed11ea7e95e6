#pragma once
// What the benchmarks of the whole game window share once their media folders are mounted: the
// work folder as "./", the interface strings, the renderer on Mesa at the given size with the
// game's depth buffer, the interface batcher at scale 1 and an offline mission that steps at a
// fixed rate, as the application starts a single-player game.

#include <filesystem>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/InterfaceScale.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "Network/Network.h"

namespace benchsupport {

inline render::d3dRender::d3dRenderer* StartOfflineGame(render::WindowModeSwitcher& window,
                                                        const std::filesystem::path& work, int width, int height) {
    poly::GetVFS().Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(work.wstring() + L"/")));
    common::StringTable::Instance().Open((std::filesystem::path(VHT_SOURCE_DIR) / "Locale.lng").wstring());
    auto* renderer = static_cast<render::d3dRender::d3dRenderer*>(render::CreateRenderer(1));
    // The depth-stencil buffer the game's window is made with: without it every depth test passes.
    renderer->Init(window, render::VideoMode(width, height, 1, 3, render::VideoMode::SwapDiscard, true,
                                             render::FormatD24S8, 60));
    gui::WindowManager::Instance().GetQuadBatcher().Init();
    gui::InterfaceScale = 1.0f;
    Mission& mission = Mission::Instance();
    mission.ShowMessageBoxes = false;
    network::Network& net = network::Network::Instance();
    net.UseAdapter(nullptr);
    net.StartGame();
    mission.SetFixedStep(true);
    return renderer;
}

}  // namespace benchsupport
