#pragma once
// The textbook A* the path benchmarks measure the game's search against: an n x n grid from
// cell (0, 0) to cell (n - 1, n - 1) over eight neighbours, a priority queue of (f, cell) pairs
// with lazy deletion, and the cost and closed arrays cleared before each search.

#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <utility>
#include <vector>

namespace benchastar {

inline constexpr std::int32_t kSteps[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                              {1, 0},   {-1, 1}, {0, 1},  {1, 1}};

// The search's scratch, kept between searches as a real caller would keep it.
struct Scratch {
    std::vector<std::int32_t> g;
    std::vector<char> closed;
};

// The cost of the path found (the largest int32 when there is none). `estimate(x, y)` rates the
// rest of the way from cell (x, y); `step(fromX, fromY, toX, toY)` is the cost of a step into a
// passable cell, or a negative value for a cell that cannot be entered. Counts the expansions.
template <class Estimate, class Step>
std::int32_t Search(std::int32_t n, const Estimate& estimate, const Step& step, Scratch& scratch,
                    std::int64_t& expansions) {
    const std::int32_t count = n * n;
    const std::int32_t goal = count - 1;
    std::vector<std::int32_t>& g = scratch.g;
    std::vector<char>& closed = scratch.closed;
    g.assign(static_cast<std::size_t>(count), std::numeric_limits<std::int32_t>::max());
    closed.assign(static_cast<std::size_t>(count), 0);
    using Entry = std::pair<std::int32_t, std::int32_t>;  // (f, cell index)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    g[0] = 0;
    open.push({estimate(0, 0), 0});
    while (!open.empty()) {
        const std::int32_t i = open.top().second;
        open.pop();
        if (closed[static_cast<std::size_t>(i)]) {
            continue;
        }
        closed[static_cast<std::size_t>(i)] = 1;
        ++expansions;
        if (i == goal) {
            break;
        }
        const std::int32_t cx = i % n;
        const std::int32_t cy = i / n;
        for (const auto& d : kSteps) {
            const std::int32_t nx = cx + d[0];
            const std::int32_t ny = cy + d[1];
            if (nx < 0 || ny < 0 || nx >= n || ny >= n) {
                continue;
            }
            const std::int32_t j = ny * n + nx;
            if (closed[static_cast<std::size_t>(j)]) {
                continue;
            }
            const std::int32_t cost = step(cx, cy, nx, ny);
            if (cost < 0) {
                continue;
            }
            const std::int32_t ng = g[static_cast<std::size_t>(i)] + cost;
            if (ng < g[static_cast<std::size_t>(j)]) {
                g[static_cast<std::size_t>(j)] = ng;
                open.push({ng + estimate(nx, ny), j});
            }
        }
    }
    return g[static_cast<std::size_t>(goal)];
}

}  // namespace benchastar
