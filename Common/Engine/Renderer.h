#pragma once
// The one abstract interface through which the program draws. The base class keeps the state
// both implementations share (display mode, camera and light, effect macros and graphics
// detail, font cache, screen log, system cursors, resource registry), implements the debug
// shapes in terms of a few primitives, mesh queueing, the text services and the accessors, and
// throws a wide text from the operations that only a device can perform.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/EffectImpl.h"
#include "Engine/LockedLevel.h"
#include "Engine/MeshInterface.h"
#include "Engine/RenderMesh.h"
#include "Engine/RenderTypes.h"
#include "Engine/ResourceRegistry.h"
#include "Engine/ScreenLog.h"
#include "Engine/ShadowState.h"
#include "Engine/SystemCursor.h"
#include "Engine/Texture.h"
#include "Engine/VideoMode.h"
#include "Engine/Viewport.h"
#include "Engine/font/FontCache.h"

namespace geometry {
class Mesh;
struct MeshSubset;
}  // namespace geometry

namespace math {
struct box;
struct frustrum;
struct plane;
struct ray;
struct segment;
}  // namespace math

namespace render {

class Camera;
class ColoringEffect;
class EffectInstance;
class InstanceStreamImpl;
class Light;
class TextDrawImpl;
class VertexColoringEffect;
class VertexDeclaration;
class WarFogSource;
class WindowModeSwitcher;
struct CursorDesc;

// Called by the Direct3D renderer after a device reset, so that its owner can re-create device
// resources of its own.
class RestoreResourceHandler {
public:
    virtual bool RestoreResources() = 0;

protected:
    ~RestoreResourceHandler() = default;
};

// Where QueueMesh sends the meshes of a frame: the Direct3D renderer installs its draw queue.
class MeshRenderQueue {
public:
    virtual void Add(MeshPtr mesh, const geometry::MeshSubset& subset, EffectInstance* instance) = 0;

protected:
    ~MeshRenderQueue() = default;
};

// A read-back of texels as 32-bit ARGB values (alpha in the top byte); the copy is freed when
// this goes.
class ARGBPixels {
public:
    ARGBPixels() = default;
    ARGBPixels(ARGBPixels&& other) noexcept;
    ARGBPixels& operator=(ARGBPixels&&) = delete;
    ~ARGBPixels();

    std::int32_t GetWidth() const { return m_record.Width; }
    std::int32_t GetHeight() const { return m_record.Height; }
    std::int32_t GetPitch() const { return m_record.Pitch; }
    // (x, y) must lie inside the read-back.
    std::uint32_t At(std::int32_t x, std::int32_t y) const {
        return static_cast<const std::uint32_t*>(m_record.Data)[y * (m_record.Pitch / 4) + x];
    }

private:
    friend class Renderer;
    Renderer* m_renderer = nullptr;
    LockedLevel m_record;
};

// Three 256-entry ramps (red, green, blue).
struct GammaRamp {
    std::uint16_t Red[256] = {};
    std::uint16_t Green[256] = {};
    std::uint16_t Blue[256] = {};
};

class Renderer {
public:
    using EffectMacro = std::pair<std::wstring, std::wstring>;  // name, value
    using EffectMacroList = std::vector<EffectMacro>;

