// How a textured quad is cut for bilinear filtering: drawn no larger than its texels it stays
// one quad with its coordinates; drawn larger, its outer half texels are held at the edge texels'
// centres, so that no pixel samples the texels beside its area.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "GUI/ControlHelpers.h"

namespace {

using gui::SampledSpan;

TEST(SampledSpans, OnlyAQuadLargerThanItsTexelsIsCutAndItsPiecesStayInsideItsArea) {
    constexpr float kTexel = 1.0f / 128;
    const float from = 0.5f * kTexel;  // the first of sixteen texels' centre, as CutTexels gives it
    const float to = 16.5f * kTexel;
    struct Case {
        const char* what;
        float begin, end, from, to;
        std::vector<SampledSpan> spans;
    };
    const Case cases[] = {
        {"as large as its texels", 10, 26, from, to, {{10, 26, from, to}}},
        {"smaller", 10, 18, from, to, {{10, 18, from, to}}},
        {"twice as large", 0, 32, from, to,
         {{0, 0.5f, from, from}, {0.5f, 30.5f, from, to - kTexel}, {30.5f, 32, to - kTexel, to - kTexel}}},
        {"off the pixel grid", 10.5f, 26.5f, from, to,
         {{10.5f, 25.5f, from, to - kTexel}, {25.5f, 26.5f, to - kTexel, to - kTexel}}},
        {"less than a texel", 0, 10, from, from + 0.5f * kTexel, {{0, 10, from - 0.25f * kTexel, from - 0.25f * kTexel}}},
        {"no texture", 0, 32, from, to, {{0, 32, from, to}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampledSpan spans[3];
        const int count = gui::CutSampledSpans(c.begin, c.end, c.from, c.to,
                                               std::string_view(c.what) == "no texture" ? 0.0f : 128.0f, spans);
        ASSERT_EQ(count, int(c.spans.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_FLOAT_EQ(spans[i].Begin, c.spans[i].Begin) << i;
            EXPECT_FLOAT_EQ(spans[i].End, c.spans[i].End) << i;
            EXPECT_FLOAT_EQ(spans[i].From, c.spans[i].From) << i;
            EXPECT_FLOAT_EQ(spans[i].To, c.spans[i].To) << i;
        }
    }
}

}  // namespace
