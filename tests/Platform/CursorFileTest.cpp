#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/win32/Cursor.h"
#include "Platform/win32/CursorFile.h"
#include "Platform/win32/Window.h"
#include "support/TempDir.h"

namespace {

using namespace win32;
using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void AppendTag(Bytes& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(tag[i]));
    }
}

Bytes Chunk(const char* tag, const Bytes& body) {
    Bytes out;
    AppendTag(out, tag);
    Put32(out, static_cast<std::uint32_t>(body.size()));
    Append(out, body);
    if (body.size() & 1) {
        out.push_back(0);  // chunks are padded to an even size
    }
    return out;
}

// A one-image .cur file: a 32-bit bitmap of `width` x `height` in one colour (0xAARRGGBB) with
// an empty AND mask.
Bytes CursorFileOf(int width, int height, std::uint32_t argb, int hotX, int hotY) {
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, static_cast<std::uint32_t>(width));
    Put32(dib, static_cast<std::uint32_t>(height * 2));
    Put16(dib, 1);
    Put16(dib, 32);
    for (int i = 0; i < 6; ++i) {
        Put32(dib, 0);
    }
    for (int i = 0; i < width * height; ++i) {
        Put32(dib, argb);  // little-endian: blue, green, red, alpha
    }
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
    Put32(file, 22);
    Append(file, dib);
    return file;
}

struct AniOptions {
    std::uint32_t frames = 2;
    std::uint32_t steps = 3;
    std::uint32_t flags = 0x3;  // frames are cursors, with a sequence
    bool rates = true;
    std::vector<std::uint32_t> sequence{0, 1, 0};
};

