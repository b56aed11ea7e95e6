/*
 * Finds the ground a camera looks at and fits a light's shadow camera round it. Update must run
 * before FitLight: it casts rays through the view's corners and edges onto the terrain or sea and
 * stores where they land. It also cuts the corner rays with a level plane at the mean ground
 * height to get a flat outline. FitLight then bounds the stored landing points along the light's
 * axes.
 */
#include "GameComponents/map/VisibleArea.h"

#include <algorithm>

#include "BaseComponents/math/Constants.h"
#include "BaseComponents/math/Plane.h"
#include "Engine/DirLight.h"
#include "GameComponents/map/GameMap.h"

namespace map {

namespace {

// The camera's corner rays through the far corners of its frustum.
constexpr int kFarCorner = 4;
// Added to the extents along Right and Up, but not to the depth along Dir.
constexpr float kMargin = 10.0f;

}  // namespace

VisibleArea::VisibleArea()
    : Rays(RayCount, math::ray(math::vec3(0.0f, 0.0f, 0.0f), math::AxisX, math::AsGiven)),
      Points(RayCount, math::vec3(0.0f, 0.0f, 0.0f)),
      Corners(CornerCount, math::vec3(0.0f, 0.0f, 0.0f)) {}

// Blends directions without normalizing them and returns the index after the last ray written.
// With count 2 the new rays lie at t = 1/3 and 2/3.
std::int32_t VisibleArea::SubdivideEdge(std::int32_t first, std::int32_t a, std::int32_t b, std::int32_t count) {
    const math::ray from = Rays[static_cast<std::size_t>(a)];
    const math::ray to = Rays[static_cast<std::size_t>(b)];
    for (std::int32_t k = 1; k <= count; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(count + 1);
        Rays[static_cast<std::size_t>(first + k - 1)] =
            math::ray(from.Origin, from.Direction + (to.Direction - from.Direction) * t);
    }
    return first + count;
}

void VisibleArea::Update(GameMap& map, const math::BaseCamera& camera) {
    for (std::size_t i = 0; i < CornerCount; ++i) {
        camera.GetCornerRay(Rays[i], kFarCorner + static_cast<int>(i));
    }
    // Needs the four corner rays set above; fills slots 4 to 8.
    SubdivideEdge(4, 0, 1, 2);
    SubdivideEdge(6, 2, 3, 1);
    SubdivideEdge(7, 1, 2, 1);
    SubdivideEdge(8, 0, 3, 1);
    // The ground under the rays, and where the terrain in memory ends, the sea plane.
    const auto ground = [&map](const math::ray& ray, math::vec3& point) {
        if (map.IntersectTerrain(ray, point, 0)) {
            return true;
        }
        // Sea points are stored too, but returning false keeps their height out of the mean.
        math::vec3 sea;
        point = map.IntersectSeaLevel(ray, sea) ? sea : math::vec3(0.0f, 0.0f, 0.0f);
        return false;
    };
    float sum = 0.0f;
    std::int32_t hits = 0;
    for (std::size_t i = 0; i < RayCount; ++i) {
        if (ground(Rays[i], Points[i])) {
            sum += Points[i].y;
            ++hits;
        }
    }
    math::vec3 centre;
    ground(math::ray(camera.Eye, camera.Dir), centre);
    // The centre point always counts, so the divisor is at least 1 even when no ray hits terrain.
    const float mean = (centre.y + sum) / static_cast<float>(hits + 1);
    const math::plane level(math::vec3(centre.x, mean, centre.z), math::AxisY, math::AsGiven);
    for (std::size_t i = 0; i < CornerCount; ++i) {
        math::vec3 corner;
        // A ray that misses the plane leaves its corner as it was.
        if (level.IntersectRay(corner, Rays[i])) {
            Corners[i] = corner;
        }
    }
}

void VisibleArea::FitLight(render::DirLight& light, float lowest, float highest) const {
    const math::vec3 axes[3] = {light.Dir, light.Right, light.Up};
    float low[3] = {math::MaxFloat, math::MaxFloat, math::MaxFloat};
    float high[3] = {-math::MaxFloat, -math::MaxFloat, -math::MaxFloat};
    for (const math::vec3& p : Points) {
        // Each point stands for a column from lowest to highest; its own height is ignored.
        for (const float y : {highest, lowest}) {
            const math::vec3 q(p.x, y, p.z);
            for (int k = 0; k < 3; ++k) {
                // Dividing by the squared length gives the multiple of the axis, so the sum below
                // rebuilds a position: length 2, dot 12 gives 3.
                const float along = math::Dot(axes[k], q) / math::Dot(axes[k], axes[k]);
                low[k] = std::min(low[k], along);
                high[k] = std::max(high[k], along);
            }
        }
    }
    math::vec3 centre(0.0f, 0.0f, 0.0f);
    for (int k = 0; k < 3; ++k) {
        centre += axes[k] * ((low[k] + high[k]) / 2.0f);
    }
    light.FitShadowCamera(centre, high[1] - low[1] + kMargin, high[2] - low[2] + kMargin, high[0] - low[0]);
}

}  // namespace map
