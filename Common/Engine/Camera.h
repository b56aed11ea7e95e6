#pragma once
// The renderer's camera: the math camera plus the scale between view heights and pixels.

#include "BaseComponents/math/BaseCamera.h"

namespace render {

struct Viewport;

class Camera : public math::BaseCamera {
public:
    // Viewport height / tan(FovY / 2).
    float ProjectionScale = 1.0f;

    // Takes the viewport's aspect and projection scale and rebuilds the projection and frustum.
    virtual void SetViewport(const Viewport& viewport);
};

}  // namespace render
