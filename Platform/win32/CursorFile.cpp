/*
 * Turns the bytes of a cursor or icon file into 32-bit ARGB frames with a hot spot, a step order
 * and step durations. CursorFile::Parse picks the path by the leading tag: a RIFF file goes
 * through ParseAnimated, which walks the chunks and hands the embedded "icon" frames to
 * ParseIconFile; anything else goes to ParseIconFile directly. That function chooses one directory
 * entry and passes its image to ParsePng or ParseDib, then fills in the hot spot itself. Failures
 * travel back as false with the reason in `error`, and Parse clears whatever was built by then.
 * Lengths are compared with the bytes left before anything behind them is read.
 */
#include "Platform/win32/CursorFile.h"

#include <cstdlib>
#include <cstring>

#include "Platform/d3d9/d3dx/StbLibraries.h"

namespace win32 {
namespace {

constexpr std::uint32_t kAnimatedIcon = 0x1;  // frames are icon or cursor files
constexpr std::uint32_t kSequence = 0x2;      // a "seq " chunk orders the steps

// Assembles the value byte by byte, so `p` needs no alignment and the host's byte order does not
// matter: 20 01 gives 0x0120, or 288.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t Le32(const std::uint8_t* p) {
    // The casts come before the shifts because a byte of 0x80 or more shifted left by 24 would not
    // fit a signed int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Returns false so that a caller can record the reason and leave in one statement.
bool Fail(std::string& error, const char* text) {
    error = text;
    return false;
}

// The parts must already lie in 0 to 255; a larger one would spill into its neighbour.
std::uint32_t Argb(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Fills the size and pixels of `frame` but not the hot spot, which comes from the directory entry
// in ParseIconFile.
bool ParsePng(const std::uint8_t* data, std::size_t size, CursorFrame& frame, std::string& error) {
    // The stb calls take the length as an int, so a larger size could not be passed on intact.
    if (size > 0x7FFFFFFF) {
        return Fail(error, "image too large");
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    const int length = static_cast<int>(size);
    // Reads just the image's header first, so an oversized picture is refused before memory is
    // spent on decoding it.
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width < 1 || height < 1 ||
        width > CursorFile::kMaxSize || height > CursorFile::kMaxSize) {
        return Fail(error, "bad PNG image");
    }
    // The final 4 asks for four channels whatever the file holds, so the loop below can step four
    // bytes per pixel even for a grey or RGB image.
    unsigned char* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (!pixels) {
        return Fail(error, "bad PNG image");
    }
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        const unsigned char* p = pixels + 4 * i;
        // The decoder delivers R, G, B, A in memory order, while a frame wants alpha in the top
        // byte.
        frame.pixels[i] = Argb(p[3], p[0], p[1], p[2]);
    }
    // The decoder owns this buffer's allocation, so it has to go back through stb once the pixels
    // are copied.
    stbi_image_free(pixels);
    return true;
}

// A device-independent bitmap of an icon: the colour image, then the AND mask, both bottom-up,
// each of twice the icon's height in the header.
bool ParseDib(const std::uint8_t* data, std::size_t size, CursorFrame& frame, std::string& error) {
    // The fixed header fields read below reach up to byte 35, so this check must come before them.
    if (size < 40) {
        return Fail(error, "truncated bitmap header");
    }
    const std::uint32_t headerSize = Le32(data);
    const auto width = static_cast<std::int32_t>(Le32(data + 4));
    const auto doubleHeight = static_cast<std::int32_t>(Le32(data + 8));
    const std::uint16_t planes = Le16(data + 12);
    const std::uint16_t bits = Le16(data + 14);
    const std::uint32_t compression = Le32(data + 16);
    const std::uint32_t used = Le32(data + 32);
    // The stored height covers image and mask together: 64 means a 32-row icon. A negative height,
    // which marks a top-down bitmap, ends up below 1 or is refused with the other sizes.
    const std::int32_t height = doubleHeight / 2;
    if (headerSize < 40 || headerSize > size || width < 1 || width > CursorFile::kMaxSize || height < 1 ||
        height > CursorFile::kMaxSize || planes != 1 || compression != 0 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)) {
        return Fail(error, "unsupported bitmap");
    }
    std::size_t colours = 0;
    if (bits <= 8) {
        // Zero colours used stands for a full palette, so 4 bits give 16 entries. A smaller count
        // is kept, and pixels that point past it are refused later.
        colours = used != 0 ? used : (1u << bits);
        if (colours > (1u << bits)) {
            return Fail(error, "bad palette");
        }
    }
    // Rows are padded to a multiple of four bytes. A 24-bit row of 5 pixels has 120 bits, (120 +
    // 31) / 32 = 4 words, hence 16 bytes; a mask row of 33 pixels takes 8.
    const std::size_t colourStride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
    const std::size_t maskStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    const std::size_t palette = headerSize;
    const std::size_t image = palette + 4 * colours;
    const std::size_t mask = image + colourStride * height;
    const bool hasMask = mask + maskStride * height <= size;
    // A 32-bit image carries its own alpha and may come without a mask.
    if (mask > size || (!hasMask && bits != 32)) {
        return Fail(error, "truncated bitmap");
    }
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    bool anyAlpha = false;
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* line = data + image + colourStride * row;
        // The first stored row is the bottom one: with a height of 32, row 0 lands in y 31.
        const std::int32_t y = height - 1 - row;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t r = 0;
            std::uint32_t g = 0;
            std::uint32_t b = 0;
            std::uint32_t a = 255;
            if (bits == 32 || bits == 24) {
                const std::uint8_t* p = line + x * (bits / 8);
                b = p[0];
                g = p[1];
                r = p[2];
                if (bits == 32) {
                    a = p[3];
                    // Remembers whether some pixel has alpha. If all are zero, the channel is
                    // taken as unused and the mask decides instead, as otherwise the whole cursor
                    // would be invisible.
                    anyAlpha = anyAlpha || a != 0;
                }
            } else {
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                // Pixels are packed from the high bits down. With 4 bits, x = 2 starts at bit 8
                // and takes the upper half of byte 1 (shift 4), and x = 3 takes the lower half
                // (shift 0).
                const std::uint32_t index = (line[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                if (index >= colours) {
                    return Fail(error, "bad palette index");
                }
                const std::uint8_t* p = data + palette + 4 * index;
                b = p[0];
                g = p[1];
                r = p[2];
            }
            frame.pixels[static_cast<std::size_t>(y) * width + x] = Argb(a, r, g, b);
        }
    }
    if (bits == 32 && anyAlpha) {
        return true;
    }
    // Reached without a mask just by a 32-bit image whose alpha is zero throughout: nothing is
    // left to tell which pixels show.
    if (!hasMask) {
        return Fail(error, "truncated bitmap");
    }
    // The mask's set bits are see-through; a coloured pixel there would invert the screen, which
    // colour cursors cannot do: it is shown as it is.
    for (std::int32_t row = 0; row < height; ++row) {
        const std::uint8_t* line = data + mask + maskStride * row;
        const std::int32_t y = height - 1 - row;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t& pixel = frame.pixels[static_cast<std::size_t>(y) * width + x];
            const bool clear = (line[x / 8] >> (7 - x % 8)) & 1;
            // A masked black pixel becomes fully transparent; every other pixel gets full alpha,
            // which also replaces the zero alpha of a 32-bit image that came this way.
            pixel = (clear && (pixel & 0xFFFFFF) == 0) ? 0 : (pixel | 0xFF000000u);
        }
    }
    return true;
}

