#pragma once
// Cursor files made by tests: still .cur files of one colour and animated RIFF "ACON" cursors
// whose header, tables and frames a test can bend.

#include <cstdint>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned value);
void Put32(Bytes& out, std::uint32_t value);
void Append(Bytes& out, const Bytes& more);
// A RIFF chunk: the tag, the body's length, the body, padded to an even size.
Bytes Chunk(const char* tag, const Bytes& body);

// A one-image .cur file: a 32-bit bitmap of `width` x `height` in one colour (0xAARRGGBB) with
// an empty AND mask.
Bytes CursorFileOf(int width, int height, std::uint32_t argb, int hotX, int hotY);

struct AniOptions {
    std::uint32_t frames = 2;
    std::uint32_t steps = 3;
    std::uint32_t flags = 0x3;  // frames are cursors, with a sequence
    std::vector<std::uint32_t> rates{10, 20, 30};  // empty: no "rate" chunk
    std::vector<std::uint32_t> sequence{0, 1, 0};  // empty: no "seq " chunk
};

// Two frames (4 x 3 red with its hot spot at (1, 2), 2 x 2 half-transparent green at (0, 1))
// shown in the steps the options give, the header's rate 6.
Bytes AnimatedCursor(const AniOptions& options = {});

}  // namespace testsupport
