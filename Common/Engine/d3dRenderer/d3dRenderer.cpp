/*
 * Owns the Direct3D device and takes it through creation, loss, reset, mode switches and teardown.
 * Initialize checks the adapter, lets a first view create the device and then builds the default
 * effects. A loss releases what would block a reset, the active view resets the device, and
 * OnDeviceReset makes the released objects again. Two flags steer this: m_deviceLost says that
 * objects are released and waiting, and m_initialized is cleared while a reset or mode switch
 * runs, so that device checks and toggles entered meanwhile return at once. Format and gamma
 * queries and the commit before each draw complete it.
 */
#include "Engine/d3dRenderer/d3dRenderer.h"

#include <cstring>

#include "BaseComponents/Log.h"
#include "BaseComponents/MsgBox.h"
#include "Engine/KeptTextures.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dTexture/d3dTexture.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/Window.h"
#include "Platform/win32/WindowInput.h"
#include "Platform/win32/WindowStyle.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// These numbers go into the source location of a failed Direct3D creation, so the error tells
// which of the two Init entry points was called.
constexpr int kInitLine = 112;
constexpr int kInitWithDeviceWindowLine = 139;

// Clears a flag for the time of a bracket and sets it again however the bracket is left.
class FlagCleared {
public:
    // The destructor stores true rather than the earlier value, so a bracket may be opened only
    // where the flag is already set.
    explicit FlagCleared(bool& flag) : m_flag(flag) { m_flag = false; }
    ~FlagCleared() { m_flag = true; }
    FlagCleared(const FlagCleared&) = delete;
    FlagCleared& operator=(const FlagCleared&) = delete;

private:
    bool& m_flag;
};

// One step of the lost-device protocol on every render-target texture of the table, then on
// the null texture.
void ForEachDefaultPoolTexture(const ResourceRegistry& textures, const TextureImplPtr& nullTexture,
                               void (d3dBaseTextureImpl::*step)()) {
    textures.ForEach([step](BasicManagedResource* resource) {
        // Resources of other classes give null in the cast and are passed over, as are textures
        // that are not render targets.
        auto* texture = dynamic_cast<d3dBaseTextureImpl*>(resource);
        if (texture && texture->IsRenderTarget())
            (texture->*step)();
    });
    // The null texture gets the step without the render-target test, and nothing happens while it
    // has not been created yet.
    if (auto* impl = dynamic_cast<d3dBaseTextureImpl*>(nullTexture.get()))
        (impl->*step)();
}

}  // namespace

d3dRenderer::d3dRenderer()
    : m_textures(new ResourceRegistry()), m_effects(new ResourceRegistry()), m_meshes(new ResourceRegistry()) {
    UpdateEffectMacros();
}

// Tears down from the users to the device: whatever holds device objects goes first, then the
// views, the device and last the Direct3D object. A new member that holds a device object has to
// be released above the device reset.
d3dRenderer::~d3dRenderer() {
    // The ground layer's keys hold textures, which leave the registry as they go.
    ForgetGroundLayer();
    // Kept effects and textures hold the device.
    m_keptEffects.clear();
    ReleaseKeptTextures(this);
    m_macroArray.clear();
    m_macroStrings.clear();
    m_cursorSet.reset();
    m_capture.Color.Reset();
    m_capture.Depth.Reset();
    m_capturing = false;
    SetMeshRenderQueue(nullptr);
    m_drawQueue.reset();
    m_auxBatch.reset();
    m_shadow.ReleaseShadowMap();
    m_frameColorInstances.clear();
    m_debugColorInstance.reset();
    m_debugColorEffect.reset();
    m_textDraw.reset();
    m_fonts.Clear();
    m_nullTexture.reset();
    m_instanceStreams.reset();
    m_targetStack.clear();
    m_active = nullptr;
    // The first view is looked up anew in each round because removing it changes the container
    // being walked.
    while (!m_views.GetViews().empty()) {
        const int id = m_views.GetViews().begin()->first;
        m_views.Find(id)->ReleaseSurfaces();
        m_views.Remove(id);
    }
    m_stateManager.Init(nullptr);
    m_device.Reset();
    m_d3d.Reset();
    // Resources that outlive the renderer find their tables detached.
    m_textures->Detach();
    m_effects->Detach();
    m_meshes->Detach();
}

