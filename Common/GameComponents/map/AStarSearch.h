#pragma once
// The best-first search over the path grid. Lockstep peers must get the same path, so the open
// heap's tie-breaks are part of the result: a pushed entry rises above parents with an equal key,
// and a sifted-down entry sinks below children with an equal key.
//
// The search keeps its node state in records of its own, one per cell it touches, found through
// an index by cell that is never cleared: an entry counts only when the record it names points
// back at it. Cells outside the index (beyond the grid, or cells handed in that no lookup gives)
// are found by address. Nothing is allocated per node once the search's arrays have grown to the
// size of its searches.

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

    void Push(std::int32_t key, std::int32_t slot) {
        m_entries.push_back(Entry{key, slot});
        SiftUp(m_entries.size() - 1);
    }
    // The slot of least key; the heap must not be empty.
    std::int32_t Pop() {
        const std::int32_t top = m_entries.front().Slot;
        Remove(0);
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
            if (child + 1 < size && m_entries[child + 1].Key < m_entries[child].Key) {
                ++child;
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
    // search found no first step. While it runs the start cell is its own Parent (the units tell
    // the first step by it); afterwards no cell has a Parent and the search holds no cell.
    void Run(Cell& start, Cell& goal, std::vector<CellPtr>& result, detail::PathHelper& helper);

    // Room for n open entries, so that searches of that size do not allocate.
    void Reserve(std::size_t n) { m_open.Reserve(n); }
    std::size_t OpenCount() const { return m_open.Size(); }
    std::size_t OpenCapacity() const { return m_open.Capacity(); }
    // Cells the search holds records for; none between searches.
    std::size_t ClosedCount() const { return m_records.size(); }

private:
    struct Record {
        CellPtr Cell;
        std::int32_t G = 0;
        std::int32_t H = 0;
        std::int32_t F = 0;        // G + H, the key of the record's heap entry
        std::int32_t Parent = -1;  // the record reached from; -1 untouched, itself for the start
        std::int32_t HeapIndex = -1;
        std::int32_t Key = -1;     // in the index by cell, -1 for a cell found by address
        // The grid indices the cell's neighbours are found from, when its centre is where the
        // grid puts it; else Canonical is false and they are worked out from X and Y.
        std::int32_t CX = 0;
        std::int32_t CY = 0;
        bool Canonical = false;
        bool Closed = false;
    };
    struct HeapPosition {
        std::vector<Record>* records;
        std::int32_t& operator()(std::int32_t slot) const {
            return (*records)[static_cast<std::size_t>(slot)].HeapIndex;
        }
    };

    // Sizes the index for the grid and notes its layout.
    void Prepare(GridMap& grid);
    // The record of the cell at grid indices (cx, cy) of the index, made on first use.
    std::int32_t RecordAt(std::int32_t cx, std::int32_t cy);
    // The record of a cell found by address, made on first use.
    std::int32_t RecordOf(const CellPtr& cell);
    // The record of the cell handed in as start or goal.
    std::int32_t RecordOfGiven(Cell& cell);
    // The record of the neighbour in direction d of the record's cell; -1 without a grid.
    std::int32_t Neighbour(const Record& from, std::int32_t d);
    void Reach(std::int32_t slot, std::int32_t parent, std::int32_t g, std::int32_t h);
    void Finish();

    GridMap* m_grid = nullptr;
    bool m_hasGrid = false;       // a grid whose lookups give cells
    std::int32_t m_side = 0;      // index cells per side: the grid's patches
    std::int32_t m_fastSide = 0;  // indices below this have a centre that fits the cells' fields
    std::int32_t m_cellSize = 0;
    std::vector<Record> m_records;
    std::vector<std::int32_t> m_index;  // record by cell, valid when the record names the cell
    std::unordered_map<const Cell*, std::int32_t> m_byAddress;
    OpenHeap<HeapPosition> m_open{HeapPosition{&m_records}};
};

}  // namespace astar
}  // namespace map
