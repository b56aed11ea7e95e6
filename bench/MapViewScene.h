#pragma once
// What the map views' benchmarks share: the Direct3D renderer on Mesa at 1024 x 768 over the demo
// mission, with trucks of its two players over a grid of the whole map, the enemy's in sight, and
// the mission's camera over the first player's tanks; and the baselines' shaders, which take
// pixels to clip space with the vertex colour, or with a texture tinted by it.

#include <cstdint>
#include <memory>

#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "support/DemoMission.h"
#include "support/ShippedMedia.h"
#include "support/TestUnitArchive.h"

namespace benchsupport {

inline constexpr int kMapViewWidth = 1024;
inline constexpr int kMapViewHeight = 768;

inline constexpr const char* kMapViewVertexShader = R"(#version 330 core
in vec4 inPosition;
in vec4 inColor0;
in vec4 inTexCoord0;
uniform vec4 tl;
out vec4 colour;
out vec2 uv;
void main() {
    gl_Position = vec4(inPosition.x * 2.0 * tl.x - 1.0, 1.0 - inPosition.y * 2.0 * tl.y, inPosition.z, 1.0);
    colour = inColor0;
    uv = inTexCoord0.xy;
}
)";
inline constexpr const char* kMapViewColourShader = R"(
in vec4 colour;
in vec2 uv;
void main() { d3d_FragColor = colour; }
)";
inline constexpr const char* kMapViewTextureShader = R"(
in vec4 colour;
in vec2 uv;
uniform sampler2D image;
void main() { d3d_FragColor = vec4(texture(image, uv).rgb * colour.rgb, 1.0); }
)";

struct MapViewScene {
    // `trucks` trucks in rows of `columns` over 90 % of the map, with the flags added.
    MapViewScene(std::int32_t trucks, std::int32_t columns, std::uint32_t flags) {
        poly::CreateVFS();
        testsupport::MountShippedFolders({L"Effects/", L"Fonts/"});
        renderer = static_cast<render::d3dRender::d3dRenderer*>(render::CreateRenderer(1));
        renderer->Init(window, render::VideoMode(kMapViewWidth, kMapViewHeight, 1, 3, render::VideoMode::SwapDiscard,
                                                 true, 51, 60));
        testunits::RegisterTestUnitArchives();
        demo = std::make_unique<testsupport::DemoMission>(L"", testsupport::DemoMission::ListFolder::TestData, renderer);
        gui::WindowManager::Instance().GetQuadBatcher().Init();
        // The screen log is no part of a view's frame.
        renderer->EnableScreenLog(false);

        managers::ObjectManager& manager = managers::ObjectManager::Instance();
        map::GameMap& gameMap = map::GameMap::Instance();
        const float size = map::MapInfo::Instance().MapSize;
        const std::int32_t rows = (trucks + columns - 1) / columns;
        for (std::int32_t i = 0; i < trucks; ++i) {
            const math::vec3 at(-0.45f * size + 0.9f * size * float(i % columns) / float(columns), 6.0f,
                                -0.45f * size + 0.9f * size * float(i / columns) / float(rows));
            const objects::GameObjectPtr truck = manager.CreateObject(
                L"Units/Vehicles/truck.dsc", demo->Players[i % 2], objects::Transformation(at, math::AxisY, 0.0f));
            truck->Flags |= objects::GameObject::Visible | objects::GameObject::Seen | flags;
            gameMap.AddObject(map::MapObjectPtr(truck.get()));
        }
        gameMap.FlushAddedObjects();
        demo->Activate();
        demo->Step(1);

        Mission& mission = Mission::Instance();
        mission.MainView = &gameMap.GetView(gameMap.RegisterView(&mission.MainCamera));
        mission.MainCamera.SetViewport(renderer->GetViewport());
        mission.SetCameraView(math::vec3(-73.0f, 160.0f, -40.0f), math::Normalize(math::vec3(0.0f, -1.0f, 0.6f)),
                              math::Normalize(math::vec3(0.0f, 0.6f, 1.0f)));
        mission.RefreshMainView(false);
    }
    ~MapViewScene() {
        Mission::Instance().MainView = nullptr;
        demo.reset();
        gui::WindowManager::Instance().GetQuadBatcher().Release();
        delete renderer;
        render::g_renderer = nullptr;
    }
    MapViewScene(const MapViewScene&) = delete;
    MapViewScene& operator=(const MapViewScene&) = delete;

    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    std::unique_ptr<testsupport::DemoMission> demo;
};

}  // namespace benchsupport
