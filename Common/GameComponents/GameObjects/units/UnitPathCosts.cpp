// What a unit tells the map's path search: where it may stand and step, what a step costs and
// how far the goal seems. The search's start cell is treated apart: a unit may always leave the
// ground it stands on, towards lower passability and no deeper water.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "BaseComponents/math/Constants.h"
#include "GameComponents/GameObjects/units/Unit.h"
#include "GameComponents/descs/ObjectTypeNames.h"
#include "GameComponents/map/GameMap.h"

namespace objects {

namespace {

constexpr std::int32_t kImpossible = std::numeric_limits<std::int32_t>::max();
// Only the units within this many map units (|dx| + |dz|) of the unit are stepped around.
constexpr float kAvoidanceRange = 80.0f;
constexpr float kStraightStep = 1.0f;
constexpr float kDiagonalStep = 1.415f;
// Penalties of the step cost.
constexpr float kTurningAwayPenalty = 5000.0f;
constexpr float kSidewaysPenalty = 1000.0f;
constexpr float kOverlapPenalty = 15000.0f;
constexpr float kNearUnitPenalty = 500.0f;
constexpr float kNearUnitPenaltyLoose = 200.0f;
constexpr float kFriendlyPathPenalty = 500.0f;
// The start penalties apply beyond this many radii from the goal.
constexpr float kFarGoalRadii = 10.0f;

float Depth(const map::Cell& cell) { return static_cast<float>(cell.WaterDepth) * 0.01f; }

float SlopeLimit(bool soldier) { return soldier ? 0.8f : 0.9f; }

// The centre of a cell on the ground, in the world.
math::vec3 CellCentre(const map::Cell& cell, const map::GridMap& grid) {
    return math::vec3(static_cast<float>(cell.X - grid.HalfSize), map::GridMap::MeanHeight(cell),
                      static_cast<float>(cell.Y - grid.HalfSize));
}

// DistanceSq, inline: the searches ask it for every unit near every step they try.
inline float SquaredDistance(const math::vec3& a, const math::vec3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

// Search buckets: at least this many map units a side, at most this many a row.
constexpr std::int32_t kBucketSide = 8;
constexpr std::int32_t kBucketsAcross = 32;
// Beyond any cell's coordinates.
constexpr float kBeyondCells = 40000.0f;

// A rectangle of map coordinates, bounds included; empty when a low bound exceeds its high one.
struct MapRect {
    std::int32_t X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;

    bool Empty() const { return X0 > X1 || Y0 > Y1; }
    MapRect Union(const MapRect& other) const {
        if (Empty()) {
            return other;
        }
        if (other.Empty()) {
            return *this;
        }
        return {std::min(X0, other.X0), std::min(Y0, other.Y0), std::max(X1, other.X1), std::max(Y1, other.Y1)};
    }
};

// The map coordinates of the cells whose centres may lie within `reach` of the world position,
// with a margin for rounding: all of them for a position or reach that is no number.
MapRect ReachRect(const math::vec3& position, float reach, std::int32_t halfSize) {
    const float x = position.x + static_cast<float>(halfSize);
    const float z = position.z + static_cast<float>(halfSize);
    const float margin = reach + 2.0f;
    if (!std::isfinite(x) || !std::isfinite(z) || !std::isfinite(margin)) {
        return {-static_cast<std::int32_t>(kBeyondCells), -static_cast<std::int32_t>(kBeyondCells),
                static_cast<std::int32_t>(kBeyondCells), static_cast<std::int32_t>(kBeyondCells)};
    }
    const auto low = [](float v) { return static_cast<std::int32_t>(std::floor(std::clamp(v, -kBeyondCells, kBeyondCells))); };
    const auto high = [](float v) { return static_cast<std::int32_t>(std::ceil(std::clamp(v, -kBeyondCells, kBeyondCells))); };
    return {low(x - margin), low(z - margin), high(x + margin), high(z + margin)};
}

// A float cost rounded to the nearest int32, the impossible step at the top.
std::int32_t RoundCost(float cost) {
    const float rounded = cost * 10.0f + 0.5f;
    return rounded >= static_cast<float>(kImpossible) ? kImpossible : static_cast<std::int32_t>(rounded);
}

}  // namespace

// A cell's answer: how many neighbour penalties its steps' costs add (-1: not yet asked).
struct StepMemoEntry {
    std::uint64_t Key = 0;
    std::uint32_t Generation = 0;
    std::int32_t Penalties = -1;
};

namespace {

// What the neighbours add to the cost of a step onto a cell, for the steps of the search under
// way that do not leave its start cell: a search tries most cells from several sides, and
// beyond the start that part of a step's cost hangs on the cell alone (its coordinates and
// heights place its centre), with the neighbours and the unit's moving style as they were read
// for the search. One search runs at a time; the unit that read its neighbours last owns the
// memo, which every read empties.
class StepMemo {
public:
    using Entry = StepMemoEntry;

