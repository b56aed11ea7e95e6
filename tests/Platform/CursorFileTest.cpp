#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/win32/Cursor.h"
#include "Platform/win32/CursorFile.h"
#include "Platform/win32/MessageQueue.h"
#include "Platform/win32/Time.h"
#include "Platform/win32/Window.h"
#include "support/CursorFiles.h"
#include "support/TempDir.h"

namespace {

using namespace win32;
using testsupport::AnimatedCursor;
using testsupport::AniOptions;
using testsupport::Append;
using testsupport::Bytes;
using testsupport::CursorFileOf;
using testsupport::Put16;
using testsupport::Put32;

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
    plain.rates.clear();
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

    // The window layer's shared system cursors: one handle per id.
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

// Rates are sixtieths of a second: 2^29 of them are 2^32 x 125 milliseconds, which a 32-bit
// count takes for no time at all. The pump must still step on and return.
TEST(Cursors, AnAnimationOfHugeRatesDoesNotStallThePump) {
    std::int64_t milliseconds = 5000;
    SetPerformanceCounterSource([&milliseconds] { return milliseconds; }, 1000);
    testsupport::TempDir dir;
    AniOptions slow;
    slow.rates = {1u << 29, 1u << 29, 1u << 29};
    const Bytes ani = AnimatedCursor(slow);
    dir.Write("slow.ani", std::string(ani.begin(), ani.end()));
    const HCURSOR cursor = LoadCursorFromFileW((dir.Path() / "slow.ani").wstring().c_str());
    ASSERT_NE(cursor, nullptr);
    SetCursor(cursor);
    for (const std::int64_t later : {1, 1000, 100000000}) {
        milliseconds += later;
        MSG message{};
        PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    }
    EXPECT_EQ(GetCursor(), cursor);
    EXPECT_TRUE(DestroyCursor(cursor));
    SetPerformanceCounterSource(nullptr, 0);
}

}  // namespace
