#pragma once
// Swap chains: a back buffer, the window it is presented to, and its gamma ramp. Swap chain 0 is
// the device's own; additional swap chains are default-pool objects.

#include <memory>

#include "Platform/d3d9/Resources.h"
#include "Platform/d3d9/gl/DeviceChild.h"
#include "Platform/d3d9/gl/Storage.h"
#include "Platform/d3d9/gl/Surface.h"

struct SDL_Window;

namespace d3d9::gl {

class SwapChain;

// The back buffer of a swap chain; it shares the swap chain's reference count.
class BackBufferSurface final : public SurfaceImpl {
public:
    explicit BackBufferSurface(SwapChain& swapChain) : m_swapChain(swapChain) {}
    ~BackBufferSurface() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override { return QueryOwn(iid, object); }
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetContainer(REFIID iid, void** container) override;
    DeviceChild& BindOwner() override;
    Storage& GetStorage() override;
    UINT Sub() const override { return 0; }

private:
    SwapChain& m_swapChain;
};

class SwapChain final : public IDirect3DSwapChain9, public DeviceChild {
public:
    // Fills in the defaults of `parameters` (size from the window, desktop format) and makes the
    // back buffer; Ok() is false when the parameters cannot be honoured.
    SwapChain(Device& device, const D3DPRESENT_PARAMETERS& parameters, bool implicit);
    ~SwapChain() override;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return AddPublicRef(); }
    ULONG Release() override { return ReleasePublicRef(); }
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindow, const void* dirtyRegion,
                    DWORD flags) override;
    HRESULT GetFrontBufferData(IDirect3DSurface9* destSurface) override;
    HRESULT GetBackBuffer(UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** backBuffer) override;
    HRESULT GetDisplayMode(D3DDISPLAYMODE* mode) override;
    HRESULT GetDevice(IDirect3DDevice9** device) override;
    HRESULT GetPresentParameters(D3DPRESENT_PARAMETERS* parameters) override;

    bool Ok() const { return m_storage != nullptr; }
    // Takes new parameters (Reset of swap chain 0); false, with the old back buffer kept, when
    // they cannot be honoured.
    bool Rebuild(const D3DPRESENT_PARAMETERS& parameters);
    const D3DPRESENT_PARAMETERS& Parameters() const { return m_parameters; }
    BackBufferSurface& BackBuffer() { return m_backBuffer; }
    Storage& BackBufferStorage() { return *m_storage; }
    SDL_Window* Window() const { return m_window; }
    D3DGAMMARAMP& Ramp() { return m_ramp; }
    DeviceChild& BindOwner() { return *this; }
    void OnDeviceDestroyed() override { m_storage.reset(); }

private:
    static D3DPRESENT_PARAMETERS Complete(const D3DPRESENT_PARAMETERS& parameters, SDL_Window* window);

    D3DPRESENT_PARAMETERS m_parameters;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<Storage> m_storage;
    BackBufferSurface m_backBuffer;
    D3DGAMMARAMP m_ramp;
};

// The identity ramp: entry i is i * 257.
D3DGAMMARAMP IdentityRamp();
bool IsIdentity(const D3DGAMMARAMP& ramp);

}  // namespace d3d9::gl