    void Reset(const void* owner) {
        m_owner = owner;
        m_grid = nullptr;
        m_count = 0;
        if (++m_generation == 0) {
            // Wrapped round: entries of an old generation could pass for new ones.
            std::fill(m_entries.begin(), m_entries.end(), Entry{});
            m_generation = 1;
        }
    }

    // The cell's entry, made when absent; null when the memo is another's or bound to another
    // grid or style.
    Entry* Find(const void* owner, const map::GridMap& grid, std::int32_t style, const map::Cell& cell) {
        if (owner != m_owner || owner == nullptr) {
            return nullptr;
        }
        if (m_grid == nullptr) {
            m_grid = &grid;
            m_halfSize = grid.HalfSize;
            m_cellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
            m_style = style;
        }
        const std::int32_t cellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
        if (m_grid != &grid || m_halfSize != grid.HalfSize || m_cellSize != cellSize || m_style != style) {
            return nullptr;
        }
        if (2 * (m_count + 1) > m_entries.size()) {
            Grow();
        }
        const std::uint64_t key = KeyOf(cell);
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t i = Slot(key, mask);; i = (i + 1) & mask) {
            Entry& entry = m_entries[i];
            if (entry.Generation != m_generation) {
                entry = Entry{key, m_generation, -1};
                ++m_count;
                return &entry;
            }
            if (entry.Key == key) {
                return &entry;
            }
        }
    }

private:
    static std::uint64_t KeyOf(const map::Cell& cell) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(cell.X)) |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(cell.Y)) << 16 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(cell.MinHeight)) << 32 |
               static_cast<std::uint64_t>(static_cast<std::uint16_t>(cell.MaxHeight)) << 48;
    }
    static std::size_t Slot(std::uint64_t key, std::size_t mask) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
    }
    void Grow() {
        std::vector<Entry> old;
        old.swap(m_entries);
        m_entries.assign(std::max<std::size_t>(1024, 2 * old.size()), Entry{});
        const std::size_t mask = m_entries.size() - 1;
        for (const Entry& entry : old) {
            if (entry.Generation == m_generation) {
                std::size_t i = Slot(entry.Key, mask);
                while (m_entries[i].Generation == m_generation) {
                    i = (i + 1) & mask;
                }
                m_entries[i] = entry;
            }
        }
    }

    std::vector<Entry> m_entries;
    std::size_t m_count = 0;
    std::uint32_t m_generation = 1;
    const void* m_owner = nullptr;
    const map::GridMap* m_grid = nullptr;
    std::int32_t m_halfSize = 0;
    std::int32_t m_cellSize = 0;
    std::int32_t m_style = 0;
};

StepMemo& TheStepMemo() {
    static thread_local StepMemo memo;
    return memo;
}

// The step cost's neighbour penalties are all of one value for a given moving style, so a
// count of them replays their sums exactly, in order.
static_assert(kFriendlyPathPenalty == kNearUnitPenalty, "a step's neighbour penalties are counted, not listed");

}  // namespace

bool Unit::IsCellPassable(const map::Cell& cell) const {
    const UnitDesc& desc = GetUnitDesc();
    const bool soldier = (Flags & Soldier) != 0;
    const float depth = Depth(cell);
    if (!(desc.IsAmphibian && depth >= WaterlineHeight)) {
        if (cell.Normal.y + math::Epsilon < SlopeLimit(soldier) ||
            cell.GetPassability(soldier) >= desc.MaxPassability) {
            return false;
        }
    }
    if (depth > desc.WaterDepth || (Child && depth > Child->GetUnitDesc().WaterDepth)) {
        return false;
    }
    return std::fabs(GetTerrainSpeed(cell.GetTerrainType()) * SpeedScale) > math::Epsilon;
}

