#pragma once
// The node part of the cells of the path grid, and the counting that lets one cell type be both
// static (stored in the grid, never counted) and dynamic (made on demand and freed with its last
// handle). A count of -1 marks a static node: handles to it cost nothing and releasing them
// never deletes it.

#include <boost/intrusive_ptr.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace map::astar {

class node_counted {
public:
    node_counted() = default;
    // A copy is a static node, whatever the original was.
    node_counted(const node_counted&) {}
    node_counted& operator=(const node_counted&) { return *this; }
    virtual ~node_counted() = default;

    std::int32_t RefCount() const { return m_refs; }

    friend void intrusive_ptr_add_ref(const node_counted* node) {
        if (node->m_refs >= 0) {
            ++node->m_refs;
        }
    }
    friend void ReleaseNode(const node_counted* node);

protected:
    // Dynamic nodes start without handles; the first handle makes the count 1.
    void MakeDynamic() { m_refs = 0; }
    void MakeStatic() { m_refs = -1; }

private:
    mutable std::int32_t m_refs = -1;
};

// Drops one handle; the last handle of a dynamic node deletes it.
inline void ReleaseNode(const node_counted* node) {
    if (node->m_refs > 0 && --node->m_refs == 0) {
        delete node;
    }
}

inline void intrusive_ptr_release(const node_counted* node) { ReleaseNode(node); }

class Node;
using NodePtr = boost::intrusive_ptr<Node>;

// The search keeps its state in records of its own (astar::Search); a cell shows only whether
// it is the start of the running search: the start is its own Parent, every other cell has a
// null Parent, and no Parent outlives a search.
class Node : public node_counted {
public:
    Node() = default;
    // The search state is not copied.
    Node(const Node& other) : node_counted(other) {}
    Node& operator=(const Node&) { return *this; }

    NodePtr Parent;
};

// a + b held within the int32 range instead of wrapping.
inline std::int32_t AddCosts(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace map::astar
