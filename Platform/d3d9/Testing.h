#pragma once
// Switches for tests: device loss, failing resets, missing capabilities, refused formats, and a
// log of the calls that reached a device. Nothing here is used by the game.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/d3d9/Device.h"

namespace d3d9::test {

// The next `lostReports` calls of TestCooperativeLevel report D3DERR_DEVICELOST (the device is
// lost from the first of them); the calls after that report D3DERR_DEVICENOTRESET until a Reset
// succeeds.
void ReportLossAtNextTest(IDirect3DDevice9* device, UINT lostReports = 1);

// The next `count` calls of Reset fail with `result`, leaving the device lost.
void FailNextResets(IDirect3DDevice9* device, UINT count, HRESULT result = D3DERR_DEVICELOST);

// Applied to every capability record the Direct3D objects and devices hand out, until cleared with
// an empty function.
void SetCapsFilter(std::function<void(D3DCAPS9&)> filter);

// CheckDeviceFormat refuses `format` (and creating resources of it fails) until the switches are
// cleared.
void RefuseFormat(D3DFORMAT format);

// Clears the process-wide switches (capability filter, refused formats).
void ClearSwitches();

// One call that reached a device: the method's name and its arguments as integers (pointers by
// address, floats by their bit pattern).
struct DeviceCall {
    std::string method;
    std::vector<std::uint64_t> args;

    bool operator==(const DeviceCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DeviceCall& call);

inline std::uint64_t Arg(const void* pointer) { return reinterpret_cast<std::uintptr_t>(pointer); }
inline std::uint64_t Arg(float value) { return FloatToDword(value); }

// Starts (or stops) logging the state, binding, clearing, drawing and presenting calls of
// `device`: SetRenderState, SetSamplerState, SetTextureStageState, SetTexture, SetStreamSource,
// SetStreamSourceFreq, SetIndices, SetFVF, SetVertexDeclaration, SetVertexShader, SetPixelShader,
// SetTransform, SetMaterial, SetLight, LightEnable, SetRenderTarget, SetDepthStencilSurface,
// SetViewport, SetScissorRect, Clear, BeginScene, EndScene, the four draws, Present,
// SetCursorProperties, SetCursorPosition, ShowCursor, SetGammaRamp. Structures are logged by
// address.
void EnableCallLog(IDirect3DDevice9* device, bool enable);

// The calls logged since the last call, which empties the log.
std::vector<DeviceCall> TakeCallLog(IDirect3DDevice9* device);

// For benchmarks: waits until the device has done everything sent to it; and the GL call that
// D3DRS_ALPHABLENDENABLE stands for, made straight on the device's context (the baseline of the
// cost of a render state through the layer).
void Finish(IDirect3DDevice9* device);
void DirectBlendEnable(IDirect3DDevice9* device, bool enable);

// For benchmarks: the fragments of the device's commands between Begin and End, summed over
// every such stretch until Take: the pixel shader's invocations (the pipeline statistics; the
// software rasteriser counts every pixel of each block a triangle touches, before the depth
// test, so the count hangs neither on the draw order nor on the depth) and the fragments that
// passed the depth test.
class FragmentCounts {
public:
    explicit FragmentCounts(IDirect3DDevice9* device);
    ~FragmentCounts();
    FragmentCounts(const FragmentCounts&) = delete;
    FragmentCounts& operator=(const FragmentCounts&) = delete;

    // Whether the context counts pixel shader runs at all.
    bool Ok() const { return m_ok; }
    void Begin();
    // Waits for the stretch's counts.
    void End();
    struct Counts {
        std::uint64_t Shaded = 0;
        std::uint64_t Passed = 0;
    };
    // The sums since the last Take, which clears them.
    Counts Take();

private:
    unsigned m_queries[2] = {};
    Counts m_sums;
    bool m_ok = false;
    bool m_open = false;
};

// For benchmarks: the pixels of the bound depth target's viewport nearer than the far plane,
// once the draws sent before are done.
std::uint64_t CountDepthPixelsDrawn(IDirect3DDevice9* device);

// For benchmarks: what any program that shows a GL window does before its first frame, the
// floor of the game's start-up: SDL's video (its offscreen driver when VHT_HEADLESS is set, as
// the window layer picks it), a `width` x `height` window with a GL 4.5 core context as the
// device makes it, cleared, presented and finished once. They are left made, for the process to
// end with them; false, with the reason, when one of them fails.
bool BareWindowFrame(int width, int height, std::string* error);

// For benchmarks: the baseline of a frame of textured quads through the device, drawn by GL alone
// on the device's context. It compiles the GLSL pair as the device compiles it and keeps its own
// vertex array, buffers, texture and square A8R8G8B8 target; it leaves the context's bindings and
// states changed, so give it a device of its own.
class RawGlQuads {
public:
    // `corners`: four vertices of a position and a texture coordinate (five floats each) drawn
    // as two triangles {0, 1, 2}, {1, 3, 2}; `texels`: `texture` x `texture` A8R8G8B8 values.
    RawGlQuads(IDirect3DDevice9* device, const char* vertexShader, const char* pixelShader, const float* corners,
               const std::uint32_t* texels, UINT texture, UINT target);
    ~RawGlQuads();
    RawGlQuads(const RawGlQuads&) = delete;
    RawGlQuads& operator=(const RawGlQuads&) = delete;

    bool Ok() const;
    // Clears the target and draws the quad once per matrix (sent to the 4 x 4 `matrixUniform`,
    // with the integer `samplerUniform` naming texture unit 0); Finish waits for it.
    void DrawFrame(const char* matrixUniform, const char* samplerUniform, const D3DMATRIX* matrices, size_t count);

private:
    struct Objects;
    Objects* m_objects;
};

}  // namespace d3d9::test
