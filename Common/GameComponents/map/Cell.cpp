/*
 * Copies cell data between cells and ties each dynamic cell to the grid's registry. A DynamicCell
 * files itself under its packed coordinates when built and withdraws when destroyed, which happens
 * when its last handle is released and DeleteDynamic runs.
 */
#include "GameComponents/map/Cell.h"

namespace map {

Cell::Cell() = default;

Cell::Cell(const Cell& other) : astar::Node(other) { CopyData(other); }

Cell& Cell::operator=(const Cell& other) {
    CopyData(other);
    return *this;
}

Cell::Cell(const Cell& pattern, std::int16_t x, std::int16_t y) {
    CopyData(pattern);
    X = x;
    Y = y;
}

// The destructors are not virtual, so without the cast ~DynamicCell would not run and its registry
// entry would stay behind.
void Cell::DeleteDynamic(const Cell* cell) { delete static_cast<const DynamicCell*>(cell); }

DynamicCell::DynamicCell(const Cell& pattern, CellRegistry& registry, std::int16_t x,
                         std::int16_t y)
    : Cell(pattern, x, y), m_registry(&registry) {
    MakeDynamic();
    registry[CellKey(x, y)] = this;
}

DynamicCell::~DynamicCell() {
    MakeStatic();
    if (m_registry != nullptr) {
        const auto entry = m_registry->find(CellKey(X, Y));
        // A newer cell at the same place overwrites the entry, so the older one must not erase its
        // successor.
        if (entry != m_registry->end() && entry->second == this) {
            m_registry->erase(entry);
        }
    }
}

std::int32_t Cell::CellKey(std::int16_t x, std::int16_t y) {
    // Going through uint16_t prevents sign extension: (-1, 2) packs to 0xFFFF0002, while a
    // sign-extended y of -1 would overwrite the x half.
    const std::uint32_t high = static_cast<std::uint16_t>(x);
    const std::uint32_t low = static_cast<std::uint16_t>(y);
    return static_cast<std::int32_t>(high << 16 | low);
}

void Cell::CopyData(const Cell& other) {
    X = other.X;
    Y = other.Y;
    MinHeight = other.MinHeight;
    MaxHeight = other.MaxHeight;
    Normal = other.Normal;
    WaterDepth = other.WaterDepth;
    ObjectHeight = other.ObjectHeight;
    Transparency = other.Transparency;
    VehiclePassability = other.VehiclePassability;
    HumanPassability = other.HumanPassability;
    TerrainTypeDecalCount = other.TerrainTypeDecalCount;
}

}  // namespace map
