/*
 * Punches a polygon seen from above out of the relief mesh with the gpc clipping library, and
 * hands the relief and spline meshes to a decal cutter. CutRelief clips the polygon to the area
 * and passes the result to CutMesh, which rebuilds the mesh triangle by triangle: gpc subtracts
 * the polygon from each one in x-z, and new vertices are interpolated in the source triangle. The
 * y of a gpc vertex holds the world's z throughout, and height has no say in where the cut runs.
 * The trees still describe the uncut ground, so a RebuildMesh that runs after a cut fills the hole
 * again.
 */
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "BaseComponents/Exception.h"
#include "GameComponents/map/DecalCutter.h"
#include "GameComponents/map/ReliefCutHelper.h"
#include "GameComponents/map/ReliefPatch.h"
#include "Platform/gpc/Gpc.h"

namespace map {

namespace {

// Deleter for a gpc_polygon that stands on the stack: it gives back the arrays gpc allocated
// inside, not the struct itself.
struct FreePolygon {
    void operator()(gpc::gpc_polygon* p) const { gpc::gpc_free_polygon(p); }
};
struct FreeStrips {
    void operator()(gpc::gpc_tristrip* s) const { gpc::gpc_free_tristrip(s); }
};

// A polygon of one contour over vertices its user keeps.
struct OneContour {
    OneContour(gpc::gpc_vertex* vertices, int count) : list{count, vertices}, polygon{1, &hole, &list} {}
    // The polygon points at this object's own hole flag and vertex list, so a copy would point
    // into its source.
    OneContour(const OneContour&) = delete;
    OneContour& operator=(const OneContour&) = delete;

