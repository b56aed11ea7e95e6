/*
 * Manages one back buffer with its window, present parameters and gamma ramp. Rebuild completes
 * and checks the parameters, then replaces the storage; the constructor uses it too, so a refusal
 * there shows up as Ok() being false. The back buffer surface is a member that looks up the
 * storage through the swap chain at each use, so pointers to it stay valid across a rebuild.
 * Presenting and reading the front buffer are passed on to the device.
 */
#include "Platform/d3d9/gl/SwapChain.h"

#include <SDL.h>

#include "Platform/d3d9/gl/Device.h"
#include "Platform/d3d9/gl/Query.h"
#include "Platform/win32/WindowHandle.h"

namespace d3d9::gl {

D3DGAMMARAMP IdentityRamp() {
    D3DGAMMARAMP ramp;
    // Multiplying by 257 repeats the byte in both halves of the word: 128 becomes 0x8080, and 255
    // becomes 65535, the full range.
    for (int i = 0; i < 256; ++i)
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = WORD(i * 257);
    return ramp;
}

bool IsIdentity(const D3DGAMMARAMP& ramp) {
    for (int i = 0; i < 256; ++i)
        if (ramp.red[i] != i * 257 || ramp.green[i] != i * 257 || ramp.blue[i] != i * 257)
            return false;
    return true;
}

// The surface is embedded in the swap chain, so holding the back buffer keeps the swap chain
// alive.
ULONG BackBufferSurface::AddRef() { return m_swapChain.AddRef(); }
ULONG BackBufferSurface::Release() { return m_swapChain.Release(); }
HRESULT BackBufferSurface::GetContainer(REFIID iid, void** container) {
    if (!container)
        return D3DERR_INVALIDCALL;
    return m_swapChain.QueryInterface(iid, container);
}
DeviceChild& BackBufferSurface::BindOwner() { return m_swapChain; }
Storage& BackBufferSurface::GetStorage() { return m_swapChain.BackBufferStorage(); }

D3DPRESENT_PARAMETERS SwapChain::Complete(const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window) {
    D3DPRESENT_PARAMETERS p = parameters;
    // Each dimension is filled in on its own: width 0 and height 600 with a 1024 by 768 drawable
    // give 1024 by 600. Without a window a missing dimension becomes 1. Full-screen zeros stay and
    // are refused by Rebuild.
    if (p.Windowed && (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)) {
        int width = 1, height = 1;
        if (window)
            SDL_GL_GetDrawableSize(window, &width, &height);
        if (p.BackBufferWidth == 0)
            p.BackBufferWidth = UINT(std::max(width, 1));
        if (p.BackBufferHeight == 0)
            p.BackBufferHeight = UINT(std::max(height, 1));
    }
    if (p.Windowed && p.BackBufferFormat == D3DFMT_UNKNOWN)
        p.BackBufferFormat = D3DFMT_X8R8G8B8;  // the desktop's format
    // At least one buffer is counted from here on, so index 0 passes the range check in
    // GetBackBuffer.
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    return p;
}

// The result of Rebuild is not needed, because a refusal leaves m_storage null.
SwapChain::SwapChain(Device& device, const D3DPRESENT_PARAMETERS& parameters, bool implicit)
    : DeviceChild(device, D3DPOOL_DEFAULT, implicit), m_backBuffer(*this), m_ramp(IdentityRamp()) {
    Rebuild(parameters);
}

SwapChain::~SwapChain() {
    if (m_storage)
        Owner().ForgetGlTexture(m_storage->Texture());
}

bool SwapChain::Rebuild(const D3DPRESENT_PARAMETERS& parameters) {
    // Refused parameters leave the current back buffer as it was: surfaces handed out still name it.
    SDL_Window* window = win32::GetSDLWindow(parameters.hDeviceWindow);
    D3DPRESENT_PARAMETERS p = Complete(parameters, window);
    // Back buffers are display formats; a full-screen mode must name one.
    if (!IsDisplayFormat(p.BackBufferFormat) || p.BackBufferWidth == 0 || p.BackBufferHeight == 0 ||
        p.BackBufferCount > 3 || p.MultiSampleType != D3DMULTISAMPLE_NONE ||
        p.SwapEffect < D3DSWAPEFFECT_DISCARD || p.SwapEffect > D3DSWAPEFFECT_COPY ||
        (p.Windowed && p.FullScreen_RefreshRateInHz != 0))
        return false;
    // The new storage is built beside the old one, so both exist until the new one is known to
    // work.
    auto storage = std::make_unique<Storage>(StorageKind::Plain, p.BackBufferFormat, p.BackBufferWidth,
                                             p.BackBufferHeight, 1, 1, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                             (p.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0);
    if (!storage->Ok())
        return false;
    // This has to come before the move below, which destroys the old storage and its GL texture.
    // On the first build there is nothing to forget.
    if (m_storage)
        Owner().ForgetGlTexture(m_storage->Texture());
    m_parameters = p;
    m_window = window;
    m_storage = std::move(storage);
    return true;
}

HRESULT SwapChain::QueryInterface(REFIID iid, void** object) {
    return QueryAs<IDirect3DSwapChain9>(this, iid, {IID_IUnknown, IID_IDirect3DSwapChain9}, object);
}

// Only the window override is used; the rectangles, dirty region and flags have no effect.
HRESULT SwapChain::Present(const RECT*, const RECT*, HWND destWindow, const void*, DWORD) {
    return Owner().PresentSwapChain(*this, destWindow);
}

HRESULT SwapChain::GetFrontBufferData(IDirect3DSurface9* destSurface) {
    return Owner().ReadFrontBuffer(*this, destSurface);
}

HRESULT SwapChain::GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** backBuffer) {
    // With a count of 2, indices 0 and 1 are accepted and 2 is refused. The storage is null after
    // a failed construction or once the device is destroyed.
    if (!backBuffer || type != D3DBACKBUFFER_TYPE_MONO || index >= m_parameters.BackBufferCount || !m_storage)
        return D3DERR_INVALIDCALL;
    // One buffer serves every index: presentation copies it out, so it never rotates.
    *backBuffer = &m_backBuffer;
    m_backBuffer.AddRef();
    return D3D_OK;
}

HRESULT SwapChain::GetDisplayMode(D3DDISPLAYMODE* mode) { return Owner().GetDisplayMode(0, mode); }

HRESULT SwapChain::GetDevice(IDirect3DDevice9** device) { return HandOutDevice(device); }

// Returns the completed parameters, with the size, format and count that were filled in, rather
// than those the caller passed.
HRESULT SwapChain::GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) {
    if (!parameters)
        return D3DERR_INVALIDCALL;
    *parameters = m_parameters;
    return D3D_OK;
}

}  // namespace d3d9::gl
