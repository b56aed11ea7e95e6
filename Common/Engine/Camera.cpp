/*
 * Fits a camera to a viewport, setting the aspect before the projection and frustum are rebuilt.
 */
#include "Engine/Camera.h"

#include <cmath>

#include "Engine/Viewport.h"

namespace render {

void Camera::SetViewport(const Viewport& viewport) {
    const float width = static_cast<float>(viewport.Width);
    const float height = static_cast<float>(viewport.Height);
    ProjectionScale = height / std::tan(FovY * 0.5f);
    // Zero height would divide by zero; the old aspect stays.
    if (height > 0.0f) {
        SetAspect(width / height);
    }
    UpdateProjection();
    UpdateFrustum();
}

}  // namespace render
