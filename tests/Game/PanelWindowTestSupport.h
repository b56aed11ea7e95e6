#pragma once
// The game window on the shipped demo mission, drawn by the Direct3D renderer on Mesa with the
// shipped interface of one resource set, for the tests of its panels: a frame at a time, the
// pointer over world points, input actions and clicks as a player gives them, and the records
// the window and its panels post to the mission.

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "BaseComponents/StringTable.h"
#include "BaseComponents/math/RandomNG.h"
#include "BaseComponents/poly/Mounts.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/D3DRendererFixture.h"
#include "GUI/InterfaceScale.h"
#include "GUI/ResourceManager.h"
#include "GUI/WindowManager.h"
#include "Game/Interface/GameWindow.h"
#include "GameCommon/Mission.h"
#include "GameCommon/MissionType.h"
#include "GameComponents/GameObjects/core/NetCommand.h"
#include "GameComponents/managers/TimeManager.h"
#include "GameComponents/map/GameMap.h"
#include "Network/Network.h"
#include "ProfileDialogsTestSupport.h"
#include "support/ShippedMedia.h"
#include "support/TempDir.h"
#include "GameWindowTestSupport.h"

namespace paneltest {

class PanelWindow : public enginetest::D3DRendererTest, public dialogtest::PlayerInput {
protected:
    // A screen of `width` x `height` with the resource set (0 "mainMenu", 1 "mainMenu_1280")
    // and the interface scale the application gives them.
    explicit PanelWindow(int width = 1024, int height = 768, int set = 0) : width(width), height(height) {
        gamewindowtest::MountPanelMedia(m_work.Path());
        Start(nullptr, enginetest::TestMode(42, width, height));
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        gui::InterfaceScale = static_cast<float>(height) / (set == 1 ? 1024.0f : 768.0f);
        gui::ResourceManager& resources = gui::ResourceManager::Instance();
        resources.ResolutionSet = set;
        resources.Load(L"IDmap.xml", poly::GetVFS().GetContext(
                                         poly::PolyPath(set == 1 ? L"GUI/mainMenu_1280/" : L"GUI/mainMenu/"), false));
        mission.ShowMessageBoxes = false;
        network::Network& net = network::Network::Instance();
        net.UseAdapter(nullptr);
        net.StartGame();
        mission.SetFixedStep(true);
        managers::TimeManager::Instance().SetEpoch(0);
        math::RandomNG::ClearHistory();
        math::RandomNG::Synchronous().SetSeed(1);
        window = std::make_unique<GameWindow>();
        window->SetOwner(&root);
        window->Create(gui::WindowCreateParams{gui::WindowOverlapped | gui::WindowVisible,
                                               gui::Rect(0, 0, static_cast<float>(width), static_cast<float>(height)),
                                               nullptr, GameWindow::ControlId});
        EXPECT_TRUE(window->LoadMission(MissionCampaign, L"Demo", L"", poly::PolyContext()));
        gui::WindowManager::Instance().Activate(window.get(), false);
        gui::WindowManager::Instance().RenumberZOrder();
    }
    ~PanelWindow() override {
        mission.PendingCommands.clear();
        map::GameMap::Instance().ClearSelection();
        window.reset();
        gamewindowtest::ReleaseInterfaceAndClock();
        gui::ResourceManager::Instance().ResolutionSet = 0;
        gui::InterfaceScale = 1.0f;
    }

    // One epoch of the mission and the window's frame, drawn.
    void Step() {
        Advance();
        renderer->Clear(render::Renderer::ClearColor | render::Renderer::ClearDepth, render::ColorValue{0, 0, 0, 1},
                        1.0f, 0);
        gui::WindowManager::Instance().Render();
        renderer->RenderFrame();
    }
    // One epoch of the mission and the window's update, not drawn.
    void Advance() {
        mission.StepTime(0.1f);
        mission.Advance();
        window->UpdateMission();
    }
    static map::MapObjectPtr Object(std::int32_t id) { return map::GameMap::Instance().GetObject(id); }
    // The camera 60 above and 40 south of the point, looking at it.
    void LookAt(const math::vec3& point) {
        const math::vec3 eye = point + math::vec3(0.0f, 60.0f, -40.0f);
        mission.SetCameraView(eye, math::Normalize(point - eye), math::Normalize(math::vec3(0.0f, 40.0f, 60.0f)));
        Step();
    }
    std::pair<float, float> ScreenOf(const math::vec3& point) const {
        math::vec4 clip(point, 1.0f);
        clip.Transform(mission.MainCamera.ViewProjection);
        return {(clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(width),
                (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(height)};
    }
    // The pointer over the world point, the window under it and the pick refreshed.
    void PointAt(const math::vec3& point) {
        const auto [x, y] = ScreenOf(point);
        gui::WindowManager::Instance().UpdateHover(gui::Point(x, y));
        window->SetMousePosition(x, y);
        window->RefreshPick();
    }
    // The window's turn with the actions; the records it posted.
    std::vector<network::NetCommand> Run(std::initializer_list<std::uint16_t> ids) {
        mission.PendingCommands.clear();
        std::list<input::GameAction> actions;
        for (const std::uint16_t id : ids) {
            input::GameAction action;
            action.ID = id;
            actions.push_back(action);
        }
        window->ProcessInput(actions);
        return mission.PendingCommands;
    }
    // The records a click on the window posts.
    std::vector<network::NetCommand> ClickOn(const gui::Window& button) {
        mission.PendingCommands.clear();
        Click(button);
        return mission.PendingCommands;
    }

    int width;
    int height;
    testsupport::TempDir m_work;
    Mission& mission = Mission::Instance();
    gamewindowtest::NotifiedRoot root;
    std::unique_ptr<GameWindow> window;
};

}  // namespace paneltest