bool Unit::IsPositionPassable(const math::vec3& position) const {
    const map::CellPtr cell = map::GameMap::Instance().Paths.GetCell(position);
    return cell && IsCellPassable(*cell);
}

bool Unit::CanStep(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* /*gameMap*/,
                   map::GridMap& grid) {
    if (!from || !to) {
        return false;
    }
    if (!grid.IsSearchStart(*from)) {
        if (!IsCellPassable(*to)) {
            return false;
        }
        if (from->X != to->X && from->Y != to->Y) {
            // No corner cutting: both cells beside a diagonal step must take the unit too.
            const map::CellPtr side1 = grid.GetCellAt(from->X, to->Y);
            const map::CellPtr side2 = grid.GetCellAt(to->X, from->Y);
            return side1 && side2 && IsCellPassable(*side1) && IsCellPassable(*side2);
        }
        return true;
    }
    const UnitDesc& desc = GetUnitDesc();
    const bool soldier = (Flags & Soldier) != 0;
    const float depth = Depth(*to);
    if (!(desc.IsAmphibian && depth >= WaterlineHeight)) {
        const std::uint8_t passability = to->GetPassability(soldier);
        if (to->Normal.y + math::Epsilon < SlopeLimit(soldier) ||
            (passability >= desc.MaxPassability && passability >= from->GetPassability(soldier))) {
            return false;
        }
    }
    if (depth > Depth(*from) || (Child && depth > Child->GetUnitDesc().WaterDepth)) {
        return false;
    }
    return std::fabs(GetTerrainSpeed(to->GetTerrainType()) * SpeedScale) > math::Epsilon;
}

bool Unit::CanStepAvoidingUnits(const map::CellPtr& from, const map::CellPtr& to, map::GameMap* gameMap,
                                map::GridMap& grid) {
    if (!CanStep(from, to, gameMap, grid)) {
        return false;
    }
    const math::vec3 target = CellCentre(*to, grid);
    if (std::fabs(target.x - CachedPosition.x) + std::fabs(target.z - CachedPosition.z) > kAvoidanceRange) {
        return true;
    }
    const bool start = grid.IsSearchStart(*from);
    const std::vector<SearchNeighbour>& neighbours = GetSearchNeighbours();
    for (const std::uint32_t i : GetSearchCandidates(*to, grid, start)) {
        const SearchNeighbour& other = neighbours[i];
        // Beyond the first step only units that stay where they are count.
        if ((start || other.Stays) && SquaredDistance(other.Position, target) < other.ReachSq) {
            return false;
        }
    }
    return true;
}

void Unit::TakeSearchNeighbours() {
    // Read at the search's first step: one that the epoch's budget turns away asks none, and
    // nothing before that step moves a unit.
    m_searchNeighboursDue = true;
}

void Unit::ReadSearchNeighbours() {
    m_searchNeighboursDue = false;
    TheStepMemo().Reset(m_searching ? this : nullptr);
    m_searchNeighbours.clear();
    m_searchPathCells.clear();
    for (const map::MapObjectPtr& object : NearbyUnits) {
        const Unit& other = static_cast<const Unit&>(static_cast<const GameObject&>(*object));
        // Soldiers step aside instead of being stepped around, and cost nothing.
        if ((other.Flags & Soldier) != 0) {
            continue;
        }
        SearchNeighbour& entry = m_searchNeighbours.emplace_back();
        entry.Position = other.CachedPosition;
        const float reach = Radius * (Blockers.Contains(object.get()) ? 2.0f : 1.0f) + other.Radius;
        entry.ReachSq = reach * reach;
        entry.OverlapSq = (other.Radius + Radius) * (other.Radius + Radius);
        const std::int32_t state = other.NextUnitState().MovingState;
        entry.Stays = other.IsMoveSuspended() || (other.Flags & (Dead | Dying)) != 0 ||
                      other.GetLeafId() == TypeCannon || state == UMS_Stopped || state == UMS_Braking;
        if (other.Path && other.PlayerId == PlayerId) {
            entry.FriendlyPath = other.Path.get();
            entry.PathCells = static_cast<std::uint32_t>(m_searchPathCells.size());
            for (std::size_t i = 0; i < other.Path->GetPointCount(); ++i) {
                if (const map::Cell* cell = other.Path->GetPoint(i).Cell.get()) {
                    if (m_searchPathCells.size() > entry.PathCells) {
                        const CellCoordinates& last = m_searchPathCells.back();
                        entry.PathStep = std::max({entry.PathStep, std::abs(cell->X - last.X), std::abs(cell->Y - last.Y)});
                    }
                    m_searchPathCells.push_back(CellCoordinates{cell->X, cell->Y});
                    const bool first = entry.MinX > entry.MaxX;
                    entry.MinX = first ? cell->X : std::min<std::int32_t>(entry.MinX, cell->X);
                    entry.MaxX = first ? cell->X : std::max<std::int32_t>(entry.MaxX, cell->X);
                    entry.MinY = first ? cell->Y : std::min<std::int32_t>(entry.MinY, cell->Y);
                    entry.MaxY = first ? cell->Y : std::max<std::int32_t>(entry.MaxY, cell->Y);
                }
            }
            entry.PathCellCount = static_cast<std::uint32_t>(m_searchPathCells.size()) - entry.PathCells;
        }
    }
    FileSearchNeighbours();
}

