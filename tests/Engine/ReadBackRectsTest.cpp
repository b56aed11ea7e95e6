/*
 * Checks how a requested read-back size, an optional source area and a fit mode become a source
 * and a destination rectangle. FitReadBackRects takes the width and height by reference and
 * rewrites them, so the tests look at both its result and those two variables. One table holds
 * requests that succeed, with their expected rectangles. The other holds requests that must throw,
 * matched by index to a list of exact messages.
 */
#include <gtest/gtest.h>

#include <string>

#include "BaseComponents/Exception.h"
#include "Engine/d3dRenderer/ReadBackRects.h"

namespace win32 {

// Stands in the namespace of RECT so that argument-dependent lookup finds it from inside the gtest
// macros; the printer below is there for the same reason.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

}  // namespace win32

namespace {

using d3d9::RECT;
using render::d3dRender::FitReadBackRects;

// A request and its expected outcome. A width or height of -1 takes that side from the clamped
// source area; fit 0 crops the source, 1 shrinks the destination, and other values scale. The
// refused cases leave the last three fields unused.
struct FitCase {
    const char* what;
    int sourceWidth, sourceHeight;
    bool hasArea;
    RECT area;
    int width, height, fit;
    RECT source;
    int finalWidth, finalHeight;
};

TEST(ReadBackRectsTest, ClampsTheAreaTakesTheSourceSizeAndKeepsTheAspectByTheFitMode) {
    // In the fourth crop case, 200 x 50 is 4 to 1, so the 100 x 100 area keeps its width and only
    // 25 rows: 10 to 35. In the tall shrink case the width becomes 100 * 50 / 200 = 25.
    const FitCase cases[] = {
        {"whole source, size as the source", 256, 128, false, {}, -1, -1, 0, {0, 0, 256, 128}, 256, 128},
        {"area clamped to the source", 256, 128, true, {-10, 5, 300, 50}, -1, -1, 2, {0, 5, 256, 50}, 256, 45},
        {"one side given", 256, 128, true, {16, 0, 48, 128}, -1, 64, 2, {16, 0, 48, 128}, 32, 64},
        {"crop: the left square of a wide source", 200, 100, false, {}, 100, 100, 0, {0, 0, 100, 100}, 100, 100},
        {"crop: a narrow piece of a wide source", 200, 100, false, {}, 50, 100, 0, {0, 0, 50, 100}, 50, 100},
        {"crop keeps the top-left corner", 200, 200, true, {10, 10, 110, 110}, 200, 50, 0, {10, 10, 110, 35}, 200,
         50},
        {"shrink: a wide source lowers the destination", 200, 100, false, {}, 100, 100, 1, {0, 0, 200, 100}, 100,
         50},
        {"shrink: a tall source narrows the destination", 50, 200, false, {}, 100, 100, 1, {0, 0, 50, 200}, 25, 100},
        {"shrink with the aspect already kept", 200, 100, false, {}, 50, 25, 1, {0, 0, 200, 100}, 50, 25},
        {"any other mode scales", 200, 100, false, {}, 100, 100, 7, {0, 0, 200, 100}, 100, 100},
    };
    for (const FitCase& c : cases) {
        // Copies, because the call overwrites them with the final size.
        int width = c.width, height = c.height;
        const render::d3dRender::ReadBackRects r =
            FitReadBackRects(c.hasArea ? &c.area : nullptr, c.sourceWidth, c.sourceHeight, width, height, c.fit);
        EXPECT_EQ(r.Source, c.source) << c.what;
        EXPECT_EQ(width, c.finalWidth) << c.what;
        EXPECT_EQ(height, c.finalHeight) << c.what;
        EXPECT_EQ(r.Dest, (RECT{0, 0, c.finalWidth, c.finalHeight})) << c.what;
    }
}

TEST(ReadBackRectsTest, RefusesEmptyDestinationsAndSourcesBeforeDividingByThem) {
    // The destination is checked before the source. An area from 300 to 400 clamped to a width of
    // 200 has width 200 - 300 = -100, which fails as a destination when the size comes from it,
    // and as a source when the size is given. Shrinking 1000 x 10 to a width of 1 gives height 0;
    // cropping 100 x 100 to 1 x 1000 leaves a source width of 0.
    const FitCase cases[] = {
        {"zero height with the crop", 200, 100, false, {}, 100, 0, 0, {}, 0, 0},
        {"negative width", 200, 100, false, {}, -5, 10, 1, {}, 0, 0},
        {"an area beside the source", 200, 100, true, {300, 0, 400, 10}, 10, 10, 1, {}, 0, 0},
        {"an area beside the source, size as the source", 200, 100, true, {300, 0, 400, 10}, -1, -1, 0, {}, 0, 0},
        {"an empty texture", 0, 0, false, {}, -1, -1, 1, {}, 0, 0},
        {"shrunk to nothing", 1000, 10, false, {}, 1, 100, 1, {}, 0, 0},
        {"cropped to nothing", 100, 100, false, {}, 1, 1000, 0, {}, 0, 0},
    };
    // One message for each case above, in the same order; a new case needs its message at the same
    // index.
    const std::wstring messages[] = {
        L"Common/Engine/d3dRenderer(1507): Couldn't create surface 100x0 [ARGB8]",
        L"Common/Engine/d3dRenderer(1507): Couldn't create surface -5x10 [ARGB8]",
        L"Common/Engine/d3dRenderer(1511): Couldn't load surfacefrom surface",
        L"Common/Engine/d3dRenderer(1507): Couldn't create surface -100x10 [ARGB8]",
        L"Common/Engine/d3dRenderer(1507): Couldn't create surface 0x0 [ARGB8]",
        L"Common/Engine/d3dRenderer(1507): Couldn't create surface 1x0 [ARGB8]",
        L"Common/Engine/d3dRenderer(1511): Couldn't load surfacefrom surface",
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const FitCase& c = cases[i];
        int width = c.width, height = c.height;
        try {
            FitReadBackRects(c.hasArea ? &c.area : nullptr, c.sourceWidth, c.sourceHeight, width, height, c.fit);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the later cases still run.
            ADD_FAILURE() << c.what << ": not refused";
        } catch (const common::failure& e) {
            EXPECT_EQ(e.GetMessage(), messages[i]) << c.what;
        }
    }
}

}  // namespace
