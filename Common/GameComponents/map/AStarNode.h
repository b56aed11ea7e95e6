#pragma once
// The search state every cell of the path grid carries, and the counting that lets one cell type
// be both static (stored in the grid, never counted) and dynamic (made on demand and freed with
// its last handle). A count of -1 marks a static node: handles to it cost nothing and releasing
// them never deletes it.

#include <boost/intrusive_ptr.hpp>

#include <cstdint>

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

// What the open heap knows of a node.
class BasicNode : public node_counted {
public:
    BasicNode() = default;
    BasicNode(const BasicNode& other) : node_counted(other) {}
    BasicNode& operator=(const BasicNode&) { return *this; }

    std::int32_t F = 0;           // G + H, the key of the node's heap entry
    std::int32_t HeapIndex = -1;  // -1 until the node first enters the heap
};

class Node;
using NodePtr = boost::intrusive_ptr<Node>;

// A node with a null Parent is untouched by the running search; the start node is its own
// Parent. Every search leaves all Parents null again, so the state never outlives a search.
class Node : public BasicNode {
public:
    Node() = default;
    // The search state is not copied.
    Node(const Node& other) : BasicNode(other) {}
    Node& operator=(const Node&) { return *this; }

    // G and F saturate at the largest int32, the cost of an impossible step.
    void Reach(Node* parent, std::int32_t g, std::int32_t h);
    void ClearParent() { Parent.reset(); }

    NodePtr Parent;
    std::int32_t G = 0;
    std::int32_t H = 0;
    bool Closed = false;
};

// a + b held within the int32 range instead of wrapping.
std::int32_t AddCosts(std::int32_t a, std::int32_t b);

}  // namespace map::astar