void Unit::FileSearchNeighbours() {
    SearchBuckets& buckets = m_searchBuckets;
    buckets.Entries.clear();
    buckets.All.clear();
    buckets.Columns = 0;
    buckets.Rows = 0;
    // Alone, a unit's steps ask for none: the buckets stay empty.
    if (m_searchNeighbours.empty()) {
        return;
    }
    const map::GridMap& grid = map::GameMap::Instance().Paths;
    buckets.HalfSize = grid.HalfSize;
    buckets.CellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
    const std::int32_t near = 2 * buckets.CellSize;
    const std::size_t count = m_searchNeighbours.size();
    // Where each neighbour matters: the cells within its reach, and those its path's span takes
    // in for the step cost.
    static thread_local std::vector<std::pair<MapRect, MapRect>> rects;
    rects.clear();
    MapRect all;
    buckets.All.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const SearchNeighbour& other = m_searchNeighbours[i];
        buckets.All[i] = static_cast<std::uint32_t>(i);
        const MapRect reach = ReachRect(other.Position, std::sqrt(other.ReachSq), buckets.HalfSize);
        MapRect span;
        if (other.FriendlyPath != nullptr && other.MinX <= other.MaxX) {
            span = {other.MinX - near, other.MinY - near, other.MaxX + near, other.MaxY + near};
        }
        rects.emplace_back(reach, span);
        all = all.Union(reach).Union(span);
    }
    if (all.Empty()) {
        return;
    }
    const std::int32_t width = all.X1 - all.X0 + 1;
    const std::int32_t height = all.Y1 - all.Y0 + 1;
    buckets.Side = std::max(kBucketSide, (std::max(width, height) + kBucketsAcross - 1) / kBucketsAcross);
    buckets.X = all.X0;
    buckets.Y = all.Y0;
    buckets.Columns = (width + buckets.Side - 1) / buckets.Side;
    buckets.Rows = (height + buckets.Side - 1) / buckets.Side;
    // Each neighbour into every bucket its reach or span meets, counted first, then filed. A
    // rectangle within the buckets' corner meets the buckets from the one holding its low
    // corner to the one holding its high corner; those the span meets besides are its own
    // buckets outside the reach's.
    const auto forEachBucket = [&buckets](const std::pair<MapRect, MapRect>& where, auto&& take) {
        const std::int32_t side = buckets.Side;
        const auto bucketsOf = [&buckets, side](const MapRect& rect) {
            return rect.Empty() ? MapRect{}
                                : MapRect{(rect.X0 - buckets.X) / side, (rect.Y0 - buckets.Y) / side,
                                          (rect.X1 - buckets.X) / side, (rect.Y1 - buckets.Y) / side};
        };
        const MapRect reach = bucketsOf(where.first);
        const MapRect span = bucketsOf(where.second);
        for (std::int32_t by = reach.Y0; by <= reach.Y1; ++by) {
            for (std::int32_t bx = reach.X0; bx <= reach.X1; ++bx) {
                take(static_cast<std::size_t>(by * buckets.Columns + bx));
            }
        }
        for (std::int32_t by = span.Y0; by <= span.Y1; ++by) {
            const bool rowInReach = by >= reach.Y0 && by <= reach.Y1;
            for (std::int32_t bx = span.X0; bx <= span.X1; ++bx) {
                if (rowInReach && bx >= reach.X0 && bx <= reach.X1) {
                    bx = reach.X1;
                    continue;
                }
                take(static_cast<std::size_t>(by * buckets.Columns + bx));
            }
        }
    };
    const std::size_t bucketCount = static_cast<std::size_t>(buckets.Columns) * static_cast<std::size_t>(buckets.Rows);
    buckets.Starts.assign(bucketCount + 1, 0);
    for (const auto& where : rects) {
        forEachBucket(where, [&buckets](std::size_t b) { ++buckets.Starts[b + 1]; });
    }
    for (std::size_t b = 0; b < bucketCount; ++b) {
        buckets.Starts[b + 1] += buckets.Starts[b];
    }
    buckets.Entries.resize(buckets.Starts[bucketCount]);
    static thread_local std::vector<std::uint32_t> filled;
    filled.assign(buckets.Starts.begin(), buckets.Starts.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        forEachBucket(rects[i], [&buckets, i](std::size_t b) { buckets.Entries[filled[b]++] = static_cast<std::uint32_t>(i); });
    }
}

