/*
 * Declares the device that answers Direct3D 9 calls with GL, and the store for its shader
 * constants. The device keeps Direct3D's values next to a record of what GL was last given, and
 * the bits in m_dirty, m_dirtyTextures and m_dirtySamplers tell which groups may differ. A draw
 * goes through PrepareDraw, which returns quickly when nothing it depends on is marked and
 * otherwise has CheckDraw judge the bindings and the Apply methods send the marked groups. Objects
 * made by the device register as its children, and its bindings hold them through BindRef.
 */
#pragma once
// Our IDirect3DDevice9 over a GL 4.5 core context. States are recorded at once and sent to GL
// lazily, group by group, before the next clear or draw.

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/d3d9/Device.h"
#include "Platform/d3d9/Testing.h"
#include "Platform/d3d9/gl/Buffer.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/FixedFunction.h"
#include "Platform/d3d9/gl/Gl.h"
#include "Platform/d3d9/gl/GlContext.h"
#include "Platform/d3d9/gl/Program.h"
#include "Platform/d3d9/gl/Surface.h"
#include "Platform/d3d9/gl/SwapChain.h"
#include "Platform/d3d9/gl/Texture.h"
#include "Platform/d3d9/gl/VertexDeclaration.h"

struct SDL_Cursor;

namespace d3d9::gl {

class Direct3D;

// The shader constant registers of one kind: `Registers` registers of `Components` values.
template <class T, UINT Registers, UINT Components>
struct ConstantRegisters {
    // Register r takes the values from r * Components up to, but not including, (r + 1) *
    // Components. 256 registers of 4 floats make 1024 values, and register 2 starts at values[8].
    // All start at zero.
    std::array<T, size_t(Registers) * Components> values{};

    // start and count are in registers while the arrays are in values: start 2 and count 3 with 4
    // components copy 12 values to values[8] and on. A range that does not fit is refused whole,
    // so a failed call leaves the registers as they were.
    HRESULT Set(UINT start, const T* data, UINT count) {
        if (!Fits(data, start, count))
            return D3DERR_INVALIDCALL;
        std::copy_n(data, size_t(count) * Components, values.begin() + size_t(start) * Components);
        return D3D_OK;
    }
    // data must have room for count * Components values. It is left untouched when the range is
    // refused.
    HRESULT Get(UINT start, T* data, UINT count) const {
        if (!Fits(data, start, count))
            return D3DERR_INVALIDCALL;
        std::copy_n(values.begin() + size_t(start) * Components, size_t(count) * Components, data);
        return D3D_OK;
    }
    void Clear() { values.fill(T{}); }

private:
    // Null data passes only with a count of 0. The count is compared with the registers left after
    // start, because start + count could wrap: of 256 registers, start 250 leaves 6, so a count of
    // 6 fits and 7 does not. The test of start has to come first, or the subtraction itself would
    // wrap.
    static bool Fits(const void* data, UINT start, UINT count) {
        return (data || !count) && start <= Registers && count <= Registers - start;
    }
};

// Holds three layers of the same state: Direct3D's values, the dirty bits, and what GL has (the
// m_applied members). Code that changes a value must mark each group that reads it, or draws go on
// with what GL has. Code that changes GL behind the Apply methods must mark the group or correct
// the record, as Clear does after it has opened the write masks.
class Device final : public IDirect3DDevice9 {
public:
    static HRESULT Create(Direct3D& direct3D, HWND focusWindow, DWORD behaviorFlags,
                          D3DPRESENT_PARAMETERS* parameters, IDirect3DDevice9** device);