void d3dRenderer::Init(WindowModeSwitcher& window, const VideoMode& mode) {
    Initialize(window, mode, nullptr, kInitLine);
}

void d3dRenderer::InitWithDeviceWindow(WindowModeSwitcher& window, const VideoMode& mode,
                                       WindowModeSwitcher& deviceWindow) {
    Initialize(window, mode, &deviceWindow, kInitWithDeviceWindowLine);
}

void d3dRenderer::Initialize(WindowModeSwitcher& window, const VideoMode& mode, WindowModeSwitcher* deviceWindow,
                             int line) {
    // Effects and textures kept for another device are not handed out for this one.
    m_keptEffects.clear();
    ReleaseKeptTextures(this);
    m_d3d = ComPtr<IDirect3D9>(Direct3DCreate9(D3D_SDK_VERSION));
    if (!m_d3d)
        throw InitRendererError(RendererSource(line), L"Create D3D Failed");
    // Runs before any view or device exists, since it asks the adapter through m_d3d alone; an
    // unsuitable adapter throws here.
    CheckCapabilities();

    auto view = std::make_unique<d3dView>();
    m_device = ComPtr<IDirect3DDevice9>(deviceWindow ? view->CreateDevice(m_d3d.Get(), window, mode, *deviceWindow)
                                                     : view->CreateDevice(m_d3d.Get(), window, mode));
    m_windowed = mode.Windowed;
    const int id = m_views.Add(std::move(view));
    m_mainView = id;
    m_thirdView = id;
    if (deviceWindow && !mode.Windowed)
        SetDisplayMode(mode);
    SetActiveView(id, true);
    InitDefaultEffects();
    // Set last, so device checks and windowed toggles do nothing until the views and default
    // effects are in place.
    m_initialized = true;
}

void d3dRenderer::CheckCapabilities() {
    // Zeroed capabilities make a failed query show up as missing features, because a device type
    // of 0 is not the HAL type.
    D3DCAPS9 caps{};
    m_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps);
    std::wstring missing;
    // Collects every shortfall, so the exception names them all at once and not just the first.
    auto need = [&missing](bool present, const wchar_t* line) {
        if (!present)
            missing += line;
    };
    need(caps.DeviceType == D3DDEVTYPE_HAL, L"- HAL D3D Device\n");
    need(caps.PresentationIntervals & D3DPRESENT_INTERVAL_ONE, L"- VSync\n");
    need(caps.PresentationIntervals & D3DPRESENT_INTERVAL_IMMEDIATE, L"- Immediate present interval\n");
    need(caps.TextureCaps & D3DPTEXTURECAPS_VOLUMEMAP, L"- Volume texture\n");
    need(caps.TextureCaps & D3DPTEXTURECAPS_ALPHA, L"- Alpha on textures\n");
    need(caps.MaxTextureWidth >= 2048, L"- Texture Width 2048\n");
    need(caps.MaxTextureHeight >= 2048, L"- Texture Height 2048\n");
    need(caps.MaxVolumeExtent >= 4, L"- Volume Depth 4\n");
    need(caps.MaxSimultaneousTextures >= 8, L"- 8 Simultaneous textures\n");
    need(caps.MaxStreams >= 2, L"- 2 Streams\n");
    need(D3DSHADER_VERSION_MAJOR(caps.VertexShaderVersion) >= 2, L"- Vertex shader 2.0\n");
    // The major version sits in the second-lowest byte: 0xFFFF0300 gives 3 and sets the flag,
    // while 0xFFFF0200 gives 2, which passes the check below but leaves the flag false.
    m_pixelShader30 = D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion) == 3;
    need(D3DSHADER_VERSION_MAJOR(caps.PixelShaderVersion) >= 2, L"- Pixel shader 2.0\n");
    need(SUCCEEDED(m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                            D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_R32F)),
         L"- Render to format R32F");
    if (!missing.empty())
        throw common::failure(L"Direct3D doesn't support:\n%s") % missing;
}

