#include "GameComponents/map/TriangleNode.h"

#include <algorithm>
#include <new>

#include "GameComponents/map/ReliefPatch.h"

// g++ tells of the address sanitizer by the macro, clang only through the feature test.
#if defined(__has_feature)
#define VHT_HAS_FEATURE(feature) __has_feature(feature)
#else
#define VHT_HAS_FEATURE(feature) 0
#endif
#if defined(__SANITIZE_ADDRESS__) || VHT_HAS_FEATURE(address_sanitizer)
#include <sanitizer/asan_interface.h>
// Nodes given back stay in the pool's storage; poisoned, a link left pointing at one is still
// caught by the address sanitizer.
#define VHT_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VHT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VHT_POISON(p, n) ((void)(p), (void)(n))
#define VHT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace map {

namespace {

constexpr std::uint32_t kMeshDirty = 1;

// The neighbour `n` named `from` by one of its links; that link now names `child`. When it was
// a leg of `n` whose child along that leg exists, the two children share a hypotenuse and
// become each other's base, and `link` (the split triangle's own link to `n`) moves there.
void Relink(TriangleNode* n, TriangleNode* from, TriangleNode* child, TriangleNode*& link) {
    if (n->BaseNeighbour == from) {
        n->BaseNeighbour = child;
        return;
    }
    TriangleNode* along = nullptr;
    if (n->LeftNeighbour == from) {
        n->LeftNeighbour = child;
        along = n->LeftChild;
    } else if (n->RightNeighbour == from) {
        n->RightNeighbour = child;
        along = n->RightChild;
    }
    if (along != nullptr) {
        along->BaseNeighbour = child;
        child->BaseNeighbour = along;
        link = along;
    }
}

}  // namespace

TriangleNode*& TriangleNode::Link(std::int32_t code) {
    return code == LeftLeg ? LeftNeighbour : code == RightLeg ? RightNeighbour : BaseNeighbour;
}

void TriangleNode::ForceSplit() {
    if (!IsLeaf()) {
        return;
    }
    if (BaseNeighbour != nullptr && BaseNeighbour->BaseNeighbour != this) {
        BaseNeighbour->ForceSplit();
        // The partner could not split: splitting alone would open a crack.
        if (BaseNeighbour != nullptr && BaseNeighbour->BaseNeighbour != this) {
            return;
        }
    }
    Patch->MarkDirty(kMeshDirty);
    TriangleNode* base = BaseNeighbour;
    const bool splitsBase = base != nullptr && base->IsLeaf();
    TrianglePool& pool = Patch->NodePool;
    if (splitsBase && &base->Patch->NodePool != &pool) {
        if (!pool.Reserve(2) || !base->Patch->NodePool.Reserve(2)) {
            return;
        }
    } else if (!pool.Reserve(splitsBase ? 4 : 2)) {
        return;
    }
    TriangleNode* left = pool.Allocate(Patch);
    TriangleNode* right = pool.Allocate(Patch);
    LeftChild = left;
    RightChild = right;
    left->BaseNeighbour = LeftNeighbour;
    left->LeftNeighbour = right;
    right->BaseNeighbour = RightNeighbour;
    right->RightNeighbour = left;
    if (LeftNeighbour != nullptr) {
        Relink(LeftNeighbour, this, left, LeftNeighbour);
    }
    if (RightNeighbour != nullptr) {
        Relink(RightNeighbour, this, right, RightNeighbour);
    }
    if (base == nullptr) {
        return;
    }
    if (base->IsLeaf()) {
        base->ForceSplit();  // links its children to ours
        return;
    }
    base->LeftChild->RightNeighbour = right;
    base->RightChild->LeftNeighbour = left;
    left->RightNeighbour = base->RightChild;
    right->LeftNeighbour = base->LeftChild;
}

void TriangleNode::ReconcileEdge(std::int32_t code) {
    TriangleNode* node = this;
    while (node != nullptr) {
        // The triangle across the edge: while it is a larger one split along the shared edge,
        // the link moves to its child there, which takes this node as its base. The one found
        // shares the whole edge; when it is split, this node must split too.
        TriangleNode*& link = node->Link(code);
        while (TriangleNode* n = link) {
            if (n->BaseNeighbour == node) {
                if (!n->IsLeaf()) {
                    node->ForceSplit();
                }
                break;
            }
            TriangleNode* along = n->LeftNeighbour == node    ? n->LeftChild
                                  : n->RightNeighbour == node ? n->RightChild
                                                              : nullptr;
            if (along == nullptr) {
                break;
            }
            link = along;
            along->BaseNeighbour = node;
        }
        if (node->IsLeaf()) {
            return;
        }
        // Down the edge: a leg lies on one child's hypotenuse, the hypotenuse on the legs of
        // both children.
        if (code == LeftLeg) {
            node = node->LeftChild;
        } else if (code == RightLeg) {
            node = node->RightChild;
        } else {
            node->LeftChild->ReconcileEdge(RightLeg);
            node = node->RightChild;
            code = LeftLeg;
            continue;
        }
        code = Hypotenuse;
    }
}

void TriangleNode::ClearEdge(std::int32_t code) {
    Link(code) = nullptr;
    if (IsLeaf()) {
        return;
    }
    if (code == LeftLeg) {
        LeftChild->ClearEdge(Hypotenuse);
    } else if (code == RightLeg) {
        RightChild->ClearEdge(Hypotenuse);
    } else {
        LeftChild->ClearEdge(RightLeg);
        RightChild->ClearEdge(LeftLeg);
    }
}

TrianglePool::TrianglePool(std::size_t limit) : m_limit(limit) {}

TrianglePool::~TrianglePool() {
    Clear();
    for (auto& chunk : m_chunks) {
        VHT_UNPOISON(chunk.get(), kChunk * sizeof(TriangleNode));
    }
}

bool TrianglePool::Reserve(std::size_t count) {
    if (m_inUse + count > m_limit) {
        return false;
    }
    const std::size_t fromFree = std::min(count, m_free.size());
    const std::size_t needed = m_fresh + (count - fromFree);
    if (needed <= m_chunks.size() * kChunk) {
        return true;
    }
    try {
        while (m_chunks.size() * kChunk < needed) {
            m_chunks.push_back(std::unique_ptr<TriangleNode[]>(new TriangleNode[kChunk]));
            VHT_POISON(m_chunks.back().get(), kChunk * sizeof(TriangleNode));
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

TriangleNode* TrianglePool::Allocate(ReliefPatch* patch) {
    if (m_inUse >= m_limit) {
        return nullptr;
    }
    TriangleNode* node = nullptr;
    if (!m_free.empty()) {
        node = m_free.back();
        m_free.pop_back();
    } else {
        if (m_fresh == m_chunks.size() * kChunk && !Reserve(1)) {
            return nullptr;
        }
        node = &m_chunks[m_fresh / kChunk][m_fresh % kChunk];
        ++m_fresh;
    }
    VHT_UNPOISON(node, sizeof(TriangleNode));
    *node = TriangleNode{};
    node->Patch = patch;
    ++m_inUse;
    return node;
}

void TrianglePool::Free(TriangleNode* node) {
    VHT_POISON(node, sizeof(TriangleNode));
    m_free.push_back(node);
    --m_inUse;
}

void TrianglePool::Clear() {
    for (auto& chunk : m_chunks) {
        VHT_POISON(chunk.get(), kChunk * sizeof(TriangleNode));
    }
    m_free.clear();
    m_fresh = 0;
    m_inUse = 0;
}

}  // namespace map