// An .ico or .cur file: its directory, then the image of the entry closest to 32 x 32.
bool ParseIconFile(const std::uint8_t* data, std::size_t size, CursorFrame& frame, std::string& error) {
    if (size < 6 || Le16(data) != 0 || (Le16(data + 2) != 1 && Le16(data + 2) != 2)) {
        return Fail(error, "not a cursor or icon file");
    }
    const bool cursor = Le16(data + 2) == 2;
    const std::uint16_t count = Le16(data + 4);
    // The directory is 6 bytes plus 16 for each entry, so 3 entries need 54 bytes. Checking it
    // here lets the loop read entries freely.
    if (count == 0 || size < 6 + 16u * count) {
        return Fail(error, "truncated icon directory");
    }
    std::size_t best = 0;
    int bestScore = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + 6 + 16 * i;
        // The width is stored in one byte, where 0 stands for 256.
        const int width = entry[0] == 0 ? 256 : entry[0];
        // The bonus for a width of 32 exceeds the other two terms together (at most 16384 +
        // 65535), so such an entry wins over other widths. Without one, widths up to 64 gain 256
        // points per pixel: 48 gives 12288 plus the last field. On a tie the earlier entry stays.
        const int score = (width == 32 ? 1 << 20 : 0) + (width <= 64 ? width << 8 : 0) + Le16(entry + 6);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    const std::uint8_t* entry = data + 6 + 16 * best;
    const std::uint32_t bytes = Le32(entry + 8);
    const std::uint32_t offset = Le32(entry + 12);
    // The offset is tested first so that `size - offset` cannot wrap around. The minimum of 8
    // bytes covers the signature comparison below.
    if (offset > size || bytes > size - offset || bytes < 8) {
        return Fail(error, "icon image outside the file");
    }
    const std::uint8_t* image = data + offset;
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool ok = std::memcmp(image, kPng, 8) == 0 ? ParsePng(image, bytes, frame, error)
                                                     : ParseDib(image, bytes, frame, error);
    if (!ok) {
        return false;
    }
    // In a cursor file these two entry fields hold the hot spot. An icon has none, so its centre
    // is used: 16, 16 for a 32 x 32 image.
    frame.hotX = cursor ? Le16(entry + 4) : frame.width / 2;
    frame.hotY = cursor ? Le16(entry + 6) : frame.height / 2;
    if (frame.hotX >= frame.width || frame.hotY >= frame.height) {
        return Fail(error, "hot spot outside the image");
    }
    return true;
}