    enum GraphDetail : std::int32_t { DetailLow = 0, DetailNormal = 1, DetailHigh = 2 };
    enum ClearFlags : std::int32_t { ClearColor = 1, ClearDepth = 2, ClearStencil = 4 };

    Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- The virtual operations, in their fixed order --------------------------------------
    virtual ~Renderer();
    virtual void RestoreDevice() {}
    virtual void InitWithDeviceWindow(WindowModeSwitcher& window, const VideoMode& mode,
                                      WindowModeSwitcher& deviceWindow);
    virtual void Init(WindowModeSwitcher& window, const VideoMode& mode);
    virtual void SetDisplayMode(const VideoMode& mode) { m_videoMode = mode; }
    virtual void GetDisplayMode(VideoMode& out) const { out = m_videoMode; }
    virtual void ToggleWindowed() {}
    virtual bool IsWindowed() const { return m_windowed; }
    virtual int GetMainView() const { return m_mainView; }
    virtual int CreateView(WindowModeSwitcher& window, const VideoMode& mode);
    virtual void DestroyView(int /*id*/) {}
    virtual void ResizeView(int /*id*/, int /*width*/, int /*height*/) {}
    virtual void ClearView(int flags, const ColorValue& color, float z, int stencil) = 0;
    // Returns the previous active view.
    virtual int SetActiveView(int id, bool force);
    virtual void SaveScreenShot(const std::wstring& file, int format, poly::PolyContext folder);
    virtual void SetViewport(const Viewport& /*viewport*/) {}
    virtual const Viewport& GetViewport() const = 0;
    virtual void Clear(int /*flags*/, const ColorValue& /*color*/, float /*z*/, int /*stencil*/) {}
    virtual void Present() {}
    virtual void BeginFrame() {}
    // Draws the queued meshes, the debug batch, the texts and the screen log.
    virtual void RenderFrame() {}
    // False while a lost device cannot be reset: the frame is then skipped.
    virtual bool CheckDevice() { return true; }
    virtual bool IsInitialized() const { return true; }
    virtual void SetCamera(Camera* /*camera*/) {}
    virtual void SetLight(Light* /*light*/) {}
    virtual Camera* GetCamera() const { return m_camera; }
    virtual Light* GetLight() const { return m_light; }
    virtual int ToApiBlend(int /*factor*/) const { return 0; }
    virtual int ToApiTriState(int /*value*/) const { return 0; }
    virtual void SetFog(const FogParameters& /*fog*/) {}
    virtual void EnableFog(bool /*enable*/) {}
    virtual bool IsFogEnabled() const { return false; }
    virtual RenderMeshPtr CreateRenderMesh(MeshOwnerProxy* owner);
    // QueueMesh with the mesh's whole subset.
    virtual void DrawMesh(MeshPtr mesh, EffectInstance* instance);
    // Hands the draw to the mesh render queue unless the mesh has no vertices or the subset no
    // primitives.
    virtual void QueueMesh(MeshPtr mesh, const geometry::MeshSubset* subset,
                           EffectInstance* instance);
    virtual void BindMesh(RenderMesh& /*mesh*/) {}
    virtual void BindMeshStream(RenderMesh& /*mesh*/, int /*stream*/) {}
    virtual void DrawMeshSubset(RenderMesh& /*mesh*/, const geometry::MeshSubset& /*subset*/) {}
    virtual void DrawBufferedMesh(geometry::Mesh& /*mesh*/, const geometry::MeshSubset& /*subset*/) {}
    virtual TextureImplPtr CreateTexture(const TextureDesc& description, TextureDataPtr data);
    // Finds the file's implementation by its host path, or loads it.
    virtual TextureImplPtr LoadTexture(const std::wstring& name, TextureDataPtr data,
                                       poly::PolyContext folder);
    virtual bool Reserved41(int argument);
    virtual bool Reserved42(int argument);
    virtual bool Reserved43(int argument);
    virtual bool Reserved44(int argument);
    virtual bool IsFormatSupported(FormatId format);
    virtual bool IsTextureFormatSupported(FormatId format);
    virtual void DumpTexture(TexturePtr texture);
    // Re-reads the texture's file.
    virtual void ReloadTexture(TexturePtr /*texture*/) {}
    virtual void Reserved49() {}
    // The texels of `source` (null: the whole level) as 32-bit ARGB; free with UnlockARGB.
    virtual LockedLevel& LockARGB(LockedLevel& out, TexturePtr texture, const Rect* source,
                                  int& width, int& height, int fit, const TextureLayer& layer);
    virtual TexturePtr CopyTextureToSystem(const std::vector<TexturePtr>& textures,
                                           const TextureDesc& description);
    virtual void ResetSamplers() {}
    virtual void ReleaseResource(VertexDeclaration*& /*declaration*/) {}
    virtual void BeginShadowMap(TexturePtr shadowMap);
    virtual void EndShadowMap();
    virtual void SetRenderTarget(TexturePtr target, const TextureLayer& layer);
    virtual void RestoreRenderTarget();
    virtual void CreateCaptureTarget(const VideoMode& /*mode*/) {}
    virtual void ReleaseCaptureTarget() {}
    virtual void CaptureFrame(bool /*on*/) {}
    virtual void EndCapture(bool /*on*/) {}
    virtual void SaveCaptureTarget(bool fromCapture, const std::wstring& file, int format,
                                   poly::PolyContext folder);
    virtual int CreateScreenShotView(WindowModeSwitcher& window, const VideoMode& mode);
    virtual bool RegisterCursor(int /*id*/, const CursorDesc& /*description*/) { return false; }
    virtual bool UnregisterCursor(int /*id*/) { return false; }
    // -1 selects no cursor; returns the previous id.
    virtual int SetCursor(int /*id*/) { return 0; }
    // Returns the previous state.
    virtual bool ShowCursor(bool /*show*/) { return false; }
    virtual void SetCursorPosition(int /*x*/, int /*y*/) {}
    virtual bool HasCursor() const { return false; }
    virtual void StoreValuePair(int first, int second);
    virtual int GetStoredValue() const { return m_storedValue; }
    virtual void SetStoredValue(int value) { m_storedValue = value; }
    virtual void Reserved73(int /*first*/, int /*second*/) {}

