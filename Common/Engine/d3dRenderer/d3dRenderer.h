#pragma once
// The Direct3D 9 renderer. Its operations are defined in several sources: the device, its
// capabilities and reset in d3dRenderer.cpp; views, the frame, fog and render targets in
// d3dRendererFrame.cpp; resource tables, effects, meshes, drawing and cursor slots in
// d3dRendererDraw.cpp; text, capture targets, screenshots and read-back in d3dRendererText.cpp
// and d3dRendererCapture.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Engine/BasicEffect.h"
#include "Engine/PassKey.h"
#include "Engine/Renderer.h"
#include "Engine/ViewsContainer.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Engine/d3dRenderer/d3dStateManager.h"
#include "Engine/d3dRenderer/d3dView.h"
#include "Platform/d3d9/d3d9.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace geometry {
class Mesh;
}

namespace render {
class AuxBatch;
class ColoringEffectInstance;
class DrawQueue;
class Material;
}  // namespace render

namespace render::d3dRender {

class InstanceStreamPool;
class d3dCursorSet;
class d3dFontEffect;
class d3dMesh;
class d3dTextDrawImpl;

// Owns an object whose class is defined in another source of the renderer: the code that makes
// the object supplies its deleter, so this header needs no definition of the class.
template <class T>
using PartPtr = std::unique_ptr<T, void (*)(T*)>;

template <class T, class... Args>
PartPtr<T> MakePart(Args&&... args) {
    return PartPtr<T>(new T(std::forward<Args>(args)...), [](T* object) { delete object; });
}

template <class T>
PartPtr<T> NoPart() {
    return PartPtr<T>(nullptr, nullptr);
}

class d3dRenderer : public Renderer {
public:
    // What SetRenderTarget or CaptureFrame replaced (to be bound again) and what it bound in its
    // place; each surface holds one reference, dropped when the record is popped.
    struct SavedTarget {
        ComPtr<d3d9::IDirect3DSurface9> Color;
        ComPtr<d3d9::IDirect3DSurface9> Depth;
        Viewport ViewportRecord;
        ComPtr<d3d9::IDirect3DSurface9> BoundColor;
        ComPtr<d3d9::IDirect3DSurface9> BoundDepth;
    };

    // The off-screen colour and depth pair frames can be redirected into.
    struct CaptureRecord {
        ComPtr<d3d9::IDirect3DSurface9> Color;
        ComPtr<d3d9::IDirect3DSurface9> Depth;
        Viewport ViewportRecord = Viewport::Full(1, 1);
    };

    d3dRenderer();
    ~d3dRenderer() override;

