/*
 * Checks how the base renderer's auxiliary shapes break down into lines, triangles, strips and
 * line lists. A recording renderer overrides those four primitives and stores each call with its
 * points and colour, while the shape methods under test run as inherited. The tests then look at
 * the number, order and positions of the recorded calls. Matrices are not recorded, so nothing
 * here tells whether a shape passes its matrix on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Frustrum.h"
#include "Engine/ConsoleRenderer.h"

namespace {

using namespace render;
using math::vec3;

// Writes down the primitives the shapes of the base class come down to.
class RecordingRenderer : public ConsoleRenderer {
public:
    struct Call {
        std::string kind;
        std::vector<vec3> points;
        math::color4 color;
    };

    void AuxDrawLine(const vec3& a, const vec3& b, const math::color4& c,
                     const math::mat4x4&) override {
        calls.push_back({"line", {a, b}, c});
    }
    void AuxDrawTriangle(const vec3& a, const vec3& b, const vec3& c, const math::color4& color,
                         const math::mat4x4&) override {
        calls.push_back({"triangle", {a, b, c}, color});
    }
    void AuxDrawLineStrip(const vec3* p, int n, const math::color4& c,
                          const math::mat4x4&) override {
        // The points are copied because the array behind the pointer need not outlive the call.
        calls.push_back({"strip", std::vector<vec3>(p, p + n), c});
    }
    void AuxDrawLines(const vec3* p, int n, const math::color4& c, const math::mat4x4&) override {
        calls.push_back({"lines", std::vector<vec3>(p, p + n), c});
    }

    int Count(const std::string& kind) const {
        int n = 0;
        for (const Call& call : calls) {
            n += call.kind == kind;
        }
        return n;
    }

    std::vector<Call> calls;
};

const math::mat4x4 I;
const math::color4 Fill(0.5f, 0.5f, 0.5f, 1.0f);
const math::color4 Edge(1.0f, 1.0f, 1.0f, 1.0f);

void ExpectNear(const vec3& a, const vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(AuxDraw, ShapesComeDownToTheirPrimitives) {
    struct Case {
        const char* shape;
        void (*draw)(Renderer&);
        int lines, triangles, strips, lineLists;
    };
    // A cone has two triangles per segment, one on the side and one in the base, each with three
    // edge lines: n = 3 gives 6 triangles and 18 lines. The box sends its edges as a single line
    // list, the frustum as 12 separate lines. Shapes without segments or radius, and an arc of
    // only 0.005 radians, draw nothing.
    const Case cases[] = {
        {"cone n=3", [](Renderer& r) { r.AuxDrawCone(vec3(), vec3(0, 1, 0), 1, 3, Fill, I, Edge); },
         18, 6, 0, 0},
        {"cone n=0", [](Renderer& r) { r.AuxDrawCone(vec3(), vec3(0, 1, 0), 1, 0, Fill, I, Edge); },
         0, 0, 0, 0},
        {"box", [](Renderer& r) { r.AuxDrawBox(math::box(vec3(), vec3(1, 2, 3)), Fill, Edge, I); },
         0, 12, 0, 1},
        {"frustum", [](Renderer& r) { r.AuxDrawCorners(math::frustrum(), Fill, Edge, I); },
         12, 12, 0, 0},
        {"plane", [](Renderer& r) { r.AuxDrawPlane(math::plane(vec3(), vec3(0, 1, 0)), Fill, I, 1); },
         0, 4, 0, 0},
        {"triangle with edges",
         [](Renderer& r) { r.AuxDrawTriangleWithEdges(vec3(), vec3(1, 0, 0), vec3(0, 1, 0), Fill, I, Edge); },
         3, 1, 0, 0},
        {"axes", [](Renderer& r) { r.AuxDrawAxes(vec3(), 2, I); }, 3, 0, 0, 0},
        {"circle", [](Renderer& r) { r.AuxDrawCircleAtOrigin(vec3(0, 1, 0), 1, 8, Edge, I); },
         0, 0, 1, 0},
        {"tiny arc", [](Renderer& r) { r.AuxDrawArc(vec3(), vec3(0, 1, 0), 1, 1.0f, 1.005f, 4, Edge, I); },
         0, 0, 0, 0},
        {"arc of no radius", [](Renderer& r) { r.AuxDrawArcXY(0, 0, 1, 4, Edge, I); }, 0, 0, 0, 0},
        {"arc of no segments", [](Renderer& r) { r.AuxDrawArcXZ(1, 0, 1, 0, Edge, I); }, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordingRenderer r;
        c.draw(r);
        EXPECT_EQ(r.Count("line"), c.lines) << c.shape;
        EXPECT_EQ(r.Count("triangle"), c.triangles) << c.shape;
        EXPECT_EQ(r.Count("strip"), c.strips) << c.shape;
        EXPECT_EQ(r.Count("lines"), c.lineLists) << c.shape;
    }
}

TEST(AuxDraw, BoxEdgesRunAlongZThenYThenX) {
    RecordingRenderer r;
    // The box is given by centre and half extents: the first corner is (1, 1, 1) - (1, 2, 3) = (0,
    // -1, -2), and the edges are 2, 4 and 6 long.
    r.AuxDrawBoxEdges(math::box(vec3(1, 1, 1), vec3(1, 2, 3)), Edge, I);
    ASSERT_EQ(r.calls.size(), 1u);
    const std::vector<vec3>& p = r.calls[0].points;
    ASSERT_EQ(p.size(), 24u);
    // Each edge is a pair of points from the lower to the higher end, so the signed difference is
    // compared, not just the length.
    for (int edge = 0; edge < 12; ++edge) {
        const vec3 d = p[2 * edge + 1] - p[2 * edge];
        const vec3 expected = edge < 4 ? vec3(0, 0, 6) : edge < 8 ? vec3(0, 4, 0) : vec3(2, 0, 0);
        EXPECT_EQ(d, expected) << edge;
    }
    EXPECT_EQ(p[0], vec3(0, -1, -2));
}

TEST(AuxDraw, RaysAndAxisRays) {
    RecordingRenderer r;
    r.AuxDrawAxisRays(I);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].points[0], vec3(-32768, 0, 0));
    EXPECT_EQ(r.calls[0].points[1], vec3(32768, 0, 0));
    EXPECT_EQ(r.calls[1].points[1], vec3(0, 32768, 0));
    EXPECT_EQ(r.calls[2].color, math::color4(0, 0, 1, 1));
    r.calls.clear();
    r.AuxDrawRay(math::ray(vec3(1, 0, 0), vec3(0, 0, 2)), Edge, I);
    // The direction has length 2, yet the ray ends 32768 from its origin and not 65536: the length
    // of the direction does not stretch it.
    EXPECT_EQ(r.calls[0].points[1], vec3(1, 0, 32768));
}

TEST(AuxDraw, ArcPointsAndTheirOrder) {
    RecordingRenderer r;
    // Four segments over half a turn give five points, 45 degrees apart; point 2 is therefore the
    // quarter turn.
    r.AuxDrawArc(vec3(0, 5, 0), vec3(0, 1, 0), 2, 0, math::Pi, 4, Edge, I);
    ASSERT_EQ(r.calls.size(), 1u);
    const std::vector<vec3> forward = r.calls[0].points;
    ASSERT_EQ(forward.size(), 5u);
    // A normal along +y draws in the x-z plane, from +x towards -z.
    ExpectNear(forward[0], vec3(2, 5, 0));
    ExpectNear(forward[2], vec3(0, 5, -2));
    ExpectNear(forward[4], vec3(-2, 5, 0));
    r.calls.clear();
    // Swapping the two angles must give the same points in the same order, so an arc always runs
    // from the smaller angle. The comparison below is exact.
    r.AuxDrawArc(vec3(0, 5, 0), vec3(0, 1, 0), 2, math::Pi, 0, 4, Edge, I);
    ASSERT_EQ(r.calls[0].points.size(), 5u);
    for (std::size_t i = 0; i < forward.size(); ++i) {
        EXPECT_EQ(r.calls[0].points[i], forward[i]);
    }
}

TEST(AuxDraw, ConeRimAroundItsAxis) {
    RecordingRenderer r;
    r.AuxDrawCone(vec3(0, 0, 0), vec3(0, 2, 0), 1, 4, Fill, I, Edge);
    // The first pair: (apex, rim 1, rim 0), then (base, rim 0, rim 1).
    ASSERT_EQ(r.calls[0].kind, "triangle");
    ExpectNear(r.calls[0].points[0], vec3(0, 0, 0));
    ExpectNear(r.calls[0].points[2], vec3(1, 2, 0));
    // Each triangle is followed by its three edge lines, so calls 1 to 3 are lines and call 4 is
    // the base triangle.
    ExpectNear(r.calls[4].points[0], vec3(0, 2, 0));
    ExpectNear(r.calls[4].points[1], vec3(1, 2, 0));
    for (const auto& call : r.calls) {
        for (const vec3& p : call.points) {
            // Picks out the rim: the height rules out the apex at y = 0, and the test on x and z
            // rules out the base centre.
            if (p.y > 1.0f && (p.x != 0.0f || p.z != 0.0f)) {
                EXPECT_NEAR(std::hypot(p.x, p.z), 1.0f, 1e-5f);
            }
        }
    }
}

}  // namespace