    // Debug drawing. The shapes reduce to the primitives AuxDrawLine, AuxDrawTriangle,
    // AuxDrawTexturedQuad, AuxDrawMeshColored, AuxDrawGeometryMesh, AuxDrawLineStrip,
    // AuxDrawLines and AuxDrawPoints, which only a device draws.
    virtual void AuxDrawBoxEdges(const math::box& box, const math::color4& color,
                                 const math::mat4x4& transform);
    virtual void AuxDrawBoxFaces(const math::box& box, const math::color4& color,
                                 const math::mat4x4& transform);
    virtual void AuxDrawBox(const math::box& box, const math::color4& fill,
                            const math::color4& edge, const math::mat4x4& transform);
    virtual void AuxDrawLine(const math::vec3& a, const math::vec3& b, const math::color4& color,
                             const math::mat4x4& transform);
    virtual void AuxDrawRayThrough(const math::vec3& a, const math::vec3& b,
                                   const math::color4& color, const math::mat4x4& transform);
    virtual void AuxDrawSegment(const math::segment& segment, const math::color4& color,
                                const math::mat4x4& transform);
    virtual void AuxDrawRay(const math::ray& ray, const math::color4& color,
                            const math::mat4x4& transform);
    virtual void AuxDrawCornerEdges(const math::frustrum& frustum, const math::color4& color,
                                    const math::mat4x4& transform);
    virtual void AuxDrawCornerFaces(const math::frustrum& frustum, const math::color4& color,
                                    const math::mat4x4& transform);
    virtual void AuxDrawCorners(const math::frustrum& frustum, const math::color4& fill,
                                const math::color4& edge, const math::mat4x4& transform);
    virtual void AuxDrawAxes(const math::vec3& origin, float length,
                             const math::mat4x4& transform);
    virtual void AuxDrawAxisRays(const math::mat4x4& transform);
    virtual void AuxDrawCone(const math::vec3& apex, const math::vec3& axis, float radius,
                             int segments, const math::color4& fill,
                             const math::mat4x4& transform, const math::color4& edge);
    virtual void AuxDrawTriangle(const math::vec3& p0, const math::vec3& p1, const math::vec3& p2,
                                 const math::color4& color, const math::mat4x4& transform);
    virtual void AuxDrawTriangleWithEdges(const math::vec3& p0, const math::vec3& p1,
                                          const math::vec3& p2, const math::color4& fill,
                                          const math::mat4x4& transform,
                                          const math::color4& edge);
    virtual void AuxDrawPlane(const math::plane& plane, const math::color4& color,
                              const math::mat4x4& transform, float size);
    virtual void AuxDrawArcAtOrigin(const math::vec3& normal, float radius, float from, float to,
                                    int segments, const math::color4& color,
                                    const math::mat4x4& transform);
    virtual void AuxDrawArc(const math::vec3& centre, const math::vec3& normal, float radius,
                            float from, float to, int segments, const math::color4& color,
                            const math::mat4x4& transform);
    virtual void AuxDrawCircleAtOrigin(const math::vec3& normal, float radius, int segments,
                                       const math::color4& color, const math::mat4x4& transform);
    virtual void AuxDrawCircle(const math::vec3& centre, const math::vec3& normal, float radius,
                               int segments, const math::color4& color,
                               const math::mat4x4& transform);
    virtual void AuxDrawArcXY(float radius, float from, float to, int segments,
                              const math::color4& color, const math::mat4x4& transform);
    virtual void AuxDrawArcXZ(float radius, float from, float to, int segments,
                              const math::color4& color, const math::mat4x4& transform);
    virtual void AuxDrawTexturedQuad(const math::vec3& /*centre*/, const math::vec3& /*size*/,
                                     const math::vec3& /*normal*/, TexturePtr /*texture*/) {}
    virtual void AuxDrawMeshColored(MeshPtr /*mesh*/, const math::color4& /*color*/,
                                    float /*value*/, const math::mat4x4& /*transform*/) {}
    virtual void AuxDrawGeometryMesh(geometry::Mesh& /*mesh*/, const math::color4& /*color*/,
                                     int /*cullMode*/, const math::mat4x4& /*transform*/) {}
    virtual void AuxDrawLineStrip(const math::vec3* /*points*/, int /*count*/,
                                  const math::color4& /*color*/,
                                  const math::mat4x4& /*transform*/) {}
    // Two points per line.
    virtual void AuxDrawLines(const math::vec3* /*points*/, int /*count*/,
                              const math::color4& /*color*/, const math::mat4x4& /*transform*/) {}
    virtual void AuxDrawPoints(const math::vec3& /*point*/, const math::color4& /*color*/,
                               const math::mat4x4& /*transform*/) {}

