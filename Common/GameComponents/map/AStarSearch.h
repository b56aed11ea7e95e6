#pragma once
// The best-first search over the path grid. Lockstep peers must get the same path, so the open
// heap's tie-breaks are part of the result: a pushed entry rises above parents with an equal key,
// and a sifted-down entry sinks below children with an equal key.
//
// The search keeps its node state in records of its own, one per grid cell, stamped with the
// search's generation so that nothing is cleared between searches, and finds stored cells in
// their patches by shifts when the patch size is a power of two. Cells outside the grid's
// patches (or handed in without any lookup giving them) get records found by address. Nothing
// is allocated per node once the search's arrays have grown to the size of its searches.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "GameComponents/map/Cell.h"

namespace map {
class GridMap;
namespace detail {
class PathHelper;
}

namespace astar {

// A binary heap of (key, slot) entries; `Position(slot)` is the int32 where an entry's place in
// the heap is kept, so that an entry can be removed by it.
template <class Position>
class OpenHeap {
public:
    explicit OpenHeap(Position position = Position()) : m_position(position) {}

    // Where the positions are kept, for an owner whose arrays moved.
    Position& Positions() { return m_position; }

    void Push(std::int32_t key, std::int32_t slot) {
        m_entries.push_back(Entry{key, slot});
        SiftUp(m_entries.size() - 1);
    }
    // The least key; the heap must not be empty.
    std::int32_t TopKey() const { return m_entries.front().Key; }
    // The slot of least key; the heap must not be empty.
    std::int32_t Pop() {
        const std::int32_t top = m_entries.front().Slot;
        const Entry moved = m_entries.back();
        m_entries.pop_back();
        if (!m_entries.empty()) {
            SinkFromTop(moved);
        }
        return top;
    }
    void Remove(std::int32_t index) {
        const auto i = static_cast<std::size_t>(index);
        const std::size_t last = m_entries.size() - 1;
        if (i == last) {
            m_entries.pop_back();
            return;
        }
        const Entry moved = m_entries[last];
        m_entries.pop_back();
        Place(i, moved);
        if (!SiftDown(i) && i > 0 && m_entries[i].Key < m_entries[(i - 1) / 2].Key) {
            SiftUp(i);
        }
    }
    void Clear() { m_entries.clear(); }
    void Reserve(std::size_t n) { m_entries.reserve(n); }
    bool Empty() const { return m_entries.empty(); }
    std::size_t Size() const { return m_entries.size(); }
    std::size_t Capacity() const { return m_entries.capacity(); }

private:
    struct Entry {
        std::int32_t Key;
        std::int32_t Slot;
    };

    void Place(std::size_t i, const Entry& entry) {
        m_position(entry.Slot) = static_cast<std::int32_t>(i);
        m_entries[i] = entry;
    }
    void SiftUp(std::size_t i) {
        const Entry entry = m_entries[i];
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (m_entries[parent].Key < entry.Key) {
                break;
            }
            Place(i, m_entries[parent]);
            i = parent;
        }
        Place(i, entry);
    }
    // True when the entry moved.
    bool SiftDown(std::size_t i) {
        const std::size_t start = i;
        const std::size_t size = m_entries.size();
        const Entry entry = m_entries[i];
        for (std::size_t child = 2 * i + 1; child < size; child = 2 * i + 1) {
            // Which child is less is a coin toss: an add, not a branch.
            if (child + 1 < size) {
                child += m_entries[child + 1].Key < m_entries[child].Key ? 1 : 0;
            }
            if (entry.Key < m_entries[child].Key) {
                break;
            }
            Place(i, m_entries[child]);
            i = child;
        }
        Place(i, entry);
        return i != start;
    }

    // Puts `entry` where sifting it down from the top would: the hole goes down the path of
    // lesser children to a leaf, then the entry rises past the entries of greater key, which on
    // that path are the last ones. The entry, the last leaf, mostly belongs near the bottom,
    // so this spares a comparison on every level.
    void SinkFromTop(const Entry& entry) {
        const std::size_t size = m_entries.size();
        std::size_t i = 0;
        for (std::size_t child = 1; child < size; child = 2 * i + 1) {
            if (child + 1 < size) {
                child += m_entries[child + 1].Key < m_entries[child].Key ? 1 : 0;
            }
            Place(i, m_entries[child]);
            i = child;
        }
        while (i > 0) {
            const std::size_t parent = (i - 1) / 2;
            if (!(entry.Key < m_entries[parent].Key)) {
                break;
            }
            Place(i, m_entries[parent]);
            i = parent;
        }
        Place(i, entry);
    }

    Position m_position;
    std::vector<Entry> m_entries;
};

class Search {
public:
    Search() = default;
    // The heap refers to the records of its own search.
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;

    // Fills `result` with the cells after the start up to the goal, or up to the popped cell of
    // least F when the goal was not reached (heap exhausted or limits spent); empty when the
    // search found no first step. While it runs the start cell is the search's start (the units
    // tell the first step by it); afterwards no cell is and the search holds no cell.
    void Run(Cell& start, Cell& goal, std::vector<CellPtr>& result, detail::PathHelper& helper);

