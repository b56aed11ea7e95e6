#pragma once
// A light's colours. The sun, which is also the shadow camera, is render::DirLight.

#include "BaseComponents/math/Color.h"
#include "BaseComponents/math/Vector.h"

namespace render {

class Light {
public:
    virtual ~Light() = default;

    // Debug lines that show the light at `position`; plain lights draw none.
    virtual void DrawDebug(const math::vec3& /*position*/) {}

    math::color4 Ambient{0.5f, 0.5f, 0.5f, 0.0f};
    math::color4 Diffuse{0.75f, 0.75f, 0.75f, 0.0f};
    math::color4 Specular{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace render