    // Draws a mesh without an effect.
    virtual void AuxDrawMesh(geometry::Mesh& mesh);
    virtual void DrawGeometryMesh(geometry::Mesh* /*mesh*/, EffectInstance* /*instance*/) {}
    virtual void DrawBuffers(geometry::Mesh& /*mesh*/, const geometry::MeshSubset& /*subset*/) {}
    virtual void GetRenderTargetData(TexturePtr texture);
    // (1/width, 1/height, (width-1)/width, (height-1)/height) of the active view.
    virtual math::vec4 GetTLParams() const;
    virtual void CreateVertexDeclaration(VertexDeclaration& /*declaration*/) {}
    virtual std::int32_t SetVertexDeclaration(VertexDeclaration* /*declaration*/) { return 0; }
    virtual InstanceStreamImpl* CreateInstanceStream(int /*bytes*/) { return nullptr; }
    virtual void ReleaseInstanceStream(InstanceStreamImpl* /*stream*/) {}
    virtual void SetInstanceStream(InstanceStreamImpl** /*stream*/, int /*number*/, int /*offset*/) {}
    virtual void ResetStencilAndColorWrite() {}
    virtual void DrawSoftwareCursor(int /*id*/, float /*x*/, float /*y*/, float /*time*/) {}
    virtual int GetMaxTextureWidth() const { return 4096; }
    virtual TextDrawImpl* GetTextDraw() { return nullptr; }
    virtual bool GetGammaRamp(GammaRamp& /*ramp*/) { return false; }
    virtual bool SetGammaRamp(const GammaRamp& /*ramp*/, bool /*calibrate*/) { return false; }
    // Every effect compiles again with the current macros.
    virtual void ReloadEffects() {}
    virtual EffectImplPtr LoadEffectImpl(const std::wstring& name);
    // Rebuilds the API's macro array from the macro list.
    virtual void UpdateEffectMacros() {}
    // `count` instances of the subset in one draw where the mesh allows it, instance k reading the
    // record at offset + k x stride of the instance stream, bound as stream 1.
    virtual void DrawMeshInstances(RenderMesh& /*mesh*/, const geometry::MeshSubset& /*subset*/,
                                   InstanceStreamImpl* /*stream*/, int /*offset*/, int /*stride*/,
                                   int /*count*/) {}

