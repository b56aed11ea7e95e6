/*
 * Turns even-odd rings into triangles, then chains triangles into strips. Builder merges equal
 * vertices, cuts the rings' sides at vertices lying on them and keeps the pieces as a graph;
 * diagonals are added until none fits, and the empty three-cycles inside the region become the
 * triangles. MakeStrips works on indices and winding alone, stepping from neighbour to neighbour
 * across directed edges. The geometric tests use exact integer arithmetic, so collinear points and
 * touching rings need no tolerance.
 */
#include "Platform/gpc/Triangulation.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

namespace gpc {

namespace {

using ClipperLib::IntPoint;
// Clipper's results stay inside the hull of what it was given, below 2^30 in magnitude here;
// products of differences of (up to three times) such values need more than 64 bits.
using Wide = __int128;

// Twice the signed area of the triangle: positive for a counter-clockwise turn with y up, zero for
// collinear points. (0,0), (4,0), (0,3) give 4 * 3 - 0 * 0 = 12.
Wide Orient(const IntPoint& a, const IntPoint& b, const IntPoint& c) {
    return Wide(b.X - a.X) * (c.Y - a.Y) - Wide(b.Y - a.Y) * (c.X - a.X);
}

int Sign(Wide v) {
    return (v > 0) - (v < 0);
}

// p lies on the segment a-b and is neither end.
bool OnOpenSegment(const IntPoint& a, const IntPoint& b, const IntPoint& p) {
    if (p == a || p == b || Orient(a, b, p) != 0) {
        return false;
    }
    return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
           p.Y <= std::max(a.Y, b.Y);
}

// The two segments cross at a point inside both.
bool CrossProperly(const IntPoint& a, const IntPoint& b, const IntPoint& c, const IntPoint& d) {
    // Strictly negative products mean that segments which merely touch, share an end or lie on one
    // line do not count as crossing; IsDiagonal catches overlaps with its vertex test instead.
    return Sign(Orient(a, b, c)) * Sign(Orient(a, b, d)) < 0 &&
           Sign(Orient(c, d, a)) * Sign(Orient(c, d, b)) < 0;
}

class Builder {
public:
    Builder(const ClipperLib::Paths& rings, std::vector<IntPoint>& points) : m_points(points) {
        m_points.clear();
        std::map<std::pair<ClipperLib::cInt, ClipperLib::cInt>, int> ids;
        // Equal coordinates share one index, which joins rings in the graph where they touch.
        const auto id = [&](const IntPoint& p) {
            const auto [it, added] = ids.emplace(std::make_pair(p.X, p.Y), static_cast<int>(m_points.size()));
            if (added) {
                m_points.push_back(p);
            }
            return it->second;
        };
        std::vector<std::pair<int, int>> sides;
        for (const ClipperLib::Path& ring : rings) {
            for (std::size_t i = 0; i < ring.size(); ++i) {
                const int a = id(ring[i]);
                const int b = id(ring[(i + 1) % ring.size()]);
                if (a != b) {
                    sides.emplace_back(a, b);
                }
            }
        }
        const int n = static_cast<int>(m_points.size());
        // A full n by n matrix makes Adjacent a single lookup at the price of quadratic memory:
        // 1000 vertices take a million bytes.
        m_adjacent.assign(static_cast<std::size_t>(n) * n, 0);
        // A vertex of one ring may lie on a side of another: the side is split there, so that
        // no edge of the graph passes through a vertex.
        for (const auto& [a, b] : sides) {
            std::vector<int> inner;
            for (int k = 0; k < n; ++k) {
                if (OnOpenSegment(m_points[a], m_points[b], m_points[k])) {
                    inner.push_back(k);
                }
            }
            const IntPoint& pa = m_points[a];
            // These points all lie on the side, so the sum of the axis distances from its start
            // orders them along it. On (0,0)-(6,3), the points (2,1) and (4,2) measure 3 and 6,
            // which gives three pieces in that order.
            std::sort(inner.begin(), inner.end(), [&](int p, int q) {
                return std::abs(m_points[p].X - pa.X) + std::abs(m_points[p].Y - pa.Y) <
                       std::abs(m_points[q].X - pa.X) + std::abs(m_points[q].Y - pa.Y);
            });
            int from = a;
            inner.push_back(b);
            for (int to : inner) {
                // Sides met twice cancel in the even-odd count, so both copies stay in it.
                m_boundary.emplace_back(from, to);
                // The graph holds a vertex pair once, unlike m_boundary, where a repeated side
                // must toggle the count again.
                AddEdge(from, to);
                from = to;
            }
        }
    }

