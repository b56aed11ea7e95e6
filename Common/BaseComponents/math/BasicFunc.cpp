/*
 * Defines the curve members outside the header and instantiates them once, for float and color4.
 */
#include "BaseComponents/math/BasicFunc.h"

namespace math {

template <class T>
BasicFunc<T>::BasicFunc(const T& start, const T& end) : Nodes{{0.0f, start}, {1.0f, end}} {}

template <class T>
T BasicFunc<T>::ZeroValue(float /*x*/) const {
    return T{};
}

template class BasicFunc<float>;
template class BasicFunc<color4>;

}  // namespace math