    // ---- Overrides of the renderer interface, in its order --------------------------------
    void RestoreDevice() override;
    void InitWithDeviceWindow(WindowModeSwitcher& window, const VideoMode& mode,
                              WindowModeSwitcher& deviceWindow) override;
    void Init(WindowModeSwitcher& window, const VideoMode& mode) override;
    void ToggleWindowed() override;
    int CreateView(WindowModeSwitcher& window, const VideoMode& mode) override;
    void DestroyView(int id) override;
    void ResizeView(int id, int width, int height) override;
    void ClearView(int flags, const ColorValue& color, float z, int stencil) override;
    int SetActiveView(int id, bool force) override;
    void SaveScreenShot(const std::wstring& file, int format, poly::PolyContext folder) override;
    void SetViewport(const Viewport& viewport) override;
    const Viewport& GetViewport() const override;
    void Clear(int flags, const ColorValue& color, float z, int stencil) override;
    // The ground layer (see GroundLayer): on by default; off draws every frame's ground.
    void EnableGroundLayer(bool enable);
    // Drops the kept layer and its surfaces (a lost device, the renderer's end): the next frames
    // draw their ground again.
    void ForgetGroundLayer();
    // Frames whose ground was drawn as before, drawn first and kept, or copied from the kept one.
    struct GroundLayerCounts {
        std::uint64_t Drawn = 0;
        std::uint64_t Kept = 0;
        std::uint64_t Copied = 0;
    };
    const GroundLayerCounts& GetGroundLayerCounts() const { return m_ground.Counts; }
    void Present() override;
    void BeginFrame() override;
    void RenderFrame() override;
    bool CheckDevice() override;
    bool IsInitialized() const override { return m_initialized; }
    void SetCamera(Camera* camera) override;
    void SetLight(Light* light) override;
    int ToApiBlend(int factor) const override;
    int ToApiTriState(int value) const override;
    void SetFog(const FogParameters& fog) override;
    void EnableFog(bool enable) override;
    bool IsFogEnabled() const override;
    RenderMeshPtr CreateRenderMesh(MeshOwnerProxy* owner) override;
    void BindMesh(RenderMesh& mesh) override;
    void BindMeshStream(RenderMesh& mesh, int stream) override;
    void DrawMeshSubset(RenderMesh& mesh, const geometry::MeshSubset& subset) override;
    void DrawBufferedMesh(geometry::Mesh& mesh, const geometry::MeshSubset& subset) override;
    TextureImplPtr CreateTexture(const TextureDesc& description, TextureDataPtr data) override;
    TextureImplPtr LoadTexture(const std::wstring& name, TextureDataPtr data, poly::PolyContext folder) override;
    bool IsFormatSupported(FormatId format) override;
    bool IsTextureFormatSupported(FormatId format) override;
    void DumpTexture(TexturePtr texture) override;
    void ReloadTexture(TexturePtr texture) override;
    using Renderer::LockARGB;
    LockedLevel& LockARGB(LockedLevel& out, TexturePtr texture, const Rect* source, int& width, int& height,
                          int fit, const TextureLayer& layer) override;
    TexturePtr CopyTextureToSystem(const std::vector<TexturePtr>& textures, const TextureDesc& description) override;
    void ResetSamplers() override;
    void ReleaseResource(VertexDeclaration*& declaration) override;
    // Draws into `shadowMap`, or into the renderer's own shadow-map texture when it is empty.
    void BeginShadowMap(TexturePtr shadowMap) override;
    void EndShadowMap() override;
    void SetRenderTarget(TexturePtr target, const TextureLayer& layer) override;
    void RestoreRenderTarget() override;
    void CreateCaptureTarget(const VideoMode& mode) override;
    void ReleaseCaptureTarget() override;
    void CaptureFrame(bool on) override;
    void EndCapture(bool on) override;
    void SaveCaptureTarget(bool fromCapture, const std::wstring& file, int format, poly::PolyContext folder) override;
    int CreateScreenShotView(WindowModeSwitcher& window, const VideoMode& mode) override;
    bool RegisterCursor(int id, const CursorDesc& description) override;
    bool UnregisterCursor(int id) override;
    int SetCursor(int id) override;
    bool ShowCursor(bool show) override;
    void SetCursorPosition(int x, int y) override;
    bool HasCursor() const override;
    void AuxDrawTexturedQuad(const math::vec3& centre, const math::vec3& size, const math::vec3& normal,
                             TexturePtr texture) override;
    void AuxDrawMeshColored(MeshPtr mesh, const math::color4& color, float value,
                            const math::mat4x4& transform) override;
    void AuxDrawGeometryMesh(geometry::Mesh& mesh, const math::color4& color, int cullMode,
                             const math::mat4x4& transform) override;
    void AuxDrawLine(const math::vec3& a, const math::vec3& b, const math::color4& color,
                     const math::mat4x4& transform) override;
    void AuxDrawTriangle(const math::vec3& p0, const math::vec3& p1, const math::vec3& p2, const math::color4& color,
                         const math::mat4x4& transform) override;
    void AuxDrawLineStrip(const math::vec3* points, int count, const math::color4& color,
                          const math::mat4x4& transform) override;
    void AuxDrawLines(const math::vec3* points, int count, const math::color4& color,
                      const math::mat4x4& transform) override;
    void AuxDrawPoints(const math::vec3& point, const math::color4& color, const math::mat4x4& transform) override;
    void AuxDrawMesh(geometry::Mesh& mesh) override;
    void DrawGeometryMesh(geometry::Mesh* mesh, EffectInstance* instance) override;
    void DrawBuffers(geometry::Mesh& mesh, const geometry::MeshSubset& subset) override;
    void GetRenderTargetData(TexturePtr texture) override;
    math::vec4 GetTLParams() const override;
    void CreateVertexDeclaration(VertexDeclaration& declaration) override;
    std::int32_t SetVertexDeclaration(VertexDeclaration* declaration) override;
    InstanceStreamImpl* CreateInstanceStream(int bytes) override;
    void ReleaseInstanceStream(InstanceStreamImpl* stream) override;
    void SetInstanceStream(InstanceStreamImpl** stream, int number, int offset) override;
    void ResetStencilAndColorWrite() override;
    void DrawSoftwareCursor(int id, float x, float y, float time) override;
    int GetMaxTextureWidth() const override;
    TextDrawImpl* GetTextDraw() override;
    bool GetGammaRamp(GammaRamp& ramp) override;
    bool SetGammaRamp(const GammaRamp& ramp, bool calibrate) override;
    void ReloadEffects() override;
    EffectImplPtr LoadEffectImpl(const std::wstring& name) override;
    void UpdateEffectMacros() override;
    // One instanced draw of an indexed mesh (stream 1 advancing by `stride` per instance); a mesh
    // without indices takes one draw per instance instead.
    void DrawMeshInstances(RenderMesh& mesh, const geometry::MeshSubset& subset, InstanceStreamImpl* stream,
                           int offset, int stride, int count) override;
    // `count` instances of the subset of an indexed mesh in one draw, with the streams bound as
    // they are; false, with nothing drawn, for a mesh without indices or no instance.
    bool DrawMeshSubsetInstances(RenderMesh& mesh, const geometry::MeshSubset& subset, int count);

