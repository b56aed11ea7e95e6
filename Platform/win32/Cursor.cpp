/*
 * Keeps cursors and icons in a table keyed by handle and shows the current one through SDL.
 * Loading adds an IconObject to the table; its SDL cursors are made when it is first shown and
 * freed when it is destroyed. SetCursor, ShowCursor and AnimateCursor change the shared state, and
 * Apply carries that state over to SDL.
 */
#include "Platform/win32/Cursor.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"
#include "Platform/win32/Icons.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/SdlWindowSystem.h"

namespace win32 {
namespace {

constexpr DWORD kErrorResourceNotFound = 1814;
constexpr DWORD kErrorInvalidCursorHandle = 1402;
constexpr long kMaxCursorFile = 16 << 20;

// Handles are plain keys into `icons` and are not dereferenced. A cursor is visible while one is
// current and showCount is at least 0; `step` and `stepStart` belong to the current cursor's
// animation.
struct CursorState {
    std::map<std::uintptr_t, std::unique_ptr<IconObject>> icons;
    std::uintptr_t nextHandle = 0x20000;
    std::map<unsigned, HCURSOR> system;  // the shared system cursors by id
    HCURSOR current = nullptr;
    int showCount = 0;
    std::size_t step = 0;
    DWORD stepStart = 0;
};

CursorState& State() {
    static CursorState state;
    return state;
}

// The surface borrows the frame's pixels without copying, so the frame must outlive it; freeing
// the surface leaves the pixels alone.
SDL_Surface* SurfaceOf(CursorFrame& frame) {
    return SDL_CreateRGBSurfaceWithFormatFrom(frame.pixels.data(), frame.width, frame.height, 32,
                                              frame.width * 4, SDL_PIXELFORMAT_ARGB8888);
}

// The SDL cursor of a step of `icon`, made on first use; null when the driver has no cursors.
SDL_Cursor* SdlCursorOf(IconObject& icon, std::size_t step) {
    if (icon.sdlCursors.empty()) {
        if (icon.systemCursor >= 0) {
            icon.sdlCursors.push_back(SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(icon.systemCursor)));
        } else {
            for (CursorFrame& frame : icon.image.frames) {
                SDL_Cursor* cursor = nullptr;
                if (SDL_Surface* surface = SurfaceOf(frame)) {
                    cursor = SDL_CreateColorCursor(surface, frame.hotX, frame.hotY);
                    SDL_FreeSurface(surface);
                }
                // A failed cursor is stored as null as well, so that positions keep matching the
                // frame numbers.
                icon.sdlCursors.push_back(cursor);
            }
        }
    }
    if (icon.systemCursor >= 0) {
        return icon.sdlCursors[0];
    }
    if (icon.image.sequence.empty()) {
        return nullptr;
    }
    // Steps go through the sequence, so a frame can appear several times with one SDL cursor: with
    // the sequence 0, 1, 2, 1, step 3 shows frame 1 again.
    const std::uint32_t frame = icon.image.sequence[step % icon.image.sequence.size()];
    return frame < icon.sdlCursors.size() ? icon.sdlCursors[frame] : nullptr;
}

void Apply() {
    CursorState& s = State();
    // Without video the state is still kept, and a later Apply uses it.
    if (!SdlWindowSystem::Instance().EnsureVideo()) {
        return;
    }
    IconObject* icon = FindIcon(s.current);
    SDL_Cursor* cursor = icon && s.showCount >= 0 ? SdlCursorOf(*icon, s.step) : nullptr;
    // When no SDL cursor could be made, the shape set before stays; visibility is still decided
    // below.
    if (cursor) {
        SDL_SetCursor(cursor);
    }
    SDL_ShowCursor(icon && s.showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

void Free(IconObject& icon) {
    for (SDL_Cursor* cursor : icon.sdlCursors) {
        if (cursor) {
            SDL_FreeCursor(cursor);
        }
    }
    icon.sdlCursors.clear();
}

BOOL Destroy(HICON handle) {
    CursorState& s = State();
    const auto found = s.icons.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == s.icons.end()) {
        SetLastError(kErrorInvalidCursorHandle);
        return FALSE;
    }
    // Shared system cursors survive, and the call still reports success, because other holders
    // have the same handle.
    if (found->second->shared) {
        return TRUE;
    }
    // No cursor may stay current once its object is gone. Clearing it before the SDL cursors are
    // freed lets Apply hide the pointer first.
    if (s.current == handle) {
        s.current = nullptr;
        Apply();
    }
    Free(*found->second);
    s.icons.erase(found);
    return TRUE;
}

int SystemCursorOf(unsigned id) {
    switch (id) {
    case IDC_ARROW: return SDL_SYSTEM_CURSOR_ARROW;
    case IDC_IBEAM: return SDL_SYSTEM_CURSOR_IBEAM;
    case IDC_WAIT: return SDL_SYSTEM_CURSOR_WAIT;
    case IDC_CROSS: return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case IDC_SIZENWSE: return SDL_SYSTEM_CURSOR_SIZENWSE;
    case IDC_SIZENESW: return SDL_SYSTEM_CURSOR_SIZENESW;
    case IDC_SIZEWE: return SDL_SYSTEM_CURSOR_SIZEWE;
    case IDC_SIZENS: return SDL_SYSTEM_CURSOR_SIZENS;
    case IDC_SIZEALL: return SDL_SYSTEM_CURSOR_SIZEALL;
    case IDC_NO: return SDL_SYSTEM_CURSOR_NO;
    case IDC_HAND: return SDL_SYSTEM_CURSOR_HAND;
    case IDC_APPSTARTING: return SDL_SYSTEM_CURSOR_WAITARROW;
    default: return -1;
    }
}

}  // namespace

// Takes ownership and hands out 0x20000, 0x20004 and so on. Destroyed handles are not given out
// again, so a stale one is simply not found.
HICON AddIcon(std::unique_ptr<IconObject> icon) {
    CursorState& s = State();
    const std::uintptr_t handle = s.nextHandle;
    s.nextHandle += 4;
    s.icons[handle] = std::move(icon);
    return reinterpret_cast<HICON>(handle);
}

// The pointer stays owned by the table and is valid until the handle is destroyed; an unknown or
// null handle gives null.
IconObject* FindIcon(HICON icon) {
    CursorState& s = State();
    const auto found = s.icons.find(reinterpret_cast<std::uintptr_t>(icon));
    return found == s.icons.end() ? nullptr : found->second.get();
}

void SetSdlWindowIcon(SDL_Window* window, HICON handle) {
    IconObject* icon = FindIcon(handle);
    if (!window || !icon || icon->image.frames.empty()) {
        return;
    }
    if (SDL_Surface* surface = SurfaceOf(icon->image.frames[0])) {
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
}

void AnimateCursor() {
    CursorState& s = State();
    IconObject* icon = FindIcon(s.current);
    if (!icon || icon->image.sequence.size() < 2) {
        return;
    }
    // Rates count sixtieths of a second; a zero rate still shows its frame for one. Durations are
    // kept in 64 bits: a large rate in 32-bit milliseconds can wrap to no time at all.
    const std::vector<std::uint32_t>& rates = icon->image.rates;
    const std::size_t steps = icon->image.sequence.size();
    // A rate of 6 gives 6 * 1000 / 60 = 100 ms, and a rate of 0 counts as 1 and gives 16 ms. No
    // step lasts 0 ms, so the division by `cycle` is defined and the loop below ends.
    auto duration = [&rates](std::size_t step) {
        return std::max<std::uint64_t>(rates[step % rates.size()], 1) * 1000 / 60;
    };
    const std::size_t before = s.step;
    // Unsigned subtraction keeps the difference right when the millisecond counter wraps around.
    DWORD elapsed = timeGetTime() - s.stepStart;
    if (elapsed < duration(s.step)) {
        return;
    }
    // Whole cycles are skipped at once, then the steps of the last one walked.
    std::uint64_t cycle = 0;
    for (std::size_t step = 0; step < steps; ++step) {
        cycle += duration(step);
    }
    // Whole cycles end on the step they began with. With three steps of 100 ms and 750 ms elapsed,
    // 750 / 300 * 300 = 600 ms are skipped; the remaining 150 ms advance one step and leave 50.
    const auto skipped = static_cast<DWORD>(elapsed / cycle * cycle);
    s.stepStart += skipped;
    elapsed -= skipped;
    while (elapsed >= duration(s.step)) {
        const auto passed = static_cast<DWORD>(duration(s.step));
        // The start moves by the step's own length, not to the present time, so the remainder
        // counts towards the next step and the animation does not drift.
        s.stepStart += passed;
        elapsed -= passed;
        s.step = (s.step + 1) % steps;
    }
    if (s.step != before) {
        Apply();
    }
}

// Only the predefined cursors are served: `name` must be a small number in pointer form, and
// `instance` null. The first request for an id creates the shared cursor, and later ones return
// the same handle.
HCURSOR LoadCursorW(HINSTANCE instance, const wchar_t* name) {
    const unsigned id = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(name));
    const int system = instance == nullptr && IS_INTRESOURCE(name) ? SystemCursorOf(id) : -1;
    if (system < 0) {
        SetLastError(kErrorResourceNotFound);
        return nullptr;
    }
    CursorState& s = State();
    HCURSOR& shared = s.system[id];
    if (!shared) {
        auto icon = std::make_unique<IconObject>();
        icon->systemCursor = system;
        icon->shared = true;
        shared = AddIcon(std::move(icon));
    }
    return shared;
}

HCURSOR SdlWindowSystem::LoadCursorFromFileW(const wchar_t* fileName) {
    std::FILE* file = fileName ? _wfsopen(fileName, L"rb", SH_DENYNO) : nullptr;
    if (!file) {
        SetLastError(static_cast<DWORD>(fileName ? errno : EINVAL));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[16384];
    std::size_t n = 0;
    // The loop ends either at a read of 0 bytes or with n still above 0, when the next block would
    // exceed the limit. A file of exactly 16 MiB is therefore accepted, and one byte more is
    // refused.
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0 &&
           bytes.size() + n <= static_cast<std::size_t>(kMaxCursorFile)) {
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    const bool tooLarge = n > 0;
    std::fclose(file);
    auto icon = std::make_unique<IconObject>();
    std::string error;
    if (tooLarge || !CursorFile::Parse(bytes.data(), bytes.size(), icon->image, error)) {
        SetLastError(EINVAL);
        return nullptr;
    }
    return AddIcon(std::move(icon));
}

BOOL SdlWindowSystem::DestroyCursor(HCURSOR cursor) { return Destroy(cursor); }
BOOL DestroyIcon(HICON icon) { return Destroy(icon); }

HCURSOR SdlWindowSystem::SetCursor(HCURSOR cursor) {
    CursorState& s = State();
    const HCURSOR previous = s.current;
    // Setting the same cursor again must not restart its animation, so the step and its start time
    // are left alone.
    if (cursor == previous) {
        return previous;
    }
    // An unknown handle counts as no cursor, which hides the pointer.
    s.current = FindIcon(cursor) ? cursor : nullptr;
    s.step = 0;
    s.stepStart = timeGetTime();
    Apply();
    return previous;
}

HCURSOR GetCursor() { return State().current; }

// Calls nest: after two hides the count is -2, and the pointer returns only with the second show,
// at 0.
int SdlWindowSystem::ShowCursor(BOOL show) {
    CursorState& s = State();
    s.showCount += show ? 1 : -1;
    Apply();
    return s.showCount;
}

}  // namespace win32
