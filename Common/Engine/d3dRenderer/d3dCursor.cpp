/*
 * Loads an image file into one surface and gives that surface to the device as its cursor image.
 * Load drops the old surface first and stores the new one once it is filled, so after a failure
 * Apply passes a null surface. The software image needs only the texture.
 */
#include "Engine/d3dRenderer/d3dCursor.h"

#include "BaseComponents/IoError.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

void d3dCursor::Load(IDirect3DDevice9* device) {
    m_device = device;
    m_surface.Reset();
    try {
        const poly::PolyBuf image = poly::GetVFS().ReadFile(poly::PolyPath(ImageName));
        ComPtr<IDirect3DSurface9> surface;
        // A size of 0 or less would ask for a surface of billions of pixels.
        if (Size <= 0 || FAILED(device->CreateOffscreenPlainSurface(UINT(Size), UINT(Size), D3DFMT_A8R8G8B8,
                                                                    D3DPOOL_DEFAULT, surface.Put(), nullptr))) {
            debug::LogFormatLine(common::format(L"can't create surface for cursor %s") % ImageName);
            return;
        }
        // The null rectangles stand for the whole image and the whole surface; without a filter,
        // an image of another size is not stretched to fit.
        if (FAILED(D3DXLoadSurfaceFromFileInMemory(surface.Get(), nullptr, nullptr, image.GetData(), UINT(image.GetSize()),
                                                   nullptr, D3DX_FILTER_NONE, 0, nullptr))) {
            debug::LogFormatLine(common::format(L"can't initialize surface for cursor %s") % ImageName);
            return;
        }
        m_surface = std::move(surface);
    } catch (const common::io_error& e) {
        debug::LogFormatLine(common::format(L"Can't load cursor: %s (%s)") % ImageName % e.GetMessage());
    } catch (...) {
        // An exception leaving here would stop the cursor set's reset loop before the remaining
        // cursors were loaded.
        debug::LogFormatLine(common::format(L"Can't load cursor: %s (Unknown error)") % ImageName);
    }
}

void d3dCursor::Apply(float /*time*/) {
    if (m_device)
        m_device->SetCursorProperties(UINT(HotSpotX), UINT(HotSpotY), m_surface.Get());
}

CursorImage d3dCursor::GetSoftwareImage(float /*elapsed*/) {
    return {m_texture, {0.0f, 0.0f, 1.0f, 1.0f}};
}

}  // namespace render::d3dRender