    // ---- IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // ---- Device, swap chains, presentation (Device.cpp)
    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** direct3D) override;
    HRESULT GetDeviceCaps(D3DCAPS9* caps) override;
    HRESULT GetDisplayMode(UINT swapChain, D3DDISPLAYMODE* mode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* parameters) override;
    HRESULT SetCursorProperties(UINT hotSpotX, UINT hotSpotY, IDirect3DSurface9* cursorBitmap) override;
    void SetCursorPosition(int x, int y, DWORD flags) override;
    BOOL ShowCursor(BOOL show) override;
    HRESULT CreateAdditionalSwapChain(D3DPRESENT_PARAMETERS* parameters, IDirect3DSwapChain9** swapChain) override;
    HRESULT GetSwapChain(UINT index, IDirect3DSwapChain9** swapChain) override;
    // A constant: only swap chain 0 is counted, and chains from CreateAdditionalSwapChain do not
    // change the answer.
    UINT GetNumberOfSwapChains() override { return 1; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* parameters) override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion) override;
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** backBuffer) override;
    void SetGammaRamp(UINT swapChain, DWORD flags, const D3DGAMMARAMP* ramp) override;
    void GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp) override;

    // ---- Resources and copies (DeviceResources.cpp)
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVolumeTexture(UINT width, UINT height, UINT depth, UINT levels, DWORD usage, D3DFORMAT format,
                                D3DPOOL pool, IDirect3DVolumeTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                               HANDLE* sharedHandle) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** buffer, HANDLE* sharedHandle) override;
    HRESULT CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                               DWORD multisampleQuality, BOOL lockable, IDirect3DSurface9** surface,
                               HANDLE* sharedHandle) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                      DWORD multisampleQuality, BOOL discard, IDirect3DSurface9** surface,
                                      HANDLE* sharedHandle) override;
    HRESULT UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* destination) override;
    HRESULT UpdateSurface(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* destination,
                          const win32::POINT* destPoint) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* renderTarget, IDirect3DSurface9* destSurface) override;
    HRESULT GetFrontBufferData(UINT swapChain, IDirect3DSurface9* destSurface) override;
    HRESULT StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                        const RECT* destRect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color) override;
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** surface, HANDLE* sharedHandle) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                    IDirect3DVertexDeclaration9** declaration) override;
    HRESULT CreateVertexShaderGlsl(const char* source, IDirect3DVertexShader9** shader, std::string* log) override;
    HRESULT CreatePixelShaderGlsl(const char* source, IDirect3DPixelShader9** shader, std::string* log) override;
    HRESULT LinkShaders(IDirect3DVertexShader9* vertexShader, IDirect3DPixelShader9* pixelShader,
                        std::string* log) override;

    // ---- States and bindings (DeviceStates.cpp)
    HRESULT SetRenderTarget(DWORD index, IDirect3DSurface9* renderTarget) override;
    HRESULT GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* depthStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** depthStencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT GetMaterial(D3DMATERIAL9* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT GetLight(DWORD index, D3DLIGHT9* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;
    HRESULT GetLightEnable(DWORD index, BOOL* enable) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT SetScissorRect(const RECT* rect) override;
    HRESULT GetScissorRect(RECT* rect) override;
    HRESULT SetNPatchMode(float segments) override;
    float GetNPatchMode() override { return m_nPatchSegments; }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration) override;
    HRESULT SetFVF(DWORD fvf) override;
    HRESULT GetFVF(DWORD* fvf) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override;
    HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT GetVertexShaderConstantF(UINT start, float* data, UINT count) override;
    HRESULT SetVertexShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT GetVertexShaderConstantI(UINT start, int* data, UINT count) override;
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT GetVertexShaderConstantB(UINT start, BOOL* data, UINT count) override;
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride) override;
    HRESULT GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride) override;
    HRESULT SetStreamSourceFreq(UINT stream, UINT setting) override;
    HRESULT GetStreamSourceFreq(UINT stream, UINT* setting) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* indexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** indexData) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override;
    HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override;
    HRESULT GetPixelShaderConstantF(UINT start, float* data, UINT count) override;
    HRESULT SetPixelShaderConstantI(UINT start, const int* data, UINT count) override;
    HRESULT GetPixelShaderConstantI(UINT start, int* data, UINT count) override;
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* data, UINT count) override;
    HRESULT GetPixelShaderConstantB(UINT start, BOOL* data, UINT count) override;
    HRESULT SetUniformF(UniformId id, const float* data, UINT count) override;
    HRESULT SetUniformI(UniformId id, const int* data, UINT count) override;

    // ---- Scenes, clears and draws (DeviceDraw.cpp)
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minVertexIndex,
                                 UINT numVertices, UINT startIndex, UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;

    // ---- Internal
    void RegisterChild(DeviceChild* child) { m_children.insert(child); }
    // Runs from ~DeviceChild, so deleting a child changes m_children. A loop over the set that may
    // release children has to walk a copy, or its iterator can become invalid.
    void UnregisterChild(DeviceChild* child) { m_children.erase(child); }
    // GL reuses the names of deleted objects: whoever deletes one makes the device forget it.
    void ForgetGlTexture(GLuint name);
    // m_appliedBindings and m_appliedIndices hold buffer names. A new buffer that was given an old
    // one's name would compare equal to them and would not be bound.
    void ForgetBuffer(BufferBase* buffer);
    void ForgetShader(std::uint64_t serial);
    // True for both Lost and NotReset, so draws and clears stay without effect until m_coop is Ok
    // again.
    bool IsLost() const { return m_coop != Coop::Ok; }
    HRESULT PresentSwapChain(SwapChain& swapChain, HWND destWindow);
    HRESULT ReadFrontBuffer(SwapChain& swapChain, IDirect3DSurface9* destSurface);

    // ---- Test switches (Testing.h)
    void ReportLossAtNextTest(UINT lostReports);
    void FailNextResets(UINT count, HRESULT result);
    void EnableCallLog(bool enable) { m_logCalls = enable; }
    // Hands the recorded calls over and leaves the log empty, so each call is returned once.
    // Logging stays on or off as it was.
    std::vector<test::DeviceCall> TakeCallLog() { return std::exchange(m_callLog, {}); }

