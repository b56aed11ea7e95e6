/*
 * Answers resource lookups from data built into the program: strings come from a switch over build
 * constants, and the one icon is computed pixel by pixel at its first request. The instance
 * argument selects no module; LoadIconW only tests whether one was given. An unknown icon, or an
 * unknown string with a real buffer, also sets the last error.
 */
#include "Platform/win32/Resources.h"

#include <cmath>
#include <cwchar>

#include "Platform/win32/BuildInfo.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/Icons.h"

namespace win32 {
namespace {

constexpr DWORD kErrorResourceNotFound = 1814;
constexpr unsigned kProgramIcon = 129;

const wchar_t* StringOf(UINT id) {
    switch (id) {
    case 101: return build::Title;
    case 102: return build::ClassName;
    case 103: return build::Revision;
    case 104: return build::BuildTime;
    default: return nullptr;
    }
}

// The program's emblem, drawn rather than shipped: an olive disc in a khaki ring with a sight.
std::unique_ptr<IconObject> DrawProgramIcon() {
    constexpr int kSize = 32;
    CursorFrame frame;
    frame.width = kSize;
    frame.height = kSize;
    frame.hotX = kSize / 2;
    frame.hotY = kSize / 2;
    frame.pixels.resize(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Distances are taken from pixel centres, so columns 15 and 16 both lie 0.5 from the
            // middle and the sight is two pixels wide.
            const double dx = x + 0.5 - kSize / 2.0;
            const double dy = y + 0.5 - kSize / 2.0;
            const double r = std::sqrt(dx * dx + dy * dy);
            std::uint32_t colour = 0;
            if (r < 13) {
                colour = 0xFF556B2Fu;
            } else if (r < 15.5) {
                colour = 0xFFC3B091u;
            }
            if (r < 11 && (std::abs(dx) < 1 || std::abs(dy) < 1)) {
                colour = 0xFFFFFFFFu;
            }
            frame.pixels[static_cast<std::size_t>(y) * kSize + x] = colour;
        }
    }
    auto icon = std::make_unique<IconObject>();
    icon->image.frames.push_back(std::move(frame));
    icon->image.sequence = {0};
    icon->image.rates = {0};
    icon->shared = true;
    return icon;
}

}  // namespace

HINSTANCE GetModuleHandleW(const wchar_t* /*moduleName*/) {
    // Only the address matters: it is non-null and the same on each call.
    static char self;
    return reinterpret_cast<HINSTANCE>(&self);
}

int LoadStringW(HINSTANCE /*instance*/, UINT id, wchar_t* buffer, int bufferMax) {
    const wchar_t* text = StringOf(id);
    if (!buffer) {
        return 0;
    }
    // This case has to come before the copy, because `buffer` is then really the storage for one
    // pointer.
    if (bufferMax == 0) {
        *reinterpret_cast<const wchar_t**>(buffer) = text ? text : L"";
        return text ? static_cast<int>(std::wcslen(text)) : 0;
    }
    if (!text) {
        buffer[0] = L'\0';
        SetLastError(kErrorResourceNotFound);
        return 0;
    }
    // With `bufferMax` 8 and a 10-character string, 7 characters are copied and the terminator
    // goes to index 7.
    const int length = std::min(static_cast<int>(std::wcslen(text)), bufferMax - 1);
    std::wmemcpy(buffer, text, static_cast<std::size_t>(length));
    buffer[length] = L'\0';
    return length;
}

HICON LoadIconW(HINSTANCE instance, const wchar_t* name) {
    const auto id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    // The cast to unsigned drops the upper half of a 64-bit pointer, so IS_INTRESOURCE must hold
    // too, or a real name's address could pass for 129.
    const bool program = IS_INTRESOURCE(name) && (id == kProgramIcon || (!instance && id == IDI_APPLICATION));
    if (!program) {
        SetLastError(kErrorResourceNotFound);
        return nullptr;
    }
    // Drawn and registered once; later calls return the same handle.
    static const HICON icon = AddIcon(DrawProgramIcon());
    return icon;
}

}  // namespace win32
