#include "GameComponents/map/AStarSearch.h"

#include <algorithm>
#include <utility>

#include "GameComponents/map/PathHelper.h"

namespace map::astar {

void Search::Run(Cell& start, Cell& goal, std::vector<CellPtr>& result,
                 detail::PathHelper& helper) {
    result.clear();
    if (&start == &goal) {
        return;
    }
    const CellPtr startRef(&start);
    const CellPtr goalRef(&goal);
    start.Reach(&start, 0, helper.Estimate(startRef, goalRef));
    Cell* best = &start;
    std::int32_t bestF = start.F;
    PushOpen(start);

    while (!m_open.empty()) {
        const CellPtr node(static_cast<Cell*>(PopOpen().get()));
        node->Closed = true;
        m_closed.push_back(node);
        if (node->F < bestF) {
            best = node.get();
            bestF = node->F;
        }
        if (node == goalRef) {
            best = &goal;
            break;
        }
        // The pop that finds a limit spent counts too: it is not expanded.
        --helper.Limit;
        --*helper.Budget;
        if (helper.Limit < 0 || *helper.Budget < 0) {
            break;
        }
        std::int32_t direction = 0;
        while (const CellPtr next = node->NextNeighbour(direction, helper)) {
            const std::int32_t g = AddCosts(node->G, helper.StepCost(node, next));
            if (!next->Parent) {
                next->Reach(node.get(), g, helper.Estimate(next, goalRef));
                PushOpen(*next);
            } else if (next->G > g && !next->Closed) {
                RemoveOpen(next->HeapIndex);
                next->Reach(node.get(), g, next->H);
                PushOpen(*next);
            }
        }
    }

    for (Node* n = best; n->Parent.get() != n; n = n->Parent.get()) {
        result.emplace_back(static_cast<Cell*>(n));
    }
    std::reverse(result.begin(), result.end());

    ClearOpen();
    for (NodePtr& node : m_closed) {
        node->ClearParent();
    }
    m_closed.clear();
}

void Search::Place(std::size_t i, Entry&& entry) {
    entry.Item->HeapIndex = static_cast<std::int32_t>(i);
    m_open[i] = std::move(entry);
}

void Search::PushOpen(Node& node) {
    m_open.push_back(Entry{node.F, NodePtr(&node)});
    node.HeapIndex = static_cast<std::int32_t>(m_open.size() - 1);
    SiftUp(m_open.size() - 1);
}

void Search::SiftUp(std::size_t i) {
    Entry entry = std::move(m_open[i]);
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (m_open[parent].Key < entry.Key) {
            break;
        }
        Place(i, std::move(m_open[parent]));
        i = parent;
    }
    Place(i, std::move(entry));
}

bool Search::SiftDown(std::size_t i) {
    const std::size_t start = i;
    const std::size_t size = m_open.size();
    Entry entry = std::move(m_open[i]);
    for (std::size_t child = 2 * i + 1; child < size; child = 2 * i + 1) {
        if (child + 1 < size && m_open[child + 1].Key < m_open[child].Key) {
            ++child;
        }
        if (entry.Key < m_open[child].Key) {
            break;
        }
        Place(i, std::move(m_open[child]));
        i = child;
    }
    Place(i, std::move(entry));
    return i != start;
}

NodePtr Search::PopOpen() {
    NodePtr top = m_open.front().Item;
    RemoveOpen(0);
    return top;
}

void Search::RemoveOpen(std::int32_t index) {
    const auto i = static_cast<std::size_t>(index);
    const std::size_t last = m_open.size() - 1;
    if (i == last) {
        m_open.pop_back();
        return;
    }
    Entry moved = std::move(m_open[last]);
    m_open.pop_back();
    Place(i, std::move(moved));
    if (!SiftDown(i) && i > 0 && m_open[i].Key < m_open[(i - 1) / 2].Key) {
        SiftUp(i);
    }
}

void Search::ClearOpen() {
    for (Entry& entry : m_open) {
        entry.Item->ClearParent();
    }
    m_open.clear();
}

}  // namespace map::astar
