// The Direct3D 9 device over GL on Mesa: a frame of 10,000 small textured quads through one GLSL
// pair (one draw and one matrix each, as the game draws its objects) against the same frame drawn
// by GL alone in the same context, with quads of 4 x 4 pixels and with quads of no size (the cost
// of the draw calls alone); and the cost of a render state through the layer against the GL call
// it stands for.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Platform/d3d9/Testing.h"
#include "TexturedQuad.h"
#include "Platform/d3d9/d3d9.h"

namespace {

using namespace d3d9;

const char* const kPixelShader = R"(
in vec2 uv;
uniform sampler2D tDiffuse;
void main() { d3d_FragColor = texture(tDiffuse, uv); }
)";

constexpr int kQuads = 10000;
constexpr UINT kTarget = 512;
constexpr UINT kTexture = 16;

struct Scene {
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    benchsupport::TexturedQuad quad;

    bool Create(UINT size) {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = p.BackBufferHeight = size;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_DISCARD;
        p.Windowed = TRUE;
        p.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        if (!d3d || FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                             &device)))
            return false;
        return true;
    }

    bool CreateQuads() { return quad.Create(device, kTexture, benchsupport::kQuadVertexShader, kPixelShader); }

    ~Scene() {
        quad.Release();
        for (IUnknown* object : {static_cast<IUnknown*>(device), static_cast<IUnknown*>(d3d)})
            if (object)
                object->Release();
    }
};

// Quads of `pixels` x `pixels` spread over the target, in clip space.
std::vector<D3DMATRIX> QuadMatrices(int pixels) {
    std::vector<D3DMATRIX> worlds(kQuads);
    std::uint32_t seed = 12345;
    for (D3DMATRIX& m : worlds) {
        seed = seed * 1664525u + 1013904223u;
        float x = float(seed >> 8 & 0x1FF) / 256.0f - 1.0f, y = float(seed >> 17 & 0x1FF) / 256.0f - 1.0f;
        m = D3DMATRIX{};
        m._11 = 2.0f * float(pixels) / float(kTarget);
        m._22 = -2.0f * float(pixels) / float(kTarget);
        m._33 = 1.0f;
        m._41 = x;
        m._42 = y;
        m._43 = 0.5f;
        m._44 = 1.0f;
    }
    return worlds;
}

void BM_TenThousandQuadsPerFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Create(kTarget) || !scene.CreateQuads()) {
        state.SkipWithError("no device");
        return;
    }
    IDirect3DDevice9* device = scene.device;
    const std::vector<D3DMATRIX> worlds = QuadMatrices(int(state.range(0)));
    const UniformId world = GetUniformId("matWorld");
    int stage = 0;
    device->SetUniformI(GetUniformId("tDiffuse"), &stage, 1);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    scene.quad.Bind(device);
    auto frame = [&] {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        for (const D3DMATRIX& m : worlds) {
            device->SetUniformF(world, &m._11, 16);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        }
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        test::Finish(device);
    };
    frame();  // the rasterizer compiles its shader variants in the first frame
    for (auto _ : state)
        frame();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_TenThousandQuadsPerFrame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same quads, shaders and target size drawn by GL alone, on a context the device
// set up.
void BM_Baseline_RawGlTenThousandQuadsPerFrame(benchmark::State& state) {
    Scene scene;
    if (!scene.Create(kTarget)) {
        state.SkipWithError("no device");
        return;
    }
    const std::vector<std::uint32_t> texels = benchsupport::QuadTexels(kTexture);
    test::RawGlQuads raw(scene.device, benchsupport::kQuadVertexShader, kPixelShader, &benchsupport::kQuadCorners[0][0], texels.data(),
                         kTexture, kTarget);
    if (!raw.Ok()) {
        state.SkipWithError("no program");
        return;
    }
    const std::vector<D3DMATRIX> worlds = QuadMatrices(int(state.range(0)));
    auto frame = [&] {
        raw.DrawFrame("matWorld", "tDiffuse", worlds.data(), worlds.size());
        test::Finish(scene.device);
    };
    frame();
    for (auto _ : state)
        frame();
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_Baseline_RawGlTenThousandQuadsPerFrame)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// One render-state change through the layer: recorded at once, sent to GL by the next draw.
void BM_SetRenderState(benchmark::State& state) {
    Scene scene;
    if (!scene.Create(16)) {
        state.SkipWithError("no device");
        return;
    }
    DWORD value = 0;
    for (auto _ : state) {
        value ^= 1;
        scene.device->SetRenderState(D3DRS_ALPHABLENDENABLE, value);
    }
}
BENCHMARK(BM_SetRenderState);

// The baseline: the GL call the state stands for, made directly.
void BM_BaselineGlEnable(benchmark::State& state) {
    Scene scene;
    if (!scene.Create(16)) {
        state.SkipWithError("no device");
        return;
    }
    bool enable = false;
    for (auto _ : state) {
        enable = !enable;
        test::DirectBlendEnable(scene.device, enable);
    }
}
BENCHMARK(BM_BaselineGlEnable);

}  // namespace
BENCHMARK_MAIN();
