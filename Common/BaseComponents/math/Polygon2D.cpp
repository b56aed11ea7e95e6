/*
 * Tests points against a triangle by barycentric weights and cuts polygons against a line edge by
 * edge.
 */
#include "BaseComponents/math/Polygon2D.h"

#include <utility>

#include "BaseComponents/math/Constants.h"

namespace math {

bool PointInTriangle2D(const vec2& p, const vec2& a, const vec2& b, const vec2& c) {
    // u weighs b and v weighs c. Dividing by the signed area makes either winding work; the area
    // must not be zero.
    const float m = 1.0f / ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x));
    const float u = ((p.y - a.y) * (c.x - a.x) - (p.x - a.x) * (c.y - a.y)) * m;
    if (u + Epsilon < 0.0f) {
        return false;
    }
    const float v = ((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) * m;
    return v + Epsilon >= 0.0f && 1.0f - u - v + Epsilon >= 0.0f;
}

void ClipPolygon2D(std::vector<vec2>& polygon, const vec2& o, const vec2& n) {
    const std::vector<vec2> old = std::move(polygon);
    polygon.clear();
    for (std::size_t i = 0; i < old.size(); ++i) {
        const vec2& p = old[i];
        const vec2& q = old[(i + 1) % old.size()];
        const float da = Dot(n, p - o);
        if (da + Epsilon >= 0.0f) {
            polygon.push_back(p);
        }
        const float db = Dot(n, q - o);
        // Skips edges whose ends are clearly on one side, and equal distances, which would divide
        // by zero.
        if (da * db > Epsilon || da == db) {
            continue;
        }
        // With da = 1 and db = -3 the cut lies 1/4 of the way from p to q.
        polygon.push_back(p + (q - p) * (da / (da - db)));
    }
}

}  // namespace math
