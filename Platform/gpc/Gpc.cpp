/*
 * Computes the intersection or difference of two polygons by moving their coordinates onto an
 * integer grid, running Clipper there and scaling the result back. Both public clip functions
 * share that path and differ in the output: contours with hole flags, or triangle strips. The
 * exponent chosen for the grid must travel with the tree, since it alone turns grid points back
 * into coordinates. Results are arrays from new[] that the caller owns and gives back through the
 * matching free function; a clip overwrites the result structure without freeing what it held.
 */
#include "Platform/gpc/Gpc.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/gpc/Triangulation.h"

namespace gpc {

namespace {

using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Scaled magnitudes stay below 2^29: inside Clipper's fast integer range with room to spare,
// and small enough for the exact predicates of the triangulation.
constexpr int kScaleBits = 29;

// A contour is taken whole or not at all: one NaN or infinite coordinate drops it, because such a
// value has no place on the integer grid.
bool Usable(const gpc_vertex_list& contour) {
    if (contour.num_vertices < 3 || contour.vertex == nullptr) {
        return false;
    }
    return std::all_of(contour.vertex, contour.vertex + contour.num_vertices,
                       [](const gpc_vertex& v) { return std::isfinite(v.x) && std::isfinite(v.y); });
}

// A null polygon counts as one without contours. Measuring and converting both go through here, so
// a skipped contour cannot influence the scale either.
template <class F>
void ForEachContour(const gpc_polygon* polygon, F f) {
    if (polygon == nullptr || polygon->contour == nullptr) {
        return;
    }
    for (int c = 0; c < polygon->num_contours; ++c) {
        if (Usable(polygon->contour[c])) {
            f(polygon->contour[c]);
        }
    }
}

double LargestMagnitude(const gpc_polygon* polygon) {
    double largest = 0.0;
    ForEachContour(polygon, [&](const gpc_vertex_list& contour) {
        for (int i = 0; i < contour.num_vertices; ++i) {
            largest = std::max({largest, std::abs(contour.vertex[i].x), std::abs(contour.vertex[i].y)});
        }
    });
    return largest;
}

// A power of two, so that scaling in and out is exact.
int ChooseExponent(double largest) {
    // Either there is no usable contour or every vertex is at the origin, so no scaling is needed.
    if (largest == 0.0) {
        return 0;
    }
    int exponent = 0;
    // For 100, frexp gives the exponent 7 (100 < 128), so the result is 22 and 100 becomes 100 *
    // 2^22 = 419430400, below 2^29 = 536870912.
    std::frexp(largest, &exponent);  // largest < 2^exponent
    return kScaleBits - exponent;
}

// Rounding to the grid is the lossy step: with exponent 22 the grid step is 2^-22, and vertices
// closer than that can fall together.
Paths ToPaths(const gpc_polygon* polygon, int exponent) {
    Paths paths;
    ForEachContour(polygon, [&](const gpc_vertex_list& contour) {
        Path path;
        path.reserve(static_cast<std::size_t>(contour.num_vertices));
        for (int i = 0; i < contour.num_vertices; ++i) {
            path.emplace_back(std::llround(std::ldexp(contour.vertex[i].x, exponent)),
                              std::llround(std::ldexp(contour.vertex[i].y, exponent)));
        }
        paths.push_back(std::move(path));
    });
    return paths;
}

gpc_vertex FromPoint(const IntPoint& p, int exponent) {
    return {std::ldexp(static_cast<double>(p.X), -exponent),
            std::ldexp(static_cast<double>(p.Y), -exponent)};
}

struct Bounds {
    // The maximum starts below the minimum, which is what Empty tests. A single point makes them
    // equal and so is not empty.
    ClipperLib::cInt minX = 0, minY = 0, maxX = -1, maxY = -1;

