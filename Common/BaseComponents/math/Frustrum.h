#pragma once
// The view volume: projection parameters, six inward-facing planes and eight corners.
// Corners: 0 near top-left, 1 near top-right, 2 near bottom-right, 3 near bottom-left, 4 to 7
// the far ones in the same order. Planes: 0 near, 1 far, 2 left, 3 top, 4 right, 5 bottom.

#include "BaseComponents/math/Plane.h"
#include "BaseComponents/math/Vector.h"

namespace math {

struct box;

struct frustrum {
    enum PlaneIndex { NearPlane = 0, FarPlane, LeftPlane, TopPlane, RightPlane, BottomPlane };

    float Aspect = 1.0f;   // width / height
    float FovY = -1.0f;    // vertical field of view (radians); -1 marks an orthographic volume
    float Height = -1.0f;  // view height of an orthographic volume; -1 marks a perspective one
    float ZNear = 1.0f;
    float ZFar = 128.0f;
    plane Planes[6];
    vec3 Corners[8];

    // Rebuilds corners and planes for a view from eye along dir; up and right are used as
    // given (not re-orthogonalised).
    void Update(const vec3& eye, const vec3& dir, const vec3& up, const vec3& right);
    // The volume spanned by four corner directions (top-left, top-right, bottom-left,
    // bottom-right) cut at near and far; used for box selection on the screen.
    void UpdateFromCornerRays(const vec3& eye, const vec3& d0, const vec3& d1, const vec3& d2,
                              const vec3& d3, float near, float far);

    bool ContainsPoint(const vec3& p) const;
    // Conservative: a box near an edge of the volume may pass.
    bool IntersectsBox(const box& b) const;

private:
    void UpdateSidePlanes();
};

}  // namespace math
