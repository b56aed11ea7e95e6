#pragma once
// Reader of cursor and icon files: animated cursors (RIFF "ACON": the "anih" header, optional
// "rate" and "seq " tables, and the frames of the "fram" list) and static .cur / .ico files, whose
// images are device-independent bitmaps (1, 4, 8, 24 or 32 bits with their AND masks) or PNG.
// Every count, size and offset is checked against the file and sane limits; a file that does not
// hold a whole cursor is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

struct CursorFrame {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, rows top to bottom
};

struct CursorImage {
    std::vector<CursorFrame> frames;
    // One entry per animation step: the frame shown and for how long, in 1/60 s. A still
    // cursor has one step.
    std::vector<std::uint32_t> sequence;
    std::vector<std::uint32_t> rates;
};

class CursorFile {
public:
    static constexpr int kMaxSize = 256;
    static constexpr std::size_t kMaxFrames = 1024;
    static constexpr std::size_t kMaxSteps = 4096;

    // Reads an animated cursor or a .cur / .ico file. False, with the reason in `error`, for a
    // file that is not one or is damaged; `image` is then left empty.
    static bool Parse(const std::uint8_t* data, std::size_t size, CursorImage& image,
                      std::string& error);
};

}  // namespace win32