// The fields of the "anih" chunk that decide how frames, steps and durations fit together.
struct AniHeader {
    std::uint32_t frames = 0;
    std::uint32_t steps = 0;
    std::uint32_t rate = 0;
    std::uint32_t flags = 0;
};

// Reads a table of 32-bit values, replacing earlier contents. Odd bytes at the end are dropped, so
// a length of 10 gives two entries; the limit is tested before memory is reserved.
bool ReadTable(const std::uint8_t* data, std::uint32_t length, std::vector<std::uint32_t>& table) {
    if (length / 4 > CursorFile::kMaxSteps) {
        return false;
    }
    table.resize(length / 4);
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = Le32(data + 4 * i);
    }
    return true;
}

// Collects the chunks first and reconciles them afterwards, so their order in the file does not
// matter. Expects at least 12 bytes, which Parse has checked; `image` must come in empty because
// frames are appended.
bool ParseAnimated(const std::uint8_t* data, std::size_t size, CursorImage& image, std::string& error) {
    const std::uint32_t riffSize = Le32(data + 4);
    // The RIFF size counts what follows the first 8 bytes, including the 4-byte form type. Bytes
    // after that end are ignored.
    if (riffSize < 4 || riffSize > size - 8) {
        return Fail(error, "truncated RIFF file");
    }
    const std::size_t end = 8 + static_cast<std::size_t>(riffSize);
    AniHeader header;
    bool hasHeader = false;
    std::vector<std::uint32_t> rates;
    std::vector<std::uint32_t> sequence;
    bool hasSequence = false;
    for (std::size_t at = 12; at < end;) {
        if (end - at < 8) {
            return Fail(error, "truncated chunk");
        }
        const std::uint8_t* chunk = data + at;
        const std::uint32_t length = Le32(chunk + 4);
        // At least 8 bytes remain here, so the subtraction cannot wrap; comparing this way round
        // also avoids adding an untested length to a position.
        if (length > end - at - 8) {
            return Fail(error, "chunk outside the file");
        }
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "anih", 4) == 0) {
            // The flags are the last field read and end at byte 36 of the body.
            if (length < 36) {
                return Fail(error, "short animation header");
            }
            header.frames = Le32(body + 4);
            header.steps = Le32(body + 8);
            header.rate = Le32(body + 28);
            header.flags = Le32(body + 32);
            hasHeader = true;
        } else if (std::memcmp(chunk, "rate", 4) == 0) {
            if (!ReadTable(body, length, rates)) {
                return Fail(error, "too many steps");
            }
        } else if (std::memcmp(chunk, "seq ", 4) == 0) {
            if (!ReadTable(body, length, sequence)) {
                return Fail(error, "too many steps");
            }
            hasSequence = true;
        } else if (std::memcmp(chunk, "LIST", 4) == 0 && length >= 4 && std::memcmp(body, "fram", 4) == 0) {
            // Starts behind the "fram" list type; the positions count from the start of the list's
            // body.
            for (std::size_t sub = 4; sub < length;) {
                if (length - sub < 8) {
                    return Fail(error, "truncated frame");
                }
                const std::uint32_t frameLength = Le32(body + sub + 4);
                if (frameLength > length - sub - 8) {
                    return Fail(error, "frame outside its list");
                }
                if (std::memcmp(body + sub, "icon", 4) == 0) {
                    if (image.frames.size() == CursorFile::kMaxFrames) {
                        return Fail(error, "too many frames");
                    }
                    CursorFrame frame;
                    if (!ParseIconFile(body + sub + 8, frameLength, frame, error)) {
                        return false;
                    }
                    image.frames.push_back(std::move(frame));
                }
                sub += 8 + static_cast<std::size_t>(frameLength) + (frameLength & 1);
            }
        }
        // Chunks are padded to an even length: a 5-byte body advances by 8 + 5 + 1 = 14. If the
        // last pad byte is absent, `at` passes `end` by one, which still ends the loop.
        at += 8 + static_cast<std::size_t>(length) + (length & 1);
    }
    if (!hasHeader) {
        return Fail(error, "no animation header");
    }
    if (!(header.flags & kAnimatedIcon)) {
        return Fail(error, "raw animation frames are not supported");
    }
    if (header.frames == 0 || header.frames > image.frames.size()) {
        return Fail(error, "missing frames");
    }
    // Frames beyond the announced number are dropped, so the sequence check against
    // `header.frames` also bounds indexes into the list.
    image.frames.resize(header.frames);
    const std::uint32_t steps = header.steps != 0 ? header.steps : header.frames;
    if (steps > CursorFile::kMaxSteps) {
        return Fail(error, "too many steps");
    }
    // A sequence table counts even when the flag is not set; a flag without a table fails because
    // the empty table is too short.
    if ((header.flags & kSequence) || hasSequence) {
        if (sequence.size() < steps) {
            return Fail(error, "short step sequence");
        }
        sequence.resize(steps);
        for (const std::uint32_t frame : sequence) {
            if (frame >= header.frames) {
                return Fail(error, "step shows a missing frame");
            }
        }
    } else {
        // Without a table step i shows frame i, so there cannot be more steps than frames.
        if (steps > header.frames) {
            return Fail(error, "more steps than frames");
        }
        sequence.resize(steps);
        for (std::uint32_t i = 0; i < steps; ++i) {
            sequence[i] = i;
        }
    }
    // A rate table that does not cover the steps is discarded whole, and every step gets the
    // header's rate. A longer one is cut to match the sequence.
    if (rates.size() < steps) {
        rates.assign(steps, header.rate);
    }
    rates.resize(steps);
    image.sequence = std::move(sequence);
    image.rates = std::move(rates);
    return true;
}

}  // namespace

bool CursorFile::Parse(const std::uint8_t* data, std::size_t size, CursorImage& image, std::string& error) {
    // Old contents go first, since the animated path appends to the frame list.
    image = CursorImage{};
    bool ok = false;
    // 12 bytes cover the tag, the size and the form type. Shorter data falls through to the icon
    // reader, which has its own length check.
    if (data && size >= 12 && std::memcmp(data, "RIFF", 4) == 0) {
        ok = std::memcmp(data + 8, "ACON", 4) == 0 ? ParseAnimated(data, size, image, error)
                                                   : Fail(error, "not an animated cursor");
    } else if (data) {
        CursorFrame frame;
        ok = ParseIconFile(data, size, frame, error);
        if (ok) {
            image.frames.push_back(std::move(frame));
            image.sequence = {0};
            image.rates = {0};
        }
    } else {
        ok = Fail(error, "no data");
    }
    if (!ok) {
        // A failure may come after some frames were stored; clearing them keeps a caller from
        // seeing half a cursor.
        image = CursorImage{};
    }
    return ok;
}

}  // namespace win32