    int hole = 0;
    gpc::gpc_vertex_list list;
    gpc::gpc_polygon polygon;
};

struct Point {
    double x;
    double z;
};

// Twice the signed area of a, b, c in x-z, 0 when the three lie on one line. For (0,0), (1,0),
// (0,1) it is 1; with b and c exchanged it is -1.
double Turn(const Point& a, const Point& b, const Point& c) {
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// True also where the segments merely touch. The first test finds a real crossing, the second an
// end of one lying on the other, which covers collinear overlap.
bool SegmentsMeet(const Point& a, const Point& b, const Point& c, const Point& d) {
    const double d1 = Turn(a, b, c);
    const double d2 = Turn(a, b, d);
    const double d3 = Turn(c, d, a);
    const double d4 = Turn(c, d, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    // For a segment of length zero Turn is 0 for every r, so the bounds decide alone and accept
    // just that point.
    const auto onSegment = [](const Point& p, const Point& q, const Point& r) {
        return Turn(p, q, r) == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.z, q.z) <= r.z && r.z <= std::max(p.z, q.z);
    };
    return onSegment(a, b, c) || onSegment(a, b, d) || onSegment(c, d, a) || onSegment(c, d, b);
}

// Even-odd count of the sides crossed towards greater x, over all contours together, so holes come
// out right without reading the hole flags.
bool InsidePolygon(const gpc::gpc_polygon& polygon, const Point& p) {
    bool inside = false;
    for (int c = 0; c < polygon.num_contours; ++c) {
        const gpc::gpc_vertex_list& contour = polygon.contour[c];
        for (int i = 0, j = contour.num_vertices - 1; i < contour.num_vertices; j = i++) {
            const gpc::gpc_vertex& u = contour.vertex[i];
            const gpc::gpc_vertex& v = contour.vertex[j];
            // A side of constant z fails the first comparison, so the division never sees v.y
            // equal to u.y.
            if ((u.y > p.z) != (v.y > p.z) && p.x < u.x + (p.z - u.y) * (v.x - u.x) / (v.y - u.y)) {
                inside = !inside;
            }
        }
    }
    return inside;
}

// A triangle without area in x-z is a segment there: the polygon misses it when no corner lies
// in it and no side of it meets the polygon's border.
bool Misses(const gpc::gpc_polygon& polygon, const Point (&t)[3]) {
    for (const Point& p : t) {
        if (InsidePolygon(polygon, p)) {
            return false;
        }
    }
    for (int c = 0; c < polygon.num_contours; ++c) {
        const gpc::gpc_vertex_list& contour = polygon.contour[c];
        for (int i = 0, j = contour.num_vertices - 1; i < contour.num_vertices; j = i++) {
            const Point u{contour.vertex[i].x, contour.vertex[i].y};
            const Point v{contour.vertex[j].x, contour.vertex[j].y};
            for (int k = 0; k < 3; ++k) {
                if (SegmentsMeet(t[k], t[(k + 1) % 3], u, v)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Replaces every triangle of the mesh by the strips of what the polygon leaves of it, each strip
// vertex a new vertex interpolated in its source triangle.
void CutMesh(geometry::Mesh& mesh, const gpc::gpc_polygon& polygon, const geometry::VertexCutHelper& helper) {
    geometry::Mesh old;
    // The source moves into old and stays whole there, so that the Swap in append can undo a
    // failed cut.
    old.Swap(mesh);
    const std::uint32_t fvf = old.Vertices.GetFVF();
    const std::int32_t stride = old.Vertices.GetStride();
    mesh.Reset(fvf, geometry::PrimitiveTriangleList, 0, 0);
    mesh.Indices.Clear();
    std::vector<std::uint8_t> vertex(static_cast<std::size_t>(stride));
    const auto append = [&](const void* v) {
        // Nothing is shared between the new triangles, so each takes at least three vertices:
        // 21845 triangles of three make 65535, and one more vertex throws.
        if (mesh.Vertices.GetCount() >= 0xFFFF) {
            mesh.Swap(old);
            throw common::failure(COMMON_HERE, L"Relief cut needs more than %d vertices") % 0xFFFF;
        }
        return mesh.Vertices.Append(v);
    };
    const std::int32_t count = old.Vertices.GetCount();
    for (std::int32_t t = 0; t + 2 < old.Indices.GetCount(); t += 3) {
        const std::uint16_t i0 = old.Indices[t];
        const std::uint16_t i1 = old.Indices[t + 1];
        const std::uint16_t i2 = old.Indices[t + 2];
        if (i0 >= count || i1 >= count || i2 >= count) {
            continue;
        }
        const std::uint8_t* a = old.Vertices.GetVertex(i0);
        const std::uint8_t* b = old.Vertices.GetVertex(i1);
        const std::uint8_t* c = old.Vertices.GetVertex(i2);
        const math::vec3 pa = helper.GetVertexPosition(a);
        const math::vec3 pb = helper.GetVertexPosition(b);
        const math::vec3 pc = helper.GetVertexPosition(c);
        const Point corners[3] = {{pa.x, pa.z}, {pb.x, pb.z}, {pc.x, pc.z}};
        const double ax = pa.x, az = pa.z;
        // Also twice the area, with the sign of Turn reversed; the weights below divide by it, so
        // its sign cancels out.
        const double d = (pb.z - az) * (pc.x - ax) - (pc.z - az) * (pb.x - ax);
        if (d == 0.0) {
            // No weights exist inside a triangle without area: it stays as it was, or goes when
            // the polygon reaches it.
            if (Misses(polygon, corners)) {
                const std::uint16_t j0 = append(a);
                const std::uint16_t j1 = append(b);
                const std::uint16_t j2 = append(c);
                mesh.Indices.AddTriangle(j0, j1, j2);
            }
            continue;
        }
        gpc::gpc_vertex outline[3] = {{pa.x, pa.z}, {pb.x, pb.z}, {pc.x, pc.z}};
        const OneContour triangle(outline, 3);
        gpc::gpc_tristrip strips{};
        gpc::gpc_tristrip_clip(gpc::GPC_DIFF, &triangle.polygon, &polygon, &strips);
        // Frees the strips at the end of each turn of the loop, and also when append throws.
        const std::unique_ptr<gpc::gpc_tristrip, FreeStrips> owned(&strips);
        for (int s = 0; s < strips.num_strips; ++s) {
            const gpc::gpc_vertex_list& strip = strips.strip[s];
            std::vector<std::uint16_t> ids;
            for (int k = 0; k < strip.num_vertices; ++k) {
                const double qx = strip.vertex[k].x;
                const double qz = strip.vertex[k].y;
                // Barycentric weights in x-z. With a (0,0), b (0,2), c (2,0), d is 4; the point
                // (0.5,1) gets wb 2/4, wc 1/4 and wa 1/4.
                const double wb = ((qz - az) * (pc.x - ax) - (pc.z - az) * (qx - ax)) / d;
                const double wc = ((pb.z - az) * (qx - ax) - (qz - az) * (pb.x - ax)) / d;
                const double wa = 1.0 - wb - wc;
                helper.InterpolateVertex(vertex.data(), a, b, c, static_cast<float>(wa),
                                         static_cast<float>(wb), static_cast<float>(wc));
                ids.push_back(append(vertex.data()));
            }
            // The strips start counter-clockwise in x-z; the relief turns the other way.
            for (std::size_t k = 2; k < ids.size(); ++k) {
                // Every second triangle of a strip turns the other way, hence the two orders:
                // vertices 0 to 3 give (0,2,1) and (2,3,1).
                if (k % 2 == 0) {
                    mesh.Indices.AddTriangle(ids[k - 2], ids[k], ids[k - 1]);
                } else {
                    mesh.Indices.AddTriangle(ids[k - 1], ids[k], ids[k - 2]);
                }
            }
        }
    }
    mesh.ResetSubset();
}

}  // namespace

void ReliefPatch::CutRelief(const math::box& area, const gpc::gpc_polygon& polygon) {
    // RebuildMesh gives the relief this layout; a mesh in another one is left alone.
    if (polygon.num_contours <= 0 || Relief.Vertices.GetFVF() != Modifier::Vertex::FVF) {
        return;
    }
    const math::vec3 low = area.Min();
    const math::vec3 high = area.Max();
    gpc::gpc_vertex rectangle[4] = {{low.x, low.z}, {high.x, low.z}, {high.x, high.z}, {low.x, high.z}};
    const OneContour bounds(rectangle, 4);
    gpc::gpc_polygon clip{};
    gpc::gpc_polygon_clip(gpc::GPC_INT, &polygon, &bounds.polygon, &clip);
    const std::unique_ptr<gpc::gpc_polygon, FreePolygon> owned(&clip);
    // Leaving here also keeps the mesh's shared vertices, which CutMesh would split up even where
    // nothing is cut.
    if (clip.num_contours == 0) {
        return;
    }
    CutMesh(Relief, clip, ReliefCutHelper());
}

void ReliefPatch::CutDecal(DecalCutter& cutter) {
    cutter.CutMesh(Relief);
    for (const Modifier* modifier : Modifiers.Modifiers) {
        if (modifier != nullptr) {
            cutter.CutMesh(modifier->Mesh);
        }
    }
}

}  // namespace map
