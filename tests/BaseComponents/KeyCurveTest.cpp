// The keyed curves of the particle emitters: piecewise-linear values and areas, the colour
// curves per channel, their archive form, and the piece tables that evaluate them in bulk.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include <boost/archive/binary_oarchive.hpp>

#include "BaseComponents/math/BasicFuncSerialization.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/LinearFunc.h"
#include "BaseComponents/math/LinearPieces.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"

namespace {

using Curve = math::LinearFunc<float>;
using ColorCurve = math::LinearFunc<math::color4>;

// Takes the nodes exactly as given, with no sorting or checking, which lets the tests below build
// curves with repeated, descending or NaN times.
Curve Make(std::vector<Curve::Node> nodes) {
    Curve curve;
    curve.Nodes = std::move(nodes);
    return curve;
}

// One curve with the answers expected of it. Either list may be empty, and its loop then checks
// nothing.
struct CurveCase {
    const char* name;
    std::vector<Curve::Node> nodes;
    std::vector<std::pair<float, float>> values;           // x, Evaluate(x)
    std::vector<std::tuple<float, float, float>> areas;    // a, b, Integral(a, b)
};

TEST(KeyCurve, EvaluatesAndIntegratesPieceByPiece) {
    // Evaluate holds the end values outside the nodes, but Integral treats the two sides
    // differently. Before the first node its value counts: "late start" gives 0.25 * 3 = 0.75 for
    // 0 to 0.25. Past the last node nothing is added: "constant 1" gives 0.5, not 1.5, for 0.5 to
    // 2. A single node evaluates to 4 and still has area 0. Inside, the areas are trapezoids: the
    // ramp from 0.5 to 1 gives (1 + 2) / 2 * 0.5 = 0.75.
    const CurveCase cases[] = {
        {"constant 1", {{0, 1}, {1, 1}}, {{-5, 1}, {0.3f, 1}, {7, 1}}, {{0, 1, 1}, {0.5f, 2, 0.5f}, {1, 2, 0}}},
        {"ramp to 2", {{0, 0}, {1, 2}}, {{0.25f, 0.5f}, {-1, 0}, {3, 2}}, {{0, 1, 1}, {0, 0.5f, 0.25f}, {0.5f, 1, 0.75f}}},
        {"late start", {{0.5f, 3}, {1, 3}}, {{0, 3}, {0.75f, 3}}, {{0, 1, 3}, {0, 0.25f, 0.75f}}},
        {"one node", {{0.5f, 4}}, {{0, 4}, {0.5f, 4}, {9, 4}}, {{0, 1, 0}}},
        {"no nodes", {}, {{0, 0}, {1, 0}}, {{0, 1, 0}}},
        {"tent", {{0, 0}, {0.5f, 1}, {1, 0}}, {{0.25f, 0.5f}, {0.5f, 1}, {0.75f, 0.5f}}, {{0, 1, 0.5f}, {0.25f, 0.75f, 0.375f}}},
        {"shorter than epsilon", {{0, 1}, {1, 1}}, {}, {{0.5f, 0.5f + math::Epsilon * 0.5f, 0}, {0.5f, 0.5f, 0}}},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Curve curve = Make(c.nodes);
        for (const auto& [x, y] : c.values) EXPECT_FLOAT_EQ(curve.Evaluate(x), y) << "at " << x;
        // The tolerance is absolute because several expected areas are 0, where a relative
        // comparison would leave no room for rounding.
        for (const auto& [a, b, area] : c.areas) EXPECT_NEAR(curve.Integral(a, b), area, 1e-6f) << a << " to " << b;
    }
}

TEST(KeyCurve, DamagedNodesGiveNumbersWithoutDividingByZero) {
    // Repeated and unsorted times come only from damaged files; every answer stays finite.
    const Curve curve = Make({{0, 1}, {0.5f, 2}, {0.5f, 5}, {0.2f, 7}, {1, 3}});
    for (float x : {-1.0f, 0.0f, 0.25f, 0.5f, 0.6f, 1.0f, 2.0f}) EXPECT_TRUE(std::isfinite(curve.Evaluate(x))) << x;
    // The bounds include the empty range 0.5 to 0.5, which lies right on the repeated time, and
    // ranges that cross the node stepping back to 0.2.
    for (float a : {0.0f, 0.3f, 0.5f})
        for (float b : {0.5f, 0.7f, 2.0f}) EXPECT_TRUE(std::isfinite(curve.Integral(a, b))) << a << " " << b;
}

TEST(KeyCurve, ColourCurvesWorkChannelByChannel) {
    // The two colours become the ends of a ramp over 0 to 1, so a quarter of the way red has risen
    // to 0.25 while green and alpha have fallen to 0.75.
    ColorCurve curve(math::color4(0, 1, 0.5f, 1), math::color4(1, 0, 0.5f, 0));
    const math::color4 mid = curve.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(mid.r, 0.25f);
    EXPECT_FLOAT_EQ(mid.g, 0.75f);
    EXPECT_FLOAT_EQ(mid.b, 0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.75f);
    // The range runs past the last node at 1 on purpose. Constant blue gives 0.5 * 1 = 0.5;
    // counting the tail up to 2 would double it.
    const math::color4 area = curve.Integral(0, 2);
    EXPECT_FLOAT_EQ(area.r, 0.5f);
    EXPECT_FLOAT_EQ(area.b, 0.5f);
    // Without nodes there is no value to hold, so both calls must return a default-made colour.
    EXPECT_TRUE(ColorCurve().Evaluate(0.5f) == math::color4());
    EXPECT_TRUE(ColorCurve().Integral(0, 1) == math::color4());
}

// Every node time, the floats on either side of it, points between and beyond the nodes.
std::vector<float> Probes(const std::vector<Curve::Node>& nodes) {
    std::vector<float> xs = {-3.0f, -0.0f, 0.0f, 0.5f, 1.0f, 7.0f};
    // An even grid from -0.5 to 1.5 in steps of 0.05, reaching beyond both ends of curves keyed
    // over 0 to 1.
    for (int i = 0; i <= 40; ++i) xs.push_back(-0.5f + 0.05f * static_cast<float>(i));
    for (const Curve::Node& node : nodes) {
        // A NaN time has no neighbouring floats, since nextafter would return NaN again.
        if (std::isnan(node.Time)) continue;
        xs.push_back(node.Time);
        xs.push_back(std::nextafter(node.Time, -1e9f));
        xs.push_back(std::nextafter(node.Time, 1e9f));
    }
    return xs;
}

// Accepts NaN where the curve itself gives NaN, which EXPECT_NEAR would reject. The tolerance is
// 1e-6 up to magnitude 1 and grows in proportion above it, so a reference of 1e6 may differ by 1.
void ExpectSame(float pieces, float reference, float x) {
    if (std::isnan(reference)) {
        EXPECT_TRUE(std::isnan(pieces)) << "at " << x;
    } else {
        EXPECT_NEAR(pieces, reference, 1e-6f * std::max(1.0f, std::fabs(reference))) << "at " << x;
    }
}

TEST(KeyCurvePieces, GiveWhatTheCurveGivesAtEveryPoint) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<Curve::Node>> cases = {
        {{0, 1}, {1, 1}},
        {{0, 0}, {1, 2}},
        {{0.5f, 3}, {1, 3}},
        {{0.5f, 4}},
        {},
        {{0, 0.5f}, {0.1f, 0.8f}, {1, 0}},
        {{0, 0}, {0.5f, 0}, {0.5f, 2}, {1, 2}},               // a step: two nodes at one time
        {{0, 1}, {0.5f, 2}, {0.5f, 5}, {0.2f, 7}, {1, 3}},     // damaged: out of order
        {{0.3f, 1}, {0.1f, 2}, {0.2f, 4}},                     // damaged: descending
        {{0, 1}, {nan, 2}, {1, 3}},                            // damaged: a time that is no number
        {{0, -2}, {0.25f, 1e6f}, {0.75f, -1e6f}, {1, 0}},      // steep
    };
    for (const auto& nodes : cases) {
        const Curve curve = Make(nodes);
        const math::LinearPieces<float> pieces(curve);
        SCOPED_TRACE(testing::Message() << nodes.size() << " nodes, " << pieces.GetPieceCount() << " pieces");
        // The curve's own Evaluate is the reference, so for damaged nodes too the table has to
        // repeat the curve's answer, whatever that is.
        for (float x : Probes(nodes)) ExpectSame(pieces.Evaluate(x), curve.Evaluate(x), x);
    }

