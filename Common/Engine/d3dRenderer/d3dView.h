#pragma once
// One place the Direct3D renderer draws into: a window's back buffer with its depth-stencil
// surface and viewports. The main view makes the device and draws through the device's own swap
// chain; every further view is an additional swap chain of that device.

#include <cstdint>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "Engine/RenderTypes.h"
#include "Engine/VideoMode.h"
#include "Engine/Viewport.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3d9.h"

namespace render {
class WindowModeSwitcher;
}

namespace render::d3dRender {

class d3dView {
public:
    d3dView();
    ~d3dView();
    d3dView(const d3dView&) = delete;
    d3dView& operator=(const d3dView&) = delete;

    // The present parameters of a mode; the caller fills in the device window.
    static d3d9::D3DPRESENT_PARAMETERS BuildPresentParameters(const VideoMode& mode);

    // Makes the device for the first window (the focus window, and the device window unless the
    // second window takes that part in full screen); InitRendererError "Create D3DDevice Failed
    // (ErrorCode=%X)" when it cannot. The device returned carries the reference the renderer
    // keeps; the view holds its own.
    d3d9::IDirect3DDevice9* CreateDevice(d3d9::IDirect3D9* d3d, WindowModeSwitcher& first, const VideoMode& mode);
    d3d9::IDirect3DDevice9* CreateDevice(d3d9::IDirect3D9* d3d, WindowModeSwitcher& first, const VideoMode& mode,
                                         WindowModeSwitcher& second);
    // An additional swap chain presenting to `window` (null: no device window, as for screenshot
    // views); CreateViewError "Create Swap Chain Failed (ErrorCode=%X)" when it cannot.
    void CreateSwapChain(d3d9::IDirect3DDevice9* device, WindowModeSwitcher* window, const VideoMode& mode);

    void ReleaseSurfaces();
    // Binds the back buffer as render target 0 (when there is one), the depth-stencil surface
    // (also when there is none) and the full viewport; nothing while the view is not valid.
    void Activate();
    void SetViewport(const Viewport& viewport);
    void ResetViewport() { SetViewport(m_fullViewport); }
    // Flag 1 target; 2 depth, only for depth formats; 4 stencil, only for formats with stencil.
    void Clear(std::int32_t flags, const ColorValue& color, float z, std::int32_t stencil);
    // The main view presents the device's back buffer; a swap chain presents without waiting.
    void Present();
    // Writes the back buffer to an image file (the renderer's image-file format) in the context;
    // nothing while the view has no back buffer. Failures are logged.
    void SaveBackBuffer(const std::wstring& file, std::int32_t format, poly::PolyContext context) const;

    // The main view: whether its device window (the second window, else the first) has the
    // keyboard focus. False for swap-chain views.
    bool HasFocus() const;

    // Re-makes the view for `mode`: a swap chain anew ("Reset View Failed"), the main view by
    // resetting the device ("Reset View Failed (D3DErrorCode=%X)"), presenting to the first
    // window when `useFirstWindow` or when there is no second one. Both throw ResetFailed.
    void Reset(const VideoMode& mode, bool useFirstWindow);
    void EnterFullscreen(const VideoMode& mode);
    void LeaveFullscreen();
    // After a device reset: swap chains are made again ("Restore View Failed"); the view is valid.
    void Restore();
    void Resize(std::int32_t width, std::int32_t height);
    void ResetToCreationMode() { Reset(m_creationMode, true); }

    bool OwnsDevice() const { return m_ownsDevice; }
    bool IsValid() const { return m_valid; }
    d3d9::IDirect3DSurface9* GetBackBuffer() const { return m_backBuffer.Get(); }
    d3d9::IDirect3DSurface9* GetDepthStencil() const { return m_depthStencil.Get(); }
    const Viewport& GetFullViewport() const { return m_fullViewport; }
    const Viewport& GetViewport() const { return m_currentViewport; }
    const VideoMode& GetCreationMode() const { return m_creationMode; }
    const VideoMode& GetCurrentMode() const { return m_currentMode; }
    WindowModeSwitcher* GetFirstWindow() const { return m_firstWindow; }
    WindowModeSwitcher* GetSecondWindow() const { return m_secondWindow; }

private:
    d3d9::IDirect3DDevice9* MakeDevice(d3d9::IDirect3D9* d3d, const VideoMode& mode);
    void AcquireSurfaces(const d3d9::D3DPRESENT_PARAMETERS& parameters);
    void TakeMode(const VideoMode& mode);
    d3d9::HWND DeviceWindow(bool useFirstWindow) const;

    bool m_ownsDevice = false;
    bool m_valid = false;
    ComPtr<d3d9::IDirect3DDevice9> m_device;
    ComPtr<d3d9::IDirect3DSwapChain9> m_swapChain;
    ComPtr<d3d9::IDirect3DSurface9> m_backBuffer;
    ComPtr<d3d9::IDirect3DSurface9> m_depthStencil;
    Viewport m_fullViewport;
    Viewport m_currentViewport;
    WindowModeSwitcher* m_firstWindow = nullptr;
    WindowModeSwitcher* m_secondWindow = nullptr;
    // Swap chains made without a device window stay so when they are made again.
    bool m_noDeviceWindow = false;
    VideoMode m_creationMode;
    VideoMode m_currentMode;
};

}  // namespace render::d3dRender
