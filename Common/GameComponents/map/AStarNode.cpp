/*
 * Adds two path costs in 64 bits and clamps the sum, so 2147483647 + 1 stays 2147483647.
 */
#include "GameComponents/map/AStarNode.h"

#include <algorithm>
#include <limits>

namespace map::astar {

std::int32_t AddCosts(std::int32_t a, std::int32_t b) {
    using limits = std::numeric_limits<std::int32_t>;
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, limits::min(), limits::max()));
}

}  // namespace map::astar
