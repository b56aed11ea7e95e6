/*
 * Keeps the camera's vectors, matrices and inherited view volume in step. Orientation changes made
 * through SetView and SetOrbit end in SetViewVectors, which refreshes the view matrix, the
 * combined matrix and the frustum. Lens changes go through UpdateProjection, which refreshes only
 * the matrices. A negative Height selects perspective, and zero or more selects orthographic.
 */
#include "BaseComponents/math/BaseCamera.h"

#include <cmath>

#include "BaseComponents/math/Constants.h"

namespace math {

BaseCamera::BaseCamera() {
    Aspect = 1.0f;
    FovY = Pi * 0.25f;
    Height = -1.0f;
    ZNear = 1.0f;
    ZFar = 128.0f;
    BaseCamera::SetViewVectors(vec3(0, 0, 1), vec3(0, 0, -1), vec3(0, 1, 0));
    UpdateViewMatrix();
    UpdateProjection();
    Changed = true;
}

void BaseCamera::SetViewVectors(const vec3& eye, const vec3& dir, const vec3& up) {
    Eye = eye;
    Dir = dir;
    Up = up;
    // Up must not be parallel to Dir, or the cross product has no direction to normalise.
    Right = Normalize(Cross(Up, Dir));
    UpdateViewMatrix();
    Update(Eye, Dir, Up, Right);
    Changed = true;
}

void BaseCamera::SetOrbit(const vec3& target, float tilt, float azimuth, float distance) {
    const float sa = std::sin(tilt);
    const float ca = std::cos(tilt);
    const float sb = std::sin(azimuth);
    const float cb = std::cos(azimuth);
    // The up vector below is the derivative of dir by tilt, so the two stay perpendicular even
    // looking straight down: tilt 0 and azimuth 0 give dir (0, -1, 0) and up (1, 0, 0).
    const vec3 dir(sa * cb, -ca, sa * sb);
    const vec3 up(ca * cb, sa, ca * sb);
    SetViewVectors(target - dir * distance, Normalize(dir), Normalize(up));
}

void BaseCamera::UpdateFrustum() {
    UpdateViewMatrix();
    Update(Eye, Dir, Up, Right);
}

void BaseCamera::SetView(const vec3& eye, const vec3& dir, const vec3& up) {
    SetViewVectors(eye, Normalize(dir), Normalize(up));
}

void BaseCamera::UpdateViewMatrix() {
    View.SetLookAt(Eye, Eye + Dir, Up);
    MultiplyMatrix(ViewProjection, View, Projection);
}

void BaseCamera::UpdateProjection() {
    if (Height < 0.0f) {
        const float f = 1.0f / std::tan(FovY / 2.0f);
        const float depth = ZFar - ZNear;
        // The fourth column copies view depth into w. After the divide, z = ZNear gives 0 and z =
        // ZFar gives 1, so the two planes must differ.
        Projection = mat4x4(f / Aspect, 0, 0, 0,    //
                            0, f, 0, 0,             //
                            0, 0, ZFar / depth, 1,  //
                            0, 0, -ZNear * ZFar / depth, 0);
    } else {
        Projection.SetOrthographic(Aspect * Height, Height, ZNear, ZFar);
    }
    MultiplyMatrix(ViewProjection, View, Projection);
}

void BaseCamera::SetPerspective(float fovY, float zNear, float zFar) {
    FovY = fovY;
    Height = -1.0f;
    ZNear = zNear;
    ZFar = zFar;
    UpdateProjection();
    Changed = true;
}

void BaseCamera::SetOrthographic(float height, float zNear, float zFar) {
    Height = height;
    ZNear = zNear;
    ZFar = zFar;
    // The field of view is overwritten here, so returning to perspective needs SetPerspective with
    // a new angle.
    FovY = -1.0f;
    UpdateProjection();
    Changed = true;
}

void BaseCamera::SetAspect(float aspect) {
    Aspect = aspect;
    UpdateProjection();
    Changed = true;
}

bool BaseCamera::TakeChanged(bool clear) {
    const bool changed = Changed;
    if (clear) {
        Changed = false;
    }
    return changed;
}

ray& BaseCamera::GetCornerRay(ray& out, int i) const {
    if (Height < 0.0f) {
        out = ray(Eye, Corners[i] - Eye);
        return out;
    }
    const vec3& near = Corners[i % 4];
    const vec3& far = Corners[i % 4 + 4];
    // Stepping back by ZNear reaches the eye plane only if Dir has unit length.
    out = ray(near - Dir * ZNear, far - near);
    return out;
}

}  // namespace math