    // Colours, channel by channel.
    ColorCurve colours;
    colours.Nodes = {{0, math::color4(0, 1, 0.5f, 0)},
                     {0.25f, math::color4(1, 0, 0.5f, 1)},
                     {1, math::color4(0.5f, 0.5f, 2, 0)}};
    const math::LinearPieces<math::color4> colourPieces(colours);
    // Probes reads just the times, so the zero values here don't matter; the times must match
    // those of the colour nodes above.
    for (float x : Probes({{0, 0}, {0.25f, 0}, {1, 0}})) {
        const math::color4 got = colourPieces.Evaluate(x);
        const math::color4 want = colours.Evaluate(x);
        ExpectSame(got.r, want.r, x);
        ExpectSame(got.g, want.g, x);
        ExpectSame(got.b, want.b, x);
        ExpectSame(got.a, want.a, x);
    }
}

TEST(KeyCurvePieces, FourLanesCountLikeOneAndARebuildForgetsTheOldCurve) {
    math::LinearPieces<float> pieces(Make({{0.2f, 1}, {0.4f, 2}, {0.4f, 3}, {0.9f, 4}}));
    const auto& table = pieces.GetTable();
    // Four nodes give three breaks because the two at 0.4 share one. The assertion stops the test
    // here, as the comparisons below depend on this table.
    ASSERT_EQ(table.BreakCount, 3u);
    // Covers a point before the first break, each break exactly, points between breaks, one past
    // the last, and NaN.
    const float lanes[][4] = {{-1.0f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.9f, 2.0f, std::nanf("")}};
    for (const auto& x : lanes) {
        // _mm_store_si128 needs a 16-byte aligned target; the lanes are read with the unaligned
        // load and need no such care.
        alignas(16) std::int32_t k[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(k), table.PiecesAt(_mm_loadu_ps(x)));
        for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<std::size_t>(k[i]), table.PieceAt(x[i])) << x[i];
    }
    EXPECT_EQ(table.PieceAt(std::nanf("")), 0u);

    // The same object is rebuilt from smaller curves, so a break or value left over from the four
    // nodes would show up at 0.3.
    pieces.Build(Make({{0, 5}}));
    EXPECT_EQ(pieces.GetPieceCount(), 2u);
    EXPECT_EQ(pieces.Evaluate(0.3f), 5.0f);
    // An empty curve must give 0 here and not the 5 of the build before.
    pieces.Build(Curve());
    EXPECT_EQ(pieces.Evaluate(0.3f), 0.0f);
}

