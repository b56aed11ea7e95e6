/*
 * Keeps a lock count and mode in the low 16 bits of a word and copies pixels between two locked
 * surfaces.
 */
#include "Engine/LockedLevel.h"

#include <algorithm>
#include <cstring>

namespace render {

bool LockWord::Take(std::uint32_t& word, std::int32_t mode) {
    const std::int32_t current = Mode(word);
    const std::int32_t count = Count(word);
    // A full count is refused because one more would carry into the mode bits. From 0, a read lock
    // gives 0x401 and a second read 0x402; a write is then refused.
    if (!(current == 0 || (current == LockRead && mode == LockRead)) || count == 0x3FF) {
        return false;
    }
    word = (word & 0xFFFF0000u) | (static_cast<std::uint32_t>(mode & 0x3F) << 10) |
           static_cast<std::uint32_t>(count + 1);
    return true;
}

void LockWord::Release(std::uint32_t& word) {
    const std::int32_t count = Count(word);
    if (count <= 0) {
        return;
    }
    if (count == 1) {
        word &= 0xFFFF0000u;
    } else {
        word = (word & ~0x3FFu) | static_cast<std::uint32_t>(count - 1);
    }
}

void CopyLockedPixels(const LockedLevel& destination, const LockedLevel& source) {
    // A 4-byte source pixel going into a 2-byte one gives its first 2 bytes; a wider destination
    // pixel keeps its remaining bytes.
    const std::int32_t bytes = std::min(source.BPP, destination.BPP);
    if (bytes <= 0 || !destination.Data || !source.Data) {
        return;
    }
    auto* to = static_cast<unsigned char*>(destination.Data);
    const auto* from = static_cast<const unsigned char*>(source.Data);
    for (std::int32_t y = 0; y < destination.Height; ++y) {
        for (std::int32_t x = 0; x < destination.Width; ++x) {
            // The offsets are widened before multiplying, so large surfaces do not overflow 32
            // bits.
            std::memcpy(to + std::ptrdiff_t(y) * destination.Pitch + std::ptrdiff_t(x) * destination.BPP,
                        from + std::ptrdiff_t(y) * source.Pitch + std::ptrdiff_t(x) * source.BPP,
                        static_cast<std::size_t>(bytes));
        }
    }
}

}  // namespace render
