// A fill-bound frame (200 textured quads of 256 x 256 pixels) on a renderer set up as the game
// sets it up, with the main thread bound to the first processor as the game binds it, against
// the same frame without the binding. The software rasterizer's workers start with the process's
// first device, so a binding that confined the main thread would confine them too.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>

#include "BaseComponents/SystemHelpers.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Platform/d3d9/Testing.h"
#include "TexturedQuad.h"

namespace {

namespace fs = std::filesystem;
using namespace d3d9;

constexpr UINT kView = 1024;
constexpr int kQuads = 200;
constexpr float kQuadPixels = 256.0f;

const char* const kPixelShader = R"(
in vec2 uv;
uniform sampler2D tDiffuse;
void main() { d3d_FragColor = texture(tDiffuse, uv * 4.0) * 0.5 + vec4(uv.x * 0.4, 0.2, 0.3, 0.5); }
)";

// The renderer on a headless view, with the shipped effects and fonts, and a textured quad.
struct FillScene {
    FillScene() {
        poly::CreateVFS();
        const fs::path media = fs::path(VHT_SOURCE_DIR) / "Media";
        poly::GetVFS().Mount(L"Effects/", poly::PolyContext(new poly::PolyContext_Impl_CRT((media / "Effects/").wstring())));
        poly::GetVFS().Mount(L"Fonts/", poly::PolyContext(new poly::PolyContext_Impl_CRT((media / "Fonts/").wstring())));
        renderer = static_cast<render::d3dRender::d3dRenderer*>(render::CreateRenderer(1));
        renderer->Init(window, render::VideoMode(kView, kView, 1, 3, render::VideoMode::SwapDiscard, true, 51, 60));
        device = renderer->GetDevice();
        ok = quad.Create(device, 64, benchsupport::kQuadVertexShader, kPixelShader);
    }
    ~FillScene() {
        quad.Release();
        delete renderer;
        render::g_renderer = nullptr;
    }

    void Frame() {
        const UniformId world = GetUniformId("matWorld");
        int stage = 0;
        device->SetUniformI(GetUniformId("tDiffuse"), &stage, 1);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        quad.Bind(device);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        // Quads over the whole view, in clip space, so that every part of the target is filled.
        const float scale = 2.0f * kQuadPixels / float(kView);
        for (int i = 0; i < kQuads; ++i) {
            D3DMATRIX m{};
            m._11 = scale;
            m._22 = -scale;
            m._33 = 1.0f;
            m._41 = -1.0f + float(i % 7) * (2.0f - scale) / 6.0f;
            m._42 = 1.0f - float((i / 7) % 7) * (2.0f - scale) / 6.0f;
            m._43 = 0.5f;
            m._44 = 1.0f;
            device->SetUniformF(world, &m._11, 16);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        test::Finish(device);
    }

    render::WindowModeSwitcher window{reinterpret_cast<win32::HWND>(0x100), true};
    render::d3dRender::d3dRenderer* renderer = nullptr;
    IDirect3DDevice9* device = nullptr;
    benchsupport::TexturedQuad quad;
    bool ok = false;
};

// Each run takes a process of its own, forked before any GL: the rasterizer's workers start with
// the process's first device and keep the affinity they started with, so the binding comes
// first and the device after it, as in the game. The child draws frames and sends each one's
// time until the benchmark has had enough.
void RunFrames(benchmark::State& state, bool bind) {
    int frames[2];
    if (pipe(frames) != 0) {
        state.SkipWithError("no pipe");
        return;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(frames[0]);
        std::signal(SIGPIPE, SIG_DFL);
        if (bind)
            common::BindToFirstProcessor();
        FillScene scene;
        double seconds = scene.ok ? 0.0 : std::nan("");
        if (scene.ok)
            scene.Frame();  // the rasterizer compiles its shader variants in the first frame
        do {
            if (scene.ok) {
                const auto start = std::chrono::steady_clock::now();
                scene.Frame();
                seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        } while (write(frames[1], &seconds, sizeof seconds) == sizeof seconds && scene.ok);
        _exit(0);
    }
    close(frames[1]);
    for (auto _ : state) {
        double seconds = 0.0;
        if (child < 0 || read(frames[0], &seconds, sizeof seconds) != sizeof seconds || std::isnan(seconds)) {
            state.SkipWithError("no device");
            break;
        }
        state.SetIterationTime(seconds);
    }
    close(frames[0]);
    if (child > 0) {
        int status = 0;
        waitpid(child, &status, 0);
    }
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FillBoundFrameBoundAsTheGameBinds(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FillBoundFrameBoundAsTheGameBinds)->Unit(benchmark::kMillisecond)->UseManualTime();

// Baseline: the same frames, no binding.
void BM_Baseline_FillBoundFrameUnbound(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_Baseline_FillBoundFrameUnbound)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
