// The history lines of the synchronised draws: written without a format, they must read as the
// format wrote them, for every id and bound.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "BaseComponents/Format.h"
#include "BaseComponents/math/RandomNG.h"
#include "GameComponents/GameObjects/core/SyncDraws.h"

namespace {

// Makes each draw through DrawRandomInt and compares the line it leaves in the RandomNG history
// with the text common::format gives for the same values. Nine numbers, both ends of the 32-bit
// range and zero among them, serve as id and as bound in every pairing, so sign and digit count
// vary in both places.
TEST(SyncDraws, IntegerDrawLinesReadAsTheFormatWritesThem) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::int32_t values[] = {kMin, -1000000, -1, 0, 7, 10, 99, 123456789, kMax};
    const std::wstring name = L"A name long enough to leave the short-string buffer";
    for (const std::int32_t id : values) {
        for (const std::int32_t n : values) {
            SCOPED_TRACE(testing::Message() << id << " " << n);
            // The history outlives one pass, so it is emptied for each pair; otherwise indices 0
            // to 2 would still read the first pair's lines.
            math::RandomNG::ClearHistory();
            math::RandomNG::Synchronous().SetSeed(1);
            objects::DrawRandomInt(L"Object: ", id, name, n);
            // An empty name still leaves its parentheses in the line.
            objects::DrawRandomInt(L"Group:  ", id, L"", n);
            objects::DrawRandomInt(L"Object: ", id, name);
            ASSERT_EQ(math::RandomNG::History().size(), 3u);
            EXPECT_EQ(math::RandomNG::History()[0],
                      (common::format(L"%s: Id %d (%s) RandomInt %d") % L"Object" % id % name % n).str());
            EXPECT_EQ(math::RandomNG::History()[1], (common::format(L"Group:  Id %d () RandomInt %d") % id % n).str());
            EXPECT_EQ(math::RandomNG::History()[2], (common::format(L"Object: Id %d (%s) RandomInt") % id % name).str());
        }
    }
    math::RandomNG::ClearHistory();
}

}  // namespace
