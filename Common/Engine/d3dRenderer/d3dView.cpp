/*
 * Manages one render target with its depth buffer, viewport and display mode, in one of two forms.
 * A view made by CreateDevice presents through the device itself and may reset it; one made by
 * CreateSwapChain has an additional swap chain on a device made elsewhere, and m_ownsDevice tells
 * the two apart. Changes of mode release the surfaces, reset the device or rebuild the chain, and
 * then acquire the surfaces again. While m_valid is false, Activate, Clear and Present do nothing.
 */
#include "Engine/d3dRenderer/d3dView.h"

#include <utility>

#include "BaseComponents/math/Color.h"
#include "Engine/WindowModeSwitcher.h"
#include "Engine/d3dRenderer/ImageSaving.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Platform/win32/Time.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

D3DFORMAT BackBufferFormat(FormatId id) {
    switch (id) {
    case 1: return D3DFMT_A8R8G8B8;
    case 3: return D3DFMT_X8R8G8B8;
    case 11: return D3DFMT_R5G6B5;
    case 12: return D3DFMT_X1R5G5B5;
    case 13: return D3DFMT_A1R5G5B5;
    default: return D3DFMT_UNKNOWN;  // in windowed mode: the desktop's format
    }
}

D3DSWAPEFFECT SwapEffect(std::int32_t effect) {
    switch (effect) {
    case VideoMode::SwapFlip: return D3DSWAPEFFECT_FLIP;
    case VideoMode::SwapCopy: return D3DSWAPEFFECT_COPY;
    default: return D3DSWAPEFFECT_DISCARD;
    }
}

}  // namespace

d3dView::d3dView() {
    m_fullViewport.MaxZ = 1.0f;
    m_currentViewport.MaxZ = 1.0f;
}

d3dView::~d3dView() { ReleaseSurfaces(); }

// Leaves hDeviceWindow null; callers that create or reset something fill it in.
D3DPRESENT_PARAMETERS d3dView::BuildPresentParameters(const VideoMode& mode) {
    D3DPRESENT_PARAMETERS p{};
    // Sizes below 1 become 1: Direct3D would read a zero as the window's client size in windowed
    // mode, and a negative number would turn into a huge unsigned one.
    p.BackBufferWidth = mode.Width > 0 ? UINT(mode.Width) : 1;
    p.BackBufferHeight = mode.Height > 0 ? UINT(mode.Height) : 1;
    p.BackBufferFormat = BackBufferFormat(mode.ColorFormat);
    p.BackBufferCount = UINT(mode.BackBufferCount);
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.MultiSampleQuality = 0;
    p.SwapEffect = SwapEffect(mode.SwapEffect);
    p.Windowed = mode.Windowed ? TRUE : FALSE;
    switch (mode.DepthFormat) {
    case 37: p.EnableAutoDepthStencil = TRUE; p.AutoDepthStencilFormat = D3DFMT_D16; break;
    case 39: p.EnableAutoDepthStencil = TRUE; p.AutoDepthStencilFormat = D3DFMT_D32; break;
    case 42: p.EnableAutoDepthStencil = TRUE; p.AutoDepthStencilFormat = D3DFMT_D24S8; break;
    case FormatUndefined: p.EnableAutoDepthStencil = FALSE; p.AutoDepthStencilFormat = D3DFMT_D16; break;
    default: p.EnableAutoDepthStencil = FALSE; break;
    }
    p.Flags = 0;
    // Direct3D demands a refresh rate of zero in windowed mode.
    p.FullScreen_RefreshRateInHz = mode.Windowed ? 0 : UINT(mode.RefreshRate);
    p.PresentationInterval = mode.VSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    return p;
}

IDirect3DDevice9* d3dView::CreateDevice(IDirect3D9* d3d, WindowModeSwitcher& first, const VideoMode& mode) {
    m_firstWindow = &first;
    m_secondWindow = nullptr;
    return MakeDevice(d3d, mode);
}

IDirect3DDevice9* d3dView::CreateDevice(IDirect3D9* d3d, WindowModeSwitcher& first, const VideoMode& mode,
                                        WindowModeSwitcher& second) {
    m_firstWindow = &first;
    m_secondWindow = &second;
    return MakeDevice(d3d, mode);
}

IDirect3DDevice9* d3dView::MakeDevice(IDirect3D9* d3d, const VideoMode& mode) {
    D3DPRESENT_PARAMETERS parameters = BuildPresentParameters(mode);
    parameters.hDeviceWindow = m_firstWindow->GetWindow();
    ComPtr<IDirect3DDevice9> device;
    const HRESULT result =
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_firstWindow->GetWindow(),
                          D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE, &parameters, device.Put());
    if (FAILED(result) || !device)
        throw InitRendererError(ViewSource(__LINE__), L"Create D3DDevice Failed (ErrorCode=%X)") % DWORD(result);
    // The view keeps the device in m_device, while Detach hands the local pointer's reference to
    // the caller, who has to release it.
    m_device = device;
    m_ownsDevice = true;
    AcquireSurfaces(parameters);
    m_creationMode = mode;
    TakeMode(mode);
    return device.Detach();
}

