/*
 * Checks the polygon clipper by geometry instead of by exact output, since a region can be cut
 * into strips in many ways. Subject and clip contours go in, and the result is judged by winding,
 * signed area and how often sample points are covered. Cross and SignedArea supply the winding,
 * EvenOddInside answers independently of the clipper whether a point belongs to the region, and
 * Strips turns a result into triangles for ExpectCovers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/gpc/Gpc.h"
#include "support/GpcPolygon.h"

namespace {

using Contour = testsupport::GpcContour;
using Polygon = testsupport::GpcPolygon;

Contour Rect(double x0, double y0, double x1, double y1) {
    return testsupport::GpcRect(x0, y0, x1, y1);
}

// Twice the signed area of the triangle: positive when a, b, c run counter-clockwise with y
// pointing up, zero when they lie on a line. For (0,0), (1,0), (0,1) it is 1.
double Cross(const gpc::gpc_vertex& a, const gpc::gpc_vertex& b, const gpc::gpc_vertex& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Shoelace sum over the edges, where the modulo joins the last vertex to the first.
// Counter-clockwise contours come out positive. The clockwise square (0,0), (0,10), (10,10),
// (10,0) sums to -200 and gives -100. An empty list gives 0.
double SignedArea(const gpc::gpc_vertex_list& c) {
    double twice = 0.0;
    for (int i = 0; i < c.num_vertices; ++i) {
        const gpc::gpc_vertex& p = c.vertex[i];
        const gpc::gpc_vertex& q = c.vertex[(i + 1) % c.num_vertices];
        twice += p.x * q.y - q.x * p.y;
    }
    return twice / 2.0;
}

// Counts the edges crossed by a ray running right from the point, over all contours together, so a
// hole undoes its outer contour. With squares 0 to 10 and 3 to 7, the point (5,5) crosses x = 7
// and x = 10, flips twice and is outside.
bool EvenOddInside(const std::vector<Contour>& contours, double x, double y) {
    bool inside = false;
    for (const Contour& c : contours) {
        for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++) {
            // One end must lie above y and the other not, so a vertex shared by two edges is not
            // counted twice in passing. It also rules out horizontal edges, for which the division
            // below would be by zero.
            if ((c[i].y > y) != (c[j].y > y) &&
                x < c[i].x + (y - c[i].y) * (c[j].x - c[i].x) / (c[j].y - c[i].y)) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// Owns the strips of one GPC_DIFF or other operation and frees them when it goes out of scope.
// Keep it as a local and pass it by reference, as ExpectCovers takes it, so that the arrays are
// freed once.
struct Strips {
    gpc::gpc_tristrip result{};
    Strips(gpc::gpc_op op, const Polygon& subject, const Polygon& clip) {
        gpc::gpc_tristrip_clip(op, subject.get(), clip.get(), &result);
    }
    ~Strips() { gpc::gpc_free_tristrip(&result); }

    // The triangles of every strip in counter-clockwise order; fails the test when a strip
    // does not alternate from a counter-clockwise start.
    std::vector<std::array<gpc::gpc_vertex, 3>> Triangles() const {
        std::vector<std::array<gpc::gpc_vertex, 3>> out;
        for (int s = 0; s < result.num_strips; ++s) {
            const gpc::gpc_vertex_list& strip = result.strip[s];
            EXPECT_GE(strip.num_vertices, 3);
            // A strip of n vertices holds n - 2 triangles, each sharing two vertices with the one
            // before, so the turn changes sign at each step. Odd triangles have their last two
            // corners swapped: vertices 0 to 3 give (0,1,2) and (1,3,2), both counter-clockwise.
            for (int k = 0; k + 2 < strip.num_vertices; ++k) {
                const gpc::gpc_vertex* v = strip.vertex + k;
                const double turn = Cross(v[0], v[1], v[2]);
                EXPECT_GT(k % 2 == 0 ? turn : -turn, 0.0) << "strip " << s << " triangle " << k;
                out.push_back(k % 2 == 0 ? std::array{v[0], v[1], v[2]} : std::array{v[0], v[2], v[1]});
            }
        }
        return out;
    }
};

// Every triangle is counter-clockwise, and the points of a fine lattice (kept off the edges
// of the test shapes) are covered once inside the expected region and never outside it.
void ExpectCovers(const Strips& strips, const std::vector<Contour>& expected, double x0, double y0,
                  double x1, double y1, const std::string& name) {
    SCOPED_TRACE(name);
    const auto triangles = strips.Triangles();
    double area = 0.0;
    for (const auto& t : triangles) {
        area += Cross(t[0], t[1], t[2]) / 2.0;
    }
    double expectedArea = 0.0;
    const int steps = 97;
    int mismatches = 0;
    for (int i = 0; i < steps; ++i) {
        for (int j = 0; j < steps; ++j) {
            // Samples the cell centres, nudged by different amounts in x and y. Without the nudge,
            // index 48 over the range -10 to 110 would land exactly on 50, a corner of the bow
            // tie, and equal indices would lie on its diagonal.
            const double x = x0 + (x1 - x0) * (i + 0.5) / steps + 1e-7;
            const double y = y0 + (y1 - y0) * (j + 0.5) / steps + 3e-7;
            int covered = 0;
            for (const auto& t : triangles) {
                // Strictly left of all three edges means inside a counter-clockwise triangle. A
                // point on an edge shared by two triangles would count for neither, which is
                // another reason for the nudge.
                covered += Cross(t[0], t[1], {x, y}) > 0 && Cross(t[1], t[2], {x, y}) > 0 &&
                           Cross(t[2], t[0], {x, y}) > 0;
            }
            // Comparing the count and not just inside or outside catches overlaps too: a point
            // covered by two triangles is a mismatch even within the region.
            mismatches += covered != (EvenOddInside(expected, x, y) ? 1 : 0);
        }
    }
    for (const Contour& c : expected) {
        // The list type wants a pointer to mutable vertices, hence the cast; SignedArea just reads
        // them.
        gpc::gpc_vertex_list list{static_cast<int>(c.size()), const_cast<gpc::gpc_vertex*>(c.data())};
        expectedArea += SignedArea(list);
    }
    EXPECT_EQ(mismatches, 0);
    // Expected contours are given outer counter-clockwise, holes clockwise.
    EXPECT_NEAR(area, expectedArea, 1e-6 * std::abs(expectedArea) + 1e-9);
}

TEST(Gpc, IntersectionKeepsOuterContoursCounterClockwiseAndHolesClockwise) {
    struct Case {
        const char* name;
        std::vector<Contour> subject;
        std::vector<Contour> clip;
        int outers;
        int holes;
        double area;  // outers counted positive, holes negative
    };
    const Contour clockwise = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    // The areas follow from the shapes: the overlap is 5 by 5, the ring is 100 - 16 = 84, and the
    // two pieces are 5 by 2 each. Shapes that share just an edge enclose nothing and must give no
    // contour at all.
    const Case cases[] = {
        {"overlap", {Rect(0, 0, 10, 10)}, {Rect(5, 5, 15, 15)}, 1, 0, 25.0},
        {"clockwise subject", {clockwise}, {Rect(5, 5, 15, 15)}, 1, 0, 25.0},
        {"apart", {Rect(0, 0, 10, 10)}, {Rect(20, 20, 30, 30)}, 0, 0, 0.0},
        {"touching edge only", {Rect(0, 0, 10, 10)}, {Rect(10, 0, 20, 10)}, 0, 0, 0.0},
        {"empty clip", {Rect(0, 0, 10, 10)}, {}, 0, 0, 0.0},
        // Even-odd: the second contour of the subject is a hole whatever its flag says.
        {"ring", {Rect(0, 0, 10, 10), Rect(3, 3, 7, 7)}, {Rect(-5, -5, 20, 20)}, 1, 1, 84.0},
        {"two pieces", {Rect(0, 0, 10, 2), Rect(0, 8, 10, 10)}, {Rect(5, -1, 20, 20)}, 2, 0, 20.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon subject(c.subject);
        Polygon clip(c.clip);
        gpc::gpc_polygon result{};
        gpc::gpc_polygon_clip(gpc::GPC_INT, subject.get(), clip.get(), &result);
        int outers = 0;
        int holes = 0;
        double area = 0.0;
        for (int i = 0; i < result.num_contours; ++i) {
            const double a = SignedArea(result.contour[i]);
            (result.hole[i] ? holes : outers) += 1;
            // The hole flag and the winding must tell the same story, since a caller may rely on
            // either one.
            EXPECT_EQ(a < 0, result.hole[i] == 1);
            area += a;
        }
        EXPECT_EQ(outers, c.outers);
        EXPECT_EQ(holes, c.holes);
        EXPECT_DOUBLE_EQ(area, c.area);
        gpc::gpc_free_polygon(&result);
        // Freeing also resets the struct to its empty state, so no pointer to released arrays
        // remains in it.
        EXPECT_EQ(result.num_contours, 0);
        EXPECT_EQ(result.contour, nullptr);
        EXPECT_EQ(result.hole, nullptr);
    }
}

TEST(Gpc, UntouchedTriangleComesBackAsOneStripOfItsOwnCorners) {
    // Corners with fractions that a coarse integer grid would round.
    const Contour triangle = {{1000.125, -3.0625}, {999.5, 20.75}, {1010.0078125, 4.5}};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Contour t = triangle;
        if (reversed) {
            // Swapping two corners reverses the winding. The strip must start counter-clockwise
            // for both input orders.
            std::swap(t[1], t[2]);
        }
        Polygon subject({t});
        // The clip lies far from the triangle, so the difference has nothing to cut away.
        Polygon clip({Rect(2000, 2000, 2010, 2010)});
        Strips strips(gpc::GPC_DIFF, subject, clip);
        ASSERT_EQ(strips.result.num_strips, 1);
        ASSERT_EQ(strips.result.strip[0].num_vertices, 3);
        const gpc::gpc_vertex* v = strips.result.strip[0].vertex;
        EXPECT_GT(Cross(v[0], v[1], v[2]), 0.0);
        for (const gpc::gpc_vertex& corner : triangle) {
            // Each corner must turn up exactly once, in any position, because the strip may start
            // at any of the three.
            int found = 0;
            for (int i = 0; i < 3; ++i) {
                found += v[i].x == corner.x && v[i].y == corner.y;
            }
            EXPECT_EQ(found, 1) << corner.x << ", " << corner.y;
        }
    }
}

TEST(Gpc, DifferenceStripsCoverTheRegionOnceWithAlternatingWinding) {
    struct Case {
        const char* name;
        std::vector<Contour> subject;
        std::vector<Contour> clip;
        std::vector<Contour> expected;  // outers counter-clockwise, holes clockwise
    };
    const Contour triangle = {{0, 0}, {100, 0}, {0, 100}};
    const Contour hole = {{10, 10}, {10, 30}, {30, 30}, {30, 10}};
    // Three teeth on a base. The clip band from y = 60 to 70 cuts through all of them, leaving a
    // comb with shorter teeth and three loose rectangles above. The cut corners lie on edges and
    // not on input vertices.
    const Contour comb = {{0, 0}, {90, 0}, {90, 90}, {70, 90}, {70, 20}, {50, 20}, {50, 90},
                          {30, 90}, {30, 20}, {10, 20}, {10, 90}, {0, 90}};
    const Case cases[] = {
        {"hole inside", {triangle}, {Rect(10, 10, 30, 30)}, {triangle, hole}},
        {"two holes",
         {Rect(0, 0, 100, 50)},
         {Rect(10, 10, 30, 30), Rect(60, 15, 80, 40)},
         {Rect(0, 0, 100, 50), {{10, 10}, {10, 30}, {30, 30}, {30, 10}}, {{60, 15}, {60, 40}, {80, 40}, {80, 15}}}},
        {"corner cut", {triangle}, {Rect(-10, -10, 20, 20)},
         {{{20, 0}, {100, 0}, {0, 100}, {0, 20}, {20, 20}}}},
        {"split in two", {Rect(0, 0, 100, 100)}, {Rect(40, -10, 60, 110)},
         {Rect(0, 0, 40, 100), Rect(60, 0, 100, 100)}},
        {"concave comb", {comb}, {Rect(-5, 60, 95, 70)},
         {{{0, 0}, {90, 0}, {90, 60}, {70, 60}, {70, 20}, {50, 20}, {50, 60}, {30, 60}, {30, 20},
           {10, 20}, {10, 60}, {0, 60}},
          Rect(0, 70, 10, 90), Rect(30, 70, 50, 90), Rect(70, 70, 90, 90)}},
        // A hole whose corner touches the outer edge, and one touching another hole.
        {"touching holes", {Rect(0, 0, 100, 100)},
         {{{0, 50}, {20, 40}, {20, 60}}, Rect(40, 40, 60, 60), Rect(60, 60, 80, 80)},
         {Rect(0, 0, 100, 100), {{0, 50}, {20, 60}, {20, 40}}, {{40, 40}, {40, 60}, {60, 60}, {60, 40}},
          {{60, 60}, {60, 80}, {80, 80}, {80, 60}}}},
        // Even-odd reading of a self-crossing subject: a bow tie is two triangles.
        {"bow tie", {{{0, 0}, {100, 100}, {100, 0}, {0, 100}}}, {},
         {{{0, 0}, {50, 50}, {0, 100}}, {{100, 0}, {100, 100}, {50, 50}}}},
        {"island in a hole", {Rect(0, 0, 100, 100)},
         {Rect(20, 20, 80, 80), Rect(40, 40, 60, 60)},
         {Rect(0, 0, 100, 100), {{20, 20}, {20, 80}, {80, 80}, {80, 20}}, Rect(40, 40, 60, 60)}},
    };
    // The sampled square reaches 10 beyond the shapes on each side, so triangles straying just
    // outside them are counted as mismatches as well.
    for (const Case& c : cases) {
        Polygon subject(c.subject);
        Polygon clip(c.clip);
        Strips strips(gpc::GPC_DIFF, subject, clip);
        ExpectCovers(strips, c.expected, -10, -10, 110, 110, c.name);
    }
}

TEST(Gpc, CoveredSubjectAndUnusableContoursGiveNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<Contour> subject;
        std::vector<Contour> clip;
    };
    // Apart from the fully covered triangle and the missing subject, each subject is unusable by
    // itself: too few vertices, no area, or a coordinate that is not finite. None of them may
    // yield a strip, and the strip pointer has to be null along with the zero count.
    const Case cases[] = {
        {"covered", {{{0, 0}, {10, 0}, {0, 10}}}, {Rect(-1, -1, 11, 11)}},
        {"two vertices", {{{0, 0}, {10, 0}}}, {}},
        {"collinear", {{{0, 0}, {5, 0}, {10, 0}}}, {}},
        {"not a number", {{{0, 0}, {nan, 0}, {0, 10}}}, {}},
        {"infinite", {{{0, 0}, {inf, 0}, {0, 10}}}, {}},
        {"no contours", {}, {Rect(0, 0, 1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Polygon subject(c.subject);
        Polygon clip(c.clip);
        Strips strips(gpc::GPC_DIFF, subject, clip);
        EXPECT_EQ(strips.result.num_strips, 0);
        EXPECT_EQ(strips.result.strip, nullptr);
    }
    // An unusable clip contour is left out rather than spoiling the cut.
    Polygon subject({{{0, 0}, {10, 0}, {0, 10}}});
    Polygon clip({{{1, 1}, {nan, 1}, {1, 2}}});
    Strips strips(gpc::GPC_DIFF, subject, clip);
    // With its single contour dropped, the clip cuts nothing and the subject comes back as one
    // strip.
    EXPECT_EQ(strips.result.num_strips, 1);
}

// The same shape is clipped at sizes from a ten-thousandth of a unit to 1e11 units across, so one
// fixed grid step could not suit them all.
TEST(Gpc, ScaleFollowsTheMagnitudeOfTheCoordinates) {
    for (const double scale : {1e-6, 1.0, 4096.0, 1e9}) {
        SCOPED_TRACE(scale);
        const Contour triangle = {{0, 0}, {100 * scale, 0}, {0, 100 * scale}};
        Polygon subject({triangle});
        Polygon clip({Rect(10 * scale, 10 * scale, 30 * scale, 30 * scale)});
        Strips strips(gpc::GPC_DIFF, subject, clip);
        double area = 0.0;
        for (const auto& t : strips.Triangles()) {
            area += Cross(t[0], t[1], t[2]) / 2.0;
        }
        // The triangle has area 100 * 100 / 2 = 5000 and the square hole 20 * 20 = 400. Areas grow
        // with the square of the scale, and so does the tolerance, which keeps the demand equally
        // strict at each size.
        EXPECT_NEAR(area, (5000.0 - 400.0) * scale * scale, 1e-9 * 5000.0 * scale * scale);
    }
}

// Both free functions must accept a zeroed struct that was never filled by a clip, as well as a
// null pointer, and leave the counts at zero.
TEST(Gpc, FreeingEmptyResultsIsHarmless) {
    gpc::gpc_polygon polygon{};
    gpc::gpc_free_polygon(&polygon);
    gpc::gpc_free_polygon(nullptr);
    gpc::gpc_tristrip strips{};
    gpc::gpc_free_tristrip(&strips);
    gpc::gpc_free_tristrip(nullptr);
    EXPECT_EQ(polygon.num_contours, 0);
    EXPECT_EQ(strips.num_strips, 0);
}

}  // namespace