// ---- The lost-device protocol ------------------------------------------------------------

void d3dRenderer::ReleaseRenderTargetTextures() {
    ForEachDefaultPoolTexture(*m_textures, m_nullTexture, &d3dBaseTextureImpl::ReleaseDeviceObjects);
}

void d3dRenderer::RestoreRenderTargetTextures() {
    ForEachDefaultPoolTexture(*m_textures, m_nullTexture, &d3dBaseTextureImpl::RestoreDeviceObjects);
}

void d3dRenderer::CreateDefaultTextures() {
    m_nullTexture = TextureImplPtr(new d3dNullTexture(*this));
    m_shadow.CreateShadowMap();
}

// Can run twice for one loss, as when RestoreDevice calls it and the device check then does so
// again, so each step here must tolerate objects that are already released.
void d3dRenderer::OnDeviceLost() {
    m_deviceLost = true;
    m_shadow.ForgetDrawnMap();
    ForgetGroundLayer();
    ReleaseCaptureTarget();
    ReleaseRenderTargetTextures();
    LoseEffectsAndMeshes();
    LoseTextAndCursors();
    LoseInstanceStreams();
}

bool d3dRenderer::OnDeviceReset() {
    // Makes the call harmless when nothing was released, which lets the recovery paths call it
    // without knowing whether an earlier step already restored the objects.
    if (!m_deviceLost)
        return false;
    m_stateManager.Init(m_device.Get());
    try {
        CreateCaptureTarget(m_captureMode);
    } catch (const CreateCaptureTargetError& error) {
        // A target the device cannot make now is forgotten, so that it fails one reset, not all.
        debug::WriteLogLine(error.GetMessage());
        // With the size zeroed, later resets no longer ask for this target.
        m_captureMode.Width = 0;
        m_captureMode.Height = 0;
    }
    RestoreRenderTargetTextures();
    RestoreEffectsAndMeshes();
    m_stateManager.Init(m_device.Get());
    RestoreTextAndCursors();
    RestoreInstanceStreams();
    // Cleared only after all the steps above, so an exception in one leaves the objects marked for
    // another try, and before the handler, so a nested call from it returns at once.
    m_deviceLost = false;
    if (m_restoreHandler)
        return m_restoreHandler->RestoreResources();
    return true;
}

void d3dRenderer::ReleaseViewSurfaces() {
    for (const auto& [id, view] : m_views.GetViews())
        view->ReleaseSurfaces();
}

void d3dRenderer::RestoreViewSurfaces() {
    // A view that cannot be made again stays invalid; it does not keep the others from coming back.
    std::unique_ptr<ResetFailed> failure;
    for (const auto& [id, view] : m_views.GetViews()) {
        try {
            view->Restore();
        } catch (const ResetFailed& error) {
            // Only the first failure is kept, and it is thrown after the loop, once each view has
            // had its try.
            if (!failure)
                failure = std::make_unique<ResetFailed>(error);
        }
    }
    if (failure)
        throw *failure;
}

void d3dRenderer::OnResetFailed() {
    debug::WriteLogLine(L"Reset failed, device still lost");
    // When the device itself came back and only a swap chain failed, no later device check finds
    // anything to reset: the released objects are made again now.
    if (m_deviceLost && m_device && m_device->TestCooperativeLevel() == D3D_OK)
        OnDeviceReset();
}

// Returns false when the reset failed, and the next device check can then try again. The order is
// fixed: release the objects, release the view surfaces, reset through the active view, then
// restore the surfaces and finally the objects.
bool d3dRenderer::ResetLostDevice() {
    m_initialized = false;
    win32::Sleep(100);
    try {
        OnDeviceLost();
        // Additional swap chains live in the default pool: a reset succeeds only without them.
        ReleaseViewSurfaces();
        // In windowed mode the view goes back to the mode it was created with; in fullscreen the
        // renderer's current video mode is used.
        if (m_windowed)
            m_active->ResetToCreationMode();
        else
            m_active->Reset(m_videoMode, false);
        RestoreViewSurfaces();
        OnDeviceReset();
    } catch (const ResetFailed&) {
        OnResetFailed();
        m_initialized = true;
        return false;
    }
    m_initialized = true;
    return true;
}

