#pragma once
// The renderer without a graphics device: it keeps views, textures (pixels or file images),
// effects by name, meshes and cursor ids in memory, answers with neutral values and draws
// nothing. Headless runs and tests stand on it.

#include <set>

#include "Engine/Renderer.h"
#include "Engine/ViewsContainer.h"

namespace render {

// One view: its viewport record and screen-space parameters.
struct ConsoleView {
    Viewport Record;
};

class ConsoleRenderer : public Renderer {
public:
    ConsoleRenderer();
    // Views are deleted; textures, effects and meshes still alive are not, and find their
    // registries detached.
    ~ConsoleRenderer() override;

    void InitWithDeviceWindow(WindowModeSwitcher& window, const VideoMode& mode,
                              WindowModeSwitcher& deviceWindow) override;
    void Init(WindowModeSwitcher& window, const VideoMode& mode) override;
    bool IsWindowed() const override { return true; }
    int CreateView(WindowModeSwitcher& window, const VideoMode& mode) override;
    void DestroyView(int id) override;
    void ResizeView(int id, int width, int height) override;
    void ClearView(int, const ColorValue&, float, int) override {}
    int SetActiveView(int id, bool force) override;
    // Before any view is active: an empty record.
    const Viewport& GetViewport() const override;
    // Empties the text queues, which have nobody to draw them.
    void RenderFrame() override;
    bool IsInitialized() const override { return m_initialized; }
    void SetCamera(Camera* camera) override { m_camera = camera; }
    void SetLight(Light* light) override { m_light = light; }
    int ToApiBlend(int factor) const override { return factor; }
    RenderMeshPtr CreateRenderMesh(MeshOwnerProxy* owner) override;
    void DrawMesh(MeshPtr, EffectInstance*) override {}
    void QueueMesh(MeshPtr, const geometry::MeshSubset*, EffectInstance*) override {}
    TextureImplPtr CreateTexture(const TextureDesc& description, TextureDataPtr data) override;
    TextureImplPtr LoadTexture(const std::wstring& name, TextureDataPtr data,
                               poly::PolyContext folder) override;
    bool Reserved41(int) override { return true; }
    bool Reserved42(int) override { return true; }
    bool Reserved43(int) override { return true; }
    bool Reserved44(int) override { return true; }
    bool IsFormatSupported(FormatId) override { return true; }
    bool IsTextureFormatSupported(FormatId) override { return true; }
    void DumpTexture(TexturePtr) override {}
    using Renderer::LockARGB;
    // A 1 x 1 A8R8G8B8 record over a new 4-byte buffer; free it with UnlockARGB.
    LockedLevel& LockARGB(LockedLevel& out, TexturePtr texture, const Rect* source, int& width,
                          int& height, int fit, const TextureLayer& layer) override;
    // Looks through the camera of the current light.
    void BeginShadowMap(TexturePtr shadowMap) override;
    void EndShadowMap() override { m_shadow.InShadowPass = false; }
    void SetRenderTarget(TexturePtr, const TextureLayer&) override {}
    void RestoreRenderTarget() override {}
    int CreateScreenShotView(WindowModeSwitcher& window, const VideoMode& mode) override;
    // True when the id was not registered yet; the description is not used.
    bool RegisterCursor(int id, const CursorDesc& description) override;
    bool UnregisterCursor(int id) override;
    int SetCursor(int id) override;
    bool ShowCursor(bool show) override;
    bool HasCursor() const override { return m_currentCursor != -1; }
    void StoreValuePair(int, int) override {}
    int GetStoredValue() const override { return 2; }
    void SetStoredValue(int) override {}
    void AuxDrawMesh(geometry::Mesh&) override {}
    math::vec4 GetTLParams() const override;
    // One effect per non-empty name while it lives; an empty name makes a new one each time.
    EffectImplPtr LoadEffectImpl(const std::wstring& name) override;

    const ResourceRegistryPtr& GetMeshRegistry() const { return m_meshes; }
    const ResourceRegistryPtr& GetTextureRegistry() const { return m_textures; }
    const ResourceRegistryPtr& GetEffectRegistry() const { return m_effects; }
    int GetActiveView() const { return m_activeView; }
    const ConsoleView* FindView(int id) const { return m_views.Find(id); }

private:
    ConsoleView* m_active = nullptr;
    ViewsContainer<ConsoleView> m_views;
    std::set<int> m_cursors;
    int m_currentCursor = -1;
    bool m_cursorShown = false;
    ResourceRegistryPtr m_meshes;
    ResourceRegistryPtr m_textures;
    ResourceRegistryPtr m_effects;
};

}  // namespace render
