#pragma once
// The camera of every view: eye and orientation, view / projection / combined matrices
// (left-handed, row vectors, depth 0 to 1) and the view volume it derives from.

#include "BaseComponents/math/Frustrum.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/math/Ray.h"
#include "BaseComponents/math/Vector.h"

namespace math {

class BaseCamera : public frustrum {
public:
    // Aspect 1, FovY pi/4, perspective, ZNear 1, ZFar 128, at (0, 0, 1) looking down -z.
    BaseCamera();
    virtual ~BaseCamera() = default;

    // Stores the vectors as given, derives Right, rebuilds the matrices and the frustum, and
    // marks the camera changed.
    virtual void SetViewVectors(const vec3& eye, const vec3& dir, const vec3& up);
    // Looks at target from distance. Tilt is measured from straight down (0 looks down -y,
    // pi/2 horizontally); azimuth turns in the x-z plane from +x towards +z.
    virtual void SetOrbit(const vec3& target, float tilt, float azimuth, float distance);
    // Run by derived cameras after their rotations (the map camera clamps its pitch here).
    virtual void ClampPitch() {}
    // Rebuilds the view matrix and the frustum; leaves Changed alone.
    virtual void UpdateFrustum();

    // SetViewVectors with dir and up normalised.
    void SetView(const vec3& eye, const vec3& dir, const vec3& up);
    void UpdateViewMatrix();
    void UpdateProjection();
    // The projection setters do not rebuild the frustum: call UpdateFrustum afterwards.
    void SetPerspective(float fovY, float zNear, float zFar);
    void SetOrthographic(float height, float zNear, float zFar);
    void SetAspect(float aspect);
    bool TakeChanged(bool clear);
    bool IsOrthographic() const { return Height >= 0.0f; }

    // The ray through frustum corner i (0 to 7). Orthographic rays run parallel to the view
    // from the eye plane, through near corner i % 4 and far corner i % 4 + 4.
    ray& GetCornerRay(ray& out, int i) const;

    vec3 Eye;
    vec3 Dir;
    vec3 Up;
    vec3 Right;  // normalise(Up x Dir): the right of the screen
    mat4x4 View;
    mat4x4 Projection;
    mat4x4 ViewProjection;
    bool Changed = true;
};

}  // namespace math
