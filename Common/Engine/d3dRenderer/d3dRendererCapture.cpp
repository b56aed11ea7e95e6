// Capture targets, screenshots, screenshot views and read-back of the Direct3D renderer.

#include <cstdint>
#include <cstring>
#include <memory>

#include "BaseComponents/IoError.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Trace.h"
#include "Engine/d3dRenderer/ImageSaving.h"
#include "Engine/d3dRenderer/ReadBackRects.h"
#include "Engine/d3dRenderer/RenderErrors.h"
#include "Engine/d3dRenderer/TexturePacking.h"
#include "Engine/d3dRenderer/TextureDump.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Engine/d3dTexture/d3dBaseTextureImpl.h"

namespace render::d3dRender {

using namespace d3d9;

namespace {

// Logged, traced, then thrown: the capture target's failures.
[[noreturn]] void CaptureTargetFailed(const wchar_t* what, HRESULT result, const wchar_t* message, int width,
                                      int height, FormatId format) {
    // The first text takes one placeholder, the result as an unsigned hexadecimal number. The
    // thrown message takes three, filled in the order width, height, format name, so a caller's
    // text must follow that order.
    debug::LogFormatLine(common::format(what) % std::uint32_t(result));
    debug::trace(std::wstring(what) + L"\n") % std::uint32_t(result);
    throw CreateCaptureTargetError(message) % width % height % GetFormatName(format);
}

// Gives null for an empty pointer as well as for an implementation of another class, so callers
// test one result. The pointer returned does not own anything: the texture or its implementation
// must be held elsewhere while it is used.
d3dBaseTextureImpl* ApiImpl(const TextureImplPtr& impl) { return dynamic_cast<d3dBaseTextureImpl*>(impl.get()); }

// The rows of a locked A8R8G8B8 scratch surface or volume slice as the caller's own pixels.
LockedLevel ReadBackResult(const void* bits, int pitch, int width, int height) {
    LockedLevel out;
    out.Mode = LockRead;
    out.Width = width;
    out.Height = height;
    out.BPP = 4;
    out.Pitch = width * 4;
    out.Format = FormatA8R8G8B8;
    // Rows are copied one at a time because the locked pitch may be wider than the pixels. With a
    // width of 3 and a pitch of 16, source rows at bytes 0, 16 and 32 land at pixels 0, 3 and 6,
    // closed up to 12 bytes a row. Being a copy, the result outlives the unlock of the scratch.
    auto pixels = std::make_unique<std::uint32_t[]>(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[std::size_t(y) * std::size_t(width)], static_cast<const std::uint8_t*>(bits) + y * pitch,
                    std::size_t(width) * 4);
    out.Data = pixels.release();  // freed by UnlockARGB
    return out;
}

[[noreturn]] void ScratchFailed(int width, int height) {
    throw common::failure(RendererSource(1507), L"Couldn't create surface %dx%d [ARGB8]") % width % height;
}

[[noreturn]] void CopyFailed() { throw common::failure(RendererSource(1511), L"Couldn't load surfacefrom surface"); }

[[noreturn]] void NoSurface() {
    throw common::failure(RendererSource(1586), L"Couldn't extract Direct3DSurface from Texture");
}

// A missing area is passed on as a null pointer, not as the zeroed RECT, so that no area and an
// area of zeros stay distinct. Width and height are references, and both readers take them after
// this call as the size of their scratch.
ReadBackRects Fit(const Rect* area, UINT sourceWidth, UINT sourceHeight, int& width, int& height, int fit) {
    const RECT clip = area ? RECT{area->Left, area->Top, area->Right, area->Bottom} : RECT{};
    return FitReadBackRects(area ? &clip : nullptr, int(sourceWidth), int(sourceHeight), width, height, fit);
}

// Reads through a scratch surface in system memory: D3DX converts whatever format the source has
// to A8R8G8B8 and scales the source rectangle into the destination one in the same step. The
// rectangles are fitted first because the scratch is created with the width and height in force
// after that.
LockedLevel ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* source, const Rect* area, int& width,
                        int& height, int fit) {
    D3DSURFACE_DESC desc{};
    source->GetDesc(&desc);
    const ReadBackRects rects = Fit(area, desc.Width, desc.Height, width, height, fit);
    ComPtr<IDirect3DSurface9> scratch;
    if (FAILED(device->CreateOffscreenPlainSurface(UINT(width), UINT(height), D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                                   scratch.Put(), nullptr)))
        ScratchFailed(width, height);
    // The box filter averages source pixels when the picture shrinks. The final 0 turns colour
    // keying off, so no source colour is replaced by transparent black.
    if (FAILED(D3DXLoadSurfaceFromSurface(scratch.Get(), nullptr, &rects.Dest, source, nullptr, &rects.Source,
                                          D3DX_FILTER_BOX, 0)))
        CopyFailed();
    D3DLOCKED_RECT locked;
    if (FAILED(scratch->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        CopyFailed();
    // The copy has to come before the unlock, since the locked pointer is valid only until then.
    LockedLevel out = ReadBackResult(locked.pBits, locked.Pitch, width, height);
    scratch->UnlockRect();
    return out;
}

// One slice of a volume level; failures are those of the plain read-back.
LockedLevel ReadVolumeSlice(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, const Rect* area,
                            int& width, int& height, int fit, const TextureLayer& layer) {
    ComPtr<IDirect3DVolumeTexture9> volumeTexture;
    ComPtr<IDirect3DVolume9> source;
    // The tests run left to right, and each needs the one before it. The level is checked for a
    // negative value before the cast, because -1 as a UINT would be 4294967295; a level past the
    // last one is refused by the device call.
    if (!texture ||
        FAILED(texture->QueryInterface(IID_IDirect3DVolumeTexture9, reinterpret_cast<void**>(volumeTexture.Put()))) ||
        layer.Level < 0 || FAILED(volumeTexture->GetVolumeLevel(UINT(layer.Level), source.Put())))
        NoSurface();
    D3DVOLUME_DESC desc{};
    source->GetDesc(&desc);
    const ReadBackRects rects = Fit(area, desc.Width, desc.Height, width, height, fit);
    // Direct3D 9 creates volumes only as levels of a volume texture, so the scratch is a texture
    // with one level and a depth of 1.
    ComPtr<IDirect3DVolumeTexture9> scratchTexture;
    ComPtr<IDirect3DVolume9> scratch;
    if (FAILED(device->CreateVolumeTexture(UINT(width), UINT(height), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM,
                                           scratchTexture.Put(), nullptr)) ||
        FAILED(scratchTexture->GetVolumeLevel(0, scratch.Put())))
        ScratchFailed(width, height);
    // Front and back bound the depth, with the back excluded: slice 5 gives the range 5 to 6,
    // exactly one slice. A negative slice is cast here too, but the test below stops it before the
    // box is used.
    const D3DBOX sourceBox{UINT(rects.Source.left), UINT(rects.Source.top),    UINT(rects.Source.right),
                           UINT(rects.Source.bottom), UINT(layer.Slice), UINT(layer.Slice) + 1};
    const D3DBOX destBox{0, 0, UINT(width), UINT(height), 0, 1};
    if (layer.Slice < 0 || FAILED(D3DXLoadVolumeFromVolume(scratch.Get(), nullptr, &destBox, source.Get(), nullptr,
                                                           &sourceBox, D3DX_FILTER_BOX, 0)))
        CopyFailed();
    D3DLOCKED_BOX locked;
    if (FAILED(scratch->LockBox(&locked, nullptr, D3DLOCK_READONLY)))
        CopyFailed();
    // The scratch is one slice deep, so the row pitch is enough and the slice pitch plays no part.
    LockedLevel out = ReadBackResult(locked.pBits, locked.RowPitch, width, height);
    scratch->UnlockBox();
    return out;
}

}  // namespace

// ---- Capture target ------------------------------------------------------------------------

void d3dRenderer::CreateCaptureTarget(const VideoMode& mode) {
    // The old target goes first, so after any early return or throw below there is no
    // half-replaced target and m_capturing is false. The requested mode is recorded even when no
    // target is made. A zero size or a missing device ends quietly; a negative size ends in the
    // error.
    ReleaseCaptureTarget();
    m_captureMode = mode;
    if (mode.Width == 0 || mode.Height == 0 || !m_device)
        return;
    const UINT width = UINT(mode.Width), height = UINT(mode.Height);
    // A negative size is refused as the device refuses any size it cannot make.
    const bool sizeValid = mode.Width > 0 && mode.Height > 0;
    HRESULT hr = sizeValid ? m_device->CreateRenderTarget(width, height, D3DFORMAT(ToApiFormat(mode.ColorFormat)),
                                                          D3DMULTISAMPLE_NONE, 0, TRUE, m_capture.Color.Put(), nullptr)
                           : D3DERR_INVALIDCALL;
    if (FAILED(hr))
        CaptureTargetFailed(L"Error Creating ScreenShotTarget (%X)", hr, L"%d x %d (%s)", mode.Width, mode.Height,
                            mode.ColorFormat);
    // Made without multisampling like the colour surface, since a depth surface must match its
    // render target in that. Here TRUE allows the depth contents to be discarded when another
    // depth surface is set.
    hr = m_device->CreateDepthStencilSurface(width, height, D3DFORMAT(ToApiFormat(mode.DepthFormat)),
                                             D3DMULTISAMPLE_NONE, 0, TRUE, m_capture.Depth.Put(), nullptr);
    if (FAILED(hr)) {
        // The colour surface already exists at this point. Dropping it keeps the pair whole:
        // either both surfaces are there or neither.
        ReleaseCaptureTarget();
        CaptureTargetFailed(L"Error Creating ScreenShotTarget Z-Buffer(%X)", hr, L"%d x %d (Z=%s)", mode.Width,
                            mode.Height, mode.DepthFormat);
    }
    m_capture.ViewportRecord = Viewport::Full(width, height);
    // Set last, once both surfaces and the viewport are ready, because CaptureFrame relies on this
    // flag alone before it pushes them.
    m_capturing = true;
}

void d3dRenderer::ReleaseCaptureTarget() {
    m_capture.Color.Reset();
    m_capture.Depth.Reset();
    m_capturing = false;
}

// Must be paired with EndCapture, given the same argument, and the capture target must not be
// released or remade between the two. EndCapture repeats this condition, so only then does one
// restore answer one push.
void d3dRenderer::CaptureFrame(bool on) {
    if (m_capturing && on)
        PushRenderTarget(ComPtr<IDirect3DSurface9>::Share(m_capture.Color.Get()),
                         ComPtr<IDirect3DSurface9>::Share(m_capture.Depth.Get()), m_capture.ViewportRecord);
}

void d3dRenderer::EndCapture(bool on) {
    if (m_capturing && on)
        RestoreRenderTarget();
}

void d3dRenderer::SaveCaptureTarget(bool fromCapture, const std::wstring& file, int format, poly::PolyContext folder) {
    if (m_capturing && fromCapture)
        SaveSurface(m_capture.Color.Get(), file, format, std::move(folder));
    else
        SaveScreenShot(file, format, std::move(folder));
}

// ---- Screenshots ---------------------------------------------------------------------------

void d3dRenderer::SaveScreenShot(const std::wstring& file, int format, poly::PolyContext folder) {
    // Without an active view nothing is written and no error is raised.
    if (m_active)
        m_active->SaveBackBuffer(file, format, std::move(folder));
}

int d3dRenderer::CreateScreenShotView(WindowModeSwitcher& /*window*/, const VideoMode& mode) {
    auto view = std::make_unique<d3dView>();
    // The swap chain is created before the view is added, so if that throws, the unique_ptr
    // destroys the view and m_views is unchanged.
    view->CreateSwapChain(m_device.Get(), nullptr, mode);
    return m_views.Add(std::move(view));
}

// ---- Read-back -----------------------------------------------------------------------------

LockedLevel& d3dRenderer::LockARGB(LockedLevel& out, TexturePtr texture, const Rect* source, int& width, int& height,
                                   int fit, const TextureLayer& layer) {
    // The caller gets a copy of the pixels marked LockRead, so writing to it does not change the
    // texture. The output is assigned only after a complete read; a throw leaves it as it was,
    // though width and height may already have been fitted.
    const TextureImplPtr impl = texture ? texture->GetImpl() : TextureImplPtr();
    if (!impl)
        throw common::failure(RendererSource(1596), L"Invalid Texture for LockARGB");
    const TextureDesc desc = impl->GetDescription();
    impl->Update(false);
    d3dBaseTextureImpl* apiImpl = ApiImpl(impl);
    // Types other than plain and cube take the volume path. One that is not a volume texture fails
    // the interface query there and ends in the same error as a missing surface.
    if (desc.Type == TexturePlain || desc.Type == TextureCube) {
        ComPtr<IDirect3DSurface9> surface(apiImpl ? apiImpl->GetSurface(layer) : nullptr);
        if (!surface)
            NoSurface();
        out = ReadSurface(m_device.Get(), surface.Get(), source, width, height, fit);
    } else {
        out = ReadVolumeSlice(m_device.Get(), apiImpl ? apiImpl->GetApiTexture() : nullptr, source, width, height,
                              fit, layer);
    }
    return out;
}

TexturePtr d3dRenderer::CopyTextureToSystem(const std::vector<TexturePtr>& textures, const TextureDesc& description) {
    return BuildTextureFromSlices(*this, textures, description);
}

void d3dRenderer::GetRenderTargetData(TexturePtr texture) {
    texture.reset();
    throw common::failure(RendererSource(1755), L"Invalid Texture for GetDepthData");
}

void d3dRenderer::DumpTexture(TexturePtr texture) {
    if (!texture)
        return;
    // Cube and volume textures do not offer the plain texture interface, so they end in the trace
    // message like a texture with no API object. For a plain one, level 0 is dumped.
    d3dBaseTextureImpl* impl = ApiImpl(texture->GetImpl());
    IDirect3DBaseTexture9* api = impl ? impl->GetApiTexture() : nullptr;
    ComPtr<IDirect3DTexture9> plain;
    if (!api || FAILED(api->QueryInterface(IID_IDirect3DTexture9, reinterpret_cast<void**>(plain.Put())))) {
        debug::trace(L"Can't get texture from shadow map\n");
        return;
    }
    DumpTextureLevel(plain.Get(), 0);
}

IDirect3DSurface9* d3dRenderer::LoadSurface(const std::wstring& file, poly::PolyContext folder) {
    try {
        if (!folder)
            throw common::failure(L"no folder");
        const poly::PolyBuf bytes = folder.ReadFile(poly::PolyPath(file));
        // No destination surface: the decoder is handed the file and keeps nothing.
        D3DXLoadSurfaceFromFileInMemory(nullptr, nullptr, nullptr, bytes.GetData(), UINT(bytes.GetSize()), nullptr,
                                        D3DX_DEFAULT, 0, nullptr);
    } catch (const common::io_error& e) {
        debug::WriteLogLine(e.GetMessage());
    } catch (...) {
        debug::LogFormatLine(common::format(L"Error loading surface from %s") % file);
    }
    return nullptr;
}

}  // namespace render::d3dRender