    // One pass over the candidates is enough: edges are only added, so a diagonal rejected once
    // could not fit later. The work grows with about the cube of the vertex count.
    void Triangulate(std::vector<Triangle>& triangles) {
        const int n = static_cast<int>(m_points.size());
        std::vector<std::pair<int, int>> candidates;
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                if (!Adjacent(i, j)) {
                    candidates.emplace_back(i, j);
                }
            }
        }
        // Short diagonals first: better shaped triangles, and fewer long edges to test against.
        const auto lengthSq = [&](const std::pair<int, int>& e) {
            const Wide dx = m_points[e.first].X - m_points[e.second].X;
            const Wide dy = m_points[e.first].Y - m_points[e.second].Y;
            return dx * dx + dy * dy;
        };
        // Equal lengths stay in index order, which settles ties the same way each time: in a
        // square 0, 1, 2, 3 the diagonal 0-2 is added first and 1-3 then crosses it.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const auto& p, const auto& q) { return lengthSq(p) < lengthSq(q); });
        for (const auto& [i, j] : candidates) {
            if (IsDiagonal(i, j)) {
                AddEdge(i, j);
            }
        }
        CollectFaces(triangles);
    }

private:
    bool Adjacent(int a, int b) const {
        return m_adjacent[static_cast<std::size_t>(a) * m_points.size() + b] != 0;
    }

    void AddEdge(int a, int b) {
        if (Adjacent(a, b)) {
            return;
        }
        // The matrix is symmetric while m_edges lists the pair once. Both must change together,
        // since IsDiagonal reads the list and CollectFaces reads both.
        const std::size_t n = m_points.size();
        m_adjacent[static_cast<std::size_t>(a) * n + b] = 1;
        m_adjacent[static_cast<std::size_t>(b) * n + a] = 1;
        m_edges.emplace_back(a, b);
    }

    bool IsDiagonal(int i, int j) const {
        const IntPoint& a = m_points[i];
        const IntPoint& b = m_points[j];
        // A segment through a third vertex could run along existing edges or pass a corner, which
        // the strict crossing test below would not notice.
        for (const IntPoint& p : m_points) {
            if (OnOpenSegment(a, b, p)) {
                return false;
            }
        }
        for (const auto& [u, v] : m_edges) {
            if (u != i && u != j && v != i && v != j &&
                CrossProperly(a, b, m_points[u], m_points[v])) {
                return false;
            }
        }
        // Crossing nothing and passing through no vertex, the segment lies wholly inside or
        // wholly outside; its midpoint, at twice the scale, tells which.
        return Contains(Wide(a.X) + b.X, Wide(a.Y) + b.Y, 2);
    }

    // Even-odd test of the point (x / scale, y / scale), which lies on no side.
    bool Contains(Wide x, Wide y, int scale) const {
        bool inside = false;
        for (const auto& [i, j] : m_boundary) {
            const Wide ax = Wide(m_points[i].X) * scale;
            const Wide ay = Wide(m_points[i].Y) * scale;
            const Wide bx = Wide(m_points[j].X) * scale;
            const Wide by = Wide(m_points[j].Y) * scale;
            // An end exactly at height y counts as below, so a ray passing through a vertex
            // between a lower and an upper side counts once. Horizontal sides drop out here too,
            // so by - ay is not zero below.
            if ((ay > y) == (by > y)) {
                continue;
            }
            const Wide left = (x - ax) * (by - ay);
            const Wide right = (y - ay) * (bx - ax);
            // Counts the sides to the right of the point, multiplied out to avoid a division; a
            // downward side has a negative by - ay, which flips the comparison. For the point
            // (1,1) and the side (4,0)-(4,4) at scale 1, left is -12 and right is 0, so the side
            // toggles.
            if (by > ay ? left < right : left > right) {
                inside = !inside;
            }
        }
        return inside;
    }

    // The triangles of a complete triangulation are its empty three-cycles inside the region.
    void CollectFaces(std::vector<Triangle>& triangles) const {
        const int n = static_cast<int>(m_points.size());
        std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n));
        for (const auto& [a, b] : m_edges) {
            neighbours[a].push_back(b);
            neighbours[b].push_back(a);
        }
        for (auto& list : neighbours) {
            std::sort(list.begin(), list.end());
        }
        for (int i = 0; i < n; ++i) {
            for (int j : neighbours[i]) {
                // Requiring i < j < k finds each three-cycle once instead of once from every
                // corner and direction.
                if (j <= i) {
                    continue;
                }
                for (int k : neighbours[j]) {
                    if (k <= j || !Adjacent(i, k)) {
                        continue;
                    }
                    const IntPoint& a = m_points[i];
                    const IntPoint& b = m_points[j];
                    const IntPoint& c = m_points[k];
                    const int turn = Sign(Orient(a, b, c));
                    // The sum of the corners is the centroid at three times the scale, so it stays
                    // an integer. It rejects a cycle that bounds a triangular hole, while
                    // HoldsVertex rejects one that encloses smaller triangles.
                    if (turn == 0 || !Contains(Wide(a.X) + b.X + c.X, Wide(a.Y) + b.Y + c.Y, 3) ||
                        HoldsVertex(i, j, k, turn)) {
                        continue;
                    }
                    triangles.push_back(turn > 0 ? Triangle{i, j, k} : Triangle{i, k, j});
                }
            }
        }
    }

    // Comparing with `turn` makes the test work for either winding, and a vertex on the outline
    // does not count. With a fourth vertex joined to all three corners from inside, the outer
    // cycle is dropped and the three small ones remain.
    bool HoldsVertex(int i, int j, int k, int turn) const {
        const IntPoint& a = m_points[i];
        const IntPoint& b = m_points[j];
        const IntPoint& c = m_points[k];
        for (int m = 0; m < static_cast<int>(m_points.size()); ++m) {
            if (m == i || m == j || m == k) {
                continue;
            }
            const IntPoint& p = m_points[m];
            if (Sign(Orient(a, b, p)) == turn && Sign(Orient(b, c, p)) == turn &&
                Sign(Orient(c, a, p)) == turn) {
                return true;
            }
        }
        return false;
    }

    // The caller's vector, so the indices in the triangles stay meaningful after the Builder is
    // gone.
    std::vector<IntPoint>& m_points;
    std::vector<std::pair<int, int>> m_boundary;
    std::vector<std::pair<int, int>> m_edges;
    std::vector<char> m_adjacent;
};

