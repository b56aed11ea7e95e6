/*
 * Cuts an image file into square cells, one default-pool surface each, and hands the device the
 * cell that fits the time. Load fills two parallel lists, surfaces and texture rectangles; Apply
 * and Update use the surfaces, while software drawing uses the rectangles alone. ReleaseSurfaces
 * empties the first list and keeps the second, so a software image can still be chosen until Load
 * runs again.
 */
#include "Engine/d3dRenderer/d3dAnimatedCursor.h"

#include <cstdint>

#include "BaseComponents/IoError.h"
#include "BaseComponents/Format.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/poly/PolyContext.h"
#include "Engine/TLHelper.h"
#include "Platform/d3d9/d3dx/d3dx.h"

namespace render::d3dRender {

using namespace d3d9;

d3dAnimatedCursor::d3dAnimatedCursor(const CursorDesc& description)
    : d3dBaseCursor(description), m_animation{AnimationSpeed, AnimationPeriod, LoopAnimation} {}

// Adds a null surface with an all-zero rectangle when nothing was loaded. Cells loaded before a
// failure stay, and the animation then runs over those fewer frames.
void d3dAnimatedCursor::StoreEmptyFrame() {
    if (m_frames.empty()) {
        m_frames.emplace_back();
        m_rects.push_back(Rect{});
    }
}

void d3dAnimatedCursor::Load(IDirect3DDevice9* device) {
    m_device = device;
    ReleaseSurfaces();
    m_rects.clear();
    const TextureImplPtr impl = m_texture->GetImpl();
    if (!impl) {
        debug::LogFormatLine(common::format(L"can't open animated cursor texture %s") % ImageName);
        StoreEmptyFrame();
        return;
    }
    // The grid is measured on the texture's description, while the pixels come from the file read
    // below.
    const TextureDesc desc = impl->GetDescription();
    const std::int32_t width = desc.Width, height = desc.Height;
    try {
        const poly::PolyBuf image = poly::GetVFS().ReadFile(poly::PolyPath(ImageName));
        // A size of 0 or less has no cells (and would divide by zero); its one frame fails below.
        const std::int32_t rows = Size > 0 ? height / Size : 0, columns = Size > 0 ? width / Size : 0;
        if (rows == 0 || columns == 0) {
            debug::LogFormatLine(common::format(L"Can't create surface for %d frame %s cursor (%x)") % 0 % ImageName %
                                 std::uint32_t(D3DERR_INVALIDCALL));
            StoreEmptyFrame();
            return;
        }
        for (std::int32_t r = 0; r < rows; ++r) {
            // AnimationFrames caps the count inside the grid. With 8 columns and 10 frames, row 0
            // gives frames 0 to 7, row 1 gives 8 and 9, and later rows add nothing.
            for (std::int32_t c = 0; c < columns && std::int32_t(m_frames.size()) < AnimationFrames; ++c) {
                const int frame = int(m_frames.size());
                ComPtr<IDirect3DSurface9> surface;
                HRESULT hr = device->CreateOffscreenPlainSurface(UINT(Size), UINT(Size), D3DFMT_A8R8G8B8,
                                                                 D3DPOOL_DEFAULT, surface.Put(), nullptr);
                if (FAILED(hr)) {
                    debug::LogFormatLine(common::format(L"Can't create surface for %d frame %s cursor (%x)") % frame %
                                         ImageName % std::uint32_t(hr));
                    StoreEmptyFrame();
                    return;
                }
                // With Size 32, row 1 and column 2 give (64, 32) to (96, 64); right and bottom are
                // exclusive, so neighbouring cells share no pixel.
                const RECT source{c * Size, r * Size, (c + 1) * Size, (r + 1) * Size};
                hr = D3DXLoadSurfaceFromFileInMemory(surface.Get(), nullptr, nullptr, image.GetData(),
                                                     UINT(image.GetSize()), &source, D3DX_FILTER_NONE, 0, nullptr);
                if (FAILED(hr)) {
                    debug::LogFormatLine(common::format(L"Can't initialize surface for %d frame %s cursor (%x)") %
                                         frame % ImageName % std::uint32_t(hr));
                    StoreEmptyFrame();
                    return;
                }
                Rect rect;
                TexelRectToUV(rect.Coords, source.left, source.top, source.right, source.bottom, width, height);
                // Both lists grow together, after the cell has been filled, so one index names the
                // same cell in each.
                m_frames.push_back(std::move(surface));
                m_rects.push_back(rect);
            }
        }
    } catch (const common::io_error& e) {
        debug::LogFormatLine(common::format(L"can't load animated cursor %s(%s)") % ImageName % e.GetMessage());
        StoreEmptyFrame();
    } catch (...) {
        debug::LogFormatLine(common::format(L"can't load animated cursor %s(unknown error)") % ImageName);
        StoreEmptyFrame();
    }
}

void d3dAnimatedCursor::ReleaseSurfaces() {
    m_frames.clear();
    m_shownFrame = -1;
}

// The frame is remembered even when the device call fails, so Update does not repeat the call
// until the frame changes.
void d3dAnimatedCursor::Show(int frame) {
    m_shownFrame = frame;
    if (!m_device)
        return;
    IDirect3DSurface9* surface = frame < 0 ? nullptr : m_frames[std::size_t(frame)].Get();
    const HRESULT hr = m_device->SetCursorProperties(UINT(HotSpotX), UINT(HotSpotY), surface);
    if (FAILED(hr))
        debug::LogFormatLine(common::format(L"SetCursorProperties failed(%x)") % std::uint32_t(hr));
}

// Sends frame 0 without comparing it to m_shownFrame, since another cursor's image may have
// replaced this one on the device.
void d3dAnimatedCursor::Apply(float time) {
    m_startTime = time;
    if (m_device)
        m_device->SetCursorProperties(UINT(HotSpotX), UINT(HotSpotY), m_frames.empty() ? nullptr : m_frames[0].Get());
    m_shownFrame = m_frames.empty() ? -1 : 0;
}

void d3dAnimatedCursor::Update(float time) {
    const float elapsed = time - m_startTime;
    // If an elapsed 2.5 is looped to 0.5 at time 12.5, the start moves from 10 to 12, and later
    // calls measure from the new period.
    const float looped = m_animation.LoopedTime(elapsed);
    if (looped != elapsed)
        m_startTime = time - looped;
    // Only a change reaches the device: it copies the image into a system cursor every time.
    const int frame = m_animation.SelectFrame(looped, int(m_frames.size()));
    if (frame != m_shownFrame)
        Show(frame);
}

CursorImage d3dAnimatedCursor::GetSoftwareImage(float elapsed) {
    CursorImage image{m_texture, {}};
    // Counts rectangles, not surfaces, because the surfaces may have been released. A negative
    // frame leaves the coordinates at zero.
    const int frame = m_animation.SelectFrame(elapsed, int(m_rects.size()));
    if (frame >= 0)
        for (int i = 0; i < 4; ++i)
            image.TexCoords[i] = m_rects[std::size_t(frame)].Coords[i];
    return image;
}

}  // namespace render::d3dRender