private:
    enum class Coop { Ok, Lost, NotReset };

    struct Stream {
        BindRef<VertexBuffer> buffer;
        UINT offset = 0;
        UINT stride = 0;
        // The raw setting with its flag bits, which the readers mask off.
        // D3DSTREAMSOURCE_INDEXEDDATA | 5 on stream 0 draws 5 instances, and
        // D3DSTREAMSOURCE_INSTANCEDATA | 1 on another stream steps it once per instance.
        UINT frequency = 1;
    };

    struct LightSlot {
        D3DLIGHT9 light;
        bool enabled = false;
    };

    // What GL has for a vertex binding and a framebuffer attachment, so that unchanged ones are
    // not sent again.
    struct AppliedBinding {
        GLuint buffer = 0;
        UINT offset = 0;
        UINT stride = 0;
        // 0 advances the stream with each vertex, n once every n instances.
        UINT divisor = 0;
    };
    struct Attachment {
        GLuint texture = 0;
        UINT level = 0;
        // The cube face, or -1 to attach the texture without picking a layer.
        int layer = -1;
        // Lets ApplyFramebuffer skip an attachment whose texture, level and layer are all
        // unchanged.
        bool operator==(const Attachment&) const = default;
    };

    // Each bit stands for a group of state that is handled as a unit; a set bit means the recorded
    // values may be ahead of GL. The method that brings a group up to date clears its bit.
    // Textures and samplers are not in here: they have masks of their own with one bit a stage.
    enum Dirty : std::uint32_t {
        kDirtyBlend = 1u << 0,
        kDirtyDepth = 1u << 1,
        kDirtyStencil = 1u << 2,
        kDirtyRaster = 1u << 3,
        kDirtyColorMask = 1u << 4,
        kDirtyViewport = 1u << 5,
        kDirtyScissor = 1u << 6,
        kDirtyFramebuffer = 1u << 7,
        kDirtyRasterBlock = 1u << 8,
        kDirtyFixedBlock = 1u << 9,
        kDirtyVertexLayout = 1u << 10,  // the attribute formats
        kDirtyStreams = 1u << 11,       // the stream bindings, compared with GL's when set
        kDirtyDrawCheck = 1u << 12,     // what decides whether a draw can go ahead, and its program
        // Covers bits 0 to 12: 1 << 13 is 0x2000, and less 1 it is 0x1FFF. A new group takes bit
        // 13 and needs a larger shift here, or the first draw would not send it.
        kDirtyAll = (1u << 13) - 1,
    };

    // Private like the destructor, so a device can be made and deleted only from inside the class.
    Device(Direct3D& direct3D, HWND focusWindow, DWORD behaviorFlags, std::unique_ptr<GlContext> context);
    ~Device();
    bool Init(const D3DPRESENT_PARAMETERS& parameters);
    void CreateGlObjects();
    void DestroyGlObjects();

    // Device.cpp
    void Lose(Coop state);
    void ResetStates();
    void ResetBindings();
    bool MakeAutoDepth(const D3DPRESENT_PARAMETERS& parameters);
    void BlitToWindow(SwapChain& swapChain, SDL_Window* window);
    void UpdateSdlCursor();
    void DestroySdlCursor();

    // DeviceResources.cpp
    HRESULT CheckResourceFormat(DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format, D3DPOOL pool);
    template <class T>
    HRESULT MakeTexture(StorageKind kind, UINT width, UINT height, UINT depth, UINT levels, DWORD usage,
                        D3DFORMAT format, D3DPOOL pool, T** result);
    template <class T, class Detail>
    HRESULT MakeBuffer(UINT length, DWORD usage, D3DPOOL pool, Detail detail, bool valid, T** buffer);
    HRESULT MakeSurface(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool, bool lockable,
                        IDirect3DSurface9** surface);
    Program* FindProgram(VertexShader* vertexShader, PixelShader* pixelShader, std::string* log);
    VertexDeclaration* DeclarationForFvf(DWORD fvf);

    // DeviceDraw.cpp
    // The GL image of a surface: 2-D textures attach whole, cube faces as layers.
    static Attachment AttachmentOf(SurfaceImpl* surface);
    static void Attach(GLuint framebuffer, GLenum point, const Attachment& attachment);
    // S_OK: ready to draw; S_FALSE: the draw is dropped silently. A draw with nothing changed
    // since the last one checks nothing again and sends GL only the uniforms that changed.
    HRESULT PrepareDraw(bool instanced) {
        // m_drawDirtyMask leaves out what the current program does not read, so a fixed-function
        // block waiting to be sent does not push shader draws onto the slow path. A switch between
        // instanced and plain draws counts as a change because it alters the binding divisors.
        if ((m_dirty & m_drawDirtyMask) != 0 || instanced != m_appliedInstanced || (m_dirtyTextures | m_dirtySamplers))
            return PrepareChangedDraw(instanced);
        // A draw that was refused or dropped stays so until kDirtyDrawCheck is set again. This
        // test must come before m_drawProgram is used, since CheckDraw leaves that null unless it
        // returns S_OK.
        if (m_drawCheck != S_OK)
            return m_drawCheck;
        // Costs one comparison while the program is still current. It matters when something
        // between two draws has switched to another program.
        UseProgram(m_drawProgram->Name());
        // The dirty tests above do not look at uniforms, so each draw with a shader pair has to
        // offer them to its program. The built-in program takes its states from uniform blocks
        // instead.
        if (m_drawProgram != m_fixedProgram.get())
            m_drawProgram->ApplyUniforms(m_uniforms);
        return S_OK;
    }
    HRESULT PrepareChangedDraw(bool instanced);
    HRESULT CheckDraw();
    // The fixed-function stages' program, built on the first call.
    Program* FixedProgram();
    void ApplyFramebuffer();
    void ApplyRenderStates();
    void ApplyVertexInput(bool instanced);
    void ApplyTextures();
    void ApplyRasterBlock();
    void ApplyFixedFunctionBlock();
    // m_currentProgram must agree with GL. A glUseProgram call that goes around this method
    // without updating it could make the comparison skip a switch that is needed.
    void UseProgram(GLuint program) {
        if (program != m_currentProgram) {
            glUseProgram(program);
            m_currentProgram = program;
        }
    }
    void UseIndexBuffer(GLuint buffer);
    void BindUpBuffers(const void* vertices, UINT vertexBytes, UINT stride, const void* indices, UINT indexBytes);
    HRESULT DrawAfterUp(HRESULT result);
    // A software rasteriser starts on the draws GL has queued only when they are flushed, which
    // GL does by itself at a change of target and at the present: a frame's draws would then all
    // be set up on this thread before any is rasterised. Every few dozen draws, when the
    // rasteriser has finished what it was last handed, the draws since are handed to it, so that
    // its threads work through them while the later ones are set up; while it is still busy
    // (a loaded machine), the draws gather into a larger run instead. A flush changes nothing
    // drawn.
    static constexpr unsigned kDrawsPerHandOver = 24;
    // The draw methods call this after their GL draw, so the run handed over includes that draw.
    // The 24th draw since the counter was last 0 calls HandOverDraws, which sets it back whether
    // or not it flushes.
    void CountDraw() {
        if (++m_drawsSinceHandOver >= kDrawsPerHandOver)
            HandOverDraws();
    }
    void HandOverDraws();
    // DeviceStates.cpp
    void MarkRenderState(D3DRENDERSTATETYPE state);
    void UseDeclaration(VertexDeclaration* declaration);
    void SetFullViewport(SurfaceImpl& target);

    template <class... Args>
    void LogCall(const char* method, Args... args) {
        // Arguments are converted only while logging is on. The methods in DeviceDraw.cpp call
        // this ahead of their argument checks, so the log holds refused calls too.
        if (m_logCalls)
            m_callLog.push_back(test::DeviceCall{method, {ToLogArg(args)...}});
    }
    // Brings every argument to 64 bits, so that calls with different signatures fit one log entry
    // type. A pointer is logged itself, not what it points to, and a double is narrowed to float.
    // A negative integer is sign-extended: a base vertex of -1 becomes 0xFFFFFFFFFFFFFFFF.
    template <class T>
    static std::uint64_t ToLogArg(T value) {
        if constexpr (std::is_pointer_v<T>)
            return test::Arg(static_cast<const void*>(value));
        else if constexpr (std::is_floating_point_v<T>)
            return test::Arg(float(value));
        else
            return std::uint64_t(value);
    }

    // Starts with the creator's reference. Each child with a public count above 0 holds one as
    // well, so the device can outlast the application's own last Release of it.
    ULONG m_refs = 1;
    Direct3D& m_direct3D;
    D3DDEVICE_CREATION_PARAMETERS m_creation;
    D3DCAPS9 m_caps;
    // Declared ahead of the programs below, and so destroyed after them.
    std::unique_ptr<GlContext> m_context;
    // Declared ahead of the BindRef members, and so destroyed after them: an object that a
    // BindRef's destructor deletes still finds the set when it unregisters.
    std::unordered_set<DeviceChild*> m_children;
    bool m_destroying = false;

    // The bind count of 1 that an implicit child starts with stands for these two pointers. They
    // are given up with ReleaseBindRef, and a BindRef here would count the same hold twice.
    SwapChain* m_swapChain = nullptr;          // swap chain 0, the device's own
    StandaloneSurface* m_autoDepth = nullptr;  // the automatic depth-stencil surface, the device's own

    Coop m_coop = Coop::Ok;
    UINT m_lostReports = 0;
    UINT m_failResets = 0;
    HRESULT m_failResetResult = D3DERR_DEVICELOST;
    // BeginScene and EndScene fail when this already has the value they would set.
    bool m_inScene = false;

    // Indexed by the D3DRS_ value itself. Each state is a DWORD; one that means a float, such as
    // D3DRS_DEPTHBIAS, holds the float's bits and has to be read with DwordToFloat.
    DWORD m_renderStates[kRenderStateSlots];
    // Indexed by the D3DSAMP_ value itself, so a type must be below 14 before it is used here.
    DWORD m_samplerStates[kSamplerStages][14];
    DWORD m_stageStates[kTextureStages][33];
    D3DMATRIX m_view, m_projection, m_world[4], m_textureTransforms[kTextureStages];
    D3DMATERIAL9 m_material;
    std::map<DWORD, LightSlot> m_lights;
    D3DVIEWPORT9 m_viewport;
    RECT m_scissor;
    float m_nPatchSegments = 0.0f;

    // Rebinding goes through BindRef::Reset, which may delete the object that was bound before. A
    // plain pointer taken from Get is therefore good only until the slot changes.
    BindRef<SurfaceImpl> m_renderTargets[4];
    BindRef<SurfaceImpl> m_depthStencil;
    BindRef<TextureBase> m_textures[kSamplerStages];
    Stream m_streams[16];
    BindRef<IndexBuffer> m_indices;
    BindRef<VertexDeclaration> m_declaration;
    DWORD m_fvf = 0;
    BindRef<VertexShader> m_vertexShader;
    BindRef<PixelShader> m_pixelShader;
    // Vertex and pixel shaders have separate registers of each kind. The BOOL registers hold one
    // value each, not four like the float and int ones.
    ConstantRegisters<float, 256, 4> m_vsConstantsF, m_psConstantsF;
    ConstantRegisters<int, 16, 4> m_vsConstantsI, m_psConstantsI;
    ConstantRegisters<BOOL, 16, 1> m_vsConstantsB, m_psConstantsB;
    // One store for all shader pairs, handed to the current pair's program at each draw.
    UniformStore m_uniforms;
    // Each declaration is held by the bind count an implicit child starts with, apart from any
    // that m_declaration adds while it is bound.
    std::map<DWORD, VertexDeclaration*> m_fvfDeclarations;

    // Hardware cursor.
    std::vector<std::uint32_t> m_cursorPixels;
    UINT m_cursorWidth = 0, m_cursorHeight = 0, m_cursorHotX = 0, m_cursorHotY = 0;
    BOOL m_cursorShown = FALSE;
    int m_cursorX = 0, m_cursorY = 0;
    SDL_Cursor* m_sdlCursor = nullptr;

    // GL objects and what they hold.
    std::uint32_t m_dirty = kDirtyAll;
    // Bit n stands for stage n, so 0xFFFF marks stages 0 to 15.
    std::uint32_t m_dirtyTextures = 0xFFFF;
    std::uint32_t m_dirtySamplers = 0xFFFF;
    // One vertex array and one framebuffer serve all the draws. They are edited in place when
    // bindings change, which is why the m_applied members can describe them.
    GLuint m_vao = 0, m_fbo = 0, m_rasterUbo = 0, m_fixedUbo = 0;
    GLuint m_samplers[kSamplerStages] = {};
    GLuint m_upVertexBuffer = 0, m_upIndexBuffer = 0;
    bool m_upActive = false;  // stream 0 is the copy of a draw's user memory
    unsigned m_drawsSinceHandOver = 0;
    GLsync m_handedOver = nullptr;  // passed once the rasteriser has done the last run handed to it
    // Null until FixedProgram has built it. m_drawProgram is null too after a refused check, so
    // finding the two equal means something only while m_drawCheck is S_OK.
    std::unique_ptr<Program> m_fixedProgram;
    std::unique_ptr<Program> m_gammaProgram;
    GLuint m_gammaTexture = 0;
    // Owns the shader pairs' programs. m_pairProgram and m_drawProgram are plain pointers, so they
    // must not be left pointing at an entry that is erased.
    std::map<std::pair<std::uint64_t, std::uint64_t>, std::unique_ptr<Program>> m_programs;
    GLuint m_currentProgram = 0;
    Program* m_pairProgram = nullptr;  // the program of the bound pair, until either shader changes
    // The outcome of the last CheckDraw, valid while kDirtyDrawCheck is clear.
    HRESULT m_drawCheck = S_OK;
    Program* m_drawProgram = nullptr;
    // The dirty groups that matter to the checked draw's program: the fixed-function block only
    // to the built-in one.
    std::uint32_t m_drawDirtyMask = kDirtyAll;
    bool m_appliedInstanced = false;  // whether GL's binding divisors are those of an instanced draw
    GLuint m_appliedIndices = 0;
    // Bit n is set while attribute n is enabled in m_vao: locations 0, 1 and 3 give 0xB.
    UINT m_appliedLocations = 0;
    // Indexed by stream. The entry of a stream the current layout does not read may lag behind
    // m_streams; it is compared again once a layout reads that stream.
    AppliedBinding m_appliedBindings[16];
    // Textures are compared by name here. Were texture 7 deleted and its name given to a new one,
    // ApplyFramebuffer would see no change and skip the attach, unless the record had been
    // cleared.
    Attachment m_appliedColor[4];
    Attachment m_appliedDepth;
    GLuint m_appliedTextures[kSamplerStages] = {};
    // Presenting reads the back buffer through this framebuffer, kept with the texture attached.
    GLuint m_presentFbo = 0;
    GLuint m_presentTexture = 0;

    bool m_logCalls = false;
    std::vector<test::DeviceCall> m_callLog;
};

}  // namespace d3d9::gl