    // ---- Effect macros and graphics detail -------------------------------------------------
    // An empty name changes nothing; otherwise the first entry of that name (exact case) takes
    // the value, or a new entry is appended; then UpdateEffectMacros.
    void SetEffectMacro(const std::wstring& name, const std::wstring& value);
    EffectMacroList::iterator FindEffectMacro(const std::wstring& name);
    const EffectMacroList& GetEffectMacros() const { return m_macros; }
    // Level 0 to 2: replaces the macro of the current level by that of the new one.
    void SetGraphDetail(int level);
    int GetGraphDetail() const { return m_graphDetail; }

    // ---- Screen log ------------------------------------------------------------------------
    void AddScreenLogLine(const std::wstring& text);
    void AddScreenLogWarning(const std::wstring& text);
    void AddScreenLogError(const std::wstring& text);
    void AddScreenLogLineIn(const std::wstring& text, int channel);
    // In the colour of the error channel: the objects' debug dumps.
    void AddDebugLogLine(const std::wstring& text) { AddScreenLogError(text); }
    void SetScreenLogPlacement(int x, int y, float timeToLive);
    void SetScreenLogColor(int channel, std::uint32_t argb);
    void EnableScreenLog(bool enable) { m_screenLogEnabled = enable; }
    void ToggleScreenLog() { m_screenLogEnabled = !m_screenLogEnabled; }
    bool IsScreenLogEnabled() const { return m_screenLogEnabled; }
    ScreenLog& GetScreenLog() { return m_screenLog; }

    // ---- Text ------------------------------------------------------------------------------
    // Each looks the font up in the font cache (loading it on first use, "Default" standing in
    // for fonts that cannot be loaded). Empty texts queue nothing and load nothing.
    void DrawText(const std::wstring& text, const std::wstring& font, const math::vec3& position,
                  std::uint32_t color);
    void DrawTextInRect(const std::wstring& text, const std::wstring& font,
                        const math::vec3& position, const Rect& clip, std::uint32_t color);
    void DrawTextDefaultFontAt(const std::wstring& text, int x, int y, std::uint32_t color);
    void DrawTextDefaultFont(const std::wstring& text, int x, int y, float z,
                             std::uint32_t color);
    void MeasureText(const std::wstring& text, const std::wstring& font, int& width, int& height);
    void MeasureTextDefault(const std::wstring& text, int& width, int& height);
    void GetTextExtent(const std::wstring& text, const std::wstring& font, float extent[2]);
    void GetTextExtentDefault(const std::wstring& text, float extent[2]);
    std::wstring& FitText(std::wstring& result, const std::wstring& text, const std::wstring& font,
                          int maxWidth, int* height, wchar_t separator);
    std::wstring& WrapText(std::wstring& result, const std::wstring& text,
                           const std::wstring& font, int maxWidth, wchar_t separator);
    FontCache& GetFontCache() { return m_fonts; }

