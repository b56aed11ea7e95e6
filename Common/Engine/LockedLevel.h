#pragma once
// Locking the pixels of one surface of a texture: which surface (TextureLayer), what a lock
// hands back (LockedLevel), the lock-word rule shared by every texture kind, and the plain
// copy between two locked surfaces.

#include <cstdint>

namespace render {

// Volume textures take the surface from Slice, cube maps from Face (Direct3D face order),
// every other type uses surface 0.
struct TextureLayer {
    std::int32_t Level = 0;
    std::int32_t Slice = 0;
    std::int32_t Face = 0;
};

enum LockMode : std::int32_t {
    LockRead = 1,
    LockWrite = 2,
};

struct LockedLevel {
    std::int32_t Level = 0;
    std::int32_t Slice = 0;
    std::int32_t Face = 0;
    // Set by the caller before unlocking: whether it changed the pixels.
    bool Modified = false;
    std::int32_t Mode = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BPP = 0;
    std::int32_t Pitch = 0;  // bytes from one row to the next
    std::int32_t Format = 0;
    void* Data = nullptr;  // the first locked byte
};

// A lock word: bits 0-9 count the locks held, bits 10-15 hold their mode (0 when unlocked).
// Several read locks may be held at once; any other second lock is refused.
struct LockWord {
    static std::int32_t Count(std::uint32_t word) { return static_cast<std::int32_t>(word & 0x3FF); }
    static std::int32_t Mode(std::uint32_t word) { return static_cast<std::int32_t>((word >> 10) & 0x3F); }

    // Takes one lock in `mode`; false (and `word` unchanged) when it conflicts.
    static bool Take(std::uint32_t& word, std::int32_t mode);
    // Drops one lock; the mode is cleared with the last one.
    static void Release(std::uint32_t& word);
};

// For every row and column of the destination, copies min(source BPP, destination BPP) bytes
// of the source pixel at the same place. No conversion; the source must cover the destination.
void CopyLockedPixels(const LockedLevel& destination, const LockedLevel& source);

}  // namespace render