Unit::SearchCandidates Unit::GetSearchCandidates(const map::Cell& to, const map::GridMap& grid, bool start) const {
    const SearchBuckets& buckets = m_searchBuckets;
    const std::int32_t cellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
    if (start || grid.HalfSize != buckets.HalfSize || cellSize != buckets.CellSize) {
        return {buckets.All.data(), buckets.All.data() + buckets.All.size()};
    }
    const std::int32_t x = to.X - buckets.X;
    const std::int32_t y = to.Y - buckets.Y;
    if (x < 0 || y < 0 || x >= buckets.Columns * buckets.Side || y >= buckets.Rows * buckets.Side) {
        return {};
    }
    const std::size_t b = static_cast<std::size_t>((y / buckets.Side) * buckets.Columns + x / buckets.Side);
    const std::uint32_t* entries = buckets.Entries.data();
    return {entries + buckets.Starts[b], entries + buckets.Starts[b + 1]};
}

bool Unit::PathPassesNear(const SearchNeighbour& other, const map::Cell& cell, std::int32_t n) const {
    // Within a positive distance the cell itself is near: the coordinates answer alone.
    if (n <= 0) {
        return other.FriendlyPath->PassesNear(cell, n);
    }
    // A cell d > n apart along its farther axis is followed by (d - n - 1) / PathStep cells that
    // are still more than n apart, each step coming at most PathStep nearer: they go unread.
    const std::int32_t step = other.PathStep;
    const CellCoordinates* const cells = m_searchPathCells.data() + other.PathCells;
    for (std::uint32_t i = 0; i < other.PathCellCount;) {
        const std::int32_t d = std::max(std::abs(cells[i].X - cell.X), std::abs(cells[i].Y - cell.Y));
        if (d <= n) {
            return true;
        }
        i += 1 + static_cast<std::uint32_t>((d - n - 1) / step);
    }
    return false;
}

StepMemoEntry* Unit::FindStepMemo(const map::GridMap& grid, const map::Cell& to) {
    // Only within a search, whose neighbours are read once for all its steps.
    if (!m_searching || m_searchNeighboursDue) {
        return nullptr;
    }
    return TheStepMemo().Find(this, grid, MovingStyle, to);
}

const std::vector<Unit::SearchNeighbour>& Unit::GetSearchNeighbours() {
    // Asked outside a search, the units are read as they stand now.
    if (!m_searching || m_searchNeighboursDue) {
        ReadSearchNeighbours();
    }
    return m_searchNeighbours;
}

std::int32_t Unit::GetStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& /*grid*/) {
    if (!from || !to) {
        return kImpossible;
    }
    const float speeds = GetTerrainSpeed(from->GetTerrainType()) + GetTerrainSpeed(to->GetTerrainType());
    if (speeds <= 0.0f) {
        return kImpossible;
    }
    const float dx = static_cast<float>(to->X - from->X);
    const float dy = static_cast<float>(to->Y - from->Y);
    const float d = std::sqrt(dx * dx + dy * dy);
    const bool soldier = (Flags & Soldier) != 0;
    return RoundCost(static_cast<float>(to->GetPassability(soldier)) * 10.0f + d / speeds * 100.0f);
}

