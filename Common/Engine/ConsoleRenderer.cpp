/*
 * Stands in for a drawing renderer by doing only the bookkeeping. Init creates one view and makes
 * it active, and viewport queries then read the active view's record. Textures, meshes and effects
 * are handed a registry when created; loading a texture or an effect looks in its registry first
 * and shares a live object found there. The registries are detached when the renderer is
 * destroyed, because meshes and effects can outlive it and still call them from their destructors.
 */
#include "Engine/ConsoleRenderer.h"

#include "Engine/Camera.h"
#include "Engine/ConsoleEffectImpl.h"
#include "Engine/ConsoleMesh.h"
#include "Engine/ConsoleTexture/DynamicConsoleTextureImpl.h"
#include "Engine/ConsoleTexture/RTSMConsoleTextureImpl.h"
#include "Engine/ConsoleTexture/StaticConsoleTextureImpl.h"
#include "Engine/DirLight.h"
#include "Engine/TextureError.h"

namespace render {

ConsoleRenderer::ConsoleRenderer()
    : m_meshes(new ResourceRegistry()), m_textures(new ResourceRegistry()),
      m_effects(new ResourceRegistry()) {}

ConsoleRenderer::~ConsoleRenderer() {
    m_meshes->Detach();
    m_textures->Detach();
    m_effects->Detach();
}

void ConsoleRenderer::InitWithDeviceWindow(WindowModeSwitcher& window, const VideoMode& mode,
                                           WindowModeSwitcher&) {
    Init(window, mode);
}

void ConsoleRenderer::Init(WindowModeSwitcher& window, const VideoMode& mode) {
    const int id = CreateView(window, mode);
    m_mainView = id;
    m_thirdView = id;
    // Forced, so the view is looked up whatever id was held before.
    SetActiveView(id, true);
    m_initialized = true;
}

int ConsoleRenderer::CreateView(WindowModeSwitcher&, const VideoMode& mode) {
    auto view = std::make_unique<ConsoleView>();
    view->Record = Viewport::Full(static_cast<std::uint32_t>(mode.Width),
                                  static_cast<std::uint32_t>(mode.Height));
    return m_views.Add(std::move(view));
}

void ConsoleRenderer::DestroyView(int id) {
    // Dropped before Remove deletes the view, or m_active would dangle; m_activeView keeps the old
    // id.
    if (m_active && m_active == m_views.Find(id)) {
        m_active = nullptr;
    }
    m_views.Remove(id);
}

void ConsoleRenderer::ResizeView(int id, int width, int height) {
    if (ConsoleView* view = m_views.Find(id)) {
        view->Record.Width = static_cast<std::uint32_t>(width);
        view->Record.Height = static_cast<std::uint32_t>(height);
        view->Record.UpdateParameters();
    }
}

int ConsoleRenderer::SetActiveView(int id, bool force) {
    const int previous = m_activeView;
    // The m_active test matters after DestroyView: the id may still match although no view is
    // active, and then the lookup must run.
    if (!force && id == m_activeView && m_active) {
        return previous;
    }
    ConsoleView* view = m_views.Find(id);
    // An unknown id leaves the current view in place.
    if (!view) {
        return previous;
    }
    m_activeView = id;
    m_active = view;
    return previous;
}

const Viewport& ConsoleRenderer::GetViewport() const {
    // Static, so the returned reference stays valid when no view is active.
    static const Viewport empty;
    return m_active ? m_active->Record : empty;
}

void ConsoleRenderer::RenderFrame() {
    m_fonts.Flush(GetTextDraw());
}

RenderMeshPtr ConsoleRenderer::CreateRenderMesh(MeshOwnerProxy* owner) {
    return RenderMeshPtr(new ConsoleMesh(m_meshes, owner));
}

TextureImplPtr ConsoleRenderer::CreateTexture(const TextureDesc& description,
                                              TextureDataPtr data) {
    // A proxy gets no implementation, and the caller receives an empty pointer.
    if (description.Type == TextureProxy) {
        return TextureImplPtr();
    }
    common::counted_ptr<ConsoleTextureImpl> texture;
    switch (description.Usage) {
    case UsageStatic:
        texture = new StaticConsoleTextureImpl(m_textures, data, poly::GetVFS());
        break;
    case UsageDynamic:
        texture = new DynamicConsoleTextureImpl(m_textures, data);
        break;
    case UsageRenderTarget:
    case UsageShadowMap:
        texture = new RTSMConsoleTextureImpl(m_textures, data, description);
        break;
    default:
        return TextureImplPtr();
    }
    texture->Create(description);
    texture->Register();
    return texture;
}

TextureImplPtr ConsoleRenderer::LoadTexture(const std::wstring& name, TextureDataPtr data,
                                            poly::PolyContext folder) {
    try {
        const poly::PolyPath path(name);
        const std::wstring hostPath = folder.GetFilePath(path);
        // The key is the resolved path, so two names leading to the same file share one
        // implementation while it lives.
        if (BasicManagedResource* found = m_textures->Find(hostPath)) {
            return TextureImplPtr(dynamic_cast<_TextureImpl*>(found));
        }
        common::counted_ptr<StaticConsoleTextureImpl> texture(
            new StaticConsoleTextureImpl(m_textures, data, folder));
        texture->CreateFromImage(folder.ReadFile(path));
        texture->Register();
        return texture;
    } catch (const TextureError&) {
        // Keeps the original error code; the handler below would replace it with E_Fail and
        // ReadError.
        throw;
    } catch (...) {
        throw TextureError{TextureError::E_Fail, TextureError::ReadError};
    }
}

LockedLevel& ConsoleRenderer::LockARGB(LockedLevel& out, TexturePtr, const Rect*, int&, int&,
                                       int, const TextureLayer&) {
    out = LockedLevel();
    out.Mode = LockRead;
    out.Width = 1;
    out.Height = 1;
    out.BPP = 4;
    out.Pitch = 4;
    out.Format = FormatA8R8G8B8;
    // The empty parentheses zero the pixel; the width and height arguments are left untouched.
    out.Data = new std::uint32_t[1]();
    return out;
}

void ConsoleRenderer::BeginShadowMap(TexturePtr) {
    m_shadow.InShadowPass = true;
    // A light of another class, or none, gives null here and clears the camera for the pass.
    auto* light = dynamic_cast<DirLight*>(m_light);
    SetCamera(light ? static_cast<Camera*>(light) : nullptr);
}

int ConsoleRenderer::CreateScreenShotView(WindowModeSwitcher& window, const VideoMode& mode) {
    return CreateView(window, mode);
}

// For an id already present, insert reports false and the set stays as it was.
bool ConsoleRenderer::RegisterCursor(int id, const CursorDesc&) {
    return m_cursors.insert(id).second;
}

bool ConsoleRenderer::UnregisterCursor(int id) {
    if (!m_cursors.erase(id)) {
        return false;
    }
    // A removed cursor cannot stay current; -1 stands for none.
    if (m_currentCursor == id) {
        m_currentCursor = -1;
    }
    return true;
}

int ConsoleRenderer::SetCursor(int id) {
    const int previous = m_currentCursor;
    // -1 is accepted without registration. With 5 current and 9 unregistered, SetCursor(9) returns
    // 5 and 5 stays.
    if (id != m_currentCursor && (id == -1 || m_cursors.count(id))) {
        m_currentCursor = id;
    }
    return previous;
}

bool ConsoleRenderer::ShowCursor(bool show) {
    const bool previous = m_cursorShown;
    m_cursorShown = show;
    return previous;
}

math::vec4 ConsoleRenderer::GetTLParams() const {
    const Viewport& v = GetViewport();
    return math::vec4(v.InvWidth, v.InvHeight, v.EdgeU, v.EdgeV);
}

EffectImplPtr ConsoleRenderer::LoadEffectImpl(const std::wstring& name) {
    if (BasicManagedResource* found = m_effects->Find(name)) {
        if (auto* effect = dynamic_cast<EffectImpl*>(found)) {
            return EffectImplPtr(effect);
        }
    }
    common::counted_ptr<ConsoleEffectImpl> effect(new ConsoleEffectImpl(m_effects));
    // Load comes before Add so that the effect already has its name when it is filed.
    effect->Load(name);
    m_effects->Add(effect.get());
    return effect;
}

}  // namespace render
