#pragma once
// What the game window's benchmarks draw: the demo map on the Direct3D renderer on Mesa at
// 1024 x 768 with objects the benchmark places (before they are activated and stepped twice),
// the mission's camera as the main view, a game window over it without a loaded mission, and the
// shipped interface of the 1024 x 768 set. One frame runs as the application runs it.

#include <filesystem>
#include <functional>
#include <memory>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyPath.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/ViewCache.h"
#include "GameComponents/partsys/PartSysManager.h"
#include "Platform/d3d9/Testing.h"
#include "support/DemoMission.h"
#include "support/ShippedMedia.h"
#include "support/TestUnitArchive.h"

namespace benchscene {

inline constexpr int kWidth = 1024;
inline constexpr int kHeight = 768;

struct GameWindowScene {
    // `populate` places the benchmark's objects on the map.
    explicit GameWindowScene(const std::function<void(testsupport::DemoMission&)>& populate) {
        namespace fs = std::filesystem;
        // Made before the scene, so that they outlive it at exit: the window's frames draw the
        // particles, and its destruction clears the mission's.
        partsys::PartSysManager::Instance();
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"Fonts/"});
        renderer = static_cast<render::d3dRender::d3dRenderer*>(render::CreateRenderer(1));
        renderer->Init(window, render::VideoMode(kWidth, kHeight, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60));
        testunits::RegisterTestUnitArchives();
        // The demo mission makes the file system anew: the fonts come back after it.
        demo = std::make_unique<testsupport::DemoMission>(L"", testsupport::DemoMission::ListFolder::TestData, renderer);
        testsupport::MountShippedFolders({L"Fonts/"});
        common::StringTable::Instance().Open((fs::path(VHT_SOURCE_DIR) / "Locale.lng").wstring());
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = 1.0f;

        populate(*demo);
        map::GameMap& gameMap = map::GameMap::Instance();
        gameMap.FlushAddedObjects();
        demo->Activate();
        demo->Step(2);

        // The mission as a loaded one looks to the window: named, its camera the main view.
        Mission& mission = Mission::Instance();
        mission.Name = L"Bench";
        mission.MainView = &gameMap.GetView(gameMap.RegisterView(&mission.MainCamera));
        mission.MainCamera.SetViewport(renderer->GetViewport());
        mission.SetCameraView(math::vec3(-73.0f, 160.0f, -40.0f), math::Normalize(math::vec3(0.0f, -1.0f, 0.6f)),
                              math::Normalize(math::vec3(0.0f, 0.6f, 1.0f)));
        renderer->SetLight(&mission.MainLight);
        game = std::make_unique<GameWindow>();
        game->Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                             gui::Rect(0, 0, kWidth, kHeight), nullptr, GameWindow::ControlId});
        game->SetView(&mission.MainCamera, kWidth, kHeight);
        poly::GetVFS().Mount(L"GUI/", poly::PolyContext(new poly::PolyContext_Impl_CRT(
                                          (fs::path(VHT_SOURCE_DIR) / "Media/GUI").wstring() + L"/")));
        gui::ResourceManager::Instance().Load(
            L"IDmap.xml", poly::GetVFS().GetContext(poly::PolyPath(L"GUI/mainMenu/"), false));
    }
    ~GameWindowScene() {
        map::GameMap::Instance().ClearSelection();
        game.reset();
        Mission::Instance().MainView = nullptr;
        demo.reset();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        delete renderer;
        render::g_renderer = nullptr;
    }
    GameWindowScene(const GameWindowScene&) = delete;
    GameWindowScene& operator=(const GameWindowScene&) = delete;

    void Clear() {
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
    }
    void Finish() { d3d9::test::Finish(renderer->GetDevice()); }
    // Every frame redraws placements, as a frame between two epochs does.
    static void Stale() {
        for (map::MapObject* object : map::GameMap::Instance().ObjectIndex.ByKind) {
            object->SetFlags(objects::GameObject::RenderPlacementStale, true);
        }
    }
    // One frame of the window as the application runs it.
    void WindowFrame() {
        Stale();
        game->UpdateMission();
        game->RenderShadows();
        Clear();
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
        Finish();
    }

    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    std::unique_ptr<testsupport::DemoMission> demo;
    std::unique_ptr<GameWindow> game;
};

}  // namespace benchscene
