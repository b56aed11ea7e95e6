#include "BaseComponents/math/LinearPieces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace math {
namespace {

float Slope(float rise, float run) {
    return rise / run;
}

color4 Slope(const color4& rise, float run) {
    return color4(rise.r / run, rise.g / run, rise.b / run, rise.a / run);
}

// The piece LinearFunc::Evaluate takes at x, step for step. Which piece that is changes only
// at node times, so one x of each stretch between breaks stands for all of it.
template <class T>
typename LinearPieces<T>::Piece PieceOf(const std::vector<typename BasicFunc<T>::Node>& nodes, float x) {
    if (x < nodes.front().Time) {
        return {nodes.front().Value, T{}, 0.0f};
    }
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].Time > x) {
            const auto& lo = nodes[i - 1];
            const auto& hi = nodes[i];
            return {lo.Value, Slope(hi.Value - lo.Value, hi.Time - lo.Time), lo.Time};
        }
    }
    return {nodes.back().Value, T{}, 0.0f};
}

}  // namespace

template <class T>
void LinearPieces<T>::Build(const LinearFunc<T>& curve) {
    const auto& nodes = curve.Nodes;
    m_breaks.clear();
    for (const auto& node : nodes) {
        // A time that is not a number compares false with every x: it never starts a piece.
        if (!std::isnan(node.Time)) {
            m_breaks.push_back(node.Time);
        }
    }
    std::sort(m_breaks.begin(), m_breaks.end());
    m_breaks.erase(std::unique(m_breaks.begin(), m_breaks.end()), m_breaks.end());

    m_pieces.clear();
    if (nodes.empty()) {
        m_pieces.push_back({curve.ZeroValue(0.0f), T{}, 0.0f});
    } else {
        // Any x below the first break stands for the stretch before it.
        const float below = -std::numeric_limits<float>::infinity();
        m_pieces.push_back(PieceOf<T>(nodes, m_breaks.empty() ? 0.0f : std::nextafter(m_breaks.front(), below)));
        for (float start : m_breaks) {
            m_pieces.push_back(PieceOf<T>(nodes, start));
        }
    }
    m_table = Table{m_breaks.data(), m_breaks.size(), m_pieces.data()};
}

template class LinearPieces<float>;
template class LinearPieces<color4>;

}  // namespace math
