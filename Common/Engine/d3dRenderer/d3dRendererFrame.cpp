// Views, viewports, clearing and presenting, the frame body, camera and fog, the render-target
// stack and the shadow pass of the Direct3D renderer.

#include "BaseComponents/math/Color.h"
#include "Engine/Camera.h"
#include "Engine/DirLight.h"
#include "Engine/DrawQueue.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"

namespace render::d3dRender {

using namespace d3d9;

// ---- Views -------------------------------------------------------------------------------

int d3dRenderer::CreateView(WindowModeSwitcher& window, const VideoMode& mode) {
    auto view = std::make_unique<d3dView>();
    // The view is filed only after its swap chain exists, so an exception here leaves m_views
    // unchanged and the unique_ptr frees the half-made view.
    view->CreateSwapChain(m_device.Get(), &window, mode);
    return m_views.Add(std::move(view));
}

void d3dRenderer::DestroyView(int id) {
    d3dView* view = m_views.Find(id);
    if (!view)
        return;
    // m_active must not outlive the view it points to, so it is dropped before the removal.
    if (view == m_active)
        m_active = nullptr;
    view->ReleaseSurfaces();
    m_views.Remove(id);
}

void d3dRenderer::ResizeView(int id, int width, int height) {
    if (!m_initialized)
        return;
    // Lowered while the resize runs, so a ResizeView call that arrives in the middle of one
    // returns at the first check.
    m_initialized = false;
    if (d3dView* view = m_views.Find(id)) {
        OnDeviceLost();
        try {
            if (view->OwnsDevice()) {
                // The device reset needs every additional swap chain released.
                ReleaseViewSurfaces();
                // The order matters: the surfaces of the views go first, then the device-owning
                // view resizes, and only then are the surfaces made again. A view that does not
                // own the device skips the outer two steps.
                view->Resize(width, height);
                RestoreViewSurfaces();
            } else {
                view->Resize(width, height);
            }
            OnDeviceReset();
        } catch (const ResetFailed&) {
            OnResetFailed();
        }
    }
    // Reached after a failed reset or an unknown id as well, so a later resize can be tried.
    m_initialized = true;
}

// Returns the id that was active before, so a caller can switch back to it. An unknown id changes
// nothing and still returns the current one.
int d3dRenderer::SetActiveView(int id, bool force) {
    const int previous = m_activeView;
    // Choosing the active view again only resets its viewport; force takes the full path through
    // Activate.
    if (!force && id == m_activeView) {
        if (m_active)
            m_active->ResetViewport();
        return previous;
    }
    d3dView* view = m_views.Find(id);
    if (!view)
        return previous;
    m_active = view;
    m_activeView = id;
    view->Activate();
    return previous;
}

// ---- Viewports, clearing, presenting -----------------------------------------------------

void d3dRenderer::SetViewport(const Viewport& viewport) {
    if (m_active) {
        m_active->SetViewport(viewport);
    } else if (m_device) {
        // Without an active view the values go straight to the device and are not recorded, so
        // GetViewport goes on returning its default.
        const D3DVIEWPORT9 api{viewport.X, viewport.Y, viewport.Width, viewport.Height, viewport.MinZ, viewport.MaxZ};
        m_device->SetViewport(&api);
    }
}

const Viewport& d3dRenderer::GetViewport() const {
    // Static, so the returned reference stays valid after the call.
    static const Viewport none;
    return m_active ? m_active->GetViewport() : none;
}

math::vec4 d3dRenderer::GetTLParams() const {
    const Viewport& viewport = GetViewport();
    return math::vec4(viewport.InvWidth, viewport.InvHeight, viewport.EdgeU, viewport.EdgeV);
}

void d3dRenderer::ClearView(int flags, const ColorValue& color, float z, int stencil) {
    TellStage("clear");
    // Noted for the ground layer, which puts the clears in its key and repeats them when a copy
    // fails.
    NoteViewClear(flags, color, z, stencil);
    if (m_active)
        m_active->Clear(flags, color, z, stencil);
    TellStage("after clear");
}

// Clears whatever target the device has bound, where ClearView goes through the active view.
// EndShadowMap uses it for the map; NoteViewClear skips the record then, as a pushed target is
// bound.
void d3dRenderer::Clear(int flags, const ColorValue& color, float z, int stencil) {
    if (!m_device)
        return;
    TellStage("clear");
    NoteViewClear(flags, color, z, stencil);
    ClearDevice(flags, color, z, stencil);
    TellStage("after clear");
}

// Clears without noting it, so the ground layer can repeat its recorded clears while walking that
// same list. The flags are masked but not translated: the renderer's clear bits have to match the
// D3DCLEAR ones. The caller checks the device.
void d3dRenderer::ClearDevice(int flags, const ColorValue& color, float z, int stencil) {
    const math::color4 packed(color.R, color.G, color.B, color.A);
    m_device->Clear(0, nullptr, DWORD(flags) & (D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL),
                    packed.ToARGB(), z, DWORD(stencil));
}

void d3dRenderer::Present() {
    TellStage("present");
    if (m_active)
        m_active->Present();
}

// Empty because the scene is opened later, by RenderFrame or EndShadowMap, when the queued meshes
// are drawn.
void d3dRenderer::BeginFrame() {}

void d3dRenderer::RenderFrame() {
    if (!m_device)
        return;
    m_device->BeginScene();
    DrawQueuedMeshes();
    TellStage("debug batch");
    DrawDebugBatch();
    TellStage("text");
    m_fonts.Flush(GetTextDraw());
    // The screen log's texts are queued now and drawn by the next frame's flush.
    if (m_screenLogEnabled)
        m_screenLog.Draw(*this);
    m_device->EndScene();
    // The queue and the debug batch are emptied only after they have been drawn, so the next frame
    // starts without this frame's entries.
    ClearQueuedMeshes();
    ResetDebugBatch();
    ResetSamplers();
    RestoreIdleEffects();
}

// ---- Camera, light, fog, states ----------------------------------------------------------

void d3dRenderer::SetCamera(Camera* camera) {
    // Kept even when null or without a device; in those cases the view and projection transforms
    // stay as they were.
    m_camera = camera;
    if (!camera || !m_device)
        return;
    // The casts need View and Projection to be laid out as D3DMATRIX, sixteen consecutive floats.
    m_stateManager.SetTransform(D3DTS_VIEW, reinterpret_cast<const D3DMATRIX*>(&camera->View));
    m_stateManager.SetTransform(D3DTS_PROJECTION, reinterpret_cast<const D3DMATRIX*>(&camera->Projection));
}

void d3dRenderer::SetLight(Light* light) { m_light = light; }

// D3DBLEND values start at 1, so factors shift up by one: 0 becomes 1 and 14 becomes 15. Anything
// outside 0 to 14 gives 0, which is no D3DBLEND value.
int d3dRenderer::ToApiBlend(int factor) const { return factor >= 0 && factor <= 14 ? factor + 1 : 0; }

// Only 1 and 2 pass through; any other value, such as 0 or 7, becomes 3.
int d3dRenderer::ToApiTriState(int value) const { return value == 1 || value == 2 ? value : 3; }

// Turning fog off changes just the enable state, and the other fog states keep their last values.
void d3dRenderer::SetFog(const FogParameters& fog) {
    m_stateManager.SetRenderState(D3DRS_FOGENABLE, fog.Enable ? TRUE : FALSE);
    if (!fog.Enable)
        return;
    m_stateManager.SetRenderState(D3DRS_FOGCOLOR, fog.Color);
    m_stateManager.SetRenderState(D3DRS_RANGEFOGENABLE, fog.RangeFog ? TRUE : FALSE);
    // Sets one of the two modes and leaves the other as it was.
    m_stateManager.SetRenderState(fog.TableOrVertex == 1 ? D3DRS_FOGTABLEMODE : D3DRS_FOGVERTEXMODE,
                                  ToD3DFogMode(fog.FogMode));
    if (fog.FogMode == FogParameters::Linear) {
        // Render states are DWORDs, so a float travels as its bits: 1.0f is sent as 0x3F800000.
        m_stateManager.SetRenderState(D3DRS_FOGSTART, FloatToDword(fog.Start));
        m_stateManager.SetRenderState(D3DRS_FOGEND, FloatToDword(fog.End));
    } else {
        m_stateManager.SetRenderState(D3DRS_FOGDENSITY, FloatToDword(fog.Density));
    }
}

void d3dRenderer::EnableFog(bool enable) { m_stateManager.SetRenderState(D3DRS_FOGENABLE, enable ? TRUE : FALSE); }

// Answers from the state manager's cache without asking the device.
bool d3dRenderer::IsFogEnabled() const { return m_stateManager.GetRenderState(D3DRS_FOGENABLE) != 0; }

void d3dRenderer::ResetSamplers() {
    for (DWORD stage = 0; stage < 8; ++stage)
        m_stateManager.SetTexture(stage, nullptr);
}

void d3dRenderer::ResetStencilAndColorWrite() {
    m_stateManager.SetRenderState(D3DRS_STENCILENABLE, FALSE);
    m_stateManager.SetRenderState(D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                                              D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA);
}

// ---- Render targets and the shadow pass --------------------------------------------------

void d3dRenderer::PushRenderTarget(ComPtr<IDirect3DSurface9> color, ComPtr<IDirect3DSurface9> depth,
                                   const Viewport& viewport) {
    SavedTarget saved;
    m_device->GetRenderTarget(0, saved.Color.Put());
    // The call fails when no depth surface is bound; the empty pointer then makes
    // RestoreRenderTarget bind none again.
    if (FAILED(m_device->GetDepthStencilSurface(saved.Depth.Put())))
        saved.Depth.Reset();
    // Read before the switch, because Direct3D 9 resets the device viewport when render target 0
    // changes. For the same reason the new viewport is set last.
    saved.ViewportRecord = GetViewport();
    m_device->SetRenderTarget(0, color.Get());
    m_device->SetDepthStencilSurface(depth.Get());
    // The record also keeps the new surfaces referenced until it is popped.
    saved.BoundColor = std::move(color);
    saved.BoundDepth = std::move(depth);
    m_targetStack.push_back(std::move(saved));
    SetViewport(viewport);
}

// A refused target leaves the stack untouched and reports nothing, so a caller who needs to know
// compares the stack's size, as BeginShadowMap does. Each successful call needs one
// RestoreRenderTarget.
void d3dRenderer::SetRenderTarget(TexturePtr target, const TextureLayer& layer) {
    if (!target || !target->Data || !target->Data->IsRenderTarget() || !m_device)
        return;
    const TextureImplPtr impl = target->GetImpl();
    auto* texture = dynamic_cast<d3dBaseTextureImpl*>(impl.get());
    if (!texture)
        return;
    PushRenderTarget(ComPtr<IDirect3DSurface9>(texture->GetRenderSurface(layer)),
                     ComPtr<IDirect3DSurface9>(texture->GetDepthSurface(layer)), *texture->GetRenderViewport());
}

void d3dRenderer::RestoreRenderTarget() {
    if (m_targetStack.empty() || !m_device)
        return;
    // Dropping the record releases the references it took, whatever is bound now.
    SavedTarget saved = std::move(m_targetStack.back());
    m_targetStack.pop_back();
    m_device->SetRenderTarget(0, saved.Color.Get());
    m_device->SetDepthStencilSurface(saved.Depth.Get());
    SetViewport(saved.ViewportRecord);
}

// Opens the shadow pass without drawing: it binds the map, picks what to clear and sets the
// light's camera. Meshes queued from here on wait for EndShadowMap. A null argument selects the
// shadow state's own map.
void d3dRenderer::BeginShadowMap(TexturePtr shadowMap) {
    // The map may still be bound as a texture from an earlier draw, and a texture cannot be
    // sampled while it is the render target.
    ResetSamplers();
    m_shadow.InShadowPass = true;
    const TexturePtr& target = shadowMap ? shadowMap : m_shadow.GetShadowMap();
    // A map that could not be made or bound takes no draw: the casters never reach the target
    // bound before.
    const std::size_t bound = m_targetStack.size();
    SetRenderTarget(target, TextureLayer{});
    m_shadowTarget = m_targetStack.size() > bound ? target : TexturePtr();
    const TextureImplPtr impl = m_shadowTarget ? m_shadowTarget->GetImpl() : TextureImplPtr();
    const auto* texture = dynamic_cast<const d3dBaseTextureImpl*>(impl.get());
    m_shadowColorWrite.reset();
    if (texture && texture->IsReadFromDepth()) {
        // Its receivers read the depth: the colour beside it is neither cleared nor written.
        m_shadowColorWrite = m_stateManager.GetRenderState(D3DRS_COLORWRITEENABLE);
        m_stateManager.SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        m_shadowClear = ClearDepth;
    } else {
        // The target has a depth buffer of its own whatever the view's format: clear both.
        m_shadowClear = ClearColor | ClearDepth;
    }
    BeginFrame();
    // A light that is not a DirLight, or no light, gives a null camera, which leaves the
    // transforms unchanged.
    auto* light = dynamic_cast<DirLight*>(m_light);
    SetCamera(light ? static_cast<Camera*>(light) : nullptr);
}

// Builds a key of everything that shapes the map and asks whether the map already holds that
// result. Needs a non-null m_shadowTarget, which EndShadowMap checks first.
bool d3dRenderer::ShadowMapHoldsThePass() {
    // The map, what its clear clears, the states the first draw finds, then the queue.
    m_shadowKey.AddHeld(m_shadowTarget.get());
    m_shadowKey.AddHeld(m_shadowTarget->GetImpl().get());
    m_shadowKey.Add(m_shadowClear);
    m_stateManager.GetStates(m_shadowStates);
    m_shadowKey.Add(m_shadowStates.Values.data(), m_shadowStates.Values.size() * sizeof(DWORD));
    // Without a queue, or when the queue cannot describe itself in full, the key is passed on as
    // incomplete.
    const bool complete = m_drawQueue && m_drawQueue->AddToKey(m_shadowKey);
    return m_shadow.HoldsDrawnMap(m_shadowKey, complete);
}

void d3dRenderer::EndShadowMap() {
    // The map is cleared only when it is drawn: both come after everything was queued.
    if (m_device && m_shadowTarget) {
        if (ShadowMapHoldsThePass()) {
            // Skipping the draw must leave the same states as drawing would, so those recorded
            // after the last real draw are put back.
            m_stateManager.SetStates(m_shadowExitStates);
        } else {
            Clear(m_shadowClear, ColorValue{1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 0);
            m_device->BeginScene();
            DrawQueuedMeshes();
            m_device->EndScene();
            // Taken before the colour write mask is restored below, so both branches go on from
            // the same point.
            m_stateManager.GetStates(m_shadowExitStates);
            m_shadow.MapDrawn();
        }
    }
    // Done even when no map was bound, so the casters do not stay queued for the view.
    ClearQueuedMeshes();
    if (m_shadowColorWrite) {
        m_stateManager.SetRenderState(D3DRS_COLORWRITEENABLE, *m_shadowColorWrite);
        m_shadowColorWrite.reset();
    }
    if (m_shadowTarget) {
        RestoreRenderTarget();
        m_shadowTarget.reset();
    }
    m_shadow.InShadowPass = false;
}

}  // namespace render::d3dRender
