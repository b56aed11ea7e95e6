/*
 * Builds cursor files byte by byte in memory, with every number written low byte first. Put32 goes
 * through Put16, and Chunk wraps a finished body in its tag and length, so nested parts are built
 * from the inside out. AnimatedCursor puts whole still cursors from CursorFileOf into such chunks.
 */
#include "CursorFiles.h"

namespace testsupport {
namespace {

void AppendTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

}  // namespace

void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out;
    AppendTag(out, tag);
    // The length leaves out the pad byte: a body of 3 bytes records 3 but the chunk takes 4 + 4 +
    // 3 + 1 = 12.
    Put32(out, static_cast<std::uint32_t>(body.size()));
    Append(out, body);
    if (body.size() & 1) {
        out.push_back(0);
    }
    return out;
}

Bytes CursorFileOf(int width, int height, std::uint32_t argb, int hotX, int hotY) {
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, static_cast<std::uint32_t>(width));
    // The bitmap header counts the colour rows and the mask rows together, hence twice the height;
    // the directory entry below keeps the single height.
    Put32(dib, static_cast<std::uint32_t>(height * 2));
    Put16(dib, 1);
    Put16(dib, 32);
    for (int i = 0; i < 6; ++i) {
        Put32(dib, 0);
    }
    for (int i = 0; i < width * height; ++i) {
        Put32(dib, argb);  // little-endian: blue, green, red, alpha
    }
    // Mask rows hold one bit per pixel, padded to 32 bits: width 4 gives 4 bytes, width 33 gives
    // 8.
    const int maskStride = ((width + 31) / 32) * 4;
    dib.insert(dib.end(), static_cast<std::size_t>(maskStride * height), 0);

    Bytes file;
    Put16(file, 0);
    Put16(file, 2);  // a cursor
    Put16(file, 1);
    file.push_back(static_cast<std::uint8_t>(width));
    file.push_back(static_cast<std::uint8_t>(height));
    file.push_back(0);
    file.push_back(0);
    Put16(file, static_cast<unsigned>(hotX));
    Put16(file, static_cast<unsigned>(hotY));
    Put32(file, static_cast<std::uint32_t>(dib.size()));
    // The bitmap starts after the 6-byte file header and one 16-byte directory entry.
    Put32(file, 22);
    Append(file, dib);
    return file;
}

Bytes AnimatedCursor(const AniOptions& o) {
    Bytes header;
    for (const std::uint32_t value : {36u, o.frames, o.steps, 0u, 0u, 0u, 0u, 6u, o.flags}) {
        Put32(header, value);
    }
    Bytes body;
    AppendTag(body, "ACON");
    Append(body, Chunk("anih", header));
    if (!o.rates.empty()) {
        Bytes rates;
        for (const std::uint32_t rate : o.rates) {
            Put32(rates, rate);
        }
        Append(body, Chunk("rate", rates));
    }
    if (!o.sequence.empty()) {
        Bytes sequence;
        for (const std::uint32_t step : o.sequence) {
            Put32(sequence, step);
        }
        Append(body, Chunk("seq ", sequence));
    }
    // These two frames go in whatever o.frames says, so a test can make the header disagree with
    // the content.
    Bytes frames;
    AppendTag(frames, "fram");
    Append(frames, Chunk("icon", CursorFileOf(4, 3, 0xFFFF0000, 1, 2)));
    Append(frames, Chunk("icon", CursorFileOf(2, 2, 0x8000FF00, 0, 1)));
    Append(body, Chunk("LIST", frames));
    return Chunk("RIFF", body);
}

}  // namespace testsupport