template <class C>
std::string Binary(const C& curve) {
    std::ostringstream out;
    {
        // The inner scope destroys the archive before the string is taken, so its output is
        // complete by then. With no_header the bytes begin with the curve itself, and the reader
        // must pass the same flag.
        boost::archive::binary_oarchive archive(out, boost::archive::no_header);
        archive << boost::serialization::make_nvp("Curve", curve);
    }
    return out.str();
}

template <class C>
C ReadBinary(const std::string& bytes) {
    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in, boost::archive::no_header);
    C curve;
    archive >> boost::serialization::make_nvp("Curve", curve);
    return curve;
}

TEST(KeyCurveArchive, BinaryFormIsTheBaseAndBareNodes) {
    // The LinearFunc adds nothing; "BasicFunc" and its vector and nodes carry a tracking byte and
    // a version; the count is the library's collection size, then the item version; values are
    // bare floats.
    const Curve curve = Make({{0, 1}, {1, 2}});
    const std::size_t classInfo = 1 + 4;
    // 5 bytes of class information, an 8-byte count and a 4-byte item version make 17.
    const std::size_t vector = classInfo + 8 + 4;
    // 5 + 17 + 5 + 16 = 43 bytes. The node's class information is written once, not per node, and
    // a node is two floats.
    EXPECT_EQ(Binary(curve).size(), classInfo + vector + classInfo + 2 * 8);
    const ColorCurve colours(math::color4(1, 0, 0, 1), math::color4(0, 1, 0, 0));
    // A colour node is a time and four channels, 20 bytes, for a total of 5 + 17 + 5 + 40 = 67.
    EXPECT_EQ(Binary(colours).size(), classInfo + vector + classInfo + 2 * 20);

    const Curve back = ReadBinary<Curve>(Binary(curve));
    ASSERT_EQ(back.Nodes.size(), 2u);
    EXPECT_EQ(back.Nodes[1].Time, 1.0f);
    EXPECT_EQ(back.Nodes[1].Value, 2.0f);
    const ColorCurve colourBack = ReadBinary<ColorCurve>(Binary(colours));
    ASSERT_EQ(colourBack.Nodes.size(), 2u);
    EXPECT_TRUE(colourBack.Nodes[0].Value == math::color4(1, 0, 0, 1));
    EXPECT_TRUE(colourBack.Nodes[1].Value == math::color4(0, 1, 0, 0));
}

TEST(KeyCurveArchive, ReadingReplacesTheNodesAndRefusesImpossibleCounts) {
    std::string bytes = Binary(Make({{0, 5}}));
    // Starts with more nodes than the archive holds, so reading that appended or left a tail would
    // not end with a size of 1.
    Curve target = Make({{0, 1}, {0.5f, 2}, {1, 3}});
    {
        std::istringstream in(bytes);
        poly::CheckedBinaryIArchive archive(in, boost::archive::no_header);
        archive >> boost::serialization::make_nvp("Curve", target);
    }
    ASSERT_EQ(target.Nodes.size(), 1u);
    EXPECT_EQ(target.Nodes[0].Value, 5.0f);

    // The count follows the base's class information (5 bytes) and the vector's (5 bytes).
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max() / 2;
    // Overwrites the 8-byte count in place and leaves the rest of the bytes as they were,
    // including the single node that follows.
    bytes.replace(10, 8, reinterpret_cast<const char*>(&huge), 8);
    EXPECT_THROW(ReadBinary<Curve>(bytes), common::failure);
    // Not absurd as a number, but the data holds one node, so reading must fail; the kind of
    // exception is left open.
    const std::uint64_t beyondTheData = 1000;
    bytes.replace(10, 8, reinterpret_cast<const char*>(&beyondTheData), 8);
    EXPECT_ANY_THROW(ReadBinary<Curve>(bytes));
}

}  // namespace
