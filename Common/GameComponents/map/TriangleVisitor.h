#pragma once
// Collects the relief triangles inside a volume (the shadow and the visible-area code hold
// one): a patch walks its triangle trees from the roots, asks the visitor about each node's
// triangle and prunes what the visitor rejects. Corners are in world coordinates.

#include "BaseComponents/math/Vector.h"

namespace map {

class TriangleVisitor {
public:
    virtual ~TriangleVisitor() = default;

    // The corners transformed by the visitor's matrix and tested against its volume; false
    // skips the triangle and everything it was split into.
    virtual bool TestTriangle(const math::vec3& a, const math::vec3& b, const math::vec3& c) = 0;
    // A leaf triangle that passed the test.
    virtual void AddTriangle(const math::vec3& a, const math::vec3& b, const math::vec3& c) = 0;
};

}  // namespace map
