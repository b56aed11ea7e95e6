#pragma once
// The best-first search over the path grid. It keeps its node state in the cells themselves and
// only the open heap, the closed list and the result allocate. Lockstep peers must get the same
// path, so the heap's tie-breaks are part of the result: a pushed entry rises above parents with
// an equal key, and a sifted-down entry sinks below children with an equal key.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameComponents/map/Cell.h"

namespace map {
namespace detail {
class PathHelper;
}

namespace astar {

class Search {
public:
    // Fills `result` with the cells after the start up to the goal, or up to the popped cell of
    // least F when the goal was not reached (heap exhausted or limits spent); empty when the
    // search found no first step. Every touched cell has a null Parent again afterwards.
    void Run(Cell& start, Cell& goal, std::vector<CellPtr>& result, detail::PathHelper& helper);

    void PushOpen(Node& node);
    // The open node of least key; the heap must not be empty.
    NodePtr PopOpen();
    void RemoveOpen(std::int32_t index);
    // Empties the heap, clearing the Parent of every node still in it.
    void ClearOpen();

    // Room for n open entries, so that searches of that size do not allocate.
    void Reserve(std::size_t n) { m_open.reserve(n); }
    std::size_t OpenCount() const { return m_open.size(); }
    std::size_t OpenCapacity() const { return m_open.capacity(); }
    std::size_t ClosedCount() const { return m_closed.size(); }

private:
    struct Entry {
        std::int32_t Key;
        NodePtr Item;
    };

    void Place(std::size_t i, Entry&& entry);
    void SiftUp(std::size_t i);
    // True when the entry moved.
    bool SiftDown(std::size_t i);

    std::vector<Entry> m_open;
    std::vector<NodePtr> m_closed;
};

}  // namespace astar
}  // namespace map
