#include "BaseComponents/math/LinearFunc.h"

#include "BaseComponents/math/Constants.h"

namespace math {
namespace {

float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

color4 Lerp(const color4& from, const color4& to, float t) {
    return color4::Lerp(from, to, t);
}

// The value at x of the piece from `lo` to `hi`; x lies inside it, so the piece has a length.
template <class Node>
auto Interpolate(const Node& lo, const Node& hi, float x) {
    return Lerp(lo.Value, hi.Value, (x - lo.Time) / (hi.Time - lo.Time));
}

}  // namespace

template <class T>
T LinearFunc<T>::Evaluate(float x) const {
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
            return Interpolate(nodes[i - 1], nodes[i], x);
        }
    }
    return nodes.back().Value;
}

template <class T>
T LinearFunc<T>::Integral(float a, float b) const {
    const auto& nodes = this->Nodes;
    T result = this->ZeroValue(a);
    float lo = a;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        const auto& first = nodes[i - 1];
        const auto& second = nodes[i];
        const bool last = b < second.Time;
        float hi = last ? b : second.Time;
        if (second.Time <= a) {
            hi = lo;  // the piece lies before a
        }
        // Values are taken only for pieces that count, whose ends lie inside the piece.
        if (hi - lo > Epsilon) {
            const T low = lo > first.Time ? Interpolate(first, second, lo) : first.Value;
            const T high = !last ? second.Value : (first.Time < b ? Interpolate(first, second, b) : first.Value);
            result = result + (low + high) * 0.5f * (hi - lo);
        }
        lo = hi;
        if (last) {
            break;
        }
    }
    return result;
}

template class LinearFunc<float>;
template class LinearFunc<color4>;

}  // namespace math
