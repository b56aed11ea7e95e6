/*
 * Keeps the light's axes and its shadow camera in step. SetDirection rebuilds the axes,
 * FitShadowCamera places the camera from the current direction, and ClampIntoShadowFrustum tests
 * against the planes of that camera. A new direction therefore needs a new fit before the next
 * clamp.
 */
#include "Engine/DirLight.h"

#include <algorithm>
#include <cmath>

#include "BaseComponents/math/Constants.h"
#include "Engine/Renderer.h"
#include "Engine/ShadowState.h"

namespace render {
namespace {

constexpr float kShadowMapSize = 2048.0f;
constexpr float kShadowBias = 0.001f;

}  // namespace

DirLight::DirLight() {
    SetDirection(math::vec3(0.0f, -1.0f, 0.0f));
}

void DirLight::DrawDebug(const math::vec3& position) {
    if (!g_renderer) {
        return;
    }
    const math::vec3 p0 = position - Dir * 6.0f;
    g_renderer->AuxDrawLine(p0, position, math::color4(1, 0, 0, 1), math::mat4x4::Identity);
    g_renderer->AuxDrawLine(p0, p0 + Up * 3.0f, math::color4(0, 1, 0, 1), math::mat4x4::Identity);
    g_renderer->AuxDrawLine(p0, p0 + Right * 3.0f, math::color4(0, 0, 1, 1), math::mat4x4::Identity);
}

void DirLight::SetDirection(const math::vec3& direction) {
    Dir = math::Normalize(direction);
    UpdateBasis();
}

void DirLight::UpdateBasis() {
    const math::vec3 worldUp(0.0f, 1.0f, 0.0f);
    const float t = math::Dot(Dir, worldUp);
    // The cross product below vanishes when Dir is parallel to the reference. For Dir (0, -1, 0),
    // t is -1 and the reference is (0, 1, -1) normalised, which gives Right (-1, 0, 0) and Up (0,
    // 0, -1).
    const math::vec3 reference = std::fabs(1.0f - std::fabs(t)) > math::Epsilon
                                     ? worldUp
                                     : math::Normalize(worldUp + math::vec3(0.0f, 0.0f, 1.0f) * t);
    Right = math::Normalize(math::Cross(reference, Dir));
    Up = math::Normalize(math::Cross(Dir, Right));
    Changed = true;
}

void DirLight::FitShadowCamera(const math::vec3& centre, float width, float height, float depth) {
    const float fitDepth = std::min(depth + 50.0f, 250.0f);
    const float fitHeight = std::min(height, 300.0f);
    const float fitWidth = std::min(width, 450.0f);
    ShadowDepth = fitDepth;
    ShadowWidth = fitWidth;
    ShadowCentre = centre;
    TexelDensity = kShadowMapSize / fitHeight;

    // The eye stands one unit outside the box: a depth of 100 becomes 150, the eye lies 76 before
    // the centre, and the box spans distances 1 to 151, the values passed to SetOrthographic
    // below.
    Eye = centre - Dir * (fitDepth * 0.5f + 1.0f);
    Aspect = fitWidth / fitHeight;
    SetOrthographic(fitHeight, 1.0f, fitDepth + 1.0f);
    UpdateFrustum();
    if (g_renderer) {
        g_renderer->GetShadowState().SetMatrices(View, Projection, kShadowBias);
    }
}

bool DirLight::ClampIntoShadowFrustum(math::mat4x4& matrix, const math::box& bounds) const {
    const float r = bounds.Max().Length();
    math::vec3 p(matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]);
    bool moved = false;
    math::vec3 hit;
    // The ray starts r up-light of the object's point, r being the length of the bounds' Max
    // corner.
    if (Planes[NearPlane].IntersectRay(hit, math::ray(p - Dir * r, Dir))) {
        p = hit + Dir * 0.5f;
        moved = true;
    }
    // The test uses the point just behind the near plane; only a point that passes is pushed on by
    // r, so with r = 10 it ends 10.5 past the plane.
    const bool inside = ContainsPoint(p);
    if (inside && moved) {
        p = p + Dir * r;
    }
    matrix.m[3][0] = p.x;
    matrix.m[3][1] = p.y;
    matrix.m[3][2] = p.z;
    return inside;
}

}  // namespace render
