#pragma once
// Heights from outside a patch (an editor's objects standing on the ground) that its
// precomputed ground grid must not lie below. The editor implements it.

namespace map {

class HeightSource {
public:
    virtual ~HeightSource() = default;

    // The height at world (x, z); false where the source has none.
    virtual bool GetHeight(float x, float z, float& height) const = 0;
};

}  // namespace map
