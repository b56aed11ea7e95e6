#pragma once
// Clipper polygons over contours a test owns; the clipper only reads them.

#include <utility>
#include <vector>

#include "Platform/gpc/Gpc.h"

namespace testsupport {

using GpcContour = std::vector<gpc::gpc_vertex>;

class GpcPolygon {
public:
    explicit GpcPolygon(std::vector<GpcContour> contours) : m_contours(std::move(contours)) {
        for (GpcContour& c : m_contours) {
            m_lists.push_back({static_cast<int>(c.size()), c.data()});
            m_holes.push_back(0);
        }
        m_polygon = {static_cast<int>(m_lists.size()), m_holes.data(), m_lists.data()};
    }
    GpcPolygon(const GpcPolygon&) = delete;
    GpcPolygon& operator=(const GpcPolygon&) = delete;

    const gpc::gpc_polygon* get() const { return &m_polygon; }
    const gpc::gpc_polygon& operator*() const { return m_polygon; }

private:
    std::vector<GpcContour> m_contours;
    std::vector<gpc::gpc_vertex_list> m_lists;
    std::vector<int> m_holes;
    gpc::gpc_polygon m_polygon{};
};

// Counter-clockwise, x to the right and y up.
inline GpcContour GpcRect(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

}  // namespace testsupport
