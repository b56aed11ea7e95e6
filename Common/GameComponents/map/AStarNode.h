#pragma once
// The node part of the cells of the path grid: the counting that lets one cell type be both
// static (stored in the grid, never counted) and dynamic (made on demand and freed with its last
// handle). A count of -1 marks a static node: handles to it cost nothing and releasing them
// never deletes it. The count is the whole node, and nothing is virtual: the search reads the
// cells of every neighbour, and two of them fit a cache line only when a cell holds its data and
// this count alone. The search keeps its state in records of its own (astar::Search), and the
// cell that deletes a dynamic node knows its type.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace map::astar {

class node_counted {
public:
    std::int32_t RefCount() const { return m_refs; }

    friend void intrusive_ptr_add_ref(const node_counted* node) {
        if (node->m_refs >= 0) {
            ++node->m_refs;
        }
    }

protected:
    node_counted() = default;
    // A copy is a static node, whatever the original was.
    node_counted(const node_counted&) {}
    node_counted& operator=(const node_counted&) { return *this; }
    // Never deleted through this base: a dynamic node is deleted as what it was made.
    ~node_counted() = default;

    // Dynamic nodes start without handles; the first handle makes the count 1.
    void MakeDynamic() { m_refs = 0; }
    void MakeStatic() { m_refs = -1; }
    // Drops one handle; true when it was the last of a dynamic node, which the caller deletes.
    bool DropHandle() const { return m_refs > 0 && --m_refs == 0; }

private:
    mutable std::int32_t m_refs = -1;
};

using Node = node_counted;

// a + b held within the int32 range instead of wrapping.
inline std::int32_t AddCosts(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace map::astar
