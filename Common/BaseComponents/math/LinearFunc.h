#pragma once
// The piecewise-linear keyed curve of the particle emitters: constant before its first and
// after its last node. A curve without nodes (only a damaged file makes one) is the zero value
// everywhere.

#include <cstddef>

#include "BaseComponents/math/BasicFunc.h"

namespace math {

// The value at x of the piece from node `lo` to node `hi` (per channel for colours); x lies
// inside the piece, so it has a length.
template <class Node>
auto InterpolateNodes(const Node& lo, const Node& hi, float x) {
    return lo.Value + (hi.Value - lo.Value) * ((x - lo.Time) / (hi.Time - lo.Time));
}

template <class T>
class LinearFunc : public BasicFunc<T> {
public:
    LinearFunc() = default;
    LinearFunc(const T& start, const T& end) : BasicFunc<T>(start, end) {}

    // Inline: the particles evaluate three curves each when drawn.
    T Evaluate(float x) const override;
    // The area under the curve over [a, b] (a <= b), by the trapezoid of each piece; the curve
    // counts as 0 past its last node, and pieces no longer than math::Epsilon add nothing.
    virtual T Integral(float a, float b) const;

    // Defined in BasicFuncSerialization.h.
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);
};

template <class T>
inline T LinearFunc<T>::Evaluate(float x) const {
    const auto& nodes = this->Nodes;
    if (nodes.empty()) {
        return this->ZeroValue(x);
    }
    if (x < nodes.front().Time) {
        return nodes.front().Value;
    }
    // Every node before the first one past x lies at or below x: the piece has a length.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].Time > x) {
            return InterpolateNodes(nodes[i - 1], nodes[i], x);
        }
    }
    return nodes.back().Value;
}

extern template class LinearFunc<float>;
extern template class LinearFunc<color4>;

}  // namespace math