    // ---- The Direct3D renderer's own operations, in their order ---------------------------
    // The effect between its Begin and End (null after End), kept by the state cache.
    virtual void SetActiveEffect(d3d9::ID3DXEffect* effect);
    // Commits the active effect's changed parameters; nothing without one.
    virtual void CommitActiveEffect();
    virtual d3d9::IDirect3DSurface9* LoadSurface(const std::wstring& file, poly::PolyContext folder);
    virtual void DrawMeshWithMaterial(geometry::Mesh& mesh, const Material& material, const math::mat4x4& world);
    virtual std::wstring Reserved125() const { return std::wstring(); }
    virtual bool IsDepthSurfaceFormatSupported(FormatId format);
    virtual bool IsDepthTextureFormatSupported(FormatId format);
    virtual bool IsRenderTargetSurfaceFormatSupported(FormatId format);
    virtual bool IsRenderTargetTextureFormatSupported(FormatId format);

    // ---- Not virtual ----------------------------------------------------------------------
    d3d9::IDirect3D9* GetDirect3D() const { return m_d3d.Get(); }
    d3d9::IDirect3DDevice9* GetDevice() const { return m_device.Get(); }
    d3dStateManager& GetStateManager() { return m_stateManager; }
    // Releases every default-pool object before a device reset, and makes them again after it.
    void OnDeviceLost();
    bool OnDeviceReset();
    bool IsDeviceLost() const { return m_deviceLost; }
    // Set by the capability check: the pixel shader version is 3.
    bool HasPixelShader30() const { return m_pixelShader30; }
    // Throws "Direct3D doesn't support:\n%s" listing every missing capability.
    void CheckCapabilities();
    void InitDefaultEffects();
    // The API texture to bind for a texture handle: its implementation's, else the null texture.
    d3d9::IDirect3DBaseTexture9* GetBindableTexture(TexturePtr texture);
    // The compiler's macro array (ending in a null pair), or null when there are no macros.
    const d3d9::D3DXMACRO* GetEffectMacroArray() const;
    // The macros' names and values in one string: equal strings compile every file alike.
    const std::string& GetEffectMacroKey() const { return m_macroKey; }

