#pragma once
// A keyed curve: values (a float or a colour) given at a few parameter values, the nodes, kept
// in ascending parameter order (nothing sorts them). How the value between nodes is found is
// the derived class's; LinearFunc interpolates linearly. Instantiated for float and color4.

#include <vector>

#include "BaseComponents/math/Color.h"

namespace math {

template <class T>
class BasicFunc {
public:
    struct Node {
        float Time = 0.0f;  // the parameter, "x" in archives
        T Value{};          // "y"

        template <class Archive>
        void serialize(Archive& ar, unsigned int version);
    };

    BasicFunc() = default;
    // Exactly two nodes: the start value at 0 and the end value at 1.
    BasicFunc(const T& start, const T& end);
    virtual ~BasicFunc() = default;

    virtual T Evaluate(float x) const = 0;
    // The value of T that stands for none: 0, or a colour with all four channels 0.
    virtual T ZeroValue(float x) const;

    // Defined in BasicFuncSerialization.h.
    template <class Archive>
    void serialize(Archive& ar, unsigned int version);

    std::vector<Node> Nodes;
};

extern template class BasicFunc<float>;
extern template class BasicFunc<color4>;

}  // namespace math
