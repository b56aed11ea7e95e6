#pragma once
// The sun: a directional light whose camera part is the orthographic shadow camera. Its
// direction is the camera's Dir; the shadow pass looks through the camera, and every fit hands
// the camera's matrices to the renderer's shadow state.

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Vector.h"
#include "Engine/Camera.h"
#include "Engine/Light.h"

namespace render {

class DirLight : public Light, public Camera {
public:
    // Straight down, (0, -1, 0), with its axes built.
    DirLight();

    // Red from 6 units up-light to `position`, then green along 3 x Up and blue along 3 x Right.
    void DrawDebug(const math::vec3& position) override;

    // Stores the direction normalised (zero within math::Epsilon) and rebuilds the axes.
    void SetDirection(const math::vec3& direction);
    // Right and Up from the direction; a nearly vertical light takes its reference from
    // (0, 1, t) instead of the world up, so that its axes stay defined.
    void UpdateBasis();
    // Fits the shadow camera to a box of `width` x `height` across the light and `depth` along
    // it around `centre` (limits 450, 300 and 250 after adding 50 to the depth) and hands its
    // view and projection to the renderer's shadow state with the bias 0.001.
    void FitShadowCamera(const math::vec3& centre, float width, float height, float depth);
    // Moves an object above the shadow camera (an aircraft) down-light onto the near plane so
    // that it still casts its shadow. False, with the translation already moved, when the
    // object's point then lies outside the shadow volume.
    bool ClampIntoShadowFrustum(math::mat4x4& matrix, const math::box& bounds) const;

    // The last fit: depth and width of the box, its centre, and shadow-map texels per unit.
    float ShadowDepth = 0.0f;
    float ShadowWidth = 0.0f;
    math::vec3 ShadowCentre;
    float TexelDensity = 0.0f;
};

}  // namespace render