    // Whether the cell is the start of the running search.
    bool IsStart(const Cell& cell) const { return &cell == m_start; }

    // Room for n open entries, so that searches of that size do not allocate.
    void Reserve(std::size_t n) { m_open.Reserve(n); }
    std::size_t OpenCount() const { return m_open.Size(); }
    std::size_t OpenCapacity() const { return m_open.Capacity(); }
    // Cells the search holds handles of (the dynamic ones and those found by address); none
    // between searches.
    std::size_t ClosedCount() const { return m_held.size() + m_foreign.size(); }

private:
    // The state of one cell in one search, kept to 16 bytes since the search reads the record
    // of every neighbour: it counts only when Stamp is the search's generation (the cell was
    // reached). The heap's positions move with every sift, so they live in an array of their
    // own. Slots past the grid's own are those of cells found by address.
    struct Record {
        std::uint32_t Stamp = 0;
        std::int32_t G = 0;
        std::int32_t Parent = -1;  // the slot reached from; itself for the start
        std::int32_t H = 0;
    };
    static constexpr std::int32_t Closed = -2;

    // The search's position arrays, seen through pointers and a count of another type than
    // the positions, so that the heap's stores to positions leave them in registers.
    struct HeapPosition {
        std::int32_t* grid = nullptr;
        std::int32_t* foreign = nullptr;
        std::ptrdiff_t count = 0;
        std::int32_t& operator()(std::int32_t slot) const {
            return slot < count ? grid[slot] : foreign[slot - count];
        }
    };

    Record& At(std::int32_t slot) {
        return slot < m_count ? m_records[static_cast<std::size_t>(slot)]
                              : m_foreign[static_cast<std::size_t>(slot - m_count)];
    }
    // The heap index of an open slot, Closed once popped.
    std::int32_t& PositionOf(std::int32_t slot) {
        return slot < m_count ? m_positions[static_cast<std::size_t>(slot)]
                              : m_foreignPositions[static_cast<std::size_t>(slot - m_count)];
    }
    bool Reached(std::int32_t slot) { return At(slot).Stamp == m_generation; }
    // The cell of a touched record: a stored cell is found in its patch, any other was noted
    // when the record was touched.
    Cell* CellOf(std::int32_t slot) const;
    // The stored cell at grid indices (cx, cy) of the records, found by shifts; null outside
    // full patches or when the patch size is no power of two.
    Cell* StoredCell(std::int32_t cx, std::int32_t cy) const;
    // Whether grid indices (cx, cy) lie in a patch of the records (of a power-of-two size), off
    // its edges: all their neighbours lie in the same patch.
    bool InsidePatch(std::int32_t cx, std::int32_t cy) const;
    // Sizes the records for the grid, notes its layout and starts a generation.
    void Prepare(GridMap& grid);
    // The slot of the cell at grid indices (cx, cy) of the records, and its cell (a cell
    // outside stored patches is looked up once a search and held).
    std::int32_t RecordAt(std::int32_t cx, std::int32_t cy, Cell*& cell);
    // The record of a cell found by address, made on first use.
    std::int32_t RecordOf(const CellPtr& cell);
    // The record of the cell handed in as start or goal.
    std::int32_t RecordOfGiven(Cell& cell);
    // The record of the neighbour in direction d of `cell` (at grid indices (cx, cy) when
    // `canonical`: its centre is where the grid puts it, so its neighbours follow from its
    // indices; else they are worked out from X and Y), and the neighbour.
    std::int32_t Neighbour(std::int32_t cx, std::int32_t cy, const Cell& cell, bool canonical,
                           std::int32_t d, Cell*& next);
    void Reach(std::int32_t slot, std::int32_t parent, std::int32_t g, std::int32_t h);
    // Asks the memory for the records and cells around grid indices (cx, cy), wherever they
    // lie.
    void Prefetch(std::int32_t cx, std::int32_t cy) const;

    GridMap* m_grid = nullptr;
    const Cell* m_start = nullptr;  // while a search runs
    bool m_hasGrid = false;        // a grid whose lookups give cells
    // Records per side: the grid's patches, as far as a cell's centre fits the cells' fields.
    std::int32_t m_side = 0;
    std::int32_t m_count = 0;      // m_side squared
    std::int32_t m_cellSize = 0;
    std::int32_t m_patchShift = -1;  // log2 of the patch size when it is a power of two
    std::uint32_t m_generation = 0;
    // Per neighbour direction: the step between records, and between cells of a patch.
    std::int32_t m_slotSteps[8] = {};
    std::ptrdiff_t m_cellSteps[8] = {};
    std::vector<Record> m_records;  // by cell index, row-major
    std::vector<std::int32_t> m_positions;
    std::vector<Cell*> m_cells;     // the cells of touched slots outside stored patches
    std::vector<std::uint32_t> m_cellStamps;  // the generation m_cells was noted in
    std::vector<Record> m_foreign;
    std::vector<std::int32_t> m_foreignPositions;
    std::vector<Cell*> m_foreignCells;
    std::unordered_map<const Cell*, std::int32_t> m_byAddress;
    std::vector<CellPtr> m_held;  // the dynamic cells the records point at
    OpenHeap<HeapPosition> m_open;
};

}  // namespace astar
}  // namespace map