    const ResourceRegistryPtr& GetTextureRegistry() const { return m_textures; }
    const ResourceRegistryPtr& GetEffectRegistry() const { return m_effects; }
    // What this renderer has made so far: effects loaded, GLSL shaders compiled by its device
    // (the effects' and its own), textures created or loaded. A frame that makes any of them
    // waits for it, so a mission makes its own while the loading screen shows.
    struct Creations {
        std::uint64_t effects = 0;
        std::uint64_t shaders = 0;
        std::uint64_t textures = 0;
    };
    Creations GetCreations() const;
    // The draw queue's observer of the effects it draws (DrawQueue::SetEffectObserver).
    void SetDrawObserver(std::function<void(BasicEffect*)> observer);
    // Told of the frame's work outside the draw queue as it reaches the device: "clear" and
    // "after clear" around each clear, "debug batch" and "text" before those draws at the
    // frame's end, "present" before the present (for the benchmarks that time a frame's
    // pieces); empty to stop.
    void SetStageObserver(std::function<void(const char*)> observer) { m_stageObserver = std::move(observer); }
    const ResourceRegistryPtr& GetMeshRegistry() const { return m_meshes; }
    d3dView* GetActiveViewObject() const { return m_active; }
    const ViewsContainer<d3dView>& GetViews() const { return m_views; }
    std::size_t GetRenderTargetDepth() const { return m_targetStack.size(); }
    bool IsCapturing() const { return m_capturing; }
    const CaptureRecord& GetCaptureRecord() const { return m_capture; }
    const VideoMode& GetCaptureMode() const { return m_captureMode; }
    // The cursors (text sources); null before Init.
    d3dCursorSet* GetCursorSet() const { return m_cursorSet.get(); }
    // The text effect, made from its file and registered on first use (text sources).
    common::counted_ptr<d3dFontEffect> GetFontEffect();

private:
    void Initialize(WindowModeSwitcher& window, const VideoMode& mode, WindowModeSwitcher* deviceWindow, int line);
    // Steps of CheckDevice, once the device reported itself lost; false when its reset failed.
    bool ResetLostDevice();
    void ReleaseViewSurfaces();
    // Restores every view; the first failure is thrown once all were tried.
    void RestoreViewSurfaces();
    // Logs a failed reset step and restores the released objects when the device is usable.
    void OnResetFailed();
    // Saves the bound target and viewport, then binds `color`, `depth` and `viewport`.
    void PushRenderTarget(ComPtr<d3d9::IDirect3DSurface9> color, ComPtr<d3d9::IDirect3DSurface9> depth,
                          const Viewport& viewport);
    // The null texture and the shadow-map texture.
    void CreateDefaultTextures();
    // Render-target textures (and the null texture) around a device reset.
    void ReleaseRenderTargetTextures();
    void RestoreRenderTargetTextures();
    bool CheckFormat(FormatId format, d3d9::DWORD usage, d3d9::D3DRESOURCETYPE type);
    // The device's caps when it is full screen and its gamma ramp can be set.
    bool FullscreenGammaCaps(d3d9::D3DCAPS9& caps) const;