// The key keeps the direction: 1 to 2 gives 0x100000002, 2 to 1 gives 0x200000001.
std::uint64_t EdgeKey(int from, int to) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(from)) << 32) |
           static_cast<std::uint32_t>(to);
}

}  // namespace

void TriangulateRegion(const ClipperLib::Paths& rings, std::vector<IntPoint>& points,
                       std::vector<Triangle>& triangles) {
    triangles.clear();
    // The constructor clears `points`, so both outputs are replaced, and no rings leave both
    // empty.
    Builder builder(rings, points);
    builder.Triangulate(triangles);
}

// Greedy: each triangle still unused, in input order, starts a strip in the rotation that reaches
// furthest. The number of strips is not necessarily the smallest.
std::vector<std::vector<int>> MakeStrips(const std::vector<Triangle>& triangles) {
    const int count = static_cast<int>(triangles.size());
    std::unordered_map<std::uint64_t, int> byEdge;
    for (int t = 0; t < count; ++t) {
        const Triangle& tri = triangles[t];
        for (int e = 0; e < 3; ++e) {
            // Counter-clockwise neighbours run along their shared edge in opposite directions, so
            // in a triangulation a directed edge identifies one triangle.
            byEdge.emplace(EdgeKey(tri[e], tri[(e + 1) % 3]), t);
        }
    }
    std::vector<char> used(static_cast<std::size_t>(count), 0);
    // Trial walks must not mark `used`, since at most one of three is kept. Each stamps its
    // members with its own number instead, which stops it re-entering a triangle and needs no
    // reset between walks.
    std::vector<int> visit(static_cast<std::size_t>(count), -1);
    int walks = 0;
    // The strip from `first` in one of its rotations, over triangles not used yet.
    const auto walk = [&](int first, int rotation) {
        const Triangle& tri = triangles[first];
        std::vector<int> strip = {tri[rotation], tri[(rotation + 1) % 3], tri[(rotation + 2) % 3]};
        std::vector<int> members = {first};
        const int stamp = walks++;
        visit[first] = stamp;
        for (;;) {
            const int p = strip[strip.size() - 2];
            const int q = strip.back();
            // The last triangle runs counter-clockwise when it is an even one; its neighbour
            // across (p, q) holds that edge the other way round in its own winding.
            const bool even = members.size() % 2 == 1;
            // With triangles {0,1,2} and {2,1,3}, the strip 0, 1, 2 looks up the edge 2 to 1,
            // finds the second and appends 3. That one is odd, so the next lookup is 2 to 3,
            // unswapped.
            const auto it = byEdge.find(even ? EdgeKey(q, p) : EdgeKey(p, q));
            if (it == byEdge.end() || used[it->second] || visit[it->second] == stamp) {
                break;
            }
            const Triangle& next = triangles[it->second];
            int third = next[0];
            for (int v : next) {
                if (v != p && v != q) {
                    third = v;
                }
            }
            strip.push_back(third);
            members.push_back(it->second);
            visit[it->second] = stamp;
        }
        return std::make_pair(std::move(strip), std::move(members));
    };
    std::vector<std::vector<int>> strips;
    for (int t = 0; t < count; ++t) {
        if (used[t]) {
            continue;
        }
        auto best = walk(t, 0);
        for (int r = 1; r < 3; ++r) {
            auto other = walk(t, r);
            if (other.second.size() > best.second.size()) {
                best = std::move(other);
            }
        }
        for (int member : best.second) {
            used[member] = 1;
        }
        strips.push_back(std::move(best.first));
    }
    return strips;
}

}  // namespace gpc
