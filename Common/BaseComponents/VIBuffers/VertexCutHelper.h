#pragma once
// What a mesh cutter needs to know of a vertex layout: where a vertex is, and how to make a new
// vertex inside a triangle from its corners. One implementation per vertex format; vertices
// are raw records of that format.

#include "BaseComponents/math/Vector.h"

namespace geometry {

class VertexCutHelper {
public:
    virtual ~VertexCutHelper() = default;

    virtual math::vec3 GetVertexPosition(const void* vertex) const = 0;
    // target = wa a + wb b + wc c over every component of the layout.
    virtual void InterpolateVertex(void* target, const void* a, const void* b, const void* c,
                                   float wa, float wb, float wc) const = 0;
};

}  // namespace geometry