bool d3dRenderer::CheckDevice() {
    // True means only that no failed reset took place: it is also the answer before
    // initialization, during a reset, and for an active view that has no focus or does not own the
    // device. Callers cannot take it as proof of a working device.
    if (!m_initialized || !m_active || !m_active->OwnsDevice() || !m_active->HasFocus())
        return true;
    const HRESULT level = m_device->TestCooperativeLevel();
    if (level != D3DERR_DEVICELOST && level != D3DERR_DEVICENOTRESET)
        return true;
    return ResetLostDevice();
}

void d3dRenderer::RestoreDevice() {
    OnDeviceLost();
    // Waits at most 100 rounds. A round takes about 100 ms, or at least 200 ms when the check goes
    // on to try a reset, which sleeps too. Without focus the check returns true, so the loop ends
    // in its first round.
    for (int attempt = 0; attempt < 100; ++attempt) {
        win32::Sleep(100);
        if (CheckDevice())
            break;
    }
    // A device that was not reset (the window had no focus) keeps its objects released until a
    // later device check resets it: they cannot be made on a lost device.
    if (m_device && m_device->TestCooperativeLevel() == D3D_OK)
        OnDeviceReset();
}

// Switches the main view between windowed and fullscreen. The objects are released once up front
// and made again at the end for either outcome, including a refused fullscreen mode that falls
// back to a window.
void d3dRenderer::ToggleWindowed() {
    if (!m_initialized)
        return;
    FlagCleared busy(m_initialized);
    d3dView* main = m_views.Find(m_mainView);
    if (!main)
        return;
    // Remembered only on the way out of windowed mode, since this is the window to hide now and to
    // bring back on return.
    if (m_windowed)
        m_foregroundWindow = win32::GetForegroundWindow();
    const bool deviceWindow = main->GetSecondWindow() != nullptr;
    // Flipped before the switch, so if a reset fails, a later device check already resets into the
    // newly chosen mode.
    m_windowed = !m_windowed;
    OnDeviceLost();
    try {
        if (m_windowed) {
            main->LeaveFullscreen();
            if (deviceWindow && m_foregroundWindow) {
                win32::ShowWindow(m_foregroundWindow, win32::SW_SHOW);
                win32::SetFocus(m_foregroundWindow);
            }
            if (m_foregroundWindow)
                win32::SetForegroundWindow(m_foregroundWindow);
            RestoreViewSurfaces();
        } else {
            // Additional swap chains must be gone before the reset. They are not restored in this
            // branch unless fullscreen fails; the way back to windowed mode does it.
            ReleaseViewSurfaces();
            if (deviceWindow && m_foregroundWindow)
                win32::ShowWindow(m_foregroundWindow, win32::SW_HIDE);
            try {
                main->EnterFullscreen(m_videoMode);
            } catch (const ResetFailed& failure) {
                // The fallback undoes the flip, and control then reaches the normal restore at the
                // end. If leaving fullscreen fails as well, the outer handler takes over.
                m_windowed = true;
                main->LeaveFullscreen();
                if (m_foregroundWindow)
                    win32::SetForegroundWindow(m_foregroundWindow);
                RestoreViewSurfaces();
                common::msgbox(failure, L"", common::msgbox::IconInformation);
            }
        }
    } catch (const ResetFailed&) {
        // A device still lost is reset in the mode now chosen by the next device check.
        OnResetFailed();
        return;
    }
    OnDeviceReset();
    SetActiveView(m_mainView, true);
}

// ---- Formats, capabilities, gamma --------------------------------------------------------

bool d3dRenderer::CheckFormat(FormatId format, DWORD usage, D3DRESOURCETYPE type) {
    // Formats are judged against an X8R8G8B8 display mode on the default adapter, whatever the
    // current mode is. Before Direct3D is created the answer is false.
    return m_d3d && SUCCEEDED(m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, usage,
                                                       type, ToD3DFormat(format)));
}