Bytes AnimatedCursor(const AniOptions& o = {}) {
    Bytes header;
    for (const std::uint32_t value : {36u, o.frames, o.steps, 0u, 0u, 0u, 0u, 6u, o.flags}) {
        Put32(header, value);
    }
    Bytes body;
    AppendTag(body, "ACON");
    Append(body, Chunk("anih", header));
    if (o.rates) {
        Bytes rates;
        for (const std::uint32_t rate : {10u, 20u, 30u}) {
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
    Bytes frames;
    AppendTag(frames, "fram");
    Append(frames, Chunk("icon", CursorFileOf(4, 3, 0xFFFF0000, 1, 2)));
    Append(frames, Chunk("icon", CursorFileOf(2, 2, 0x8000FF00, 0, 1)));
    Append(body, Chunk("LIST", frames));
    return Chunk("RIFF", body);
}

bool Parse(const Bytes& bytes, CursorImage& image) {
    std::string error;
    return CursorFile::Parse(bytes.data(), bytes.size(), image, error);
}

TEST(CursorFile, AnimatedCursorKeepsItsFramesRatesAndSequence) {
    CursorImage image;
    ASSERT_TRUE(Parse(AnimatedCursor(), image));
    ASSERT_EQ(image.frames.size(), 2u);
    EXPECT_EQ(image.sequence, (std::vector<std::uint32_t>{0, 1, 0}));
    EXPECT_EQ(image.rates, (std::vector<std::uint32_t>{10, 20, 30}));
    const CursorFrame& first = image.frames[0];
    EXPECT_EQ(first.width, 4);
    EXPECT_EQ(first.height, 3);
    EXPECT_EQ(first.hotX, 1);
    EXPECT_EQ(first.hotY, 2);
    EXPECT_EQ(first.pixels[0], 0xFFFF0000u);
    EXPECT_EQ(image.frames[1].pixels[3], 0x8000FF00u);  // its own alpha

    // Without the tables every frame is one step at the header's rate.
    AniOptions plain;
    plain.steps = 0;
    plain.flags = 0x1;
    plain.rates = false;
    plain.sequence.clear();
    ASSERT_TRUE(Parse(AnimatedCursor(plain), image));
    EXPECT_EQ(image.sequence, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(image.rates, (std::vector<std::uint32_t>{6, 6}));
}

TEST(CursorFile, MaskedBitmapsAreSeeThroughWhereTheMaskIsSet) {
    // A 2 x 2 cursor of one bit per pixel: palette black and white; bottom row first.
    Bytes dib;
    for (const std::uint32_t value : {40u, 2u, 4u}) {
        Put32(dib, value);
    }
    Put16(dib, 1);
    Put16(dib, 1);
    for (int i = 0; i < 6; ++i) {
        Put32(dib, 0);
    }
    Put32(dib, 0x00000000);  // black
    Put32(dib, 0x00FFFFFF);  // white
    // Rows of four bytes, the first pixel in the highest bit of the first byte.
    Put32(dib, 0x40);  // colours, bottom row: black, white
    Put32(dib, 0x80);  // top row: white, black
    Put32(dib, 0x40);  // mask, bottom row: black shown, white see-through (it would invert)
    Put32(dib, 0x40);  // top row: white shown, black see-through
    Bytes file;
    for (const unsigned value : {0u, 1u, 1u}) {  // an icon: hot spot in the middle
        Put16(file, value);
    }
    file.insert(file.end(), {2, 2, 2, 0});
    Put16(file, 1);
    Put16(file, 1);
    Put32(file, static_cast<std::uint32_t>(dib.size()));
    Put32(file, 22);
    Append(file, dib);

    CursorImage image;
    ASSERT_TRUE(Parse(file, image));
    const std::vector<std::uint32_t>& p = image.frames[0].pixels;
    EXPECT_EQ(p, (std::vector<std::uint32_t>{0xFFFFFFFF, 0x00000000, 0xFF000000, 0xFFFFFFFF}));
    EXPECT_EQ(image.frames[0].hotX, 1);
    EXPECT_EQ(image.sequence, (std::vector<std::uint32_t>{0}));
}

TEST(CursorFile, DamagedFilesAreRefused) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    AniOptions missingFrames;
    missingFrames.frames = 3;
    AniOptions badStep;
    badStep.sequence = {0, 2, 0};
    AniOptions shortSequence;
    shortSequence.sequence = {0, 1};
    AniOptions rawFrames;
    rawFrames.flags = 0x2;
    Bytes wrongType = AnimatedCursor();
    wrongType[8] = 'X';
    Bytes chunkTooLong = AnimatedCursor();
    chunkTooLong[16] = 0xFF;  // the header chunk's length
    Bytes hugeCursor = CursorFileOf(4, 4, 0xFFFFFFFF, 0, 0);
    hugeCursor[22 + 4] = 0x01;  // 257 pixels wide
    hugeCursor[22 + 5] = 0x01;
    Bytes imageOutside = CursorFileOf(4, 4, 0xFFFFFFFF, 0, 0);
    imageOutside[18] = 0xF0;  // the image offset
    const Case cases[] = {
        {"empty", {}},
        {"not a cursor", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}},
        {"wrong RIFF type", wrongType},
        {"chunk beyond the file", chunkTooLong},
        {"fewer frames than the header says", AnimatedCursor(missingFrames)},
        {"step shows a missing frame", AnimatedCursor(badStep)},
        {"sequence shorter than the steps", AnimatedCursor(shortSequence)},
        {"raw frames", AnimatedCursor(rawFrames)},
        {"image too large", hugeCursor},
        {"image outside the file", imageOutside},
        {"hot spot outside the image", CursorFileOf(4, 4, 0xFFFFFFFF, 4, 0)},
    };
    for (const Case& c : cases) {
        CursorImage image;
        EXPECT_FALSE(Parse(c.bytes, image)) << c.name;
        EXPECT_TRUE(image.frames.empty()) << c.name;
    }
    // Every cut of a good file is refused, and no damaged byte makes the reader fail unsafely.
    const Bytes good = AnimatedCursor();
    for (std::size_t size = 0; size < good.size(); ++size) {
        CursorImage image;
        std::string error;
        EXPECT_FALSE(CursorFile::Parse(good.data(), size, image, error)) << size;
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        Bytes damaged = good;
        damaged[at] ^= 0xFF;
        CursorImage image;
        Parse(damaged, image);
    }
}

TEST(Cursors, FilesLoadIntoCursorsThatCanBeSetShownAndDestroyed) {
    testsupport::TempDir dir;
    const Bytes ani = AnimatedCursor();
    dir.Write("Cursors/standart.ani", std::string(ani.begin(), ani.end()));
    dir.Write("Cursors/broken.ani", std::string("RIFF\x04\0\0\0ACON", 12));

    // The window layer's first call (as the game's class registration makes) installs it.
    const HCURSOR arrow = LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW)), arrow);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);

    const HCURSOR animated = LoadCursorFromFileW((dir.Path() / "Cursors/standart.ani").wstring().c_str());
    ASSERT_NE(animated, nullptr);
    EXPECT_EQ(LoadCursorFromFileW((dir.Path() / "Cursors/broken.ani").wstring().c_str()), nullptr);
    EXPECT_EQ(LoadCursorFromFileW((dir.Path() / "Cursors/missing.ani").wstring().c_str()), nullptr);

    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(animated), arrow);
    EXPECT_EQ(GetCursor(), animated);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(ShowCursor(FALSE), -2);
    EXPECT_EQ(ShowCursor(TRUE), -1);

    EXPECT_TRUE(DestroyCursor(animated));
    EXPECT_EQ(GetCursor(), nullptr);  // the current cursor went with it
    EXPECT_FALSE(DestroyCursor(animated));
    EXPECT_TRUE(DestroyCursor(arrow));  // shared: it stays
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
