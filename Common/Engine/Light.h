#pragma once
// Lights. The sun is a directional light that is also a camera: the shadow pass looks through
// it. Building the shadow camera from the direction belongs to the shadow code.

#include "BaseComponents/math/Color.h"
#include "Engine/Camera.h"

namespace render {

class Light {
public:
    virtual ~Light() = default;

    math::color4 Ambient{0.5f, 0.5f, 0.5f, 0.0f};
    math::color4 Diffuse{0.75f, 0.75f, 0.75f, 0.0f};
    math::color4 Specular{0.0f, 0.0f, 0.0f, 0.0f};
};

class DirLight : public Light, public Camera {};

}  // namespace render
