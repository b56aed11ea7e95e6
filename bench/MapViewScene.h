#pragma once
// What the map views' benchmarks share: the Direct3D renderer on Mesa at 1024 x 768 over the demo
// mission, with trucks of its two players over a grid of the whole map, the enemy's in sight, and
// the mission's camera over the first player's tanks; and the baselines' shaders, which take
// pixels to clip space with the vertex colour, or with a texture tinted by it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "GUI/QuadBatcher.h"
#include "GUI/WindowManager.h"
#include "GameCommon/Mission.h"
#include "GameComponents/GameObjects/core/ObjectManager.h"
#include "GameComponents/map/GameMap.h"
#include "GameComponents/map/MapInfo.h"
#include "Platform/d3d9/Shaders.h"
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

// A vertex of the baselines' textured quads.
struct CellVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

// The grid's n x n cells over the view, each a quad tinted by its marks (bit 1 own, bit 2 enemy).
inline void WriteFlatCells(const std::vector<std::uint32_t>& marks, int n, const gui::Rect& view,
                           std::vector<CellVertex>& cells) {
    static constexpr std::uint32_t tints[4] = {0xFFFFFFFF, 0x0050FF64, 0x00FF4020, 0x00FFF046};
    const float w = view.Width() / float(n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const std::uint32_t c = tints[marks[std::size_t(j * n + i)] & 3];
            const float x = view.Left + float(i) * w;
            const float y = view.Top + float(j) * w;
            const float u0 = float(i) / float(n);
            const float v0 = float(j) / float(n);
            const float u1 = float(i + 1) / float(n);
            const float v1 = float(j + 1) / float(n);
            cells.insert(cells.end(), {{x, y, 0.2f, c, u0, v0}, {x + w, y, 0.2f, c, u1, v0},
                                       {x + w, y + w, 0.2f, c, u1, v1}, {x, y + w, 0.2f, c, u0, v1}});
        }
    }
}

// Cleared, in a scene, with the depth test and no culling, the vertex shader and its pixel
// scale set, for textured quads of the texture.
inline void BeginFlatScene(d3d9::IDirect3DDevice9* device, d3d9::IDirect3DVertexShader9* vs,
                           d3d9::IDirect3DPixelShader9* texturePs, d3d9::IDirect3DTexture9* image) {
    const float tl[4] = {1.0f / kMapViewWidth, 1.0f / kMapViewHeight, 0, 0};
    device->Clear(0, nullptr, d3d9::D3DCLEAR_TARGET | d3d9::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    device->SetRenderState(d3d9::D3DRS_ZENABLE, d3d9::D3DZB_TRUE);
    device->SetRenderState(d3d9::D3DRS_CULLMODE, d3d9::D3DCULL_NONE);
    device->SetVertexShader(vs);
    device->SetUniformF(d3d9::GetUniformId("tl"), tl, 4);
    device->SetFVF(d3d9::D3DFVF_XYZ | d3d9::D3DFVF_DIFFUSE | d3d9::D3DFVF_TEX1);
    device->SetPixelShader(texturePs);
    device->SetTexture(0, image);
}

// The baselines' pass over the units of kind 0 in a view of the whole map with n x n cells:
// each unit inside the map marks its cell (bit 1 own, bit 2 enemy) and is handed to `place` with
// its pixel and its dot's colour (green own, red enemy).
template <class Place>
inline void MarkAndPlaceUnits(int n, const gui::Rect& view, std::vector<std::uint32_t>& marks, Place&& place) {
    const float size = map::MapInfo::Instance().MapSize;
    map::GameMap::Instance().ObjectIndex.ForKinds(0, 0, [&](const map::MapObject* object) {
        const math::vec3 p = object->CurrentState().Transformation.GetPosition();
        const float u = (p.x + size / 2) / size;
        const float v = (size / 2 - p.z) / size;
        if (u < 0 || u > 1 || v < 0 || v > 1) {
            return;
        }
        const bool own = (object->GetFlags2() & 0x8) != 0;
        const int col = std::min(int(u * float(n)), n - 1);
        const int row = std::min(int(v * float(n)), n - 1);
        marks[std::size_t(row * n + col)] |= own ? 1u : 2u;
        place(*object, view.Left + float(int(view.Width() * u)), view.Top + float(int(view.Height() * v)),
              own ? 0xFF00FF00u : 0xFFFF0000u);
    });
}

// The indices of `quads` quads of four vertices each, as two triangles.
inline std::vector<std::uint16_t> QuadIndices(int quads) {
    std::vector<std::uint16_t> indices;
    for (int q = 0; q < quads; ++q) {
        for (const int k : {0, 1, 2, 2, 3, 0}) {
            indices.push_back(std::uint16_t(4 * q + k));
        }
    }
    return indices;
}

// One frame before the timed ones, in which the rasteriser compiles its shader variants, then
// one frame per iteration.
template <class Frame>
inline void RunFrames(benchmark::State& state, Frame&& frame) {
    frame();
    for (auto _ : state) {
        frame();
    }
}

// The baselines' shaders and their picture on the scene's device.
struct FlatShaders {
    explicit FlatShaders(d3d9::IDirect3DDevice9* device) {
        device->CreateVertexShaderGlsl(kMapViewVertexShader, &vs, nullptr);
        device->CreatePixelShaderGlsl(kMapViewColourShader, &colourPs, nullptr);
        device->CreatePixelShaderGlsl(kMapViewTextureShader, &texturePs, nullptr);
        device->CreateTexture(256, 256, 1, 0, d3d9::D3DFMT_A8R8G8B8, d3d9::D3DPOOL_MANAGED, &image, nullptr);
    }
    ~FlatShaders() {
        for (d3d9::IUnknown* object : {static_cast<d3d9::IUnknown*>(image), static_cast<d3d9::IUnknown*>(texturePs),
                                       static_cast<d3d9::IUnknown*>(colourPs), static_cast<d3d9::IUnknown*>(vs)}) {
            if (object) {
                object->Release();
            }
        }
    }
    FlatShaders(const FlatShaders&) = delete;
    FlatShaders& operator=(const FlatShaders&) = delete;
    bool Ready() const { return vs && colourPs && texturePs && image; }

    d3d9::IDirect3DVertexShader9* vs = nullptr;
    d3d9::IDirect3DPixelShader9* colourPs = nullptr;
    d3d9::IDirect3DPixelShader9* texturePs = nullptr;
    d3d9::IDirect3DTexture9* image = nullptr;
};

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

// A map view of the class View over the scene, with the baselines' shaders: made and created at
// `rect` as a visible popup, then set up by `open`, the window manager's z-order renumbered.
template <class View>
struct MapViewBench {
    template <class Open>
    MapViewBench(std::int32_t trucks, std::int32_t columns, std::uint32_t flags, const gui::Rect& rect, Open&& open)
        : base(trucks, columns, flags), shaders(base.renderer->GetDevice()), view(std::make_unique<View>()) {
        view->Create(gui::WindowCreateParams{gui::WindowPopup | gui::WindowVisible, rect, nullptr, 0});
        open(*view);
        gui::WindowManager::Instance().RenumberZOrder();
    }
    ~MapViewBench() {
        view->Destroy();
        view.reset();
    }
    MapViewBench(const MapViewBench&) = delete;
    MapViewBench& operator=(const MapViewBench&) = delete;

    MapViewScene base;
    render::d3dRender::d3dRenderer* renderer = base.renderer;
    FlatShaders shaders;
    std::unique_ptr<View> view;
};

}  // namespace benchsupport
