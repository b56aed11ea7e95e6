#include "BaseComponents/math/LinearFunc.h"

#include "BaseComponents/math/Constants.h"

namespace math {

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
            const T low = lo > first.Time ? InterpolateNodes(first, second, lo) : first.Value;
            const T high = !last ? second.Value : (first.Time < b ? InterpolateNodes(first, second, b) : first.Value);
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
