/*
 * Collects display modes from one of two sources, then filters, sorts and thins them. Enumerate
 * asks Direct3D when the global renderer is a d3dRenderer that has its interface, otherwise the
 * system's display settings; both paths pass their candidates through FilterAndAppend, which
 * decides what enters m_modes. RemoveDuplicates compares neighbours only, so it belongs after
 * Enumerate, whose last step is the sort. The same flag bits steer the stages: which formats are
 * asked for, what passes, and whether refresh rates are kept.
 */
#include "Game/GameApplication/DisplayModeList.h"

#include <algorithm>
#include <tuple>

#include "BaseComponents/Format.h"
#include "Engine/TextureFormats.h"
#include "Engine/d3dRenderer/ApiTables.h"
#include "Engine/d3dRenderer/d3dRenderer.h"
#include "Platform/win32/DisplaySettings.h"

namespace {

using namespace d3d9;

// In bytes, and worked out from the format because enumerated modes leave BytesPerPixel at 0;
// compare depths through this, not through the field.
std::int32_t Depth(const DisplayModeList::Mode& mode) { return render::GetFormatBytesPerPixel(mode.Format); }

bool IsDisplayFormat(D3DFORMAT format) {
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_A1R5G5B5 ||
           format == D3DFMT_X1R5G5B5 || format == D3DFMT_R5G6B5;
}

// The Direct3D formats to ask for modes of.
std::vector<D3DFORMAT> FormatsToAsk(std::int32_t flags, const DisplayModeList::Mode& reference) {
    if (flags & DisplayModeList::SameFormat) {
        // A reference in no display format has no modes to match.
        const D3DFORMAT format = render::d3dRender::ToD3DFormat(reference.Format);
        return IsDisplayFormat(format) ? std::vector<D3DFORMAT>{format} : std::vector<D3DFORMAT>{};
    }
    if (!(flags & DisplayModeList::SameDepth))
        return {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
    // Any depth other than 2 falls through to the 32-bit formats. FilterAndAppend compares depths
    // again, so a reference of yet another depth still lets none of them in.
    if (Depth(reference) == 2)
        return {D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5};
    return {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
}

// A mode as the enumerations make it: its depth is left to its format.
DisplayModeList::Mode Enumerated(std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t refresh) {
    DisplayModeList::Mode mode;
    mode.Width = width;
    mode.Height = height;
    mode.Format = format;
    mode.RefreshRate = refresh;
    return mode;
}

}  // namespace

DisplayModeList::Mode::Mode(std::int32_t width, std::int32_t height, std::int32_t format, std::int32_t refreshRate)
    : Width(width),
      Height(height),
      Format(format),
      BytesPerPixel(render::GetFormatBytesPerPixel(format)),
      RefreshRate(refreshRate) {}

// Each piece but the refresh rate ends in a space, so pieces join without separators. With
// SameSize, SameDepth and SameRefresh, a 4-byte mode gives "1024 x 768 x 32 @ 60Hz".
std::wstring DisplayModeList::Mode::ToString(std::int32_t flags) const {
    std::wstring text;
    if (flags & SameSize)
        text += (common::format(L"%d x %d ") % Width % Height).str();
    if ((flags & SameFormat) && !(flags & SameDepth))
        text += (common::format(L"(%s) ") % render::GetFormatName(Format)).str();
    if ((flags & SameDepth) && !(flags & SameFormat))
        text += (common::format(L"x %d ") % (Depth(*this) * 8)).str();
    if (flags & SameRefresh)
        text += (common::format(L"@ %dHz") % RefreshRate).str();
    return text;
}

void DisplayModeList::Enumerate(std::int32_t flags, const Mode& reference) {
    // The reference must not be an element of this list: it is read after this clear.
    m_modes.clear();
    // A null g_renderer makes the cast give null too, so the system path also serves when there is
    // no renderer.
    auto* direct3D = dynamic_cast<render::d3dRender::d3dRenderer*>(render::g_renderer);
    if (direct3D && direct3D->GetDirect3D())
        EnumerateDirect3D(*direct3D->GetDirect3D(), flags, reference);
    else
        EnumerateSystem(flags, reference);
    // The format is not part of the key. Modes that differ only in format keep the order they were
    // enumerated in, which decides the one RemoveDuplicates keeps.
    std::stable_sort(m_modes.begin(), m_modes.end(), [](const Mode& a, const Mode& b) {
        return std::make_tuple(a.Width, a.Height, Depth(a), a.RefreshRate) <
               std::make_tuple(b.Width, b.Height, Depth(b), b.RefreshRate);
    });
}

void DisplayModeList::EnumerateDirect3D(IDirect3D9& d3d, std::int32_t flags, const Mode& reference) {
    for (D3DFORMAT format : FormatsToAsk(flags, reference)) {
        const UINT count = d3d.GetAdapterModeCount(D3DADAPTER_DEFAULT, format);
        for (UINT i = 0; i < count; ++i) {
            D3DDISPLAYMODE mode{};
            if (FAILED(d3d.EnumAdapterModes(D3DADAPTER_DEFAULT, format, i, &mode)))
                continue;
            // Without SameRefresh the rate is stored as 0, so 1024 x 768 at 60 Hz and at 75 Hz
            // become equal entries that RemoveDuplicates can merge.
            FilterAndAppend(Enumerated(std::int32_t(mode.Width), std::int32_t(mode.Height),
                                       render::d3dRender::FromD3DFormat(mode.Format),
                                       (flags & SameRefresh) ? std::int32_t(mode.RefreshRate) : 0),
                            flags, reference);
        }
    }
}

void DisplayModeList::EnumerateSystem(std::int32_t flags, const Mode& reference) {
    win32::DEVMODEW setting{};
    setting.dmSize = sizeof setting;
    for (win32::DWORD i = 0; win32::EnumDisplaySettingsW(nullptr, i, &setting); ++i) {
        std::int32_t formats[2];
        // The system reports only bits per pixel, so one setting is offered under two format ids
        // and can add two modes. Settings of other depths, such as 8 bits, are skipped.
        if (setting.dmBitsPerPel == 16) {
            formats[0] = 12;
            formats[1] = 11;
        } else if (setting.dmBitsPerPel == 32) {
            formats[0] = 3;
            formats[1] = 1;
        } else {
            continue;
        }
        const std::int32_t refresh = (flags & SameRefresh) ? std::int32_t(setting.dmDisplayFrequency) : 0;
        for (std::int32_t format : formats)
            FilterAndAppend(Enumerated(std::int32_t(setting.dmPelsWidth), std::int32_t(setting.dmPelsHeight),
                                       format, refresh),
                            flags, reference);
    }
}

void DisplayModeList::FilterAndAppend(const Mode& candidate, std::int32_t flags, const Mode& reference) {
    bool passes = !(flags & SameSize) || (candidate.Width == reference.Width && candidate.Height == reference.Height);
    // Both sides must reach the reference: against 1024 x 768, 1280 x 720 fails because of its
    // height.
    if (flags & AtLeastSize)
        passes = passes && candidate.Width >= reference.Width && candidate.Height >= reference.Height;
    if ((flags & SameRefresh) && candidate.RefreshRate != reference.RefreshRate)
        passes = false;
    if (flags & SameDepth)
        passes = passes && Depth(candidate) == Depth(reference);
    else if (flags & SameFormat)
        passes = passes && candidate.Format == reference.Format;
    if (passes)
        m_modes.push_back(candidate);
}

// Keeps the first of each run of equal neighbours and ignores the format. With flags 0, 800 x 600
// in 16 and 32 bits shrinks to the 16-bit mode, which sorts first; SameDepth keeps both.
void DisplayModeList::RemoveDuplicates(std::int32_t flags) {
    auto equal = [flags](const Mode& a, const Mode& b) {
        return a.Width == b.Width && a.Height == b.Height && (!(flags & SameDepth) || Depth(a) == Depth(b)) &&
               (!(flags & SameRefresh) || a.RefreshRate == b.RefreshRate);
    };
    m_modes.erase(std::unique(m_modes.begin(), m_modes.end(), equal), m_modes.end());
}
