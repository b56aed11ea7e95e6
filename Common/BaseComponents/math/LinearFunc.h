#pragma once
// The piecewise-linear keyed curve of the particle emitters: constant before its first and
// after its last node. A curve without nodes (only a damaged file makes one) is the zero value
// everywhere.

#include "BaseComponents/math/BasicFunc.h"

namespace math {

template <class T>
class LinearFunc : public BasicFunc<T> {
public:
    LinearFunc() = default;
    LinearFunc(const T& start, const T& end) : BasicFunc<T>(start, end) {}

    T Evaluate(float x) const override;
    // The area under the curve over [a, b] (a <= b), by the trapezoid of each piece; the curve
    // counts as 0 past its last node, and pieces no longer than math::Epsilon add nothing.
    virtual T Integral(float a, float b) const;

    // Defined in BasicFuncSerialization.h.
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);
};

extern template class LinearFunc<float>;
extern template class LinearFunc<color4>;

}  // namespace math
