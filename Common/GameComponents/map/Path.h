#pragma once
// A unit's route: world points in travel order, each with the grid cell it lies in. The front
// point is the next one to reach; the movement code takes points off the front and puts
// look-ahead points in front.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>

#include "BaseComponents/Counted.h"
#include "BaseComponents/math/Vector.h"
#include "GameComponents/map/Cell.h"

namespace map {

struct PathPoint {
    PathPoint(const math::vec3& position, CellPtr cell)
        : Position(position), Cell(std::move(cell)) {}

    CellPtr GetCell() const { return Cell; }

    math::vec3 Position;
    CellPtr Cell;  // null only for a point made without a cell
};

class Path : public common::basic_counted {
public:
    Path() = default;
    Path(const math::vec3& position, CellPtr cell);

    std::size_t GetPointCount() const { return m_points.size(); }
    bool IsEmpty() const { return m_points.empty(); }
    // The path must not be empty.
    const PathPoint& Front() const { return m_points.front(); }
    // i < GetPointCount().
    const PathPoint& GetPoint(std::size_t i) const { return m_points[i]; }

    void PushBack(const math::vec3& position, CellPtr cell);
    void PushFront(const math::vec3& position, CellPtr cell);
    void PopFront();
    // Point i becomes (position, cell).
    void ReplacePoint(std::size_t i, const math::vec3& position, CellPtr cell);
    // The last point (the only one of an empty path) becomes the exact goal, and EndExact is
    // set.
    void SetLastPoint(const math::vec3& position, CellPtr cell);

    // The last point lies in this very cell; false for an empty path.
    bool EndsInCell(const Cell* cell) const;
    // A point lies in `cell`, or, for n > 0, in a cell whose X and Y each lie within n map
    // units of the cell's.
    bool PassesNear(const Cell& cell, std::int32_t n) const;

    bool EndExact = false;

private:
    std::deque<PathPoint> m_points;
};

using PathPtr = common::counted_ptr<Path>;

}  // namespace map