bool d3dRenderer::IsFormatSupported(FormatId format) {
    if (!IsDepthStencilChoice(format) && !IsColorFormat(format))
        return false;
    return CheckFormat(format, 0, D3DRTYPE_SURFACE);
}

bool d3dRenderer::IsTextureFormatSupported(FormatId format) {
    // Depth formats are asked about as plain surfaces here; whether one can be a depth texture is
    // answered by IsDepthTextureFormatSupported.
    if (IsDepthStencilChoice(format))
        return CheckFormat(format, 0, D3DRTYPE_SURFACE);
    return IsColorFormat(format) && CheckFormat(format, 0, D3DRTYPE_TEXTURE);
}

bool d3dRenderer::IsDepthSurfaceFormatSupported(FormatId format) {
    return CheckFormat(format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE);
}

bool d3dRenderer::IsDepthTextureFormatSupported(FormatId format) {
    return CheckFormat(format, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE);
}

bool d3dRenderer::IsRenderTargetSurfaceFormatSupported(FormatId format) {
    return CheckFormat(format, D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE);
}

bool d3dRenderer::IsRenderTargetTextureFormatSupported(FormatId format) {
    return CheckFormat(format, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE);
}

int d3dRenderer::GetMaxTextureWidth() const {
    D3DCAPS9 caps{};
    // Without a device, or when the query fails, the base renderer's limit is the answer.
    if (!m_device || FAILED(m_device->GetDeviceCaps(&caps)))
        return Renderer::GetMaxTextureWidth();
    return int(caps.MaxTextureWidth);
}

// The gamma ramp applies only in fullscreen, so both accessors stop here in a window. On success
// the filled caps are reused by SetGammaRamp for the calibration test.
bool d3dRenderer::FullscreenGammaCaps(D3DCAPS9& caps) const {
    return !m_windowed && m_device && SUCCEEDED(m_device->GetDeviceCaps(&caps)) &&
           (caps.Caps2 & D3DCAPS2_FULLSCREENGAMMA);
}

bool d3dRenderer::GetGammaRamp(GammaRamp& ramp) {
    D3DCAPS9 caps{};
    if (!FullscreenGammaCaps(caps))
        return false;
    D3DGAMMARAMP device{};
    m_device->GetGammaRamp(0, &device);
    // The copies are sized by the engine's arrays, so those must keep matching Direct3D's 256
    // entries of 16 bits per channel.
    std::memcpy(ramp.Red, device.red, sizeof ramp.Red);
    std::memcpy(ramp.Green, device.green, sizeof ramp.Green);
    std::memcpy(ramp.Blue, device.blue, sizeof ramp.Blue);
    return true;
}

bool d3dRenderer::SetGammaRamp(const GammaRamp& ramp, bool calibrate) {
    D3DCAPS9 caps{};
    if (!FullscreenGammaCaps(caps))
        return false;
    D3DGAMMARAMP device{};
    std::memcpy(device.red, ramp.Red, sizeof ramp.Red);
    std::memcpy(device.green, ramp.Green, sizeof ramp.Green);
    std::memcpy(device.blue, ramp.Blue, sizeof ramp.Blue);
    // Calibration is a wish: where the driver cannot do it, the ramp is set uncalibrated and the
    // call still returns true.
    const bool canCalibrate = calibrate && (caps.Caps2 & D3DCAPS2_CANCALIBRATEGAMMA);
    m_device->SetGammaRamp(0, canCalibrate ? D3DSGR_CALIBRATE : D3DSGR_NO_CALIBRATION, &device);
    return true;
}

// ---- The active effect -------------------------------------------------------------------

void d3dRenderer::SetActiveEffect(ID3DXEffect* effect) { m_stateManager.SetActiveEffect(effect); }

// Draws made while a target is on the stack go elsewhere and leave the count alone. A draw that
// skips this call would go unnoticed by the ground layer.
void d3dRenderer::CommitActiveEffect() {
    // Every draw commits first: a draw into the view is one the ground layer must know of.
    if (m_targetStack.empty())
        ++m_ground.ViewDraws;
    m_stateManager.CommitChanges();
}

}  // namespace render::d3dRender