    explicit Bounds(const Paths& paths) {
        bool first = true;
        for (const Path& path : paths) {
            for (const IntPoint& p : path) {
                if (first) {
                    minX = maxX = p.X;
                    minY = maxY = p.Y;
                    first = false;
                }
                minX = std::min(minX, p.X);
                maxX = std::max(maxX, p.X);
                minY = std::min(minY, p.Y);
                maxY = std::max(maxY, p.Y);
            }
        }
    }
    bool Empty() const { return maxX < minX; }
    // Boxes that merely touch do meet: a maxX of 10 against a minX of 10 counts, against 11 it
    // does not.
    bool Meets(const Bounds& other) const {
        return !Empty() && !other.Empty() && minX <= other.maxX && other.minX <= maxX &&
               minY <= other.maxY && other.minY <= maxY;
    }
};

// The clipped region as Clipper's tree of outer contours and holes.
int Clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip,
         ClipperLib::PolyTree& tree) {
    // Both polygons need the same scale to be comparable, so the larger magnitude of the two
    // decides it.
    const int exponent = ChooseExponent(std::max(LargestMagnitude(subject), LargestMagnitude(clip)));
    const Paths subjectPaths = ToPaths(subject, exponent);
    const Paths clipPaths = ToPaths(clip, exponent);
    // Apart from each other, an intersection is empty and a difference is the subject: the
    // terrain cuts many small triangles by one polygon, most of them far from it.
    const bool apart = !Bounds(subjectPaths).Meets(Bounds(clipPaths));
    if (apart && op == GPC_INT) {
        tree.Clear();
        return exponent;
    }
    ClipperLib::Clipper clipper;
    clipper.StrictlySimple(true);
    clipper.AddPaths(subjectPaths, ClipperLib::ptSubject, true);
    // A distant clip polygon cannot change a difference, so it is left out. The subject still runs
    // through Clipper, which resolves its overlaps and builds the tree.
    if (!apart) {
        clipper.AddPaths(clipPaths, ClipperLib::ptClip, true);
    }
    // With the even-odd rule, a contour nested in another cuts a hole whatever its direction, so
    // the input's hole flags are not read.
    clipper.Execute(op == GPC_INT ? ClipperLib::ctIntersection : ClipperLib::ctDifference, tree,
                    ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return exponent;
}

// Owned arrays of the C structures until they are handed over.
gpc_vertex_list MakeList(std::vector<gpc_vertex>&& vertices) {
    auto owned = std::make_unique<gpc_vertex[]>(vertices.size());
    std::copy(vertices.begin(), vertices.end(), owned.get());
    return {static_cast<int>(vertices.size()), owned.release()};
}

// The count covers the filled entries, each with its own array from new[].
void FreeLists(gpc_vertex_list* lists, int count) {
    if (lists == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        delete[] lists[i].vertex;
    }
    delete[] lists;
}

// Frees what it holds unless released: results are built in full before they are handed over.
class ListArray {
public:
    // The capacity is fixed here, so there must be no more calls of Add than this count.
    explicit ListArray(std::size_t count) : m_lists(new gpc_vertex_list[count]()), m_count(0) {}
    ~ListArray() { FreeLists(m_lists, m_count); }
    ListArray(const ListArray&) = delete;
    ListArray& operator=(const ListArray&) = delete;

    void Add(std::vector<gpc_vertex>&& vertices) { m_lists[m_count++] = MakeList(std::move(vertices)); }
    int Count() const { return m_count; }
    // Leaves null and zero behind, so the destructor then frees nothing.
    gpc_vertex_list* Release() {
        gpc_vertex_list* lists = m_lists;
        m_lists = nullptr;
        m_count = 0;
        return lists;
    }

private:
    gpc_vertex_list* m_lists;
    int m_count;
};

}  // namespace

void gpc_polygon_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip,
                      gpc_polygon* result) {
    ClipperLib::PolyTree tree;
    const int exponent = Clip(op, subject, clip, tree);
    // Counts outer contours and holes alike, matching the nodes the loop below visits, so both
    // arrays have room for each.
    const std::size_t total = static_cast<std::size_t>(tree.Total());
    *result = {0, nullptr, nullptr};
    if (total == 0) {
        return;
    }
    ListArray contours(total);
    auto holes = std::make_unique<int[]>(total);
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
        Path path = node->Contour;
        // Outer contours leave with Orientation true and holes with false. The path is a copy
        // because the tree's nodes are const here.
        if (ClipperLib::Orientation(path) == node->IsHole()) {
            ClipperLib::ReversePath(path);
        }
        std::vector<gpc_vertex> vertices;
        vertices.reserve(path.size());
        for (const IntPoint& p : path) {
            vertices.push_back(FromPoint(p, exponent));
        }
        // Before Add, the count is the index of the contour about to be stored; after it, the flag
        // would land one place too far.
        holes[static_cast<std::size_t>(contours.Count())] = node->IsHole() ? 1 : 0;
        contours.Add(std::move(vertices));
    }
    // The count has to be read before Release resets it. Nothing from here on throws, so both
    // arrays change owner together.
    result->num_contours = contours.Count();
    result->hole = holes.release();
    result->contour = contours.Release();
}

void gpc_tristrip_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip,
                       gpc_tristrip* result) {
    ClipperLib::PolyTree tree;
    const int exponent = Clip(op, subject, clip, tree);
    *result = {0, nullptr};
    // The number of strips is known only after the last region, so they are collected here before
    // the array is sized.
    std::vector<std::vector<gpc_vertex>> strips;
    std::vector<IntPoint> points;
    std::vector<Triangle> triangles;
    for (const ClipperLib::PolyNode* node = tree.GetFirst(); node != nullptr; node = node->GetNext()) {
        // Holes are handled with the contour around them. A square with a hole that contains a
        // smaller square gives three nodes but two regions: the ring, then the inner square.
        if (node->IsHole()) {
            continue;
        }
        // One outer contour with its holes at a time keeps each triangulation small; islands
        // inside the holes are outer contours of their own.
        Paths rings = {node->Contour};
        for (const ClipperLib::PolyNode* hole : node->Childs) {
            rings.push_back(hole->Contour);
        }
        TriangulateRegion(rings, points, triangles);
        // Strips hold indices into the points of the current region. That vector is shared by all
        // regions, so the coordinates are copied out before the next one.
        for (const std::vector<int>& strip : MakeStrips(triangles)) {
            std::vector<gpc_vertex> vertices;
            vertices.reserve(strip.size());
            for (int index : strip) {
                vertices.push_back(FromPoint(points[static_cast<std::size_t>(index)], exponent));
            }
            strips.push_back(std::move(vertices));
        }
    }
    if (strips.empty()) {
        return;
    }
    ListArray lists(strips.size());
    for (std::vector<gpc_vertex>& strip : strips) {
        lists.Add(std::move(strip));
    }
    result->num_strips = lists.Count();
    result->strip = lists.Release();
}

// Takes arrays as gpc_polygon_clip allocates them. The structure itself stays with the caller and
// is reset to empty, so freeing it twice does no harm.
void gpc_free_polygon(gpc_polygon* polygon) {
    if (polygon == nullptr) {
        return;
    }
    FreeLists(polygon->contour, polygon->num_contours);
    delete[] polygon->hole;
    *polygon = {0, nullptr, nullptr};
}

// Works like gpc_free_polygon, for the strips of gpc_tristrip_clip; an empty result is fine too,
// since its null array is skipped.
void gpc_free_tristrip(gpc_tristrip* tristrip) {
    if (tristrip == nullptr) {
        return;
    }
    FreeLists(tristrip->strip, tristrip->num_strips);
    *tristrip = {0, nullptr};
}

}  // namespace gpc
