#pragma once
// The binary triangle trees of a relief patch's level of detail. A patch square is two right
// isosceles triangles; a triangle (hypotenuse start S, apex A, hypotenuse end E) splits at the
// midpoint M of its hypotenuse into the left child (A, M, S) and the right child (E, M, A).
// Triangles that share a hypotenuse form a diamond and split together, so no crack opens,
// within a patch or across patch borders; the links name the triangle across each edge.
//
// Edge codes: 1 the left leg (apex to start), 2 the hypotenuse, 3 the right leg (apex to end).
// Nodes come from their patch's pool, which owns them; a split that cannot get its nodes is
// abandoned and leaves the triangle whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace map {

class ReliefPatch;

// A corner of a triangle while a tree is walked: its sample, its height (decoded, or the
// average of the hypotenuse's ends for a midpoint in the variance pass), whether the sample is
// under water, its vertex in the mesh being built (0xFFFF before it is emitted) and the water
// depth there.
struct TriangleCorner {
    static constexpr std::uint16_t NoIndex = 0xFFFF;

    std::int32_t X = 0;
    float Height = 0.0f;
    std::int32_t Z = 0;
    std::uint8_t UnderWater = 0;
    std::uint16_t Index = NoIndex;
    float Depth = 0.0f;
};

struct TriangleNode {
    enum Edge : std::int32_t { LeftLeg = 1, Hypotenuse = 2, RightLeg = 3 };

    bool IsLeaf() const { return LeftChild == nullptr; }
    TriangleNode*& Link(std::int32_t code);

    // Splits the triangle, and first the diamond partner it needs and so on. Every patch a
    // split reaches is marked for a new mesh. Nothing splits when the nodes for this triangle
    // and its partner cannot be had, nor when the partner could not be split first.
    void ForceSplit();
    // After the triangle across an edge was linked: follows that triangle down to the one
    // that shares the edge with this triangle's own edge nodes, and splits this side where
    // the other side is finer, repeated down the edge.
    void ReconcileEdge(std::int32_t code);
    // The links of the edge, down every node along it, become null.
    void ClearEdge(std::int32_t code);

    TriangleNode* LeftChild = nullptr;
    TriangleNode* RightChild = nullptr;
    TriangleNode* LeftNeighbour = nullptr;
    TriangleNode* RightNeighbour = nullptr;
    TriangleNode* BaseNeighbour = nullptr;
    ReliefPatch* Patch = nullptr;
};

// The nodes of one patch's trees, in chunks that are kept when the trees are rebuilt.
class TrianglePool {
public:
    explicit TrianglePool(std::size_t limit);
    TrianglePool(const TrianglePool&) = delete;
    TrianglePool& operator=(const TrianglePool&) = delete;
    ~TrianglePool();

    // Whether `count` more nodes can be had now: within the limit, with storage for them.
    bool Reserve(std::size_t count);
    // A node without links owned by `patch`; null when none can be had.
    TriangleNode* Allocate(ReliefPatch* patch);
    void Free(TriangleNode* node);
    // Every node back to the pool.
    void Clear();

    std::size_t InUse() const { return m_inUse; }
    std::size_t GetLimit() const { return m_limit; }
    // Nodes in use beyond a lowered limit stay valid.
    void SetLimit(std::size_t limit) { m_limit = limit; }

private:
    static constexpr std::size_t kChunk = 256;

    std::vector<std::unique_ptr<TriangleNode[]>> m_chunks;
    std::vector<TriangleNode*> m_free;  // given back since the last Clear
    std::size_t m_fresh = 0;            // slots handed out since the last Clear, over all chunks
    std::size_t m_inUse = 0;
    std::size_t m_limit;
};

}  // namespace map