void d3dView::CreateSwapChain(IDirect3DDevice9* device, WindowModeSwitcher* window, const VideoMode& mode) {
    m_device = ComPtr<IDirect3DDevice9>::Share(device);
    m_ownsDevice = false;
    m_firstWindow = window;
    // Remembered so that Reset and Restore rebuild the chain with a null window again.
    m_noDeviceWindow = window == nullptr;
    D3DPRESENT_PARAMETERS parameters = BuildPresentParameters(mode);
    parameters.hDeviceWindow = window ? window->GetWindow() : nullptr;
    ComPtr<IDirect3DSwapChain9> swapChain;
    const HRESULT result = device->CreateAdditionalSwapChain(&parameters, swapChain.Put());
    if (FAILED(result) || !swapChain)
        throw CreateViewError(ViewSource(__LINE__), L"Create Swap Chain Failed (ErrorCode=%X)") % DWORD(result);
    // The chain has to be stored first, because AcquireSurfaces picks its branch by m_swapChain.
    m_swapChain = std::move(swapChain);
    AcquireSurfaces(parameters);
    m_creationMode = mode;
    TakeMode(mode);
}

void d3dView::AcquireSurfaces(const D3DPRESENT_PARAMETERS& parameters) {
    if (m_swapChain) {
        m_swapChain->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, m_backBuffer.Put());
        // An additional swap chain gets no automatic depth buffer from Direct3D, so the view makes
        // one of the same size as the back buffer.
        if (parameters.EnableAutoDepthStencil)
            m_device->CreateDepthStencilSurface(parameters.BackBufferWidth, parameters.BackBufferHeight,
                                                parameters.AutoDepthStencilFormat, parameters.MultiSampleType,
                                                parameters.MultiSampleQuality, FALSE, m_depthStencil.Put(),
                                                nullptr);
        else
            m_depthStencil.Reset();
    } else {
        m_device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, m_backBuffer.Put());
        // The call fails when the device has no depth buffer; the view then goes on without one.
        if (FAILED(m_device->GetDepthStencilSurface(m_depthStencil.Put())))
            m_depthStencil.Reset();
    }
    m_valid = true;
}

// Leaves m_creationMode alone, so a device view can enter a fullscreen mode and still know the
// mode to return to.
void d3dView::TakeMode(const VideoMode& mode) {
    m_fullViewport = Viewport::Full(std::uint32_t(mode.Width), std::uint32_t(mode.Height));
    m_currentViewport = m_fullViewport;
    m_currentMode = mode;
}

// Keeps m_device, which Reset needs afterwards to reset the device or to build the new chain.
void d3dView::ReleaseSurfaces() {
    m_backBuffer.Reset();
    m_depthStencil.Reset();
    m_swapChain.Reset();
    m_valid = false;
}

void d3dView::Activate() {
    if (!m_valid)
        return;
    if (m_backBuffer)
        m_device->SetRenderTarget(0, m_backBuffer.Get());
    // A null surface unbinds the depth buffer, so one left by another view is not used with this
    // target.
    m_device->SetDepthStencilSurface(m_depthStencil.Get());
    // Has to follow SetRenderTarget, which sets the device's viewport to the whole new target.
    SetViewport(m_fullViewport);
}

void d3dView::SetViewport(const Viewport& viewport) {
    // Stored even without a device; nothing is sent to the API then.
    m_currentViewport = viewport;
    if (!m_device)
        return;
    const D3DVIEWPORT9 api{viewport.X, viewport.Y, viewport.Width, viewport.Height, viewport.MinZ, viewport.MaxZ};
    m_device->SetViewport(&api);
}

void d3dView::Clear(std::int32_t flags, const ColorValue& color, float z, std::int32_t stencil) {
    if (!m_valid)
        return;
    // Depth and stencil bits are dropped when the mode's format lacks them, as Direct3D fails the
    // whole clear if asked for a missing buffer. Flags of 7 with a depth format without stencil
    // clear just colour and depth. With no rectangles given, the clear covers the current
    // viewport.
    DWORD apiFlags = 0;
    if (flags & 1)
        apiFlags |= D3DCLEAR_TARGET;
    if ((flags & 2) && IsDepthFormat(m_currentMode.DepthFormat))
        apiFlags |= D3DCLEAR_ZBUFFER;
    if ((flags & 4) && HasStencil(m_currentMode.DepthFormat))
        apiFlags |= D3DCLEAR_STENCIL;
    const math::color4 packed(color.R, color.G, color.B, color.A);
    m_device->Clear(0, nullptr, apiFlags, packed.ToARGB(), z, DWORD(stencil));
}