std::int32_t Unit::GetDetourStepCost(const map::CellPtr& from, const map::CellPtr& to, map::GridMap& grid) {
    if (!from || !to) {
        return kImpossible;
    }
    const float speeds = GetTerrainSpeed(from->GetTerrainType()) + GetTerrainSpeed(to->GetTerrainType());
    if (speeds <= 0.0f) {
        return kImpossible;
    }
    const UnitDesc& desc = GetUnitDesc();
    const bool soldier = (Flags & Soldier) != 0;
    const std::int32_t cellSize = grid.MapSize > 0 ? grid.Grid.CellSize : 0;
    const bool straight = from->X == to->X || from->Y == to->Y;
    const float length = straight && cellSize != 0 ? kStraightStep : kDiagonalStep;
    float c = (1.0f - to->Normal.y + length / speeds) * 100.0f + static_cast<float>(to->GetPassability(soldier)) * 10.0f;

    const bool start = grid.IsSearchStart(*from);
    const math::vec3 target = CellCentre(*to, grid);
    // A unit that turns on the spot to any bearing pays for steps behind it and to its sides.
    if (desc.AngleToDestination >= math::Pi) {
        const UnitState& next = NextUnitState();
        const math::vec3 position = next.Transformation.GetPosition();
        const math::mat4x4& m = next.Transformation.Matrix;
        const math::vec3 forward(m.m[0][0], m.m[0][1], m.m[0][2]);
        if (start && HorizontalDistance(position, next.Goal) >= kFarGoalRadii * Radius) {
            const math::vec3 ahead = position + forward * (0.5f * Radius);
            if (math::Dot(math::Normalize(ahead - target), forward) > 0.0f) {
                c += kTurningAwayPenalty;
            }
        }
        float q = cellSize != 0 ? HorizontalDistance(position, target) / (2.0f * static_cast<float>(cellSize))
                                : math::MaxFloat;
        q = q * q * q * q;
        const math::vec3 toward = math::Normalize(math::vec3(target.x - position.x, 0.0f, target.z - position.z));
        const math::vec3 flat = math::Normalize(math::vec3(forward.x, 0.0f, forward.z));
        if (q < 1.0f && std::fabs(math::Dot(toward, flat)) < std::min(1.0f - q, 0.9f)) {
            c += kSidewaysPenalty;
        }
    }
    if (!soldier) {
        const std::int32_t near = 2 * cellSize;
        const float penalty = MovingStyle == 1 ? kNearUnitPenaltyLoose : kNearUnitPenalty;
        const std::vector<SearchNeighbour>& neighbours = GetSearchNeighbours();
        // Alone, a unit's steps pay no neighbour's penalty: nothing to look up or remember.
        if (neighbours.empty()) {
            return RoundCost(c);
        }
        StepMemoEntry* const memo = start ? nullptr : FindStepMemo(grid, *to);
        if (memo != nullptr && memo->Penalties >= 0) {
            for (std::int32_t k = 0; k < memo->Penalties; ++k) {
                c += penalty;
            }
            return RoundCost(c);
        }
        std::int32_t penalties = 0;
        for (const std::uint32_t i : GetSearchCandidates(*to, grid, start)) {
            const SearchNeighbour& other = neighbours[i];
            if (start && SquaredDistance(other.Position, CachedPosition) < other.OverlapSq) {
                c += kOverlapPenalty;
            }
            if (SquaredDistance(other.Position, target) < other.ReachSq) {
                c += penalty;
                ++penalties;
            }
            // The path's span first: most paths lie nowhere near the step.
            if (MovingStyle == 0 && other.FriendlyPath != nullptr && to->X >= other.MinX - near &&
                to->X <= other.MaxX + near && to->Y >= other.MinY - near && to->Y <= other.MaxY + near &&
                PathPassesNear(other, *to, near)) {
                c += kFriendlyPathPenalty;
                ++penalties;
            }
        }
        if (memo != nullptr) {
            memo->Penalties = penalties;
        }
    }
    return RoundCost(c);
}

}  // namespace objects
