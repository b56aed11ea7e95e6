/*
 * Builds a view volume from an eye basis or from four corner rays, and tests points and boxes
 * against it. Both builders write the corners first, because the side planes are derived from
 * them. The tests read only the planes, so a builder must run after a change of view or
 * projection.
 */
#include "BaseComponents/math/Frustrum.h"

#include <cmath>

#include "BaseComponents/math/Box.h"
#include "BaseComponents/math/Constants.h"

namespace math {

void frustrum::Update(const vec3& eye, const vec3& dir, const vec3& up, const vec3& right) {
    const vec3 nc = eye + dir * ZNear;
    const vec3 fc = eye + dir * ZFar;
    vec3 hh, hw, fh, fw;
    // Orthographic: near and far share one half extent, so Height 10 and Aspect 2 give 5 along up
    // and 10 along right.
    if (std::fabs(-FovY - 1.0f) <= Epsilon) {
        hh = fh = up * (Height / 2.0f);
        hw = fw = right * (Height / 2.0f * Aspect);
    } else {
        const float g = std::tan(FovY / 2.0f);
        hh = up * (g * ZNear);
        hw = right * (g * ZNear * Aspect);
        fh = up * (g * ZFar);
        fw = right * (g * ZFar * Aspect);
    }
    Corners[0] = nc - hw + hh;
    Corners[1] = nc + hw + hh;
    Corners[2] = nc + hw - hh;
    Corners[3] = nc - hw - hh;
    Corners[4] = fc - fw + fh;
    Corners[5] = fc + fw + fh;
    Corners[6] = fc + fw - fh;
    Corners[7] = fc - fw - fh;
    Planes[NearPlane] = plane(nc, dir);
    Planes[FarPlane] = plane(fc, -dir);
    UpdateSidePlanes();
}

void frustrum::UpdateFromCornerRays(const vec3& eye, const vec3& d0, const vec3& d1, const vec3& d2,
                                    const vec3& d3, float near, float far) {
    ZNear = near;
    ZFar = far;
    const vec3 centre = Normalize(d0 + d3);
    // Scales a corner direction so that its component along the centre line is 1.
    const float k = 1.0f / Dot(centre, d0);
    // d3 comes before d2 because the corners run round the rectangle. The one k serves all four,
    // which therefore need equal components along centre.
    const vec3* directions[4] = {&d0, &d1, &d3, &d2};
    for (int i = 0; i < 4; ++i) {
        Corners[i] = eye + *directions[i] * (k * near);
        Corners[i + 4] = eye + *directions[i] * (k * far);
    }
    Planes[NearPlane] = plane(eye + centre * near, centre);
    Planes[FarPlane] = plane(eye + centre * far, -centre);
    UpdateSidePlanes();
}

// The order of the points decides which side each normal faces. A perspective near distance of 0
// merges the near corners, leaving the left plane undefined.
void frustrum::UpdateSidePlanes() {
    const vec3* c = Corners;
    Planes[LeftPlane] = plane::FromPoints(c[0], c[4], c[3]);
    Planes[TopPlane] = plane::FromPoints(c[0], c[1], c[5]);
    Planes[RightPlane] = plane::FromPoints(c[1], c[2], c[5]);
    Planes[BottomPlane] = plane::FromPoints(c[3], c[7], c[2]);
}

bool frustrum::ContainsPoint(const vec3& p) const {
    for (const plane& pl : Planes) {
        if (Dot(pl.Normal, p - pl.Point) + Epsilon < 0.0f) {
            return false;
        }
    }
    return true;
}

bool frustrum::IntersectsBox(const box& b) const {
    for (const plane& pl : Planes) {
        // The corner furthest along the inward normal is tested: if even that one is outside, the
        // whole box is.
        if (Dot(pl.Normal, b.GetSupportCorner(pl.Normal) - pl.Point) + Epsilon < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace math
