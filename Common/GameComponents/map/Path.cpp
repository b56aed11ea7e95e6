/*
 * Edits a route at both ends of a deque and tests it against grid cells. Indices and PopFront are
 * unchecked, so callers make sure the point exists.
 */
#include "GameComponents/map/Path.h"

#include <cstdlib>

namespace map {

Path::Path(const math::vec3& position, CellPtr cell) { PushBack(position, std::move(cell)); }

void Path::PushBack(const math::vec3& position, CellPtr cell) {
    m_points.emplace_back(position, std::move(cell));
}

void Path::PushFront(const math::vec3& position, CellPtr cell) {
    m_points.emplace_front(position, std::move(cell));
}

void Path::PopFront() { m_points.pop_front(); }

void Path::ReplacePoint(std::size_t i, const math::vec3& position, CellPtr cell) {
    m_points[i] = PathPoint(position, std::move(cell));
}

void Path::SetLastPoint(const math::vec3& position, CellPtr cell) {
    if (m_points.empty()) {
        m_points.emplace_back(position, std::move(cell));
    } else {
        m_points.back() = PathPoint(position, std::move(cell));
    }
    // Stays set when points are added later; nothing here clears it.
    EndExact = true;
}

bool Path::EndsInCell(const Cell* cell) const {
    // Compares cell identity, not coordinates.
    return !m_points.empty() && m_points.back().Cell.get() == cell;
}

bool Path::PassesNear(const Cell& cell, std::int32_t n) const {
    for (const PathPoint& point : m_points) {
        const Cell* on = point.Cell.get();
        if (on == nullptr) {
            continue;
        }
        // The neighbourhood is a square: with n = 2 and a cell at (10, 10), a point's cell at (12,
        // 8) matches and (13, 10) does not.
        if (on == &cell ||
            (n > 0 && std::abs(on->X - cell.X) <= n && std::abs(on->Y - cell.Y) <= n)) {
            return true;
        }
    }
    return false;
}

}  // namespace map