    // ---- Other services --------------------------------------------------------------------
    // The world point in screen pixels, in place, through the current camera (which must be set).
    void ProjectToScreen(math::vec3& point);
    // Frees the pixels of a LockARGB record.
    void UnlockARGB(LockedLevel& record);
    // The texels of the rectangle (clamped to level 0 of the texture) at their own size; the
    // failures are those of the read-back above.
    ARGBPixels LockARGB(TexturePtr texture, const Rect& texels);
    void DrawCurrentSoftwareCursor(float x, float y, float time);
    SystemCursor& GetSystemCursor() { return m_systemCursor; }
    // The registry of program effects; effect classes file themselves here.
    const ResourceRegistryPtr& GetResourceRegistry() const { return m_registry; }
    // The renderer's one colouring and vertex-colouring effect: the one filed in the registry,
    // else one made from its effect file and filed there. The colouring instances of both
    // renderers take their effect here.
    common::counted_ptr<ColoringEffect> GetColoringEffect();
    common::counted_ptr<VertexColoringEffect> GetVertexColoringEffect();
    void SetRestoreHandler(RestoreResourceHandler* handler) { m_restoreHandler = handler; }
    RestoreResourceHandler* GetRestoreHandler() const { return m_restoreHandler; }
    // Where the effects that draw on the map take the war fog from; null until the map sets it.
    void SetWarFogSource(WarFogSource* source) { m_warFogSource = source; }
    WarFogSource* GetWarFogSource() const { return m_warFogSource; }
    bool IsInShadowPass() const { return m_shadow.InShadowPass; }
    ShadowState& GetShadowState() { return m_shadow; }
    const ShadowState& GetShadowState() const { return m_shadow; }
    // Instanced drawing of static objects: enabled from construction and not suppressed.
    bool IsInstancingEnabled() const { return m_instancingEnabled; }
    bool IsInstancingSuppressed() const { return m_instancingSuppressed; }
    void SetInstancingSuppressed(bool suppressed) { m_instancingSuppressed = suppressed; }
    std::pair<int, int> GetStoredValuePair() const { return m_storedPair; }

protected:
    void SetMeshRenderQueue(MeshRenderQueue* queue) { m_queue = queue; }

    EffectMacroList m_macros;
    RestoreResourceHandler* m_restoreHandler = nullptr;
    WarFogSource* m_warFogSource = nullptr;
    int m_activeView = 0;
    int m_mainView = 0;
    int m_thirdView = 0;
    VideoMode m_videoMode;
    Camera* m_camera = nullptr;
    Light* m_light = nullptr;
    ShadowState m_shadow;
    MeshRenderQueue* m_queue = nullptr;
    FontCache m_fonts;
    int m_storedValue = 2;
    std::pair<int, int> m_storedPair{0, 0};
    int m_graphDetail = DetailNormal;
    bool m_initialized = false;
    bool m_windowed = true;
    bool m_screenLogEnabled = false;
    bool m_instancingEnabled = true;
    bool m_instancingSuppressed = false;
    ScreenLog m_screenLog;
    ResourceRegistryPtr m_registry;
    SystemCursor m_systemCursor;
};

// The process-wide renderer: null before CreateRenderer and after the application released it.
extern Renderer* g_renderer;

// Kind 0 makes the device-less renderer, kind 1 the Direct3D 9 one (in RendererFactory.cpp). It
// becomes g_renderer and is returned; the earlier renderer is not destroyed. Kinds without a
// renderer return g_renderer unchanged.
Renderer* CreateRenderer(int kind);

// Toggles the renderer back to windowed when it runs full screen.
void LeaveFullscreen();

// 3 (cube) or 2 (volume) for a DDS file whose caps say so, 1 (plain) for every other file.
// Files shorter than the 128-byte DDS header count as plain.
int GetDdsTextureType(const poly::PolyBuf& file);

}  // namespace render