void d3dView::Present() {
    if (!m_valid)
        return;
    // A swap chain presents without waiting: if the GPU is busy the call returns at once and that
    // frame is not shown.
    if (m_ownsDevice)
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    else if (m_swapChain)
        m_swapChain->Present(nullptr, nullptr, nullptr, nullptr, D3DPRESENT_DONOTWAIT);
}

void d3dView::SaveBackBuffer(const std::wstring& file, std::int32_t format, poly::PolyContext context) const {
    if (m_backBuffer)
        SaveSurface(m_backBuffer.Get(), file, format, std::move(context));
}

bool d3dView::HasFocus() const {
    if (!m_ownsDevice)
        return false;
    // The second window, when there is one, stands in for the first, as in EnterFullscreen.
    const WindowModeSwitcher* window = m_secondWindow ? m_secondWindow : m_firstWindow;
    return window && window->HasFocus();
}

HWND d3dView::DeviceWindow(bool useFirstWindow) const {
    const WindowModeSwitcher* window = useFirstWindow || !m_secondWindow ? m_firstWindow : m_secondWindow;
    return window ? window->GetWindow() : nullptr;
}

// Throws ResetFailed for both forms of view. After a failure the surfaces are gone and m_valid is
// false until a later Reset or Restore succeeds.
void d3dView::Reset(const VideoMode& mode, bool useFirstWindow) {
    if (!m_ownsDevice) {
        ReleaseSurfaces();
        try {
            CreateSwapChain(m_device.Get(), m_noDeviceWindow ? nullptr : m_firstWindow, mode);
        } catch (const CreateViewError&) {
            throw ResetFailed(ViewSource(__LINE__), L"Reset View Failed");
        }
        return;
    }
    // Direct3D refuses to reset a device while references to its back buffer or other default-pool
    // resources are held, so the view's own go first.
    ReleaseSurfaces();
    D3DPRESENT_PARAMETERS parameters = BuildPresentParameters(mode);
    parameters.hDeviceWindow = DeviceWindow(useFirstWindow);
    // Gives a lost device a moment to recover. The reset is tried in any case, and fails with an
    // exception if the device is still lost.
    if (m_device->TestCooperativeLevel() == D3DERR_DEVICELOST)
        win32::Sleep(100);
    const HRESULT result = m_device->Reset(&parameters);
    if (FAILED(result))
        throw ResetFailed(ViewSource(__LINE__), L"Reset View Failed (D3DErrorCode=%X)") % DWORD(result);
    AcquireSurfaces(parameters);
    TakeMode(mode);
}

void d3dView::EnterFullscreen(const VideoMode& mode) {
    if (!m_ownsDevice)
        return;
    WindowModeSwitcher* window = m_secondWindow ? m_secondWindow : m_firstWindow;
    // The window changes before the device does, so the reset meets a window already prepared for
    // fullscreen.
    window->SwitchToFullscreen();
    Reset(mode, false);
}

void d3dView::LeaveFullscreen() {
    if (!m_ownsDevice)
        return;
    if (m_secondWindow) {
        m_secondWindow->RestoreWindowed();
        m_secondWindow->Place();
        m_secondWindow->Hide();
    } else {
        m_firstWindow->RestoreWindowed();
        m_firstWindow->Place();
    }
    // Returns the device to the first window in m_creationMode, which the fullscreen Reset did not
    // overwrite.
    Reset(m_creationMode, true);
}

// Brings the view back after the device was reset elsewhere. A swap chain does not survive that
// and is built anew from m_creationMode; a device view only fetches its surfaces again.
void d3dView::Restore() {
    if (!m_ownsDevice) {
        m_swapChain.Reset();
        try {
            CreateSwapChain(m_device.Get(), m_noDeviceWindow ? nullptr : m_firstWindow, m_creationMode);
        } catch (const CreateViewError&) {
            throw ResetFailed(ViewSource(__LINE__), L"Restore View Failed");
        }
        return;
    }
    // The device's own surfaces were made anew by its reset.
    AcquireSurfaces(BuildPresentParameters(m_currentMode));
}

void d3dView::Resize(std::int32_t width, std::int32_t height) {
    // Storing the size in m_creationMode makes LeaveFullscreen, and Restore of a swap chain, come
    // back to the new size. It stays stored even if the Reset below throws.
    m_creationMode.Width = width;
    m_creationMode.Height = height;
    m_fullViewport.Width = std::uint32_t(width);
    m_fullViewport.Height = std::uint32_t(height);
    m_fullViewport.UpdateParameters();
    m_currentViewport = m_fullViewport;
    Reset(m_creationMode, true);
}

}  // namespace render::d3dRender