    // Whether the shadow map already holds what the queued shadow pass would draw (its key
    // against the drawn one).
    bool ShadowMapHoldsThePass();
    // The frame's queued meshes and debug geometry (drawing sources).
    void DrawQueuedMeshes();
    // Draws the queue over the kept ground layer, or keeps the layer as it draws: false when
    // the frame is drawn as usual (see GroundLayer).
    bool DrawQueueWithGroundLayer();
    // What the view's clears and draws since its last full clear were, for the layer's key.
    void NoteViewClear(int flags, const ColorValue& color, float z, int stencil);
    // The device's clear of the bound targets, unrecorded (Clear records it first).
    void ClearDevice(int flags, const ColorValue& color, float z, int stencil);
    void ClearQueuedMeshes();
    void DrawDebugBatch();
    // The stage observer told of `stage` (SetStageObserver).
    void TellStage(const char* stage) {
        if (m_stageObserver)
            m_stageObserver(stage);
    }
    void ResetDebugBatch();
    // The mesh's vertex buffer on `stream`, and its index buffer when it draws indexed.
    void BindStream(const d3dMesh& mesh, int stream);
    // Whether the effect is one of the kept ones (m_keptEffects).
    bool KeepsEffect(const EffectImpl* effect) const;
    // Kept effects that nobody holds any more let their textures go and take the file's values.
    void RestoreIdleEffects();
    // The device-lost and device-reset steps of the objects other sources own.
    void LoseEffectsAndMeshes();
    void RestoreEffectsAndMeshes();
    void LoseInstanceStreams();
    void RestoreInstanceStreams();
    void LoseTextAndCursors();
    void RestoreTextAndCursors();
    // Makes the text drawing when there is none (text sources).
    void CreateTextDraw();

protected:
    PartPtr<InstanceStreamPool> m_instanceStreams = NoPart<InstanceStreamPool>();
    std::vector<SavedTarget> m_targetStack;
    // The colour writes a shadow pass that writes only depth turned off, restored at its end.
    std::optional<d3d9::DWORD> m_shadowColorWrite;
    // The shadow pass's map while it is bound (none when it could not be), what the pass clears
    // when it draws, its key, and the device states its last drawing left, which a pass that
    // leaves the map as it is leaves too.
    TexturePtr m_shadowTarget;
    int m_shadowClear = 0;
    PassKey m_shadowKey;
    // The ground layer. A frame draws its opaque models before the ground, which then shades
    // only the pixels the models leave. Drawn the other way round the picture is the same (see
    // "Effects/ground.fxh"), and what the ground's effects draw onto the cleared view no longer
    // depends on the models. So when the ground's key (its effects, meshes and parameters, the
    // shadow map's revision, the view's surfaces, viewport and clears) is the same in two frames
    // running, the second draws the ground first and keeps the view's colour, depth and stencil
    // as they then are; while the key stays the same, the next frames copy that back instead of
    // drawing the ground, and draw the rest over it. A frame whose ground moved draws as usual.
    struct GroundLayer {
        struct ClearRecord {
            int Flags;
            ColorValue Color;
            float Z;
            int Stencil;
        };
        ComPtr<d3d9::IDirect3DSurface9> Color;
        ComPtr<d3d9::IDirect3DSurface9> Depth;
        // The view's surfaces the last frame's key and the kept layer's belong to.
        ComPtr<d3d9::IDirect3DSurface9> LastTarget[2];
        ComPtr<d3d9::IDirect3DSurface9> HeldTarget[2];
        PassKey Key;
        PassKey Last;
        PassKey Held;
        bool LastComplete = false;
        bool Holding = false;
        bool Enabled = true;
        // The view's clears since its last clear of colour and depth, and its draws since then
        // and before it (a draw between the clear and the queue leaves no layer to keep).
        std::vector<ClearRecord> Clears;
        std::uint64_t ViewDraws = 0;
        std::uint64_t ViewDrawsAtClear = 0;
        GroundLayerCounts Counts;
    } m_ground;
    d3dStateManager::States m_shadowStates;
    d3dStateManager::States m_shadowExitStates;
    ComPtr<d3d9::IDirect3D9> m_d3d;
    ComPtr<d3d9::IDirect3DDevice9> m_device;
    ViewsContainer<d3dView> m_views;
    ResourceRegistryPtr m_textures;
    ResourceRegistryPtr m_effects;
    ResourceRegistryPtr m_meshes;
    Creations m_made;
    d3dView* m_active = nullptr;
    d3d9::HWND m_foregroundWindow = nullptr;
    common::counted_ptr<BasicEffect> m_debugColorEffect;
    PartPtr<ColoringEffectInstance> m_debugColorInstance = NoPart<ColoringEffectInstance>();
    // One instance per AuxDrawMeshColored of the frame, so that each draw keeps its own colour.
    std::vector<PartPtr<ColoringEffectInstance>> m_frameColorInstances;
    std::vector<std::string> m_macroStrings;
    std::vector<d3d9::D3DXMACRO> m_macroArray;
    std::string m_macroKey;
    // Every effect loaded with the current macros, kept for the life of the device it was made
    // on: the effects of a mission that ends stay compiled, with the driver's programs made for
    // them, and the next mission's loads find them. Emptied when the macros change and before the
    // device goes; an effect in use stays registered as before.
    std::vector<EffectImplPtr> m_keptEffects;
    CaptureRecord m_capture;
    VideoMode m_captureMode{0, 0, 1, FormatUndefined, VideoMode::SwapDiscard, true, FormatUndefined, 0};
    PartPtr<d3dTextDrawImpl> m_textDraw = NoPart<d3dTextDrawImpl>();
    PartPtr<d3dCursorSet> m_cursorSet = NoPart<d3dCursorSet>();
    int m_softwareCursorId = -1;
    float m_softwareCursorStart = 0.0f;
    d3dStateManager m_stateManager;
    bool m_capturing = false;
    bool m_deviceLost = false;
    bool m_pixelShader30 = false;
    // Frame objects and default textures.
    PartPtr<DrawQueue> m_drawQueue = NoPart<DrawQueue>();
    PartPtr<AuxBatch> m_auxBatch = NoPart<AuxBatch>();
    std::function<void(const char*)> m_stageObserver;
    TextureImplPtr m_nullTexture;
};

}  // namespace render::d3dRender
