/*
 * Prints the texels of a texture level as hexadecimal text to the debug trace. DumpTextureLevel
 * describes the level and tries to lock it directly; if that fails, the data goes through a
 * system-memory surface. Both routes end in DumpLocked and DumpPixels, which need the memory to
 * stay locked while they read it.
 */
#include "Engine/d3dRenderer/TextureDump.h"

#include <cstdint>
#include <string>

#include "BaseComponents/Trace.h"
#include "Engine/TextureFormats.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dRenderer/ComPtr.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

// Prints one trace line per row, with the bytes of a pixel in memory order and a space after each
// pixel.
void DumpPixels(const void* data, int width, int height, int pitch, int bytesPerPixel) {
    static const wchar_t kDigits[] = L"0123456789ABCDEF";
    const auto* rows = static_cast<const std::uint8_t*>(data);
    for (int y = 0; y < height; ++y) {
        std::wstring line;
        // Compressed formats have no bytes of their own per pixel: their rows stay empty.
        for (int x = 0; x < width && bytesPerPixel > 0; ++x) {
            // Rows are stepped by pitch, since a locked row may be longer than width times
            // bytesPerPixel. The offsets are widened before multiplying so that a large image does
            // not overflow an int.
            const std::uint8_t* pixel = rows + std::ptrdiff_t(y) * pitch + std::ptrdiff_t(x) * bytesPerPixel;
            for (int b = 0; b < bytesPerPixel; ++b) {
                // A high digit of zero becomes a space, so each byte keeps two columns: 10 prints
                // as " A" and 255 as "FF".
                line += pixel[b] < 16 ? L' ' : kDigits[pixel[b] >> 4];
                line += kDigits[pixel[b] & 15];
            }
            line += L' ';
        }
        debug::trace(L"%s\n") % line;
    }
    debug::trace(L"End_Trace\n");
}

namespace {

void DumpLocked(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc) {
    DumpPixels(locked.pBits, int(desc.Width), int(desc.Height), locked.Pitch,
               GetFormatBytesPerPixel(FromApiFormat(desc.Format)));
}

// Render targets and default-pool levels: copied into a lockable surface of the same format.
void DumpUnlockable(IDirect3DTexture9* texture, UINT level, const D3DSURFACE_DESC& desc) {
    debug::trace(L"NonLocable texture, try to get data\n");
    // The ComPtr holders release the device and surfaces on every early return.
    ComPtr<IDirect3DDevice9> device;
    ComPtr<IDirect3DSurface9> scratch;
    // The device must come first, as it creates the scratch surface; the || stops before the
    // second call when GetDevice fails. System memory is chosen because such a surface can be
    // locked.
    if (FAILED(texture->GetDevice(device.Put())) ||
        FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                   scratch.Put(), nullptr))) {
        debug::trace(L"Can't create surface for import non-locable data\n");
        return;
    }
    ComPtr<IDirect3DSurface9> source;
    if (FAILED(texture->GetSurfaceLevel(level, source.Put()))) {
        debug::trace(L"Can't get surface %d from texture\n") % level;
        return;
    }
    // Null rectangles copy the whole level. Size and format match on both sides, so desc also
    // describes the scratch surface and can be handed to DumpLocked.
    D3DXLoadSurfaceFromSurface(scratch.Get(), nullptr, nullptr, source.Get(), nullptr, nullptr,
                               D3DX_FILTER_BOX | D3DX_FILTER_DITHER, 0);
    D3DLOCKED_RECT locked;
    if (FAILED(scratch->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        debug::trace(L"Can't lock offscreen surface for non-locable src texture\n");
        return;
    }
    DumpLocked(locked, desc);
    scratch->UnlockRect();
}

}  // namespace

void DumpTextureLevel(IDirect3DTexture9* texture, UINT level) {
    debug::trace(L"Texture Level %d data:\n") % level;
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(level, &desc);
    debug::trace(L"W=%d,H=%d,Format=%s,Usage=%s,Type=%s\n") % desc.Width % desc.Height %
        GetFormatName(FromApiFormat(desc.Format)) % UsageText(desc.Usage) % ResourceTypeName(desc.Type);
    // A successful read-only lock is the direct route and is paired with UnlockRect on the same
    // level before returning. A refused lock is expected for some textures and leads to the copy
    // below.
    D3DLOCKED_RECT locked;
    if (SUCCEEDED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
        DumpLocked(locked, desc);
        texture->UnlockRect(level);
        return;
    }
    DumpUnlockable(texture, level, desc);
}

}  // namespace render::d3dRender
